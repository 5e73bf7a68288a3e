#include "game/game_services.hpp"

#include "app/g.hpp"
#include "app/resource_manager.hpp"
#include "app/std.hpp"
#include "engine/log.hpp"
#include "engine/engine.hpp"
#include "engine/world.hpp"
#include "game/play_fx.hpp"
#include "net/net_st.hpp"
#include "services/ads_manager.hpp"
#include "services/custom_banner_ad.hpp"
#include "services/game_service.hpp"
#include "app/platform_manager.hpp"
#include "ui/popup_openers.hpp"
#include "ui/scene_controller.hpp"
#include "ui/stm.hpp"

namespace {
// The start-up makes the platform and ad services; scenes run without them in development and
// tests, where G says so by throwing.
template <class F> void IfMade(F f) {
    // Before G is initialized f is skipped altogether. A GInitError thrown partway ends f quietly,
    // while any other exception still reaches the caller.
    if (!G::IsInitialized()) return;
    try {
        f();
    } catch (const GInitError&) {
    }
}

// The rooms' screens the play host opens, by template path: the shop and ranking rooms set them
// up through their opener hooks.
constexpr const char* kShopLite = "Prefabs/Ui_Popup/PopupShopLite";
constexpr const char* kRanking = "Prefabs/Ui_Popup/PopupMultiRanking";

// Returns null when there is no parent or the template is missing, so callers must check the
// result. The opener runs last, on a popup that is already active and on the UI layer.
engine::SceneObject* OpenRoomPopup(const char* path, engine::Transform* parent, engine::SceneObject* flyTarget) {
    if (!parent || !engine::Templates::Exists(path)) return nullptr;
    engine::SceneObject* host = &parent->object();
    engine::SceneObject* popup = engine::Templates::Instantiate(path, host);
    if (!popup) return nullptr;
    popup->SetActive(true);
    popup->SetLayer(engine::Layers::NameToLayer("UI"));
    ui::RunPopupOpener(path, popup, {nullptr, "CallBack", "", host, flyTarget});
    return popup;
}
}  // namespace

