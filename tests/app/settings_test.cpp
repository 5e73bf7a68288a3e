/*
 * Checks how settings records are read from protobuf bytes or text, and how their values steer the
 * rest of the app. Hand-encoded messages go through SettingsReaders::Read, and property tables
 * then read the fields back and compare them with the value given to each index. Other tests load
 * settings through G, from the shipped assets or from text put in the own-settings folder, and
 * look at the store, ads and attribution objects that result. Where a test supplies its own
 * publisher or settings text, it does so before G loads, because loading is what picks the values
 * up.
 */
#include <functional>
#include <stdexcept>

#include "app/android_native_object.hpp"
#include "app/settings.hpp"
#include "app_fixture.hpp"
#include "engine/log.hpp"
#include "services/ads_manager.hpp"
#include "shop/store_manager.hpp"

namespace {

// A minimal protobuf wire writer, independent of the schema, so that the tests check the
// field numbers themselves.
struct Wire {
    std::string bytes;
    // Writes seven bits at a time, lowest first, and sets the top bit on each byte that has
    // another after it. 300 becomes AC 02: the low seven bits are 2C, plus 80 because 2 is still
    // left. The do-while makes zero come out as one 00 byte instead of nothing.
    void Varint(uint64_t v) {
        do {
            uint8_t b = v & 0x7F;
            v >>= 7;
            bytes += char(v ? b | 0x80 : b);
        } while (v);
    }
    // The key is the field number shifted over a three-bit wire type, here 0 for varint, so field
    // 1 gives 08. Widening through int64_t first sign-extends a negative value, which protobuf
    // expects of an int32: -1 takes ten bytes on the wire.
    void Int(int field, int32_t v) {
        Varint(uint64_t(field) << 3);
        Varint(uint64_t(int64_t(v)));
    }
    // Wire type 2 is a length followed by that many bytes, so field 4 starts with 22. Nested
    // messages have the same form, which is why the tests pass another Wire's bytes here to embed
    // a record.
    void Str(int field, const std::string& s) {
        Varint(uint64_t(field) << 3 | 2);
        Varint(s.size());
        bytes += s;
    }
    // Wire type 5 is four raw bytes with no length. They are copied in host order, which equals
    // the wire's little-endian order on a little-endian machine.
    void Float(int field, float f) {
        Varint(uint64_t(field) << 3 | 5);
        char raw[4];
        std::memcpy(raw, &f, 4);
        bytes.append(raw, 4);
    }
    // The view borrows the string's buffer, so it holds only while this Wire lives and nothing
    // more is appended to it.
    std::span<const uint8_t> span() const { return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}; }
};

enum class Kind { Str, Int, Float };

// One property per index, read back as text: the value written at index i is "s<i>", i*3+1 or
// i+0.5 by kind.
template <class T> struct Property {
    // Zero-based position of the property; its protobuf field number is one higher.
    int index;
    Kind kind;
    // Turns the property into text, so that strings, integers and floats can share one comparison.
    std::function<std::string(const T&)> read;
};

// The float text comes from std::to_string and so has six decimals: index 11 gives "11.500000".
// Halves of this size are exact in a float, so the round trip through the wire can be compared as
// text.
std::string Expected(Kind k, int i) {
    switch (k) {
        case Kind::Str: return "s" + std::to_string(i);
        case Kind::Int: return std::to_string(i * 3 + 1);
        case Kind::Float: return std::to_string(i + 0.5f);
    }
    return "";
}

// Writes each row under field number index + 1 with the value that Expected describes. An Int row
// at index 12 becomes field 13 with value 37. The numbers are worked out here as well as in
// Expected, so a change to one formula must be made in both.
template <class T> Wire Encode(const std::vector<Property<T>>& table) {
    Wire w;
    for (const auto& p : table) {
        switch (p.kind) {
            case Kind::Str: w.Str(p.index + 1, Expected(p.kind, p.index)); break;
            case Kind::Int: w.Int(p.index + 1, p.index * 3 + 1); break;
            case Kind::Float: w.Float(p.index + 1, p.index + 0.5f); break;
        }
    }
    return w;
}

// Values differ from index to index within a kind, so two properties swapped in the reader show up
// as two failures, each naming its index.
template <class T> void ExpectEveryIndex(const std::vector<Property<T>>& table, const T& record) {
    for (const auto& p : table) EXPECT_EQ(p.read(record), Expected(p.kind, p.index)) << "index " << p.index;
}

