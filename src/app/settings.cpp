/*
 * Reads the build, ads and game settings from protobuf bytes or protobuf text into plain structs,
 * and derives names, links and lookup tables from them. SettingsReaders::Register must run before
 * any read, or the read throws. Read and ReadText both parse into the message type that Schema
 * names and pass it through Convert to a From overload, which copies the fields and checks the
 * enum numbers. GameSettings::Init is a separate later step that builds the tables by key. Failed
 * reads throw SettingsError with the name of the asset.
 */
#include "app/settings.hpp"

#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/message.h>
#include <google/protobuf/text_format.h>
#include <google/protobuf/unknown_field_set.h>

#include <array>
#include <cctype>
#include <cstdlib>

#include "app/g.hpp"
#include "engine/device.hpp"
#include "engine/object.hpp"
#include "engine/strings.hpp"
#include "settings.pb.h"

namespace pb = volley::settings;

namespace {

// The position of a name is the number of its PublisherType, so the order must not change. A
// further publisher needs a name here and a higher limit in the BuildSettings reader. Each name
// starts with a capital, which GetType relies on.
constexpr std::array<std::string_view, 9> kPublisherNames = {
    "Calvesto", "Ombrel", "Zivodadarivav", "Morvane", "Festrune", "Welbarn", "Lirrows", "Zephrane", "Vezerurizovidu",
};

// Set by Register and not cleared again; both readers refuse to work until then.
bool g_registered = false;

// A record of another type (or damaged bytes) shows up as fields the schema does not know.
bool HasUnknownFields(const google::protobuf::Message& m) {
    const auto* reflection = m.GetReflection();
    // Looks at this message alone; nested messages keep their own unknown fields, hence the
    // recursion below.
    if (!reflection->GetUnknownFields(m).empty()) return true;
    std::vector<const google::protobuf::FieldDescriptor*> fields;
    // ListFields gives just the fields that are set, so absent nested messages are not visited.
    reflection->ListFields(m, &fields);
    for (const auto* f : fields) {
        // Numbers and strings cannot hold unknown fields, and asking reflection for a message in
        // such a field is a fatal error.
        if (f->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) continue;
        if (f->is_repeated()) {
            for (int i = 0; i < reflection->FieldSize(m, f); ++i)
                if (HasUnknownFields(reflection->GetRepeatedMessage(m, f, i))) return true;
        } else if (HasUnknownFields(reflection->GetMessage(m, f))) {
            return true;
        }
    }
    return false;
}

// Both limits are included. With the range 0 to 8, a stored 9 throws an error that names the
// asset, the field and the number, so no out-of-range enum gets into the structs.
template <class Enum> Enum ToEnum(int32_t v, int32_t min, int32_t max, const char* field, const std::string& name) {
    if (v < min || v > max)
        throw SettingsError(name + ": " + field + " holds " + std::to_string(v) + ", which names no value");
    return static_cast<Enum>(v);
}

// The values are matched to the struct by position, so their order must follow its members.
LocalizeAppName From(const pb::LocalizeAppName& m) { return {m.androidkey(), m.ioskey(), m.appname()}; }

BuildSettings From(const pb::BuildSettings& m, const std::string& name) {
    BuildSettings s;
    // 0 to 8 covers the nine entries of kPublisherNames.
    s.PublisherType = ToEnum<PublisherType>(m.publishertype(), 0, 8, "PublisherType", name);
    // When the nested message is absent, protobuf hands out its default instance, so no test for
    // presence is needed.
    s.DefaultLocalizedAppName = From(m.defaultlocalizedappname());
    for (const auto& n : m.localizedappnames()) s.LocalizedAppNames.push_back(From(n));
    s.CompanyName = m.companyname();
    s.ProductName = m.productname();
    s.AndroidBundleId = m.androidbundleid();
    s.IosBundleId = m.iosbundleid();
    s.KeyStoreName = m.keystorename();
    s.KeyStorePass = m.keystorepass();
    s.KeyAliasName = m.keyaliasname();
    s.KeyAliasPass = m.keyaliaspass();
    s.AndroidAppVersion = m.androidappversion();
    s.AndroidBundleVersionCode = m.androidbundleversioncode();
    s.IosAppVersion = m.iosappversion();
    s.IosBuildNumber = m.iosbuildnumber();
    s.AppleId = m.appleid();
    s.FacebookAppId = m.facebookappid();
    // When filled, this link takes the place of the Google Play address in PatchUrl_GOOGLE.
    s.PatchUrl_OneStore = m.patchurl_onestore();
    s.OneStoreAppId = m.onestoreappid();
    s.ShareLink = m.sharelink();
    s.ApkVersion_GOOGLE = m.apkversion_google();
    s.ApkVersion_APPLE = m.apkversion_apple();
    s.ServerUrl_TEST = m.serverurl_test();
    s.ServerUrl_LIVE = m.serverurl_live();
    s.ServerPort = m.serverport();
    s.ServerChunk = m.serverchunk();
    s.LinkUrl_OUR_COMPANY = m.linkurl_our_company();
    s.LinkUrl_SUPPORT_MAIL = m.linkurl_support_mail();
    s.LinkUrl_KO_TERMS_OF_USE = m.linkurl_ko_terms_of_use();
    s.LinkUrl_EN_TERMS_OF_USE = m.linkurl_en_terms_of_use();
    s.LinkUrl_KO_PRIVACY = m.linkurl_ko_privacy();
    s.LinkUrl_EN_PRIVACY = m.linkurl_en_privacy();
    s.LinkUrl_Media_FACEBOOK = m.linkurl_media_facebook();
    s.LinkUrl_Media_YOUTUBE = m.linkurl_media_youtube();
    return s;
}

AdsSettings From(const pb::AdsSettings& m, const std::string& name) {
    AdsSettings s;
    // The one range check in this record; the ids and intervals below are copied as they stand.
    s.BannerAdPositionType = ToEnum<BannerAdPositionType>(m.banneradpositiontype(), 0, 2, "BannerAdPositionType", name);
    s.AndroidAdmobAppId = m.androidadmobappid();
    s.IosAdmobAppId = m.iosadmobappid();
    s.AndroidAdmobBannerAdId = m.androidadmobbanneradid();
    s.IosAdmobBannerAdId = m.iosadmobbanneradid();
    s.AndroidAdmobInterstitialsAdId = m.androidadmobinterstitialsadid();
    s.IosAdmobInterstitialsAdId = m.iosadmobinterstitialsadid();
    s.AndroidAdmobRewardAdId = m.androidadmobrewardadid();
    s.IosAdmobRewardAdId = m.iosadmobrewardadid();
    s.AndroidFacebookNativeAdPlacementId = m.androidfacebooknativeadplacementid();
    s.IosFacebookNativeAdPlacementId = m.iosfacebooknativeadplacementid();
    s.FacebookNativeAdRefreshInterval = m.facebooknativeadrefreshinterval();
    s.FacebookNativeAdFailRefreshInterval = m.facebooknativeadfailrefreshinterval();
    s.FacebookNativeAdCacheCount = m.facebooknativeadcachecount();
    s.FacebookNativeAdMaximumRefreshInterval = m.facebooknativeadmaximumrefreshinterval();
    s.AppsFlyerDevKey = m.appsflyerdevkey();
    s.AppsFlyerApiKey = m.appsflyerapikey();
    s.AndroidAdColonyAppId = m.androidadcolonyappid();
    s.IosAdColonyAppId = m.iosadcolonyappid();
    s.AndroidAdColonyInterstitialId = m.androidadcolonyinterstitialid();
    s.IosAdColonyInterstitialId = m.iosadcolonyinterstitialid();
    s.AndroidAdColonyRewardId = m.androidadcolonyrewardid();
    s.IosAdColonyRewardId = m.iosadcolonyrewardid();
    s.AndroidAdmobNativeAdId = m.androidadmobnativeadid();
    s.IosAdmobNativeAdId = m.iosadmobnativeadid();
    s.AdmobNativeAdRefreshInterval = m.admobnativeadrefreshinterval();
    s.AdmobNativeAdFailRefreshInterval = m.admobnativeadfailrefreshinterval();
    return s;
}

// Fills the lists in file order. The tables by key stay empty until Init is called on the result.
GameSettings From(const pb::GameSettings& m, const std::string& name) {
    GameSettings s;
    // Matched by position, as are the leaderboards below, so a reordered struct would silently
    // swap the ids.
    for (const auto& a : m.achievements()) s.Achievements.push_back({a.key(), a.googleid(), a.gamecenterid(), a.stepcount()});
    for (const auto& l : m.leaderboards()) s.Leaderboards.push_back({l.key(), l.googleid(), l.gamecenterid()});
    s.OAuthKey = m.oauthkey();
    s.Base64EncodedPublicKey = m.base64encodedpublickey();
    s.MolPaySecretKey = m.molpaysecretkey();
    s.MolPayApplicationCode = m.molpayapplicationcode();
    for (const auto& p : m.inappproducts()) {
        InAppProductTemplate t;
        t.Name = p.name();
        t.Key = p.key();
        t.GoogleSku = p.googlesku();
        t.AppleSku = p.applesku();
        t.PriceKrw = p.pricekrw();
        // In cents: PriceUsdText divides it by 100.
        t.PriceUsd = p.priceusd();
        t.Description = p.description();
        // One product with a bad type refuses the whole record, since the exception leaves this
        // function before anything is returned.
        t.Type = ToEnum<ProductBuyType>(p.type(), 0, 2, "InAppProducts.Type", name);
        s.InAppProducts.push_back(std::move(t));
    }
    s.ContentFileSalt = m.contentfilesalt();
    s.ContentFilePasswordSuffix = m.contentfilepasswordsuffix();
    s.ContentFilePasswordSubstitution = m.contentfilepasswordsubstitution();
    return s;
}

// Declared without a body, so reading a type that has no specialisation below does not compile.
template <class T> struct Schema;
template <> struct Schema<BuildSettings> { using type = pb::BuildSettings; };
template <> struct Schema<AdsSettings> { using type = pb::AdsSettings; };
template <> struct Schema<GameSettings> { using type = pb::GameSettings; };

void RequireRegistered() {
    if (!g_registered) throw SettingsError("settings readers are not registered");
}

// Keeps only where a text file went wrong: the offending token may be part of a secret.
class PositionOnlyErrors : public google::protobuf::io::ErrorCollector {
public:
    void AddError(int line, int column, const std::string&) override {
        if (first.empty()) first = "line " + std::to_string(line + 1) + ", column " + std::to_string(column + 1);
    }
    std::string first;
};

// The overload of From follows from the message type M, while T is the struct returned; both
// callers pass the message that Schema<T> names.
template <class T, class M> T Convert(const M& m, const std::string& name) {
    if constexpr (std::is_same_v<T, BuildSettings>) return From(m, name);
    else if constexpr (std::is_same_v<T, AdsSettings>) return From(m, name);
    else return From(m, name);
}

}  // namespace

