#pragma once
// The saved game record, the ball catalogue and the owned ball skins.
#include <optional>
#include <string>
#include <vector>

#include "app/singleton.hpp"

struct UserData {
    std::vector<int> mapBlockGlood[9];
    std::vector<int> mapBlockKind[9];
    int Stage = 0;
    int BallIngre = 0;
    float BallStartX = 0;
    bool multipleUsed = false;
    int Star = 0;
    std::vector<int> itemUseCount;
    std::vector<int> UpgradeLevel;
    int useReattackChance = 0;
    int itemUseAchieve = 0;
    bool gameOvered = false;
    bool bestBreak = false;
    int playGameCount = 0;

    // Pretty JSON with the members in declaration order.
    std::string ToJson() const;
    // Nothing when the text is not a complete record: not JSON, a member of the wrong type, or
    // field rows missing or not 7 entries long.
    static std::optional<UserData> FromJson(const std::string& text);
    bool hasRows() const { return !mapBlockGlood[0].empty(); }
};

struct BallData {
    int index = 0;
    std::string name;
    int size = 0;
    int price = 0;
};

class DataManager : public Singleton<DataManager> {
public:
    UserData userData;
    std::string asset;
    bool loadTry = false;
    bool loadSuccess = false;
    int EquipBall = 0;
    std::vector<int> ownBalls;
    std::vector<BallData> ballData;

    void LoadUserData() { Load_userData(); }
    void Load_userData();
    void Save_nowData();
    void Save_userdata();
    void Save_playerData();
    // False (logged) when the catalogue resource is missing or malformed.
    bool Load_ballData();
    void Load_ownBalls(const std::string& data);
    std::string Save_ownBalls() const;
    int CheckState(int index) const;
};
