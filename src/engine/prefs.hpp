#pragma once
// The preference store: typed key/value pairs in one SQLite file, "prefs.sqlite" in the data
// folder. Every write is committed to disk before the call returns, unless a Transaction is open:
// then the writes made while it lives reach the disk together, in one commit at its end.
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

    // Groups several writes into one durable commit, so that a kill leaves either all of them or
    // none. A transaction opened while another is open joins it: the outermost one commits.
    // Reads inside see the writes made so far. Leaving the scope by an exception rolls the whole
    // outermost transaction back. Open and close it on one thread, and never across a task's wait.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        int uncaught_;
    };
    // How many commits have reached the disk since the process started (tests and benchmarks).
    static long DurableCommits();
};

}  // namespace engine
