#pragma once
// What the core reads of parts that other subsystems build: the local options (push switch),
// the server client (languages, connection, login, requests), the local store and the UI
// manager (translation, local pushes). Each is a function; by default the local store, the
// options and the languages are the real ones (Net_ST, STD), texts stay untranslated until the
// UI manager installs its translation, local pushes go straight to the notification manager (as
// the UI manager's own do), and the server is never reached until the server client installs
// its functions. Tests replace any of them.
#include <functional>
#include <string>
#include <vector>

struct CoreLinks {
    std::function<bool()> pushOptionOn;                         // STD.OPTION_NOTI
    std::function<std::vector<std::string>()> languageCodes;    // the codes of Net_ST.LANG_TABLE
    std::function<std::string()> currentLanguage;               // Net_ST.m_LANG
    std::function<bool()> isConnected;                          // Net_ST.IsConnect
    std::function<bool()> isLoggedIn;                           // a login line is saved
    // Uploads the push registration token as the private value "push_id"; done gets whether
    // its result was an error, the time-out included.
    std::function<void(const std::string& token, std::function<void(bool isError)> done)> uploadPushToken;
    std::function<std::string(const std::string& key, const std::string& defaultValue)> loadText;
    std::function<void(const std::string& key, const std::string& value)> saveText;
    // STM.Trans.
    std::function<std::string(const std::string& originText)> translate;
    // STM.Local_PUSH and STM.Local_PUSH_CancelAll.
    std::function<void(const std::string& id, const std::string& title, const std::string& message, int seconds)> localPush;
    std::function<void()> localPushCancelAll;

    static CoreLinks& I();
    // Back to the defaults above.
    static void Reset();
};

// The program's one persistent key-value store, through CoreLinks.
class LocalStore {
public:
    static std::string LOADTEXT(const std::string& key, const std::string& defaultValue = "");
    static void SAVETEXT(const std::string& key, const std::string& value);
};