// These make generic lambdas, so the same macro serves any record type that has the field. The
// integer one casts to int first, which also lets it read an enum.
#define S(field) [](const auto& r) { return r.field; }
#define I(field) [](const auto& r) { return std::to_string(int(r.field)); }
#define F(field) [](const auto& r) { return std::to_string(r.field); }

class SettingsTest : public app_test::AppTest {};

TEST_F(SettingsTest, EveryBuildSettingsIndexReadsItsProperty) {
    // Publisher and enums are written as small valid values; index 0 is checked separately.
    const std::vector<Property<BuildSettings>> table = {
        {3, Kind::Str, S(CompanyName)}, {4, Kind::Str, S(ProductName)}, {5, Kind::Str, S(AndroidBundleId)},
        {6, Kind::Str, S(IosBundleId)}, {7, Kind::Str, S(KeyStoreName)}, {8, Kind::Str, S(KeyStorePass)},
        {9, Kind::Str, S(KeyAliasName)}, {10, Kind::Str, S(KeyAliasPass)}, {11, Kind::Str, S(AndroidAppVersion)},
        {12, Kind::Int, I(AndroidBundleVersionCode)}, {13, Kind::Str, S(IosAppVersion)},
        {14, Kind::Str, S(IosBuildNumber)}, {15, Kind::Str, S(AppleId)}, {16, Kind::Str, S(FacebookAppId)},
        {17, Kind::Str, S(PatchUrl_OneStore)}, {18, Kind::Str, S(OneStoreAppId)}, {19, Kind::Str, S(ShareLink)},
        {20, Kind::Int, I(ApkVersion_GOOGLE)}, {21, Kind::Int, I(ApkVersion_APPLE)},
        {22, Kind::Str, S(ServerUrl_TEST)}, {23, Kind::Str, S(ServerUrl_LIVE)}, {24, Kind::Int, I(ServerPort)},
        {25, Kind::Int, I(ServerChunk)}, {26, Kind::Str, S(LinkUrl_OUR_COMPANY)},
        {27, Kind::Str, S(LinkUrl_SUPPORT_MAIL)}, {28, Kind::Str, S(LinkUrl_KO_TERMS_OF_USE)},
        {29, Kind::Str, S(LinkUrl_EN_TERMS_OF_USE)}, {30, Kind::Str, S(LinkUrl_KO_PRIVACY)},
        {31, Kind::Str, S(LinkUrl_EN_PRIVACY)}, {32, Kind::Str, S(LinkUrl_Media_FACEBOOK)},
        {33, Kind::Str, S(LinkUrl_Media_YOUTUBE)},
    };
    Wire w = Encode(table);
    // Index 0 is field 1, appended after the higher fields; protobuf gives no meaning to the order
    // of different fields. Value 7 must arrive as Zephrane.
    w.Int(1, 7);
    // One encoded name record serves both properties. Field 2 holds it once as the default name,
    // while field 3 is repeated, so writing it twice must give two list entries.
    Wire name;
    name.Str(1, "ak");
    name.Str(2, "ik");
    name.Str(3, "app");
    w.Str(2, name.bytes);
    w.Str(3, name.bytes);
    w.Str(3, name.bytes);
    SettingsReaders::Register();
    const auto s = SettingsReaders::Read<BuildSettings>(w.span(), "test");
    ExpectEveryIndex(table, s);
    EXPECT_EQ(s.PublisherType, PublisherType::Zephrane);
    EXPECT_EQ(s.DefaultLocalizedAppName.AndroidKey, "ak");
    EXPECT_EQ(s.DefaultLocalizedAppName.IosKey, "ik");
    EXPECT_EQ(s.DefaultLocalizedAppName.AppName, "app");
    EXPECT_EQ(s.LocalizedAppNames.size(), 2u);
}

