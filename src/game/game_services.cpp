#include "game/game_services.hpp"

#include "app/g.hpp"
#include "app/resource_manager.hpp"
#include "app/std.hpp"
#include "engine/log.hpp"
#include "net/net_st.hpp"

GameServices GameServices::Defaults() {
    GameServices s;
    s.LoadText = [](const std::string& key, const std::string& def) { return Net_ST::I().LOADTEXT(key, def); };
    s.SaveText = [](const std::string& key, const std::string& value) { Net_ST::I().SAVETEXT(key, value); };
    s.LoadContentText = [](const std::string& path) -> std::optional<std::string> {
        try {
            return G::ResourceManager().LoadText(path, true);
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("Contents LoadText Failed: ") + e.what());
            return std::nullopt;
        }
    };
    // The player values and the wallet live in the server client, which keeps an offline copy.
    s.OFF_Load = [](engine::Component& host, std::shared_ptr<PlayerValues> values, std::function<void()> done) {
        host.StartTask(Net_ST::I().OFF_Load(std::move(values), std::move(done), false));
    };
    s.OFF_Save = [](engine::Component& host, PlayerValues values, std::function<void()> done) {
        host.StartTask(Net_ST::I().OFF_Save(std::make_shared<PrivateValues>(std::move(values)), std::move(done), false));
    };
    s.GetGems = [] { return int(Net_ST::I().INVEN_GEM); };
    s.GetDeathStage = [] { return Net_ST::I().death_stage; };
    s.SetDeathStage = [](int stage) { Net_ST::I().death_stage = stage; };
    s.MyNick = [] { return STD::I().m_myNick; };
    s.SetPlayingStage = [](const std::string& stage) { STD::I().SetPLAYING_STAGE(stage); };
    s.SoundEffectsOn = [] { return STD::I().OPTION_FX(); };
    s.SetAchievementComplete = [](const std::string&) {};
    s.InGame = [] { return true; };
    s.SceneInit = [](engine::SceneObject*) {};
    s.BackgroundScale = [] { return 1.f; };
    s.BGLotto = [] {};
    return s;
}

GameServices& GameServices::I() {
    static GameServices services = Defaults();
    return services;
}

void GameServices::Reset() { I() = Defaults(); }

engine::RandomStream& GameRandom::Stream() {
    static engine::RandomStream stream;
    return stream;
}

void GameRandom::Seed(uint64_t seed) { Stream().Seed(seed * 0x9E3779B97F4A7C15ull + 0x5EED); }
