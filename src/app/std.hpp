#pragma once
// STD: the player's local options (music, effects, pushes), the main menu's one-time popup states
// and figures, and a few values the server client fills after login. A process-wide singleton
// made on first use; making it reads the saved options from the local store, which is what first
// makes the server client Net_ST.
#include <memory>
#include <string>

enum class VIEW_STATE { NONE = 0, SHOWING = 1, OPENED = 2 };

// Numbered as the platform numbers weekdays.
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };
const char* ToString(DayOfWeek day);

class STD {
public:
    static STD& I();
    // Tests: forgets the instance, as a restart of the process would.
    static void Reset();

    STD(const STD&) = delete;
    STD& operator=(const STD&) = delete;

    VIEW_STATE m_isView_MainPolicy = VIEW_STATE::NONE;
    VIEW_STATE m_isView_MainNotice = VIEW_STATE::NONE;
    VIEW_STATE m_isView_MainAttendance = VIEW_STATE::NONE;
    VIEW_STATE m_isView_MainOthergame = VIEW_STATE::NONE;
    std::string m_myNick;
    std::string m_myNewMail = "0";
    int m_attendanceCount = 0;
    int m_server_app_ver = 0;
    // The framework configuration JSON ("check_social", "view_moregame", "facebook_ad"), read
    // from the shipped "Json/TarkelJson" by the logo scene and the main menu.
    std::string m_tarkel_json;
    bool m_isBGM = true;
    bool m_isFX = true;
    bool m_isNOTI = true;
    std::string m_textSTAGE;
    int m_textRANK = 0;
    int m_textPOINT = 100;

    bool OPTION_BGM() const { return m_isBGM; }
    void SetOPTION_BGM(bool on);
    bool OPTION_FX() const { return m_isFX; }
    void SetOPTION_FX(bool on);
    bool OPTION_NOTI() const { return m_isNOTI; }
    // Also reschedules the weekly pushes and raises OnPushStateChanged on the event bus.
    void SetOPTION_NOTI(bool on);
    const std::string& PLAYING_STAGE() const { return m_textSTAGE; }
    void SetPLAYING_STAGE(const std::string& text);
    int PLAYING_RANK() const { return m_textRANK; }
    void SetPLAYING_RANK(int rank);
    int PLAYING_POINT() const { return m_textPOINT; }
    void SetPLAYING_POINT(int points);
    // The terms-accepted flag, read from and written to the store on every use.
    bool MAINMENU_POLICY() const;
    void SetMAINMENU_POLICY(bool accepted);

    // Cancels every local notification and, while pushes are on, schedules the eight weekly
    // reminders (four Wednesdays, four Saturdays, 12:30 local time).
    void Local_Push();
    // The four reminders of one weekday.
    void FourWeekPush(DayOfWeek dayofWeek);

private:
    STD();
    static std::unique_ptr<STD>& Instance();
};