// Same scheme as for the build settings: field 1 carries the enum, where 2 means Bottom, and the
// table covers indices 1 to 26. The float rows check that intervals keep their fraction, such as
// 11.5 at index 11.
TEST_F(SettingsTest, EveryAdsSettingsIndexReadsItsProperty) {
    const std::vector<Property<AdsSettings>> table = {
        {1, Kind::Str, S(AndroidAdmobAppId)}, {2, Kind::Str, S(IosAdmobAppId)},
        {3, Kind::Str, S(AndroidAdmobBannerAdId)}, {4, Kind::Str, S(IosAdmobBannerAdId)},
        {5, Kind::Str, S(AndroidAdmobInterstitialsAdId)}, {6, Kind::Str, S(IosAdmobInterstitialsAdId)},
        {7, Kind::Str, S(AndroidAdmobRewardAdId)}, {8, Kind::Str, S(IosAdmobRewardAdId)},
        {9, Kind::Str, S(AndroidFacebookNativeAdPlacementId)}, {10, Kind::Str, S(IosFacebookNativeAdPlacementId)},
        {11, Kind::Float, F(FacebookNativeAdRefreshInterval)}, {12, Kind::Float, F(FacebookNativeAdFailRefreshInterval)},
        {13, Kind::Int, I(FacebookNativeAdCacheCount)}, {14, Kind::Float, F(FacebookNativeAdMaximumRefreshInterval)},
        {15, Kind::Str, S(AppsFlyerDevKey)}, {16, Kind::Str, S(AppsFlyerApiKey)},
        {17, Kind::Str, S(AndroidAdColonyAppId)}, {18, Kind::Str, S(IosAdColonyAppId)},
        {19, Kind::Str, S(AndroidAdColonyInterstitialId)}, {20, Kind::Str, S(IosAdColonyInterstitialId)},
        {21, Kind::Str, S(AndroidAdColonyRewardId)}, {22, Kind::Str, S(IosAdColonyRewardId)},
        {23, Kind::Str, S(AndroidAdmobNativeAdId)}, {24, Kind::Str, S(IosAdmobNativeAdId)},
        {25, Kind::Float, F(AdmobNativeAdRefreshInterval)}, {26, Kind::Float, F(AdmobNativeAdFailRefreshInterval)},
    };
    Wire w = Encode(table);
    w.Int(1, 2);
    SettingsReaders::Register();
    const auto s = SettingsReaders::Read<AdsSettings>(w.span(), "test");
    ExpectEveryIndex(table, s);
    EXPECT_EQ(s.BannerAdPositionType, BannerAdPositionType::Bottom);
}

// Field numbers are written out directly here, without the + 1 of the tables. The three template
// records are encoded first and then embedded as length-delimited fields 1, 2 and 7 of the outer
// message, so both the outer numbers and those inside each template are checked.
TEST_F(SettingsTest, EveryGameSettingsIndexAndTemplateIndexReadsItsProperty) {
    Wire achievement, leaderboard, product;
    achievement.Str(1, "key");
    achievement.Str(2, "google");
    achievement.Str(3, "gc");
    achievement.Int(4, 5);
    leaderboard.Str(1, "lkey");
    leaderboard.Str(2, "lgoogle");
    leaderboard.Str(3, "lgc");
    product.Str(1, "name");
    product.Str(2, "pkey");
    product.Str(3, "sku");
    product.Str(4, "asku");
    product.Int(5, 1200);
    product.Int(6, 99);
    product.Str(7, "desc");
    product.Int(8, 2);
    Wire w;
    w.Str(1, achievement.bytes);
    w.Str(2, leaderboard.bytes);
    w.Str(3, "oauth");
    w.Str(4, "base64");
    w.Str(5, "secret");
    w.Str(6, "code");
    w.Str(7, product.bytes);
    SettingsReaders::Register();
    const auto s = SettingsReaders::Read<GameSettings>(w.span(), "test");
    // The size is asserted, not just expected, because the lines below index element 0 and must
    // not run on an empty list.
    ASSERT_EQ(s.Achievements.size(), 1u);
    EXPECT_EQ(s.Achievements[0].Key, "key");
    EXPECT_EQ(s.Achievements[0].GoogleId, "google");
    EXPECT_EQ(s.Achievements[0].GameCenterId, "gc");
    EXPECT_EQ(s.Achievements[0].StepCount, 5);
    ASSERT_EQ(s.Leaderboards.size(), 1u);
    EXPECT_EQ(s.Leaderboards[0].Key, "lkey");
    EXPECT_EQ(s.Leaderboards[0].GoogleId, "lgoogle");
    EXPECT_EQ(s.Leaderboards[0].GameCenterId, "lgc");
    EXPECT_EQ(s.OAuthKey, "oauth");
    EXPECT_EQ(s.Base64EncodedPublicKey, "base64");
    EXPECT_EQ(s.MolPaySecretKey, "secret");
    EXPECT_EQ(s.MolPayApplicationCode, "code");
    ASSERT_EQ(s.InAppProducts.size(), 1u);
    const auto& p = s.InAppProducts[0];
    EXPECT_EQ(p.Name, "name");
    EXPECT_EQ(p.Key, "pkey");
    EXPECT_EQ(p.GoogleSku, "sku");
    EXPECT_EQ(p.AppleSku, "asku");
    EXPECT_EQ(p.PriceKrw, 1200);
    EXPECT_EQ(p.PriceUsd, 99);
    EXPECT_EQ(p.Description, "desc");
    // The 2 written to field 8 must come back as this enum value.
    EXPECT_EQ(p.Type, ProductBuyType::Subscription);
}

