#pragma once
// What the player carries between games and turns: upgrade levels, week best, continues,
// booster uses and their prices, and the game's flags.
#include <array>

#include "app/singleton.hpp"
#include "net/msg_event.hpp"

struct UserData;

class PlayerManager : public Singleton<PlayerManager>, public MSG_Event {
public:
    // Server errors of play show the common error dialogs.
    void Event(MSG_TYPE type, MSG_paser* msg) override;

    int ballUpgrade = 0;
    int beamXUpgrade = 0;
    int beamYUpgrade = 0;
    int beamCrossUpgrade = 0;
    std::array<int, 4> itemUse{0, 0, 0, 0};
    int useReattackChance = 2;
    int bgKind = -1;
    static constexpr int itemPrice[4][2] = {{10, 20}, {20, 40}, {30, 60}, {50, 100}};
    std::array<int, 4> itemPrice1{10, 20, 30, 50};
    std::array<int, 4> itemPrice2{20, 40, 60, 100};
    std::array<int, 4> upgradePrice{50, 75, 75, 100};
    int highscore = -1;
    int bestscore = -1;
    bool gameOvered = false;
    int lastPlayedStage = 0;
    int itemUseAchieve = 0;
    bool bestBreak = false;

    void AddStar(int value);
    int GetItemPrice(int kind) const;
    void UseItem(int kind);
    void SetItemPrice(int kind, int use);
    int GetUpgradePrice(int kind) const;
    void UpgradeAchieveCheck();
    void UpgradeSave(int pay);
    void GameOver();
    void SaveUserdata(UserData& data) const;
    void LoadUserdata(const UserData& data);
    void Off_Load();

private:
    void PriceStep(int kind);
};
