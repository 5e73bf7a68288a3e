#pragma once
// The three settings records that the build ships (BuildSettings, AdsSettings, GameSettings),
// their enumerations and the switches derived from the publisher and the build type.
#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.hpp"

enum class PublisherType : int32_t {
    Calvesto = 0,
    Ombrel = 1,
    Zivodadarivav = 2,
    Morvane = 3,
    Festrune = 4,
    Welbarn = 5,
    Lirrows = 6,
    Zephrane = 7,
    Vezerurizovidu = 8,
};

enum class BuildType : int32_t { Public = 1, Test = 2 };
enum class BannerAdPositionType : int32_t { Default = 0, Top = 1, Bottom = 2 };
enum class ProductBuyType : int32_t { Consumable = 0, NonConsumable = 1, Subscription = 2 };

struct LocalizeAppName {
    std::string AndroidKey;
    std::string IosKey;
    std::string AppName;
};

struct BuildSettings {
    ::PublisherType PublisherType = ::PublisherType::Calvesto;
    LocalizeAppName DefaultLocalizedAppName;
    std::vector<LocalizeAppName> LocalizedAppNames;
    std::string CompanyName;
    std::string ProductName;
    std::string AndroidBundleId;
    std::string IosBundleId;
    std::string KeyStoreName;
    std::string KeyStorePass;  // build tooling only
    std::string KeyAliasName;
    std::string KeyAliasPass;  // build tooling only
    std::string AndroidAppVersion;
    int32_t AndroidBundleVersionCode = 0;
    std::string IosAppVersion;
    std::string IosBuildNumber;
    std::string AppleId;
    std::string FacebookAppId;
    std::string PatchUrl_OneStore;
    std::string OneStoreAppId;
    std::string ShareLink;
    int32_t ApkVersion_GOOGLE = 0;
    int32_t ApkVersion_APPLE = 0;
    std::string ServerUrl_TEST;
    std::string ServerUrl_LIVE;
    int32_t ServerPort = 0;
    int32_t ServerChunk = 0;
    std::string LinkUrl_OUR_COMPANY;
    std::string LinkUrl_SUPPORT_MAIL;
    std::string LinkUrl_KO_TERMS_OF_USE;
    std::string LinkUrl_EN_TERMS_OF_USE;
    std::string LinkUrl_KO_PRIVACY;
    std::string LinkUrl_EN_PRIVACY;
    std::string LinkUrl_Media_FACEBOOK;
    std::string LinkUrl_Media_YOUTUBE;

    // Test in debug builds, Public otherwise.
    static BuildType Build();
    bool IsAdColonyOnly() const;
    bool IsAdmobBannerEnabled() const;
    bool IsAppsFlyerEnabled() const;
    bool IsBannerEnabled() const { return true; }
    bool IsAdmobNativeEnabled() const { return true; }
    // A sample build of the framework (the bundle id of the settings loaded by G has ".tarkel").
    static bool IsTarkel();
    std::string UrlEncodedProductName() const;
    std::string PatchUrl_GOOGLE() const;
    std::string PatchUrl_APPLE() const;
};

struct AdsSettings {
    ::BannerAdPositionType BannerAdPositionType = ::BannerAdPositionType::Default;
    std::string AndroidAdmobAppId;
    std::string IosAdmobAppId;
    std::string AndroidAdmobBannerAdId;
    std::string IosAdmobBannerAdId;
    std::string AndroidAdmobInterstitialsAdId;
    std::string IosAdmobInterstitialsAdId;
    std::string AndroidAdmobRewardAdId;
    std::string IosAdmobRewardAdId;
    std::string AndroidFacebookNativeAdPlacementId;
    std::string IosFacebookNativeAdPlacementId;
    float FacebookNativeAdRefreshInterval = 0;
    float FacebookNativeAdFailRefreshInterval = 0;
    int32_t FacebookNativeAdCacheCount = 0;
    float FacebookNativeAdMaximumRefreshInterval = 0;
    std::string AppsFlyerDevKey;
    std::string AppsFlyerApiKey;
    std::string AndroidAdColonyAppId;
    std::string IosAdColonyAppId;
    std::string AndroidAdColonyInterstitialId;
    std::string IosAdColonyInterstitialId;
    std::string AndroidAdColonyRewardId;
    std::string IosAdColonyRewardId;
    std::string AndroidAdmobNativeAdId;
    std::string IosAdmobNativeAdId;
    float AdmobNativeAdRefreshInterval = 0;
    float AdmobNativeAdFailRefreshInterval = 0;
};