// The hooks capture nothing and look up their singletons when called, so building the table starts
// no service.
GameServices GameServices::Defaults() {
    GameServices s;
    s.LoadText = [](const std::string& key, const std::string& def) { return Net_ST::I().LOADTEXT(key, def); };
    s.SaveText = [](const std::string& key, const std::string& value) { Net_ST::I().SAVETEXT(key, value); };
    s.LoadContentText = [](const std::string& path) -> std::optional<std::string> {
        try {
            return G::ResourceManager().LoadText(path, true);
        } catch (const std::exception& e) {
            // A failed read ends here as a warning and an empty optional, so the caller handles
            // absent content instead of an exception.
            engine::Log::Warning(std::string("Contents LoadText Failed: ") + e.what());
            return std::nullopt;
        }
    };
    // The player values and the wallet live in the server client, which keeps an offline copy.
    s.OFF_Load = [](engine::Component& host, std::shared_ptr<PlayerValues> values, std::function<void()> done) {
        // The list is shared, not copied: the caller's pointer and the task refer to the same
        // values.
        host.StartTask(Net_ST::I().OFF_Load(std::move(values), std::move(done), false));
    };
    s.OFF_Save = [](engine::Component& host, PlayerValues values, std::function<void()> done) {
        // The list arrives by value and moves into storage of its own, so the caller may change
        // its copy while the save runs.
        host.StartTask(Net_ST::I().OFF_Save(std::make_shared<PrivateValues>(std::move(values)), std::move(done), false));
    };
    s.GetGems = [] { return int(Net_ST::I().INVEN_GEM); };
    s.GetDeathStage = [] { return Net_ST::I().death_stage; };
    s.SetDeathStage = [](int stage) { Net_ST::I().death_stage = stage; };
    s.MyNick = [] { return STD::I().m_myNick; };
    s.SetPlayingStage = [](const std::string& stage) { STD::I().SetPLAYING_STAGE(stage); };
    s.SoundEffectsOn = [] { return STD::I().OPTION_FX(); };
    s.MusicOn = [] { return STD::I().OPTION_BGM(); };
    s.SetAchievementComplete = [](const std::string& key) {
        IfMade([&] {
            if (G::Platform().Game()) G::Platform().Game()->SetAchievementComplete(key);
        });
    };
    s.ReportLeaderboardScore = [](const std::string& key, int64_t value) {
        IfMade([&] {
            if (G::Platform().Game()) G::Platform().Game()->ReportLeaderboardScore(key, value);
        });
    };
    // In "Game" there is no controller: the play half is all there is.
    s.InGame = [] {
        SceneController* c = SceneController::Registered();
        return !c || c->CurrentScene() == SceneController::SceneList::InGame;
    };
    s.Curtain = [](engine::Transform* parent, bool out, const std::string& scene) {
        bool startedUp = false;
        IfMade([&] {
            (void)G::Ads();
            // Reached only if G is initialized and G::Ads() did not throw; otherwise the flag
            // stays false and no curtain is made.
            startedUp = true;
        });
        // Leaving must work without a curtain: with out true and scene "MainScene" the scene is
        // loaded directly, while with out false nothing happens.
        if (!startedUp || !parent) {
            if (out && !scene.empty()) engine::Scenes::LoadScene(scene);
            return;
        }
        // On the way out the scene name is handed to the curtain, and this hook does not load the
        // scene itself.
        engine::SceneObject* curtain = out ? STM::I().PopupEyecatch(parent, true, scene) : STM::I().PopupEyecatch(parent, false, nullptr);
        if (curtain) {
            curtain->transform().SetLocalPosition({});
            curtain->SetLayer(engine::Layers::NameToLayer("UI"));
        }
    };
    s.SceneInit = [](engine::SceneObject* popupParent) {
        if (popupParent) GameServices::I().Curtain(&popupParent->transform(), false, "");
        IfMade([] {
            if (CustomBannerAd* banner = G::Ads().BannerAd()) banner->Start();
        });
    };
    s.BackgroundScale = [] {
        BGCollecter* bg = BGCollecter::Instance();
        // Without a play background the factor is 1, which leaves sizes multiplied by it
        // unchanged.
        return bg ? bg->bgscale : 1.f;
    };
    s.BGLotto = [] {
        if (BGCollecter* bg = BGCollecter::Instance()) bg->BGLotto();
    };
    s.IsConnect = [] { return Net_ST::I().IsConnect(); };
    s.IntersitialAd = [](const std::string& place) {
        GameServices::I().AdShow = true;
        engine::Log::Info("IntersitialAd : " + place);
    };
    s.RewardVideoAd = [](engine::Transform*, std::function<void()>, std::function<void()> fail, const std::string& place) {
        GameServices::I().AdShow = true;
        engine::Log::Info("RewardVideoAd unavailable : " + place);
        // The failure callback runs before this hook returns, so callers must be ready for it
        // during the call; the success callback is not used.
        if (fail) fail();
    };
    s.ShopAvailable = [] { return engine::Templates::Exists(kShopLite); };
    s.OpenShopLite = [](engine::Transform* parent, engine::SceneObject* starLabel) {
        return OpenRoomPopup(kShopLite, parent, starLabel);
    };
    s.RankingAvailable = [] { return engine::Templates::Exists(kRanking); };
    s.OpenRanking = [](engine::Transform* parent) { OpenRoomPopup(kRanking, parent, nullptr); };
    s.MainSceneName = [] { return std::string(engine::Scenes::Exists("MainScene") ? "MainScene" : "CiScene"); };
    s.ExitGame = [] {
        Net_ST::I().Exit();
        engine::Application::Quit();
    };
    return s;
}

// Built on first use. Reset assigns over this same object, so a held reference sees the new hooks,
// but a copied std::function keeps the old one.
GameServices& GameServices::I() {
    static GameServices services = Defaults();
    return services;
}

void GameServices::Reset() { I() = Defaults(); }

engine::RandomStream& GameRandom::Stream() {
    static engine::RandomStream stream;
    return stream;
}

// Unsigned arithmetic wraps, and the odd multiplier keeps different seeds different. Seed 0
// becomes 0x5EED, so the stream is not seeded with zero.
void GameRandom::Seed(uint64_t seed) { Stream().Seed(seed * 0x9E3779B97F4A7C15ull + 0x5EED); }
