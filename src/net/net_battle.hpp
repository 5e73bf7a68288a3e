#pragma once
// NetBattle: the PVP match record, one per process, held by Net_ST as PVP_INFO. The PVP sample
// (ScriptPVPbutton) fills it from the server's room, entry and match messages and clears it
// with Init after a result; the room id survives every Init. Main thread.
#include <optional>
#include <string>

class NetBattle {
public:
    enum class PVP_STATE : int { OFF = 0, JOIN_ROOM = 1, BATTLE = 2 };

    PVP_STATE STATE = PVP_STATE::OFF;
    std::optional<std::string> m_ROOM_id;  // none until a room list has arrived
    std::optional<std::string> m_ENEMY_id;
    std::string m_ME_score;
    std::string m_ENEMY_score;
    std::string m_ENEMY_nick;
    std::string m_ENEMY_moreinfo;

    // Back to OFF; the room id and the opponent's extra information stay.
    void Init() {
        STATE = PVP_STATE::OFF;
        m_ENEMY_id.reset();
        m_ME_score.clear();
        m_ENEMY_score.clear();
        m_ENEMY_nick.clear();
    }
};
