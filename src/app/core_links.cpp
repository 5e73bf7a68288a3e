#include "app/core_links.hpp"

#include <set>

#include "app/notification_manager.hpp"
#include "app/std.hpp"
#include "engine/object.hpp"
#include "net/net_socket.hpp"
#include "net/net_st.hpp"
#include "net/script_net.hpp"

namespace {

// The push token as a private value, and its answer; the transport's object hosts the wait.
engine::Task UploadAndWait(std::string token, std::function<void(bool)> done) {
    auto sender = std::make_shared<ScriptNet>();
    auto result = std::make_shared<Net_ST::QueueObj>();
    Net_ST::I().Call_PrivateValSet(sender, "push_id", token);
    co_await Net_ST::I().Receive_Coroutine(sender, result);
    done(result->IsError != Net_ST::QueueObj::ERR_TYPE::NONE);
}

CoreLinks Defaults() {
    CoreLinks l;
    l.pushOptionOn = [] { return STD::I().OPTION_NOTI(); };
    l.languageCodes = [] {
        std::set<std::string> codes;
        for (const auto& [language, code] : Net_ST::I().LANG_TABLE) codes.insert(code);
        return std::vector<std::string>(codes.begin(), codes.end());
    };
    l.currentLanguage = [] { return Net_ST::I().m_LANG; };
    // Connected only once the transport exists: asking must not open it during start-up. A
    // token upload asks every frame while offline: the kept answer by type, not a search of
    // every object by name.
    l.isConnected = [] { return engine::SceneObject::FindObjectOfType<NetSocket>() != nullptr && Net_ST::I().IsConnect(); };
    l.isLoggedIn = [] { return Net_ST::I().IsLoggedIn(); };
    l.uploadPushToken = [](const std::string& token, std::function<void(bool)> done) {
        NetSocket* host = Net_ST::I().Socket();
        if (!host) {
            done(true);
            return;
        }
        host->StartTask(UploadAndWait(token, std::move(done)));
    };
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