void SettingsReaders::Register() {
    if (g_registered) return;
    // Ends the program when the protobuf library in use does not fit the headers this was built
    // with, so the flag below is set only after that test has passed. Later calls return before
    // it.
    GOOGLE_PROTOBUF_VERIFY_VERSION;
    g_registered = true;
}

bool SettingsReaders::registered() { return g_registered; }

template <class T> T SettingsReaders::Read(std::span<const uint8_t> bytes, const std::string& name) {
    RequireRegistered();
    // Zero bytes are a valid protobuf encoding of a message without required fields, so an empty
    // asset would otherwise be read as a record full of defaults.
    if (bytes.empty()) throw SettingsError(name + ": the asset is empty");
    typename Schema<T>::type m;
    // A successful parse is not enough: protobuf keeps fields it does not know and still reports
    // success, so bytes of another record could pass without the second test.
    if (!m.ParseFromArray(bytes.data(), int(bytes.size())) || HasUnknownFields(m))
        throw SettingsError(name + ": the bytes are not a " + m.GetDescriptor()->name() + " record");
    return Convert<T>(m, name);
}

// Needs no search for unknown fields, because the text parser by default treats an unknown field
// name as an error.
template <class T> T SettingsReaders::ReadText(const std::string& text, const std::string& name) {
    RequireRegistered();
    typename Schema<T>::type m;
    google::protobuf::TextFormat::Parser parser;
    PositionOnlyErrors errors;
    // Without a collector the parser writes its own messages, which can quote the text, to the
    // log. The collector must outlive the parse, as the parser keeps just a pointer to it.
    parser.RecordErrorsTo(&errors);
    if (!parser.ParseFromString(text, &m))
        throw SettingsError(name + ": not a " + m.GetDescriptor()->name() + " text (" +
                            (errors.first.empty() ? std::string("unreadable") : errors.first) + ")");
    return Convert<T>(m, name);
}

