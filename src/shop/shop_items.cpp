/*
 * Gives the shop screens checked access to server data, the item table and pictures. The JSON
 * readers all go through Member and throw JsonTypeError on a bad document, whereas the table
 * look-ups catch errors and answer -1 or empty text, so callers handle the two differently.
 * Atlases and downloaded pictures are each kept in a cache for reuse. ImageLoad is a coroutine
 * that spans frames, so what it holds may have changed by the time it resumes.
 */
#include "shop/shop_items.hpp"

#include <cctype>
#include <map>

#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/resources.hpp"
#include "engine/strings.hpp"
#include "engine/web.hpp"
#include "engine/render/texture.hpp"
#include "net/net_st.hpp"
#include "ui/stm.hpp"
#include "widgets/sprite.hpp"

namespace shop {

namespace {

// The result refers into object, as does the string StringMember returns, so neither may outlive
// the document or be kept across a change to it.
const json& Member(const json& object, const char* key) {
    if (!object.is_object()) throw JsonTypeError(std::string("not an object where '") + key + "' was expected");
    auto it = object.find(key);
    if (it == object.end()) throw JsonTypeError(std::string("no member '") + key + "'");
    return *it;
}

int g_downloads = 0;

}  // namespace

int IntMember(const json& object, const char* key) {
    const json& v = Member(object, key);
    // nlohmann would read true or 2.5 as an integer; the protocol says integer.
    if (!v.is_number_integer()) throw JsonTypeError(std::string("'") + key + "' is not an integer");
    // An integer can still be too large: 3000000000 passes the type test, gives no value here and
    // is reported as out of range.
    const auto n = engine::JsonInt<int>(v);
    if (!n) throw JsonTypeError(std::string("'") + key + "' is out of range");
    return *n;
}

bool BoolMember(const json& object, const char* key) {
    const json& v = Member(object, key);
    if (!v.is_boolean()) throw JsonTypeError(std::string("'") + key + "' is not a boolean");
    return v.get<bool>();
}

const std::string& StringMember(const json& object, const char* key) {
    const json& v = Member(object, key);
    if (!v.is_string()) throw JsonTypeError(std::string("'") + key + "' is not a string");
    return v.get_ref<const std::string&>();
}

// With buy_gem 0, buy_gold 500 and buy_heart 3 the result is 500 GOLD: gem is below 1, gold
// matches and heart is not read. A missing key throws when its turn comes; it does not count as 0.
std::optional<Price> PriceRule(const json& entry) {
    static constexpr std::pair<const char*, int> kOrder[] = {{"buy_gem", GEM}, {"buy_gold", GOLD}, {"buy_heart", HEART}};
    for (const auto& [key, currency] : kOrder) {
        const int value = IntMember(entry, key);
        if (value >= 1) return Price{value, currency};
    }
    return std::nullopt;
}

int OwnedCount(const json& inventory, int id) {
    if (inventory.is_null()) return 0;
    const json& list = Member(inventory, "item_list");
    if (!list.is_array()) throw JsonTypeError("'item_list' is not an array");
    // Each count fits 32 bits but their sum may not: two entries of 2000000000 make 4000000000.
    // The sum is therefore 64 bits wide and checked before it is narrowed.
    int64_t sum = 0;
    for (const json& e : list)
        if (IntMember(e, "id") == id) sum += IntMember(e, "count");
    if (sum > INT32_MAX || sum < INT32_MIN) throw JsonTypeError("owned count out of range");
    return int(sum);
}

// An exception from the table is logged and becomes -1, the same answer as an unknown id, so
// callers need only test for a negative row.
int ItemRow(const std::string& idText) {
    try {
        return STM::I().Table_FindRow(kItemTable, 0, idText);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("item table: ") + e.what());
        return -1;
    }
}

int ItemRow(int id) { return ItemRow(std::to_string(id)); }

std::string ItemCell(int column, int row) {
    try {
        return STM::I().Table_Text(kItemTable, column, row);
    } catch (const std::exception&) {
        return {};
    }
}

std::string TableMismatch(const std::string& idText) {
    return "Design_AttachSlot 에러 {서버와 클라간 아이템 테이블 불일치 [id:" + idText + "]}";
}

