/*
 * Keeps the player's booster counts and prices, upgrade levels and per-run flags, and moves them
 * to and from storage. Booster prices grow with use within a run: UseItem steps a price pair,
 * GameOver puts it back to its base, and LoadUserdata rebuilds it from the stored counts. Gems are
 * not held here but read from GameServices and written back as a new total. Run state travels
 * through UserData, while upgrade levels and the weekly score come in through Off_Load, whose
 * callback then starts the game.
 */
#include "game/player_manager.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/prefs.hpp"
#include "game/ball_manager.hpp"
#include "game/data_manager.hpp"
#include "game/game_services.hpp"
#include "game/global_defines.hpp"

using namespace GlobalDefines;

namespace {

// Builds the log text for a save, for example "[SET]  [gem:120]" for a single pair.
std::string SetLine(const PlayerValues& values) {
    std::string line = "[SET]";
    for (auto& [k, v] : values) line += "  [" + k + ":" + v + "]";
    return line;
}

// No upgrade has more levels than this.
constexpr int kMaxUpgradeLevel = std::max({g_UpgradeBallMax, g_UpgradeBeamXMax, g_UpgradeBeamYMax, g_UpgradeBeamCrossMax});

// Every overflow gives the largest int, which is only right for operands that are not negative, as
// prices and counts are meant to be.
int SaturatingAdd(int a, int b) {
    int sum;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<int>::max() : sum;
}

int SaturatingMul(int a, int b) {
    int product;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<int>::max() : product;
}

// Fibonacci numbers up to the first that no longer fits an int; later ones saturate.
constexpr int kFibCount = 47;
// The last entry, index 46, is 1836311903; the next number would pass the int range, and overflow
// in a constant expression does not compile, so kFibCount cannot grow.
constexpr std::array<int, kFibCount> kFib = [] {
    std::array<int, kFibCount> f{0, 1};
    for (int i = 2; i < kFibCount; ++i) f[size_t(i)] = f[size_t(i - 1)] + f[size_t(i - 2)];
    return f;
}();
// n must not be negative, as it is used as an index unchecked; SetItemPrice returns early to
// ensure that.
int Fib(int n) { return n < kFibCount ? kFib[size_t(n)] : std::numeric_limits<int>::max(); }

}  // namespace

// Value is added to the current gems, so a negative one spends them. The callback owns a copy of
// the log line and does not depend on this call's locals.
void PlayerManager::AddStar(int value) {
    GameServices& s = GameServices::I();
    PlayerValues values{{"gem", std::to_string(s.GetGems() + value)}};
    std::string line = SetLine(values);
    s.OFF_Save(*this, values, [line] { engine::Log::Warning(line); });
}

// The first use in a run costs the first price of the pair, later ones the second. An unknown kind
// gives -1, so callers must not treat the result as a price unchecked.
int PlayerManager::GetItemPrice(int kind) const {
    if (kind < 0 || kind > 3) return -1;
    return itemUse[size_t(kind)] == 0 ? itemPrice1[size_t(kind)] : itemPrice2[size_t(kind)];
}

// Moves the pair one step on: (10, 20) becomes (20, 30), then (30, 50). Does not check kind; the
// caller has to.
void PlayerManager::PriceStep(int kind) {
    int a = itemPrice1[size_t(kind)], b = itemPrice2[size_t(kind)];
    itemPrice1[size_t(kind)] = b;
    itemPrice2[size_t(kind)] = SaturatingAdd(a, b);
}

void PlayerManager::UseItem(int kind) {
    if (kind < 0 || kind > 3) return;
    itemUseAchieve += 1;
    GameServices& s = GameServices::I();
    struct Step {
        int count;
        const char* key;
        int value;
    };
    // Ordered by rising count, because the loop writes each step reached and the last write stays:
    // at 10 uses the pref is set to 1, then 2.
    static const Step kSteps[] = {{1, "Achievement_1st_Item", 1}, {10, "Achievement_ILoveItem", 2}, {100, "Achievement_Item_Addiction", 3}};
    for (const auto& st : kSteps)
        if (itemUseAchieve >= st.count) {
            s.SetAchievementComplete(st.key);
            engine::Prefs::SetInt("AchieveItem", st.value);
        }
    // Tests the count before it is raised. The first use leaves the pair alone, since a count of 1
    // already makes GetItemPrice switch to the second price; with (10, 20) the uses cost 10, 20,
    // 30, 50.
    if (itemUse[size_t(kind)] > 0) PriceStep(kind);
    itemUse[size_t(kind)] = SaturatingAdd(itemUse[size_t(kind)], 1);
}

// The price pair after use - 1 steps of (a, b) -> (b, a + b), in closed form: a saved count of
// any size costs no time, and a price too large for an int stays at the largest.
void PlayerManager::SetItemPrice(int kind, int use) {
    if (kind < 0 || kind > 3) return;
    const int a = itemPrice1[size_t(kind)], b = itemPrice2[size_t(kind)];
    // Second price after the given steps. It starts from the pair as it stands, so that must hold
    // the base prices.
    auto second = [&](int steps) { return SaturatingAdd(SaturatingMul(Fib(steps), a), SaturatingMul(Fib(steps + 1), b)); };
    const int steps = use - 1;
    // Zero or one use needs no step, matching UseItem.
    if (steps <= 0) return;
    // The first price is the second price of one step earlier. With (10, 20) and use 3, steps is 2
    // and the pair becomes (30, 50), the same as three UseItem calls leave.
    itemPrice1[size_t(kind)] = second(steps - 1);
    itemPrice2[size_t(kind)] = second(steps);
}