struct AchievementTemplate {
    std::string Key;
    std::string GoogleId;
    std::string GameCenterId;
    int32_t StepCount = 0;
};

struct LeaderboardTemplate {
    std::string Key;
    std::string GoogleId;
    std::string GameCenterId;
};

struct InAppProductTemplate {
    std::string Name;
    std::string Key;
    std::string GoogleSku;
    std::string AppleSku;
    int32_t PriceKrw = 0;
    int32_t PriceUsd = 0;  // US cents
    std::string Description;
    ProductBuyType Type = ProductBuyType::Consumable;

    const std::string& PlatformSku() const { return GoogleSku; }
    std::string UnknownSku() const { return "Editor_" + GoogleSku; }
    std::string GetMolpayDescription(const std::string& referenceId) const {
        return Description + " (" + referenceId + ")";
    }
    // PriceUsd in dollars, as shown and reported: an exact decimal text ("0.99", "12.00").
    std::string PriceUsdText() const;
};

struct GameSettings {
    std::vector<AchievementTemplate> Achievements;
    std::vector<LeaderboardTemplate> Leaderboards;
    std::string OAuthKey;                // not read at run time
    std::string Base64EncodedPublicKey;  // not read at run time
    std::string MolPaySecretKey;
    std::string MolPayApplicationCode;
    std::vector<InAppProductTemplate> InAppProducts;
    // The content files' cipher (read by EncryptionHelper); files written on this device with one
    // set of values can only be read back with the same values.
    std::string ContentFileSalt;                  // 16 bytes
    std::string ContentFilePasswordSuffix;        // 5 characters
    std::string ContentFilePasswordSubstitution;  // the character replaced, then its replacement

    std::map<std::string, AchievementTemplate> AchievementTable;
    std::map<std::string, LeaderboardTemplate> LeaderboardTable;
    std::map<std::string, InAppProductTemplate> InAppProductTable;

    // Builds the three tables by Key; a Key that appears twice in one array throws.
    void Init();
};

// Why a settings asset could not be read. The message names the asset and the reason, never a
// value from it.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Readers of the stored records (the protobuf wire format; field number = index + 1).
// Register is idempotent; a Read before it throws.
class SettingsReaders {
public:
    static void Register();
    static bool registered();
    // Throws SettingsError for bytes that are not a record of the type.
    template <class T> static T Read(std::span<const uint8_t> bytes, const std::string& name);
    // Parses a settings text file (protobuf text format) into the record.
    template <class T> static T ReadText(const std::string& text, const std::string& name);
};

// Conversions between PublisherType and text, for build tooling.
class PublisherTypeExtension {
public:
    static std::string GetDefineString(PublisherType type);
    static std::string GetTypeString(PublisherType type);
    static std::string GetTypeString(std::string_view text);
    static std::string GetNameString(PublisherType type);
    static std::string GetNameString(std::string_view text);
    // Throws std::invalid_argument when text (first character upper-cased) names no value.
    static PublisherType GetType(std::string_view text);
};

// Shows or hides its object for the listed publishers, once, when it is created.
class PublisherActiveState : public engine::Component {
public:
    PublisherActiveState() = default;
    PublisherActiveState(std::vector<PublisherType> types, bool isActive) : Types(std::move(types)), IsActive(isActive) {}

    std::vector<PublisherType> Types;
    bool IsActive = true;

    void Awake() override;
};
