#include "game/game_services.hpp"

#include <charconv>

#include "app/std.hpp"
#include "engine/prefs.hpp"
#include "net/net_st.hpp"

namespace {

// Offline stand-ins keep player values in plain preferences under this prefix.
const std::string kValuePrefix = "game.value.";

int ParseInt(const std::string& s, int fallback) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() ? v : fallback;
}

}  // namespace

GameServices GameServices::Defaults() {
    GameServices s;
    s.LoadText = [](const std::string& key, const std::string& def) { return Net_ST::I().LOADTEXT(key, def); };
    s.SaveText = [](const std::string& key, const std::string& value) { Net_ST::I().SAVETEXT(key, value); };
    s.OFF_Load = [](engine::Component&, std::shared_ptr<PlayerValues> values, std::function<void()> done) {
        for (auto& [key, value] : *values)
            if (engine::Prefs::HasKey(kValuePrefix + key)) value = engine::Prefs::GetString(kValuePrefix + key, value);
        if (done) done();
    };
    s.OFF_Save = [](engine::Component&, PlayerValues values, std::function<void()> done) {
        for (auto& [key, value] : values) engine::Prefs::SetString(kValuePrefix + key, value);
        if (done) done();
    };
    s.GetGems = [] { return ParseInt(engine::Prefs::GetString(kValuePrefix + "gem", "0"), 0); };
    s.GetDeathStage = [] { return ParseInt(engine::Prefs::GetString(kValuePrefix + "death_stage", "0"), 0); };
    s.SetDeathStage = [](int) {};  // the count is stored by the player-value save that follows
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
