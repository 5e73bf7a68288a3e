#include "app/core_links.hpp"

#include <set>

#include "app/notification_manager.hpp"
#include "app/std.hpp"
#include "net/net_st.hpp"

namespace {
CoreLinks Defaults() {
    CoreLinks l;
    l.pushOptionOn = [] { return STD::I().OPTION_NOTI(); };
    l.languageCodes = [] {
        std::set<std::string> codes;
        for (const auto& [language, code] : Net_ST::I().LANG_TABLE) codes.insert(code);
        return std::vector<std::string>(codes.begin(), codes.end());
    };
    l.currentLanguage = [] { return Net_ST::I().m_LANG; };
    l.isConnected = [] { return false; };
    l.isLoggedIn = [] { return false; };
    l.send = [](const std::string&, std::function<void(bool)>) {};
    l.loadText = [](const std::string& key, const std::string& def) { return Net_ST::I().LOADTEXT(key, def); };
    l.saveText = [](const std::string& key, const std::string& value) { Net_ST::I().SAVETEXT(key, value); };
    l.translate = [](const std::string& text) { return text; };
    l.localPush = [](const std::string& id, const std::string& title, const std::string& message, int seconds) {
        NotificationManager::ScheduleLocalNotification(id, title, message, seconds);
    };
    l.localPushCancelAll = [] { NotificationManager::CancelAllLocalNotifications(); };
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
