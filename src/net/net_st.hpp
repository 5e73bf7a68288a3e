#pragma once
// Net_ST: the game-server client as the rest of the program reaches it, a process-wide singleton
// made on first use. It also carries the program's one general persistent store: scrambled,
// device-bound text values on top of the engine's preference store.
#include <map>
#include <memory>
#include <optional>
#include <string>

class Net_ST {
public:
    static Net_ST& I();
    // Tests: forgets the instance, as a restart of the process would.
    static void Reset();

    Net_ST(const Net_ST&) = delete;
    Net_ST& operator=(const Net_ST&) = delete;

    // --- scrambled local store ---
    // The store key that lists the scrambled names of every key saved so far.
    static constexpr const char* kSaveKeyListKey = "__TARKEL_SAVE_KEY";

    // The stored value, or _default when the key is absent, fails its check or cannot be decoded.
    std::string LOADTEXT(const std::string& _key, const std::string& _default);
    // Stores the value and records the key in the key list; no value is stored as the empty text.
    void SAVETEXT(const std::string& _key, const std::optional<std::string>& _val);
    // Adds an already scrambled name to the key list.
    void SAVETEXT_keys(const std::string& _key);
    // Deletes every listed key, keeping the terms flag and the two big-banner keys.
    void ACCOUNT_Init();

    // Swaps bits of the low six bits of every UTF-16 code unit; its own inverse.
    static std::string Invers_233(const std::string& result);
    // The check number of a text's UTF-8 bytes; 0 for no bytes, never negative but for INT_MIN.
    static int GetHash(const std::string& text);

    // --- language and flag, read from the store at first use ---
    // The language code sent with requests and used for translation.
    std::string m_LANG = "en";
    // The player's flag code.
    std::string m_FLAG = "none";
    // Language codes by the name of the device's system language ("Korean", "Unknown", ...).
    std::map<std::string, std::string> LANG_TABLE;

private:
    Net_ST();
    static std::unique_ptr<Net_ST>& Instance();
};