std::shared_ptr<widgets::UIAtlas> ItemAtlas(const std::string& name) {
    static std::map<std::string, std::shared_ptr<widgets::UIAtlas>> cache;
    // The entry is made before loading and stays null when loading fails, so a missing atlas is
    // searched for and logged once, and later calls return null at once.
    auto [it, made] = cache.try_emplace(name);
    if (!made) return it->second;
    const std::string path = "KorviAtlas/" + name;
    auto text = engine::Resources::LoadText(path + ".json");
    auto png = engine::Resources::LoadBytes(path + ".png");
    std::vector<widgets::UISpriteData> sprites;
    if (!text || !png || !widgets::UIAtlas::ParseDescription(*text, sprites)) {
        engine::Log::Error("ItemAtlas: no atlas '" + path + "'");
        return nullptr;
    }
    auto texture = engine::Texture::FromEncoded(*png, path);
    if (texture) it->second = widgets::UIAtlas::Create(path, std::move(texture), std::move(sprites));
    return it->second;
}

void ShowItemIcon(widgets::UISprite* sprite, int row) {
    if (!sprite || row < 0) return;
    sprite->SetAtlas(ItemAtlas(ItemCell(2, row)));
    sprite->SetSpriteName(ItemCell(3, row));
}

// Works because the Currency values are themselves row numbers of the item table: GEM is 1, so its
// icon comes from row 1.
void ShowCurrencyIcon(widgets::UISprite* sprite, int currency) { ShowItemIcon(sprite, currency); }

std::optional<Deadline> ParseDeadline(std::string_view t) {
    // yyyy-MM-dd[HH]
    static constexpr std::string_view kShape = "dddd-dd-dd[dd]";
    if (t.size() != kShape.size()) return std::nullopt;
    for (size_t i = 0; i < t.size(); ++i) {
        // A 'd' in the shape stands for a digit, and other characters must match exactly. The cast
        // matters because isdigit is undefined for negative char values, which bytes of UTF-8 text
        // can be.
        if (kShape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != kShape[i]) return std::nullopt;
    }
    auto num = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t i = at; i < at + n; ++i) v = v * 10 + (t[i] - '0');
        return v;
    };
    // The offsets follow the shape: "2024-02-29[18]" is read at 0, 5, 8 and 11 as 2024, 2, 29 and
    // 18. No number can be negative, as only digits got this far.
    Deadline d{num(0, 4), num(5, 2), num(8, 2), num(11, 2)};
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested first, since it indexes kDays. February is allowed 29 here, and the leap
    // year test below then refuses 2023-02-29.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > kDays[d.month - 1] || d.hour > 23) return std::nullopt;
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    if (d.month == 2 && d.day == 29 && !leap) return std::nullopt;
    return d;
}

// Month and day are padded to two digits, so 3 and 7 give "03월 07일"; the year and the hour do not
// appear.
std::string DeadlineText(const Deadline& d) {
    auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    return two(d.month) + "월 " + two(d.day) + "일 " + "까지\r\n한정 판매 !!";
}

bool IsWebAddress(std::string_view url) {
    auto starts = [&](std::string_view p) {
        if (url.size() <= p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

bool IsListablePid(std::string_view pid) {
    // The length 3 is given explicitly because the set contains a NUL, at which a view built from
    // the bare literal would end.
    return !pid.empty() && pid.find_first_of(std::string_view("|`\0", 3)) == std::string_view::npos;
}

int PictureDownloads() { return g_downloads; }

// The texture, address and callback are taken by value because they must survive the suspensions;
// a reference could dangle once the caller has gone on.
engine::Task ImageLoad(engine::Ref<widgets::UITexture> texture, std::string url, std::function<void()> shown) {
    if (url.empty()) co_return;
    auto& cache = Net_ST::I().eventImage;
    if (auto it = cache.find(url); it != cache.end()) {
        if (texture) texture->SetTexture(it->second);
        if (shown) shown();
        co_return;
    }
    if (!IsWebAddress(url)) {
        engine::Log::Warning("ImageLoad : not a web address: " + url);
        co_return;
    }
    ++g_downloads;
    auto request = engine::WebRequest::Get(url, kPictureTimeoutSeconds);
    while (!request->isDone()) co_await engine::NextFrame();
    if (!request->error().empty()) {
        engine::Log::Warning("ImageLoad : " + url + " : " + request->error());
        co_return;
    }
    // The limit applies to the finished download and keeps an oversized body from being decoded.
    if (request->bytes().size() > kMaxPictureBytes) {
        engine::Log::Warning("ImageLoad : too large: " + url);
        co_return;
    }
    auto picture = engine::Texture::FromEncoded(request->bytes(), url);
    if (!picture) {
        engine::Log::Warning("ImageLoad : not a picture: " + url);
        co_return;
    }
    // Another load of the same address may have finished during the wait. try_emplace keeps its
    // entry, and using it->second makes both widgets share one texture. The picture is cached even
    // if the widget has gone meanwhile.
    auto [it, added] = cache.try_emplace(url, picture);
    if (texture) texture->SetTexture(it->second);
    if (shown) shown();
    co_await engine::NextFrame();
}

}  // namespace shop
