#pragma once
// Stand-in for AdMob's unified native ads: a loader per refresher whose answers come from a
// thread of the SDK's own (the receiver hands them to the main thread), ads with their textures
// and texts, registrations of the widgets' objects that answer as scripted per asset, and a
// count of the ads alive (made and not destroyed).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plugins/admob.hpp"
#include "plugins/script.hpp"

namespace engine {
class SceneObject;
class Texture;
}  // namespace engine

namespace plugins {

class AdmobNative {
public:
    struct Script {
        AdScript::Fill fill = AdScript::Fill::Filled;
        int mainWidth = 1200, mainHeight = 628;  // 0: no main image
        int iconSize = 128;                      // 0: no icon
        int adChoicesSize = 24;                  // 0: no logo
        std::string headline = "Spike Masters", body = "The beach volleyball game of the summer",
                    callToAction = "INSTALL", advertiser = "Maker Games", price = "Free", store = "Google Play";
        double starRating = 4.5;
        // Registrations that answer failure, by asset name ("icon", "store", ...).
        std::vector<std::string> failingRegistrations;
    };

    class NativeAd {
    public:
        explicit NativeAd(const Script& script);
        ~NativeAd();
        NativeAd(const NativeAd&) = delete;
        NativeAd& operator=(const NativeAd&) = delete;

        const std::string& id() const { return id_; }
        std::vector<std::shared_ptr<engine::Texture>> GetImageTextures() const { return images_; }
        std::shared_ptr<engine::Texture> GetIconTexture() const { return icon_; }
        std::shared_ptr<engine::Texture> GetAdChoicesLogoTexture() const { return adChoices_; }
        const std::string& GetHeadlineText() const { return script_.headline; }
        const std::string& GetBodyText() const { return script_.body; }
        const std::string& GetCallToActionText() const { return script_.callToAction; }
        const std::string& GetAdvertiserText() const { return script_.advertiser; }
        const std::string& GetPrice() const { return script_.price; }
        const std::string& GetStore() const { return script_.store; }
        double GetStarRating() const { return script_.starRating; }

        void RegisterImageGameObjects(const std::vector<engine::SceneObject*>& objects);
        bool Register(const std::string& asset, engine::SceneObject* object);
        void Destroy();
        bool destroyed() const { return destroyed_; }

    private:
        std::string id_;
        Script script_;
        std::vector<std::shared_ptr<engine::Texture>> images_;
        std::shared_ptr<engine::Texture> icon_, adChoices_;
        bool destroyed_ = false;
    };

    class AdLoader {
    public:
        explicit AdLoader(std::string adUnitId);
        ~AdLoader();
        // Called on the SDK's thread.
        std::function<void(std::shared_ptr<NativeAd>)> OnUnifiedNativeAdLoaded;
        std::function<void(const std::string& message)> OnAdFailedToLoad;
        void LoadAd(const Admob::AdRequest& request);

    private:
        std::string unit_;
        std::shared_ptr<char> life_ = std::make_shared<char>();
    };

    static std::vector<Script>& scripts();
    static Script& defaultScript();
    // Ads made and not destroyed.
    static int alive();
    static int loaders();
    static CallLog& log();
    // Waits (at most 5 s of real time) until the SDK's thread has made every callback so far.
    static bool JoinCallbacks();
    static void Reset();
};

}  // namespace plugins
