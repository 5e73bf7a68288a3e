/*
 * Turns the game's progress into JSON and back, and moves it between the managers and storage. To
 * save, the managers copy their state into the shared userData, ToJson makes it text and
 * GameServices stores it. To load, the text is parsed and checked as a whole before it replaces
 * userData, so a damaged save leaves the current values alone. The ball catalogue and the
 * comma-separated list of owned balls are handled here too.
 */
#include "game/data_manager.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <nlohmann/json.hpp>

#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/prefs.hpp"
#include "engine/strings.hpp"
#include "engine/resources.hpp"
#include "game/ball_manager.hpp"
#include "game/block_manager.hpp"
#include "game/game_services.hpp"
#include "game/global_defines.hpp"
#include "game/player_manager.hpp"

using ordered_json = nlohmann::ordered_json;

namespace {

// Writes an object of members one by one in the layout of nlohmann's dump(4), byte for byte:
// four spaces a level, "key": value, an empty array as [].
class PrettyObject {
public:
    // Holds a reference to the caller's string, which must outlive the writer. Call Member before
    // each value and End once after the last.
    explicit PrettyObject(std::string& out) : out_(out) { out_ += '{'; }
    void Member(std::string_view key) {
        // The comma goes before every member but the first, so none trails. The key is not
        // escaped, so it must hold no quotes or backslashes.
        out_ += first_ ? "\n    \"" : ",\n    \"";
        first_ = false;
        out_ += key;
        out_ += "\": ";
    }
    void Int(int value) {
        // The longest int, -2147483648, takes 11 characters, so to_chars has room; it adds no
        // terminator, and its returned pointer marks the end.
        char digits[16];
        out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }
    void Bool(bool value) { out_ += value ? "true" : "false"; }
    // The writer's own form of a double (shortest round trip, ".0" on whole numbers).
    void Double(double value) { out_ += ordered_json(value).dump(); }
    void IntArray(const std::vector<int>& values) {
        if (values.empty()) {
            out_ += "[]";
            return;
        }
        out_ += '[';
        for (size_t i = 0; i < values.size(); ++i) {
            out_ += i ? ",\n        " : "\n        ";
            Int(values[i]);
        }
        out_ += "\n    ]";
    }
    // With no member written, first_ is still true and the result is {}.
    void End() { out_ += first_ ? "}" : "\n}"; }

private:
    std::string& out_;
    bool first_ = true;
};

}  // namespace

// The keys must match those FromJson looks up: a changed field row key makes the load fail, while
// a changed scalar key silently leaves the default.
std::string UserData::ToJson() const {
    std::string out;
    out.reserve(2048);  // a whole field of two-digit values fits
    PrettyObject o(out);
    // name1 .. name9, one member per row of the field.
    const auto rows = [&](std::string_view name, const auto& field) {
        for (int i = 0; i < 9; ++i) {
            std::string key(name);  // short enough to need no heap
            // i runs from 0 to 8, so one digit, '1' to '9', is enough.
            key += char('1' + i);
            o.Member(key);
            o.IntArray(field[i]);
        }
    };
    rows("mapBlockGlood", mapBlockGlood);
    rows("mapBlockKind", mapBlockKind);
    o.Member("Stage");
    o.Int(Stage);
    o.Member("BallIngre");
    o.Int(BallIngre);
    // JSON has no infinity: it would be written as null and the next start would lose the record.
    o.Member("BallStartX");
    o.Double(std::isfinite(BallStartX) ? BallStartX : 0.f);
    o.Member("multipleUsed");
    o.Bool(multipleUsed);
    o.Member("Star");
    o.Int(Star);
    o.Member("itemUseCount");
    o.IntArray(itemUseCount);
    o.Member("UpgradeLevel");
    o.IntArray(UpgradeLevel);
    o.Member("useReattackChance");
    o.Int(useReattackChance);
    o.Member("itemUseAchieve");
    o.Int(itemUseAchieve);
    o.Member("gameOvered");
    o.Bool(gameOvered);
    o.Member("bestBreak");
    o.Bool(bestBreak);
    o.Member("playGameCount");
    o.Int(playGameCount);
    o.End();
    return out;
}

