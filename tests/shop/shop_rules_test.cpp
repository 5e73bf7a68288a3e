// The rules every shop screen shares: the price rule and its JSON types, the owned count, the
// reward item text, the package deadline, the addresses and package ids let through, the star
// counter's centring and the pack table.
#include <gtest/gtest.h>

#include "shop/pack_credit.hpp"
#include "shop/popup_shop_lite.hpp"
#include "shop/shop_items.hpp"
#include "ui/reward_item_text.hpp"

namespace {

using json = nlohmann::json;
using namespace shop;

// Takes raw json instead of int, so that the type tests can pass true, 2.5 or "30" through the
// same helper.
json Prices(json gem, json gold, json heart) { return {{"buy_gem", gem}, {"buy_gold", gold}, {"buy_heart", heart}}; }

// Zero and negative amounts are skipped, not treated as free: (0, 30, 5) gives 30 gold, while (-3,
// 0, -1) gives no price at all.
TEST(ShopRules, ThePriceIsTheFirstOfStarsGoldHeartsThatIsAtLeastOne) {
    struct Case {
        json entry;
        int value, currency;  // value 0: no price
    } cases[] = {
        {Prices(0, 30, 5), 30, GOLD}, {Prices(10, 30, 5), 10, GEM}, {Prices(0, 0, 5), 5, HEART},
        {Prices(0, 0, 0), 0, 0},      {Prices(-3, 0, -1), 0, 0},    {Prices(1, 0, 0), 1, GEM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.dump());
        const auto p = PriceRule(c.entry);
        if (c.value == 0) {
            EXPECT_FALSE(p);
            continue;
        }
        ASSERT_TRUE(p);
        EXPECT_EQ(p->value, c.value);
        EXPECT_EQ(p->currency, c.currency);
    }
}

TEST(ShopRules, AMemberOfTheWrongJsonTypeIsAnErrorNotAConversion) {
    // Even 30.0 is refused, though it is whole, because JSON holds it as a float. 1 << 33 is too
    // large for a 32-bit int, and the last entry lacks its gold and heart members.
    const json bad[] = {Prices(true, 0, 0), Prices(2.5, 0, 0), Prices(30.0, 0, 0), Prices("30", 0, 0),
                        Prices(int64_t(1) << 33, 0, 0), json{{"buy_gem", 0}}};
    for (const json& e : bad) {
        SCOPED_TRACE(e.dump());
        EXPECT_THROW(PriceRule(e), JsonTypeError);
    }
    EXPECT_THROW(BoolMember(json{{"is_buy", 1}}, "is_buy"), JsonTypeError);
    EXPECT_TRUE(BoolMember(json{{"is_buy", true}}, "is_buy"));
}

TEST(ShopRules, OwnedCountAddsEveryEntryOfTheItem) {
    const json inv = json::parse(R"({"max":10,"item_list":[{"id":1001,"count":2},{"id":1002,"count":7},{"id":1001,"count":3}]})");
    // The two entries of 1001 give 2 + 3 = 5; the 7 of item 1002 stays out.
    EXPECT_EQ(OwnedCount(inv, 1001), 5);
    EXPECT_EQ(OwnedCount(inv, 1003), 0);
    // A null document counts as owning nothing, while a count of the wrong type still throws.
    EXPECT_EQ(OwnedCount(json(), 1001), 0);
    EXPECT_THROW(OwnedCount(json::parse(R"({"item_list":[{"id":1001,"count":true}]})"), 1001), JsonTypeError);
}

// Commas part the pieces, and only the first colon parts key from count, so an address keeps its
// later colons. A repeated key stays as two pieces, and one without a colon gets an empty count.
TEST(ShopRules, RewardItemTextSkipsEmptyPiecesAndTrims) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> pieces;
    } cases[] = {
        {",12:1,,15:3,", {{"12", "1"}, {"15", "3"}}},
        {" gold:100 , 1001:2", {{"gold", "100"}, {"1001", "2"}}},
        {"12:1,12:4", {{"12", "1"}, {"12", "4"}}},
        {"", {}},
        {",,,", {}},
        {"url:http://x:8080/a", {{"url", "http://x:8080/a"}}},
        {"7", {{"7", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& p : ui::reward_text::Pieces(c.text)) got.emplace_back(p.key, p.count);
        EXPECT_EQ(got, c.pieces);
    }
}

// Hours run from 00 to 23 and months and days need two digits. The 29th of February fails for 2019
// but passes for the leap year 2020.
TEST(ShopRules, TheDeadlineNeedsItsBracketsAndAValidDate) {
    const auto d = ParseDeadline("2019-03-01[18]");
    ASSERT_TRUE(d);
    EXPECT_EQ(DeadlineText(*d), "03월 01일 까지\r\n한정 판매 !!");
    for (const char* bad : {"2019-03-01 18", "2019-03-0118", "2019-03-01[24]", "2019-13-01[10]", "2019-02-29[10]",
                            "2019-3-01[10]", "2019-03-01[18", ""})
        EXPECT_FALSE(ParseDeadline(bad)) << bad;
    EXPECT_TRUE(ParseDeadline("2020-02-29[00]"));
}

// The scheme matches in either case and something must follow it.
TEST(ShopRules, OnlyWebAddressesAndSendablePackageIds) {
    for (const char* ok : {"http://a.b/c.png", "https://a.b", "HTTPS://A.B"}) EXPECT_TRUE(IsWebAddress(ok)) << ok;
    for (const char* no : {"file:///etc/passwd", "ftp://a", "http://", "javascript:alert(1)", ""})
        EXPECT_FALSE(IsWebAddress(no)) << no;
    EXPECT_TRUE(IsListablePid("P1"));
    // "|" separates the fields of a request line, so an id holding one would be split. The NUL
    // literal is written in two parts because "\01" would read as a single escape, and the length
    // 3 keeps what follows the NUL.
    for (std::string no : {std::string("P|1"), std::string("P`1"), std::string("P\0" "1", 3), std::string()})
        EXPECT_FALSE(IsListablePid(no));
}

// The results fit (24 - width) / 2 cut toward zero: 125 gives -50.5, hence -50, and a width of 10
// gives 7.
TEST(ShopRules, TheStarCounterIsCentredOnItsLabel) {
    EXPECT_EQ(CounterX(124), -50);
    EXPECT_EQ(CounterX(125), -50);
    EXPECT_EQ(CounterX(24), 0);
    EXPECT_EQ(CounterX(10), 7);
}

// An unknown or empty key yields 0 stars instead of an error.
TEST(ShopRules, EveryPackKeyHasItsStars) {
    EXPECT_EQ(PackStars("InAppProductConsumable1"), 100);
    EXPECT_EQ(PackStars("InAppProductConsumable3"), 1200);
    EXPECT_EQ(PackStars("InAppProductConsumable5"), 7500);
    EXPECT_EQ(PackStars("InAppProductNonConsumableTest"), 0);
    EXPECT_EQ(PackStars(""), 0);
}

}  // namespace
