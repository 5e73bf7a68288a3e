#pragma once
// What the core reads of parts that later subsystems build: the local options (push switch),
// the server client (languages, connection, login, requests) and the local store. Each is a
// function those parts install when they are made; until then push is on (the option's default
// on a fresh install), no language is known, the server is never reached and the local store is
// the engine's preference store.
#include <functional>
#include <string>
#include <vector>

struct CoreLinks {
    std::function<bool()> pushOptionOn;                         // STD.OPTION_NOTI
    std::function<std::vector<std::string>()> languageCodes;    // the codes of Net_ST.LANG_TABLE
    std::function<std::string()> currentLanguage;               // Net_ST.m_LANG
    std::function<bool()> isConnected;                          // Net_ST.IsConnect
    std::function<bool()> isLoggedIn;                           // a login line is saved
    // Queues a request line; done (may be empty) gets whether its result was an error, the
    // time-out included.
    std::function<void(const std::string& line, std::function<void(bool isError)> done)> send;
    std::function<std::string(const std::string& key, const std::string& defaultValue)> loadText;
    std::function<void(const std::string& key, const std::string& value)> saveText;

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