int PlayerManager::GetUpgradePrice(int kind) const {
    static const int kCaps[4] = {g_UpgradeBallMax, g_UpgradeBeamXMax, g_UpgradeBeamYMax, g_UpgradeBeamCrossMax};
    const int levels[4] = {ballUpgrade, beamXUpgrade, beamYUpgrade, beamCrossUpgrade};
    if (kind < 0 || kind > 3) return -1;
    // The price rises by the base with each level: a base of 5 costs 15 at level 2. A level at or
    // above its cap gives -1.
    return levels[kind] < kCaps[kind] ? upgradePrice[size_t(kind)] * (levels[kind] + 1) : -1;
}

// Works on the total over the four upgrades, so levels must be raised before the call. As in
// UseItem, the highest step reached is written last.
void PlayerManager::UpgradeAchieveCheck() {
    const int sum = ballUpgrade + beamXUpgrade + beamYUpgrade + beamCrossUpgrade;
    GameServices& s = GameServices::I();
    struct Step {
        int sum;
        const char* key;
        int value;
    };
    static const Step kSteps[] = {{1, "Achievement_Upgrade_Start", 1}, {20, "Achievement_Upgrade_InProgress", 2}, {40, "Achievement_Upgrade_Complete", 3}};
    for (const auto& st : kSteps)
        if (sum >= st.sum) {
            s.SetAchievementComplete(st.key);
            engine::Prefs::SetInt("AchieveUpgrade", st.value);
        }
}

// Stores levels and gems in one save. Pay is added to the gems, so a cost must come in negative,
// and the levels must already hold their new values.
void PlayerManager::UpgradeSave(int pay) {
    GameServices& s = GameServices::I();
    PlayerValues values{{"up_ball", std::to_string(ballUpgrade)},
                        {"up_beam_x", std::to_string(beamXUpgrade)},
                        {"up_beam_y", std::to_string(beamYUpgrade)},
                        {"up_beam_cross", std::to_string(beamCrossUpgrade)},
                        {"gem", std::to_string(s.GetGems() + pay)}};
    std::string line = SetLine(values);
    s.OFF_Save(*this, values, [line] { engine::Log::Warning(line); });
}

// Resets only what belongs to a run; upgrade levels, highscore and the lifetime itemUseAchieve
// stay.
void PlayerManager::GameOver() {
    itemUse = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        itemPrice1[size_t(k)] = itemPrice[k][0];
        itemPrice2[size_t(k)] = itemPrice[k][1];
    }
    gameOvered = false;
    bestBreak = false;
    useReattackChance = 2;
}

void PlayerManager::SaveUserdata(UserData& data) const {
    // Only the counts are stored, in kind order; LoadUserdata derives the prices from them.
    data.itemUseCount.assign(itemUse.begin(), itemUse.end());
    // LoadUserdata does not read these levels back; Off_Load sets them.
    data.UpgradeLevel = {ballUpgrade, beamXUpgrade, beamYUpgrade, beamCrossUpgrade};
    data.useReattackChance = useReattackChance;
    data.itemUseAchieve = itemUseAchieve;
    data.gameOvered = gameOvered;
    data.bestBreak = bestBreak;
    data.playGameCount = lastPlayedStage;
}

void PlayerManager::LoadUserdata(const UserData& data) {
    // A short or missing use list counts the missing boosters as unused.
    for (int k = 0; k < 4; ++k) {
        int use = size_t(k) < data.itemUseCount.size() ? std::max(0, data.itemUseCount[size_t(k)]) : 0;
        itemUse[size_t(k)] = use;
        SetItemPrice(k, use);
    }
    useReattackChance = data.useReattackChance;
    itemUseAchieve = data.itemUseAchieve;
    gameOvered = data.gameOvered;
    bestBreak = data.bestBreak;
    lastPlayedStage = data.playGameCount;
}

void PlayerManager::Off_Load() {
    // Shared with the callback, so the map outlives this function. The keys name what to load, and
    // "0" is what a key holds until it is replaced.
    auto values = std::make_shared<PlayerValues>(PlayerValues{
        {"up_ball", "0"}, {"up_beam_x", "0"}, {"up_beam_y", "0"}, {"up_beam_cross", "0"}, {"score_week", "0"}});
    engine::Ref<PlayerManager> self(this);
    GameServices::I().OFF_Load(*this, values, [self, values] {
        PlayerManager* me = self.get();
        // The component may be gone by the time the callback runs.
        if (!me) return;
        BallManager* balls = BallManager::Instance();
        for (auto& [key, text] : *values) {
            // A level beyond its cap is refused like text: it would add balls without end.
            const bool level = key != "score_week";
            const std::optional<int> parsed = engine::ParseInt<int>(text, 0, level ? kMaxUpgradeLevel : INT32_MAX);
            // A refused value leaves its field as it was, and the other keys still load.
            if (!parsed) continue;
            const int v = *parsed;
            if (key == "up_ball") {
                me->ballUpgrade = v;
                if (balls) {
                    // Adds the level to the current balls instead of setting them, so a repeated
                    // load would add it again.
                    balls->ballIngre = int(balls->ballIngre) + v;
                    balls->IngreLabelRefresh();
                }
            } else if (key == "up_beam_x") {
                me->beamXUpgrade = v;
            } else if (key == "up_beam_y") {
                me->beamYUpgrade = v;
            } else if (key == "up_beam_cross") {
                me->beamCrossUpgrade = v;
            } else if (key == "score_week") {
                me->highscore = v;
            }
        }
        // Comes after the loop so that the game starts with levels and ball count in place.
        if (balls) balls->GameStart1();
    });
}
