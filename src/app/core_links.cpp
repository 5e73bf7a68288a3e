#include "app/core_links.hpp"

#include "engine/prefs.hpp"

namespace {
CoreLinks Defaults() {
    CoreLinks l;
    l.pushOptionOn = [] { return true; };
    l.languageCodes = [] { return std::vector<std::string>{}; };
    l.currentLanguage = [] { return std::string(); };
    l.isConnected = [] { return false; };
    l.isLoggedIn = [] { return false; };
    l.send = [](const std::string&, std::function<void(bool)>) {};
    l.loadText = [](const std::string& key, const std::string& def) { return engine::Prefs::GetString(key, def); };
    l.saveText = [](const std::string& key, const std::string& value) { engine::Prefs::SetString(key, value); };
    return l;
}
}  // namespace

CoreLinks& CoreLinks::I() {
    static CoreLinks links = Defaults();
    return links;
}

void CoreLinks::Reset() { I() = Defaults(); }

std::string LocalStore::LOADTEXT(const std::string& key, const std::string& defaultValue) {
    return CoreLinks::I().loadText(key, defaultValue);
}

void LocalStore::SAVETEXT(const std::string& key, const std::string& value) { CoreLinks::I().saveText(key, value); }