// The build encoded the shipped text with protoc --encode; the program reads those bytes.
TEST_F(SettingsTest, ShippedAssetsLoadThroughTheBuildsEncoder) {
    // Loads through G with nothing overridden, so the expectations below pin the contents of the
    // shipped assets. Changing an asset may mean changing them here.
    G::LoadSettings();
    const BuildSettings& b = G::BuildSettings();
    EXPECT_EQ(b.PublisherType, PublisherType::Morvane);
    EXPECT_EQ(b.ServerUrl_TEST, "127.0.0.1");
    EXPECT_EQ(b.ServerUrl_LIVE, "127.0.0.1");
    EXPECT_GT(b.ServerPort, 1024);
    EXPECT_EQ(b.ApkVersion_GOOGLE, 1);
    EXPECT_EQ(b.ApkVersion_APPLE, 1);
    // Passwords and keys must stay empty in the shipped files; a value filled in there by mistake
    // fails here. Real ones come in through the own-settings folder.
    EXPECT_TRUE(b.KeyStorePass.empty());
    EXPECT_TRUE(b.KeyAliasPass.empty());
    const GameSettings& g = G::GameSettings();
    EXPECT_TRUE(g.MolPaySecretKey.empty());
    EXPECT_TRUE(g.OAuthKey.empty());
    EXPECT_TRUE(g.Base64EncodedPublicKey.empty());
    // Templates are looked up by key in these tables, so a renamed key in the shipped text fails
    // here.
    EXPECT_EQ(g.AchievementTable.count("Achievement_Newbie"), 1u);
    EXPECT_EQ(g.AchievementTable.count("Achievement_Upgrade_Complete"), 1u);
    EXPECT_EQ(g.LeaderboardTable.count("LeaderboardId"), 1u);
    // The price is a whole number of cents: 99 stands for 0.99.
    EXPECT_EQ(g.InAppProductTable.at("InAppProductConsumable1").PriceUsd, 99);
    EXPECT_EQ(G::AdsSettings().BannerAdPositionType, BannerAdPositionType::Bottom);
    // The text and its encoding agree.
    const auto fromText = SettingsReaders::ReadText<BuildSettings>(app_test::ShippedText("BuildSettings"), "text");
    // Compares one integer and one string between the two routes, as a sample rather than a check
    // of the full record.
    EXPECT_EQ(fromText.ServerPort, b.ServerPort);
    EXPECT_EQ(fromText.LinkUrl_EN_PRIVACY, b.LinkUrl_EN_PRIVACY);
}

// Each input breaks one rule and must end in SettingsError, not in a partly filled record. Eleven
// FF bytes exceed the ten a varint may take. In the truncated string, 22 announces a string in
// field 4 and 10 a length of 16, but five bytes follow. The reader is stricter than plain protobuf
// parsing: an empty message, an unknown field number and an enum value out of range are refused as
// well.
TEST_F(SettingsTest, BytesThatAreNotTheRecordAreRefused) {
    SettingsReaders::Register();
    Wire wrongType;
    wrongType.Str(1, "a string where an int32 belongs");
    Wire unknownField;
    unknownField.Int(99, 1);
    Wire badEnum;
    badEnum.Int(1, 9);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"garbage", std::string("\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff", 11)},
        {"truncated string", std::string("\x22\x10short", 7)},
        {"wrong wire type", wrongType.bytes},
        {"unknown field", unknownField.bytes},
        {"publisher 9", badEnum.bytes},
    };
    for (const auto& [what, bytes] : cases) {
        // The view points into the string held by cases, which outlives the call.
        const std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_THROW(SettingsReaders::Read<BuildSettings>(span, "x"), SettingsError) << what;
    }
}

