// The shop's readers of server bytes: the package list and its records (prices, deadline,
// package id, item text), the price table entries and the inventory document, the gacha odds
// reply through the gacha popup, and the ball sale. The first byte picks the reader.
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/object.hpp"
#include "net/msg_paser.hpp"
#include "shop/popup_ball_shop.hpp"
#include "shop/popup_gacha.hpp"
#include "shop/shop_items.hpp"
#include "ui/reward_item_text.hpp"
#include "support/fuzz_env.hpp"

namespace {

using json = nlohmann::json;

void Packages(const std::string& text) {
    const json list = json::parse(text, nullptr, false);
    if (!list.is_array()) return;
    for (const json& r : list) {
        try {
            shop::PriceRule(r);
            shop::IsListablePid(shop::StringMember(r, "pid"));
            if (auto d = shop::ParseDeadline(shop::StringMember(r, "date_limite"))) shop::DeadlineText(*d);
            ui::reward_text::Pieces(shop::StringMember(r, "data"));
            shop::IsWebAddress(shop::StringMember(r, "img_url"));
            shop::IntMember(r, "cost_per");
        } catch (const shop::JsonTypeError&) {
        }
    }
}

void Prices(const std::string& text) {
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return;
    try {
        shop::PriceRule(doc);
        shop::BoolMember(doc, "is_buy");
    } catch (const shop::JsonTypeError&) {
    }
    try {
        shop::OwnedCount(doc, 1001);
    } catch (const shop::JsonTypeError&) {
    }
}

void Gacha(const std::string& text) {
    engine::SceneObject* o = engine::SceneObject::Create("Gacha");
    auto* gacha = o->AddComponent<ScriptPopupGacha>();
    MSG_paser parser(text, 0);
    gacha->GachaParsing(parser);
    engine::SceneObject::Destroy(o);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Engine();
    fuzz::Input in(data, size);
    const uint8_t which = in.Byte();
    const std::string text = in.Rest();
    switch (which % 5) {
        case 0: Packages(text); break;
        case 1: Prices(text); break;
        case 2: Gacha(text); break;
        case 3: shop::SalePrice(150, shop::ReadBallSale(text)); break;
        default:
            ui::reward_text::Pieces(text);
            if (auto d = shop::ParseDeadline(text)) shop::DeadlineText(*d);
            break;
    }
    return 0;
}
