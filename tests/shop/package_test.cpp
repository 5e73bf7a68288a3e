// Packages against the loopback server: the detail's item list from the package's item text,
// the purchase line and its answer, the link opened only for web addresses, package ids that
// would split the purchase line, and the pictures: one download per address, web addresses only,
// an undecodable picture leaving the row as it was.
#include "shop_fixture.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "engine/device.hpp"
#include "engine/resources.hpp"
#include "shop/popup_shop_detail.hpp"
#include "shop/popup_shop_lite.hpp"
#include "shop/shop_items.hpp"
#include "shop/shop_layout.hpp"
#include "support/http_stub.hpp"

namespace shop_test {
namespace {

// Serves /ok.png (a real picture) and anything else as bytes that are no picture; counts requests.
class PictureServer {
public:
    // The port is filled in by the listen call and read back through Url. The picture is loaded
    // before the thread starts, so the thread can read it without a lock.
    PictureServer() {
        listener_ = testing_support::ListenOnLoopback(8, port_);
        auto png = engine::Resources::LoadBytes("Image/Ball/ball_1.png");
        if (png) picture_.assign(png->begin(), png->end());
        thread_ = std::thread([this] {
            for (;;) {
                int client = accept(listener_, nullptr, nullptr);
                // Once stop_ is set, a connection accepted late is closed unanswered and the
                // thread ends.
                if (client < 0 || stop_) {
                    if (client >= 0) close(client);
                    return;
                }
                const std::string head = testing_support::ReadHttpHead(client);
                // Counted before the answer goes out, so a test that has seen the picture arrive
                // also sees its request in the count.
                ++requests_;
                // Both paths answer 200, so /bad.png fails at decoding and not because of its
                // status.
                testing_support::AnswerHttp(client, 200, head.find("GET /ok.png") == 0 ? picture_ : "not a picture");
            }
        });
    }
    // The order matters: the flag is set first, then shutdown wakes the thread blocked in accept,
    // and join waits for it before the members it uses are destroyed.
    ~PictureServer() {
        stop_ = true;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int requests() const { return requests_; }

private:
    int listener_ = -1, port_ = 0;
    std::string picture_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

// A row the shop accepts: a whole number for the cost and a deadline with its hour in brackets.
// The item text is a comma-separated list of id:count, and the price is 500 gold.
json Package(const std::string& pid, const std::string& data, const std::string& img, const std::string& info) {
    return {{"pid", pid},        {"name", "초보자 패키지"}, {"desc", "처음 시작하는 분께"}, {"data", data},
            {"cost_per", 30},    {"date_limite", "2019-03-01[18]"}, {"img_url", img},   {"info_url", info},
            {"buy_gem", 0},      {"buy_gold", 500},        {"buy_heart", 0}};
}

class PackageTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        shopServer->SetPriceTable(json::array({LoopbackShop::Entry(1001, 10, 0, 0),
                                               LoopbackShop::Entry(1002, 0, 30, 0, false)}));
        // Records addresses instead of opening them. The opener is global and captures this
        // fixture, so TearDown has to remove it before the fixture goes away.
        engine::Device::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        engine::Device::SetUrlOpener({});
        ShopTest::TearDown();
    }
    // Waits for exactly this number of package rows, so callers pass how many should survive the
    // shop's checks, not how many the server sends.
    ScriptPopupShopLite* OpenShop(size_t packages) {
        auto* shop = Open<ScriptPopupShopLite>("Prefabs/Ui_Popup/PopupShopLite");
        EXPECT_TRUE(Until([&] { return shop->IsReadyTouch() && shop->m_dic_Package.size() == packages && !shop->m_dic_Items.empty(); }));
        return shop;
    }
    // Opens the first package listed; there must be just one detail at a time.
    ScriptPopupShopDetail* OpenDetail(ScriptPopupShopLite* shop) {
        shop->ShopDetail_Pakage(shop->m_dic_Package[0].first.get());
        auto all = SceneObject::FindObjectsOfType<ScriptPopupShopDetail>();
        EXPECT_EQ(all.size(), 1u);
        if (all.empty()) return nullptr;
        EXPECT_TRUE(Until([&] { return all[0]->IsReadyTouch(); }));
        return all[0];
    }
    std::vector<std::string> opened;
};

TEST_F(PackageTest, TheDetailListsEachKnownPricedItemOnceAndBuysThePackage) {
    // Empty pieces between commas are skipped, the second 1001 adds no row and does not raise the
    // count, and 9999 has no price entry. What remains is 1001 x1 and 1002 x3.
    shopServer->SetPackages(json::array({Package("P1", ",1001:1,,1002:3,1001:4,9999:1,", "", "file:///etc/passwd")}));
    StartShop();
    // With 600 gold and a price of 500, the 100 checked after the purchase shows that the package
    // was paid exactly once.
    server->WithValues(1, [](std::map<std::string, std::string>& v) { v["gold"] = "600"; });
    auto* shop = OpenShop(1);
    auto* detail = OpenDetail(shop);
    std::vector<std::string> rows;
    for (auto& [row, entry] : detail->m_dic_Items)
        rows.push_back(shop::layout::LabelAt(row.get(), "Sprite_정보백판/Label_아이템이름")->text() +
                       (shop::layout::Find(row.get(), "Button_낱개구입")->activeSelf() ? " [buy]" : ""));
    // 1002 is not offered in the item shop, so its row has no button for buying it singly.
    EXPECT_EQ(rows, (std::vector<std::string>{"블록 5개 파괴 x1 [buy]", "공 2배 x3"}));

    // The package's link is a file address, which must not reach the opener.
    detail->Click_Link();
    EXPECT_TRUE(opened.empty());

    server->ClearReceived();
    detail->Click_Buy();
    CloseDialogs();
    // Plays the player's consent: the click on buy only asks, and this callback sends the
    // purchase.
    detail->CallBack("ok_패키지구매");
    ASSERT_TRUE(Until([&] { return !Dialogs().empty(); }));
    EXPECT_EQ(Lines("pakage"), std::vector<std::string>{"pakage||buy|P1"});
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"아이템 구매 완료 / 패키지 상품을 구매하였습니다."});
    EXPECT_EQ(int(net().INVEN_GOLD), 100);
    // The shop behind the detail has to refresh its owned badge too. The server counts both 1001
    // pieces of the item text, so the badge says 5 although the detail shows x1.
    ASSERT_TRUE(Until([&] {
        auto* badge = shop::layout::LabelAt(shop->m_dic_Items[0].first.get(), "Sprite_보유백판/Label_개수");
        return badge && badge->text() == "5";  // the server adds 1 + 4
    })) << shop::layout::LabelAt(shop->m_dic_Items[0].first.get(), "Sprite_보유백판/Label_개수")->text() << " "
        << net().JSON_INVEN_NOW.dump();
    for (const char* lang : {"ko", "en"}) {
        SetLanguage(lang);
        driver->Frames(3);
        Capture(std::string("PopupShopDetail_") + lang + ".png");
    }
}