// Only one list is filled on each pass, in a fresh record, so the exception can come from no other
// table. The other fields may be empty: the repeated key alone must make Init throw.
TEST_F(SettingsTest, DuplicateTemplateKeysFailInit) {
    for (const char* table : {"Achievements", "Leaderboards", "InAppProducts"}) {
        GameSettings s;
        if (std::string(table) == "Achievements") s.Achievements = {{"a", "", "", 1}, {"a", "", "", 1}};
        if (std::string(table) == "Leaderboards") s.Leaderboards = {{"l", "", ""}, {"l", "", ""}};
        if (std::string(table) == "InAppProducts") {
            InAppProductTemplate p;
            p.Key = "p";
            s.InAppProducts = {p, p};
        }
        EXPECT_THROW(s.Init(), SettingsError) << table;
    }
}

// Restarts the app once for each publisher value from 0 to 8 and checks what that value selects.
// Value 2 picks the OneStore back end and 8 picks MolPay, while the others use Billing. Values 7
// and 8 also turn on AppsFlyer and turn off the Admob banner.
TEST_F(SettingsTest, PublisherSwitchesBackEndAndAttributionForAllNineValues) {
    struct Case {
        int publisher;
        bool adColonyOnly;
        const char* backEnd;
    };
    const Case cases[] = {
        {0, false, "Billing"}, {1, false, "Billing"}, {2, false, "OneStore"}, {3, false, "Billing"}, {4, false, "Billing"},
        {5, false, "Billing"}, {6, false, "Billing"}, {7, true, "Billing"},   {8, true, "MolPay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("publisher " + std::to_string(c.publisher));
        // The order matters: the old driver goes first, then G is reset, and a new driver exists
        // before anything starts again. The publisher is set before G::Init, which builds the
        // store and ads objects from it.
        driver.reset();
        G::Reset();
        driver = std::make_unique<testing_support::FrameDriver>();
        Publisher(c.publisher);
        G::Init();
        const BuildSettings& b = G::BuildSettings();
        EXPECT_EQ(b.IsAdColonyOnly(), c.adColonyOnly);
        EXPECT_EQ(b.IsAppsFlyerEnabled(), c.adColonyOnly);
        EXPECT_EQ(b.IsAdmobBannerEnabled(), !c.adColonyOnly);
        EXPECT_EQ(G::AppsFlyer().IsInitialized(), c.adColonyOnly);
        EXPECT_EQ(G::Ads().BannerAd()->IsInitialized, !c.adColonyOnly);
        IStoreManager& backEnd = G::Store().backEnd();
        // Finds the concrete back end by trying each class in turn; "?" matches no expected name,
        // so an unlisted class fails the test.
        const std::string kind = dynamic_cast<BillingStoreManager*>(&backEnd)  ? "Billing"
                                 : dynamic_cast<MolPayStoreManager*>(&backEnd) ? "MolPay"
                                 : dynamic_cast<OneStoreIapManager*>(&backEnd) ? "OneStore"
                                                                               : "?";
        EXPECT_EQ(kind, c.backEnd);
        // The MolPay store is reachable for publisher 8 alone; callers must expect null for the
        // rest.
        EXPECT_EQ(G::Store().GetMolPayStore() != nullptr, c.publisher == 8);
        // A second start of the attribution switch changes nothing.
        G::AppsFlyer().Init();
        EXPECT_EQ(G::AppsFlyer().IsInitialized(), c.adColonyOnly);
    }
}

// Parsing takes the all-lower-case form and the form with a leading capital, but throws on all
// capitals and on unknown names. So the result of GetDefineString can't be fed back into GetType,
// as "ZEPHRANE" shows.
TEST_F(SettingsTest, PublisherNameConversions) {
    EXPECT_EQ(PublisherTypeExtension::GetType("vezerurizovidu"), PublisherType::Vezerurizovidu);
    EXPECT_EQ(PublisherTypeExtension::GetType("Morvane"), PublisherType::Morvane);
    EXPECT_THROW(PublisherTypeExtension::GetType("ZEPHRANE"), std::invalid_argument);
    EXPECT_THROW(PublisherTypeExtension::GetType("nobody"), std::invalid_argument);
    EXPECT_EQ(PublisherTypeExtension::GetDefineString(PublisherType::Zephrane), "ZEPHRANE");
    EXPECT_EQ(PublisherTypeExtension::GetTypeString(PublisherType::Zephrane), "zephrane");
    EXPECT_EQ(PublisherTypeExtension::GetNameString("lirrows"), "Lirrows");
}

TEST_F(SettingsTest, DerivedLinksAndPrices) {
    BuildSettings b;
    b.AndroidBundleId = "com.morvane.volley";
    b.AppleId = "123";
    b.ProductName = "Volley Ball & 볼";
    EXPECT_EQ(b.PatchUrl_GOOGLE(), "https://play.google.com/store/apps/details?id=com.morvane.volley");
    // Once a OneStore link is set, PatchUrl_GOOGLE returns it instead of the Play link built from
    // the bundle id.
    b.PatchUrl_OneStore = "https://onestore.example/volley";
    EXPECT_EQ(b.PatchUrl_GOOGLE(), "https://onestore.example/volley");
    EXPECT_EQ(b.PatchUrl_APPLE(), "itms-apps://itunes.apple.com/app/id123");
    // A space becomes %20, not a plus sign, and the ampersand is escaped as %26. The Korean letter
    // is escaped byte by byte from its UTF-8 form, EB B3 BC.
    EXPECT_EQ(b.UrlEncodedProductName(), "Volley%20Ball%20%26%20%EB%B3%BC");

    // Cents over 100 is a decimal amount, never a truncated integer.
    const std::pair<int, const char*> prices[] = {{99, "0.99"}, {5, "0.05"}, {100, "1.00"}, {4999, "49.99"}, {0, "0.00"}, {-150, "-1.50"}};
    for (auto [cents, text] : prices) {
        InAppProductTemplate t;
        t.PriceUsd = cents;
        // The remainder is padded to two digits, so 5 cents gives "0.05" and 4999 gives "49.99". A
        // negative amount carries one sign in front: -150 gives "-1.50".
        EXPECT_EQ(t.PriceUsdText(), text) << cents;
    }
    InAppProductTemplate t;
    t.Description = "별";
    EXPECT_EQ(t.GetMolpayDescription("r1"), "별 (r1)");
}

// Replaces one settings text and leaves the others alone, so the load must mix sources:
// GameSettings from the own folder, BuildSettings from the shipped assets.
TEST_F(SettingsTest, OwnSettingsFolderSuppliesSecretsWithoutLoggingThem) {
    // Capture starts before the load, so that lines logged while reading the file are searched for
    // the secret too.
    engine::LogCapture log;
    const std::string secret = "molpay-very-secret-7731";
    OwnSettings("GameSettings", app_test::WithField(app_test::ShippedText("GameSettings"), "MolPaySecretKey", "\"" + secret + "\""));
    G::LoadSettings();
    EXPECT_EQ(G::GameSettings().MolPaySecretKey, secret);
    EXPECT_EQ(G::BuildSettings().PublisherType, PublisherType::Morvane);  // the shipped one
    for (const auto& line : log.lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST_F(SettingsTest, MalformedOwnTextIsRefusedWithItsPositionOnly) {
    const std::string secret = "hunter2-secret";
    OwnSettings("GameSettings", "MolPaySecretKey: " + secret + "\n");  // unquoted: not a string
    try {
        G::LoadSettings();
        // Reached only if the load did not throw. FAIL records the failure and returns from the
        // test.
        FAIL() << "no error";
    } catch (const SettingsError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("line 1"), std::string::npos) << what;
        EXPECT_EQ(what.find(secret), std::string::npos) << what;
    }
}

// The object ends up active when "the build's publisher is in the list" equals isActive. Listed
// with false gives inactive and listed with true gives active; not listed with false gives active,
// and an empty list counts as not listed.
TEST_F(SettingsTest, PublisherActiveStateFollowsTheBuildsPublisher) {
    G::Init();  // Morvane
    struct Case {
        std::vector<PublisherType> types;
        bool isActive;
        bool expectActive;
    };
    const Case cases[] = {
        {{PublisherType::Morvane}, false, false},
        {{PublisherType::Zephrane, PublisherType::Morvane}, true, true},
        {{PublisherType::Zephrane}, false, true},
        {{}, false, true},
    };
    for (const Case& c : cases) {
        auto* object = engine::SceneObject::Create("Gated");
        // No frame runs between this and the check, so the component must set the state while it
        // is being added.
        object->AddComponent<PublisherActiveState>(c.types, c.isActive);
        EXPECT_EQ(object->activeSelf(), c.expectActive);
    }
}

}  // namespace