std::optional<UserData> UserData::FromJson(const std::string& text) {
    // The false turns exceptions off: malformed text gives a discarded value instead.
    ordered_json j = ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    UserData d;
    auto intArray = [&](const std::string& key, std::vector<int>& out, size_t size) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_array()) return false;
        // A size of 0 accepts any length; the field rows pass 7.
        if (size && it->size() != size) return false;
        out.clear();
        for (auto& v : *it) {
            const std::optional<int> n = engine::JsonInt<int>(v);
            if (!n) return false;
            out.push_back(*n);
        }
        return true;
    };
    // Unlike the scalars, all eighteen rows are required, each with exactly seven integers; one
    // bad row rejects the whole save.
    for (int i = 0; i < 9; ++i) {
        if (!intArray("mapBlockGlood" + std::to_string(i + 1), d.mapBlockGlood[i], 7)) return std::nullopt;
        if (!intArray("mapBlockKind" + std::to_string(i + 1), d.mapBlockKind[i], 7)) return std::nullopt;
    }
    auto scalar = [&](const char* key, auto& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;  // a default-valued member may be absent
        using T = std::decay_t<decltype(out)>;
        std::optional<T> v;
        // The target's type picks the check, so a number such as 1 is refused for a bool member.
        if constexpr (std::is_same_v<T, bool>)
            v = it->is_boolean() ? std::optional<bool>(it->template get<bool>()) : std::nullopt;
        else if constexpr (std::is_same_v<T, float>)
            v = engine::JsonFloat(*it);
        else
            v = engine::JsonInt<int>(*it);
        if (!v) return false;
        out = *v;
        return true;
    };
    bool ok = scalar("Stage", d.Stage) && scalar("BallIngre", d.BallIngre) && scalar("BallStartX", d.BallStartX) &&
              scalar("multipleUsed", d.multipleUsed) && scalar("Star", d.Star) &&
              scalar("useReattackChance", d.useReattackChance) && scalar("itemUseAchieve", d.itemUseAchieve) &&
              scalar("gameOvered", d.gameOvered) && scalar("bestBreak", d.bestBreak) &&
              scalar("playGameCount", d.playGameCount);
    // The first ball to land sets the start point, so a saved one lies on the floor of the field.
    if (!ok || std::fabs(d.BallStartX) > GlobalDefines::g_BallLandMaxX) return std::nullopt;
    if (j.contains("itemUseCount") && !intArray("itemUseCount", d.itemUseCount, 0)) return std::nullopt;
    if (j.contains("UpgradeLevel") && !intArray("UpgradeLevel", d.UpgradeLevel, 0)) return std::nullopt;
    return d;
}

void DataManager::Load_userData() {
    if (loadTry) return;
    // Set before any work, so a failed attempt is not repeated by the next call; loadSuccess turns
    // true only at the very end.
    loadTry = true;
    std::string text = GameServices::I().LoadText("userData", "");
    if (text.empty()) {
        // The older save file, an encrypted content file in the persistent folder.
        const std::string path = engine::Paths::DataDir() + "/SaveData_data.json";
        // With an error_code, exists reports a file system failure as false rather than throwing,
        // and the load ends as if there were no file.
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return;
        std::optional<std::string> older = GameServices::I().LoadContentText(path);
        if (!older) return;
        text = *older;
    }
    if (text.empty()) return;
    std::optional<UserData> parsed = UserData::FromJson(text);
    if (!parsed) {
        engine::Log::Warning("DataManager.Load_userData : the saved game cannot be read; a new game begins");
        return;
    }
    userData = *parsed;
    if (BallManager* b = BallManager::Instance()) b->LoadUserdata(userData);
    if (PlayerManager* p = PlayerManager::Instance()) p->LoadUserdata(userData);
    loadSuccess = true;
}