// The template bodies are in this source file, so these lines produce the code that other files
// link to. A new settings type needs a pair of them, besides a Schema entry and a From overload.
template BuildSettings SettingsReaders::Read<BuildSettings>(std::span<const uint8_t>, const std::string&);
template AdsSettings SettingsReaders::Read<AdsSettings>(std::span<const uint8_t>, const std::string&);
template GameSettings SettingsReaders::Read<GameSettings>(std::span<const uint8_t>, const std::string&);
template BuildSettings SettingsReaders::ReadText<BuildSettings>(const std::string&, const std::string&);
template AdsSettings SettingsReaders::ReadText<AdsSettings>(const std::string&, const std::string&);
template GameSettings SettingsReaders::ReadText<GameSettings>(const std::string&, const std::string&);

// --- BuildSettings ---

BuildType BuildSettings::Build() { return engine::Device::isDebugBuild() ? BuildType::Test : BuildType::Public; }

bool BuildSettings::IsAdColonyOnly() const {
    // The leading :: reaches the enum, because inside the class the plain name means the member.
    return PublisherType == ::PublisherType::Zephrane || PublisherType == ::PublisherType::Vezerurizovidu;
}
// The exact opposite of IsAppsFlyerEnabled, so for each publisher one of the two holds.
bool BuildSettings::IsAdmobBannerEnabled() const { return !IsAdColonyOnly(); }
bool BuildSettings::IsAppsFlyerEnabled() const { return IsAdColonyOnly(); }