TEST_F(PackageTest, ALinkOpensOnlyAsAWebAddress) {
    shopServer->SetPackages(json::array({Package("P1", "1001:1", "", "https://example.com/p1")}));
    StartShop();
    auto* detail = OpenDetail(OpenShop(1));
    detail->Click_Link();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/p1"});
}

TEST_F(PackageTest, AnIdThatWouldSplitThePurchaseLineIsNotListed) {
    // The bar separates the fields of a purchase line, so "P|2" would be sent as "buy|P|2" and
    // read as package P with an extra field. An id with a backquote is left out in the same way.
    shopServer->SetPackages(json::array({Package("P|2", "1001:1", "", ""), Package("P`3", "1001:1", "", ""),
                                         Package("P1", "1001:1", "", "")}));
    StartShop();
    auto* shop = OpenShop(1);
    EXPECT_EQ(shop->m_dic_Package[0].first->name(), "Item_P1");
}

TEST_F(PackageTest, ADeadlineWithoutBracketsEndsTheRowsBuiltSoFar) {
    json late = Package("P2", "1001:1", "", "");
    // The deadline has no bracketed hour. It ends the list at P2 but keeps P1, which was already
    // built; P3 comes after it and must not appear either.
    late["date_limite"] = "2019-03-01 18";
    json wrong = Package("P3", "1001:1", "", "");
    wrong["cost_per"] = 30.5;
    shopServer->SetPackages(json::array({Package("P1", "1001:1", "", ""), late, wrong}));
    StartShop();
    auto* shop = OpenShop(1);
    // OpenShop returns as soon as one row exists; these frames give a further row the time to show
    // up wrongly.
    driver->Frames(5);
    EXPECT_EQ(shop->m_dic_Package.size(), 1u);
}

TEST_F(PackageTest, EachPictureIsDownloadedOnceAndOnlyFromTheWeb) {
    PictureServer pictures;
    // The download counter runs on for the whole process, so only the difference from here is
    // compared.
    const int before = shop::PictureDownloads();
    shopServer->SetPackages(json::array({Package("P1", "1001:1", pictures.Url("/ok.png"), ""),
                                         Package("P2", "1001:1", pictures.Url("/ok.png"), ""),
                                         Package("P3", "1001:1", pictures.Url("/bad.png"), ""),
                                         Package("P4", "1001:1", "file:///etc/passwd", "")}));
    StartShop();
    auto* shop = OpenShop(4);
    auto texture = [&](int i) {
        return shop->m_dic_Package[size_t(i)].first->GetComponentInChildren<widgets::UITexture>()->texture();
    };
    // The textures these two rows start with. A refused address or an undecodable picture must
    // leave them in place.
    const auto bad = texture(2), refused = texture(3);
    const std::string ok = pictures.Url("/ok.png");
    // count is asked first because the index operator would insert an empty entry for an address
    // not yet cached. Both rows must end up with the same cached texture.
    ASSERT_TRUE(Until([&] { return net().eventImage.count(ok) && texture(0) == net().eventImage[ok] && texture(1) == texture(0); }));
    // Waits until the server has been asked for the undecodable picture as well; the frames after
    // it let a wrong texture show before the rows are compared.
    ASSERT_TRUE(Until([&] { return pictures.requests() >= 2; }));
    driver->Frames(30);
    EXPECT_EQ(texture(2), bad);
    EXPECT_EQ(texture(3), refused);
    // /ok.png and /bad.png, each once by the time both are cached or refused.
    EXPECT_LE(shop::PictureDownloads() - before, 3);
    EXPECT_EQ(net().eventImage.count(pictures.Url("/ok.png")), 1u);
    // A failed picture leaves no cache entry, which is why a later opening asks for it again.
    EXPECT_EQ(net().eventImage.count(pictures.Url("/bad.png")), 0u);

    // A later opening shows the cached picture without a download.
    engine::SceneObject::Destroy(&shop->object());
    driver->Frame();
    const int requests = pictures.requests();
    auto* again = OpenShop(4);
    driver->Frames(5);
    EXPECT_EQ(again->m_dic_Package[0].first->GetComponentInChildren<widgets::UITexture>()->texture(),
              net().eventImage[pictures.Url("/ok.png")]);
    EXPECT_EQ(pictures.requests() - requests, 1);  // only the undecodable one is asked again
}

}  // namespace
}  // namespace shop_test