void DataManager::Save_nowData() { GameServices::I().SaveText("userData", userData.ToJson()); }

void DataManager::Save_userdata() {
    // The stage, the field and the player's record are one commit: a kill never mixes them.
    engine::Prefs::Transaction transaction;
    BlockManager* blocks = BlockManager::Instance();
    // The managers must write into userData before Save_nowData turns it into text. One without an
    // instance is skipped, and its members keep the values they had.
    if (BallManager* b = BallManager::Instance()) b->SaveUserdata(userData);
    if (blocks) blocks->SaveUserdata(userData);
    if (PlayerManager* p = PlayerManager::Instance()) p->SaveUserdata(userData);
    if (blocks) GameServices::I().SetPlayingStage(std::to_string(int(blocks->stage)));
    Save_nowData();
}

// Refreshes only the player's part but writes the whole record, so the other members go out as
// userData last held them.
void DataManager::Save_playerData() {
    engine::Prefs::Transaction transaction;
    if (PlayerManager* p = PlayerManager::Instance()) p->SaveUserdata(userData);
    Save_nowData();
}

// Rebuilds ballData from scratch. A missing or malformed catalogue returns false with the list
// empty; a bad entry is only skipped, and the result is still true.
bool DataManager::Load_ballData() {
    ballData.clear();
    auto text = engine::Resources::LoadText("Json/BallProduct");
    if (!text) {
        engine::Log::Error("DataManager.Load_ballData : Json/BallProduct is missing");
        return false;
    }
    asset = *text;
    auto j = nlohmann::json::parse(*text, nullptr, false);
    // contains is false for anything but an object, so a top-level array is refused before
    // operator[] is used on it.
    if (j.is_discarded() || !j.contains("ballProduct") || !j["ballProduct"].is_array()) {
        engine::Log::Error("DataManager.Load_ballData : Json/BallProduct is not a ball catalogue");
        return false;
    }
    for (auto& e : j["ballProduct"]) {
        if (!e.is_object()) continue;
        BallData b;
        auto number = [&](const char* key) {
            auto it = e.find(key);
            // An absent member counts as 0, while one that is present but unusable gives nullopt
            // and drops the entry below.
            return it == e.end() ? std::optional<int>(0) : engine::JsonInt<int>(*it, 0);
        };
        const auto index = number("index"), size = number("size"), price = number("price");
        auto name = e.find("name");
        if (!index || !size || !price || (name != e.end() && !name->is_string())) {
            engine::Log::Error("DataManager.Load_ballData : a ball entry with a bad member is skipped");
            continue;
        }
        b.index = *index;
        b.name = name == e.end() ? std::string() : name->get<std::string>();
        b.size = *size;
        b.price = *price;
        ballData.push_back(b);
    }
    return true;
}

// Replaces the list with the ids in the text, dropping pieces that do not parse. Ball 0 is added
// if absent, so "3,5" gives 3, 5, 0.
void DataManager::Load_ownBalls(const std::string& data) {
    ownBalls.clear();
    for (const std::string& piece : engine::Split(data, ','))
        if (const std::optional<int> id = engine::ParseInt<int>(piece, 0)) ownBalls.push_back(*id);
    if (std::find(ownBalls.begin(), ownBalls.end(), 0) == ownBalls.end()) ownBalls.push_back(0);
}

// Puts a comma after each id, the last included: 3, 5, 0 becomes "3,5,0,".
std::string DataManager::Save_ownBalls() const {
    std::string out;
    for (int id : ownBalls) out += std::to_string(id) + ",";
    return out;
}

// Returns 2 for the equipped ball, 1 for one owned but not equipped and 0 otherwise. The equipped
// test comes first because that ball may be in ownBalls too.
int DataManager::CheckState(int index) const {
    if (index == EquipBall) return 2;
    return std::find(ownBalls.begin(), ownBalls.end(), index) != ownBalls.end() ? 1 : 0;
}