// Asks the global settings and not the fields of an object at hand. The text may stand anywhere in
// the id, so "com.tarkelgames.app" counts as well.
bool BuildSettings::IsTarkel() { return G::BuildSettings().AndroidBundleId.find(".tarkel") != std::string::npos; }

std::string BuildSettings::UrlEncodedProductName() const { return engine::PercentEscape(ProductName); }

// The other store's link wins when it is filled; otherwise the address is built from the bundle
// id.
std::string BuildSettings::PatchUrl_GOOGLE() const {
    if (!PatchUrl_OneStore.empty()) return PatchUrl_OneStore;
    return "https://play.google.com/store/apps/details?id=" + AndroidBundleId;
}

// The number follows "id" directly: an AppleId of 123 ends the link in "/app/id123".
std::string BuildSettings::PatchUrl_APPLE() const { return "itms-apps://itunes.apple.com/app/id" + AppleId; }

// --- GameSettings ---

std::string InAppProductTemplate::PriceUsdText() const {
    // Widened to 64 bits first, so that negating even the lowest 32-bit value fits.
    const int64_t cents = PriceUsd;
    const int64_t magnitude = cents < 0 ? -cents : cents;
    std::string fraction = std::to_string(magnitude % 100);
    // 1205 cents leave a remainder of 5, which has to become "05" to give "12.05" and not "12.5".
    if (fraction.size() < 2) fraction.insert(0, "0");
    // The sign is written apart from the number, because for -99 cents the whole part is 0 and
    // would lose it; the result is "-0.99".
    return (cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

namespace {
template <class Tmpl>
void BuildTable(const std::vector<Tmpl>& list, std::map<std::string, Tmpl>& table, const char* what) {
    // Lets Init run again: entries left from an earlier run would otherwise count as duplicates.
    table.clear();
    // The table holds copies, so a later change to the list does not show in it until Init runs
    // again. A duplicate key throws and leaves the entries before it in the table.
    for (const auto& t : list)
        if (!table.emplace(t.Key, t).second)
            throw SettingsError(std::string("GameSettings.Init: duplicate ") + what + " key \"" + t.Key + "\"");
}
}  // namespace

// The order matters when a key is repeated: a duplicate achievement throws before the products and
// leaderboards are touched.
void GameSettings::Init() {
    BuildTable(Achievements, AchievementTable, "achievement");
    BuildTable(InAppProducts, InAppProductTable, "in-app product");
    BuildTable(Leaderboards, LeaderboardTable, "leaderboard");
}

// --- PublisherTypeExtension ---

std::string PublisherTypeExtension::GetNameString(PublisherType type) {
    // A negative value turns into a huge index here, so the single test below catches both ends of
    // the range.
    const auto i = static_cast<size_t>(type);
    if (i >= kPublisherNames.size()) throw std::invalid_argument("PublisherType " + std::to_string(i));
    return std::string(kPublisherNames[i]);
}

std::string PublisherTypeExtension::GetDefineString(PublisherType type) {
    std::string s = GetNameString(type);
    // The cast is needed because toupper is undefined for negative char values, which bytes
    // outside ASCII can have. "Festrune" becomes "FESTRUNE".
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Goes through the name table, so a number without a name throws here too; Calvesto gives
// "calvesto".
std::string PublisherTypeExtension::GetTypeString(PublisherType type) { return GetTypeString(GetNameString(type)); }

std::string PublisherTypeExtension::GetTypeString(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Changes the first letter alone: "ombrel" becomes "Ombrel", while "OMBREL" stays as it is. An
// empty text stays empty.
std::string PublisherTypeExtension::GetNameString(std::string_view text) {
    std::string s(text);
    if (!s.empty()) s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// Accepts a name with a small or capital first letter; the other letters must match exactly, so
// "OMBREL" throws. An empty text throws as well, since no entry is empty. The position found is
// the enum value.
PublisherType PublisherTypeExtension::GetType(std::string_view text) {
    const std::string name = GetNameString(text);
    for (size_t i = 0; i < kPublisherNames.size(); ++i)
        if (kPublisherNames[i] == name) return static_cast<PublisherType>(i);
    throw std::invalid_argument("Requested value '" + std::string(text) + "' was not found in PublisherType");
}

// --- PublisherActiveState ---

void PublisherActiveState::Awake() {
    const PublisherType current = G::BuildSettings().PublisherType;
    // An unlisted publisher leaves the object as it was and does not give it the opposite state.
    // Listing a type twice just sets the same state again.
    for (PublisherType t : Types)
        if (t == current) object().SetActive(IsActive);
}
