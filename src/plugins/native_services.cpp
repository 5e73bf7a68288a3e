#include "plugins/native_services.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace plugins {
namespace {

struct State {
    NativeServices::Script script;
    std::vector<NativeServices::Alert> alerts;
    std::vector<NativeServices::Toast> toasts;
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
    if (S().script.alertOutcome == Outcome::Never || !onPress) return;
    Deliver(S().script.pressDelayFrames, std::move(onPress));
}

void NativeServices::ShowToast(const std::string& text, bool isLong) {
    S().log.Add(std::string(isLong ? "ShowToast long " : "ShowToast short ") + text);
    S().toasts.push_back({text, isLong});
    engine::Log::Info("[toast] " + text);
}

void NativeServices::Quit() {
    S().log.Add("Quit");
    engine::Application::Quit();
}

void NativeServices::SetScript(Script script) { S().script = script; }
const std::vector<NativeServices::Alert>& NativeServices::alerts() { return S().alerts; }
const std::vector<NativeServices::Toast>& NativeServices::toasts() { return S().toasts; }
CallLog& NativeServices::log() { return S().log; }
void NativeServices::Reset() { S() = State{}; }

}  // namespace plugins
