/*
 * Records what the app would have shown on a device and, where cards are drawn, shows a card or
 * toast for it. Each request goes to the call log and most also into a list that the accessors
 * return by reference. Share sheets and mails end in ShowToast, so they leave a toast entry as
 * well. Notifications are only stored and logged: nothing here fires them, and they stay listed
 * until cancelled or Reset.
 */
#include "plugins/native_services.hpp"

#include <algorithm>
#include <ctime>
#include <memory>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "plugins/service_card.hpp"

namespace plugins {
namespace {

struct State {
    NativeServices::Script script;
    std::vector<NativeServices::Alert> alerts;
    std::vector<NativeServices::Toast> toasts;
    std::vector<NativeServices::Share> shares;
    std::vector<NativeServices::Mail> mails;
    std::vector<std::pair<std::string, NativeServices::LocalNotification>> notifications;
    int lastNotificationId = 0;
    CallLog log;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

void NativeServices::ShowAlert(const std::string& title, const std::string& message, const std::string& button,
                               std::function<void()> onPress) {
    S().log.Add("ShowAlert " + title);
    S().alerts.push_back({title, message, button});
    engine::Log::Warning("[alert] " + title + ": " + message);
    // The card and the scripted press share one action, so it runs once whichever comes first.
    auto pending = std::make_shared<std::function<void()>>(std::move(onPress));
    // The action is taken out and the slot emptied before it runs, so a second press, even one
    // made from inside the action, finds nothing to do. The explicit null is needed because a
    // moved-from std::function has no guaranteed state.
    auto press = [pending] {
        auto action = std::move(*pending);
        *pending = nullptr;
        if (action) action();
    };
    engine::Ref<engine::SceneObject> card;
    if (ServiceCard::Shown()) card = ServiceCard::Open(title, {message}, {{button, press}});
    // Exists is asked first, so the engine's instance is only used when there is one.
    const bool window = engine::Engine::Exists() &&
                        engine::Engine::I().options().video == engine::EngineOptions::Video::Window;
    // In a window the press is left to the person at the card. An alert without an action has
    // nothing to run, so no press is scheduled for it either.
    if (window || S().script.alertOutcome == Outcome::Never || !*pending) return;
    // Takes the card down, if one was opened, before running the action, so an alert raised by the
    // action opens after the old card is closed.
    Deliver(S().script.pressDelayFrames, [press, card] {
        if (card) ServiceCard::Close(card.get());
        press();
    });
}

void NativeServices::ShowToast(const std::string& text, bool isLong) {
    S().log.Add(std::string(isLong ? "ShowToast long " : "ShowToast short ") + text);
    S().toasts.push_back({text, isLong});
    engine::Log::Info("[toast] " + text);
    if (ServiceCard::Shown()) ServiceCard::Toast(text, isLong ? 3.5 : 2.0);
}

void NativeServices::Quit() {
    S().log.Add("Quit");
    engine::Application::Quit();
}

void NativeServices::ShowShareSheet(const std::string& text, const engine::Image* image, engine::Vec2 anchor) {
    S().log.Add(std::string("ShowShareSheet") + (image ? " with image " : " ") + text);
    Share share{text, std::nullopt, anchor};
    // The image is copied, so the record does not depend on the caller's pointer after the call.
    if (image) share.image = *image;
    S().shares.push_back(std::move(share));
    // Sharing "hi" without an image thus logs "ShowShareSheet hi" and then "ShowToast short
    // shared: hi".
    ShowToast("shared: " + text, false);
}

const std::vector<NativeServices::Share>& NativeServices::shares() { return S().shares; }

void NativeServices::ShowMailComposer(const std::string& subject, const std::string& body, bool isHtml,
                                      engine::Vec2 anchor) {
    S().log.Add(std::string("ShowMailComposer ") + (isHtml ? "html " : "text ") + subject);
    S().mails.push_back({subject, body, isHtml, anchor});
    ShowToast("mail: " + subject, false);
}

const std::vector<NativeServices::Mail>& NativeServices::mails() { return S().mails; }

std::string NativeServices::ScheduleLocalNotification(LocalNotification notification) {
    // Cancelling never lowers the counter, so an id is not reused until Reset: after "1" and "2"
    // are cancelled the next is "3".
    const std::string id = std::to_string(++S().lastNotificationId);
    S().log.Add("ScheduleLocalNotification " + id + " " + notification.title);
    const std::time_t when = std::chrono::system_clock::to_time_t(notification.fireTime);
    std::tm local{};
    // Converts to local time for the log line only; the stored fireTime is left as given.
    localtime_r(&when, &local);
    char at[32];
    std::strftime(at, sizeof at, "%Y-%m-%d %H:%M:%S", &local);
    engine::Log::Info("[notification] " + id + " at " + at + ": " + notification.title + " - " + notification.body);
    // Must stay after the log line, because the move may leave title and body empty.
    S().notifications.emplace_back(id, std::move(notification));
    return id;
}

void NativeServices::CancelLocalNotification(const std::string& platformId) {
    S().log.Add("CancelLocalNotification " + platformId);
    auto& list = S().notifications;
    // An unknown id erases nothing, though the attempt is still logged. The others keep their
    // order.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& n) { return n.first == platformId; }), list.end());
}

void NativeServices::CancelAllLocalNotifications() {
    S().log.Add("CancelAllLocalNotifications");
    S().notifications.clear();
}

const std::vector<std::pair<std::string, NativeServices::LocalNotification>>& NativeServices::localNotifications() {
    return S().notifications;
}

void NativeServices::SetScript(Script script) { S().script = script; }
const std::vector<NativeServices::Alert>& NativeServices::alerts() { return S().alerts; }
const std::vector<NativeServices::Toast>& NativeServices::toasts() { return S().toasts; }
CallLog& NativeServices::log() { return S().log; }
// The lists are emptied in place, so references handed out earlier remain usable but their old
// elements are gone.
void NativeServices::Reset() { S() = State{}; }

}  // namespace plugins
