#pragma once
// The preference store: typed key/value pairs in one SQLite file, "prefs.sqlite" in the data
// folder. Every write is committed to disk before the call returns.
#include <string>

namespace engine {

class Prefs {
public:
    // Binds the store to dir/prefs.sqlite (creating dir). A corrupt or unreadable file is logged,
    // moved aside to prefs.sqlite.corrupt and replaced by an empty store. Returns false only
    // when no file could be opened at all; the store then lives in memory for this run.
    static bool Open(const std::string& dir);
    static void Close();

    // Calls before Open open the store in Paths::DataDir().
    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);

    // A key that is missing or holds another type gives the default.
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.f);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Nothing to flush: every write is already durable.
    static void Save() {}
};

}  // namespace engine
