#pragma once
// The one seam between the play code and the services around it (local store, server client,
// options, wallet, UI manager, ads, game services). The defaults call the real local store,
// options and server client; the hooks of services still to come do nothing, and tests may
// replace any hook.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.hpp"
#include "engine/random.hpp"

// Ordered key/value pairs, as the player-value load and save take them.
using PlayerValues = std::vector<std::pair<std::string, std::string>>;

struct GameServices {
    // Scrambled local store (Net_ST.LOADTEXT / SAVETEXT).
    std::function<std::string(const std::string& key, const std::string& defaultValue)> LoadText;
    std::function<void(const std::string& key, const std::string& value)> SaveText;
    // A content file read with decryption (ResourceManager.LoadText): the older save file.
    std::function<std::optional<std::string>(const std::string& path)> LoadContentText;

    // Private player values (Net_ST.OFF_Load / OFF_Save), run on host; done is called once the
    // values are filled in or stored. OFF_Save sets the wallet's gems at once when it holds "gem".
    std::function<void(engine::Component& host, std::shared_ptr<PlayerValues> values, std::function<void()> done)> OFF_Load;
    std::function<void(engine::Component& host, PlayerValues values, std::function<void()> done)> OFF_Save;

    // The wallet's gem count (Net_ST.INVEN_GEM), shown as stars.
    std::function<int()> GetGems;
    // Net_ST.death_stage.
    std::function<int()> GetDeathStage;
    std::function<void(int)> SetDeathStage;

    // Local options (STD.m_myNick, STD.PLAYING_STAGE).
    std::function<std::string()> MyNick;
    std::function<void(const std::string&)> SetPlayingStage;
    // Sound effects switch (the click-sound components are enabled only while it is on).
    std::function<bool()> SoundEffectsOn;

    // Game services: G.Platform.Game.SetAchievementComplete.
    std::function<void(const std::string& key)> SetAchievementComplete;

    // Scene switch: true while the game half of the main scene is shown.
    std::function<bool()> InGame;
    // The eye-catch curtain under popupParent and the banner advert, each time the game is entered.
    std::function<void(engine::SceneObject* popupParent)> SceneInit;

    // Play background (BGCollecter): its bgscale and the pick of the next picture.
    std::function<float()> BackgroundScale;
    std::function<void()> BGLotto;

    static GameServices& I();
    // Back to the offline defaults (tests; a new wiring).
    static void Reset();
    static GameServices Defaults();
};

// Every random draw of the play code goes through this one stream, seeded once per play-scene
// start from the engine's seed, so that a seed and a sequence of aims give the same game.
class GameRandom {
public:
    static engine::RandomStream& Stream();
    static void Seed(uint64_t seed);
    // Upper bound excluded.
    static int Range(int minInclusive, int maxExclusive) { return Stream().Range(minInclusive, maxExclusive); }
    // Both ends included.
    static float Range(float minInclusive, float maxInclusive) { return Stream().Range(minInclusive, maxInclusive); }
};
