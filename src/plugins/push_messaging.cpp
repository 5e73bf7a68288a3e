/*
 * Keeps handlers, topics and a script in one static State and calls the handlers when a token or
 * message is delivered. Registering a token handler can schedule a delivery by itself; messages
 * come only through DeliverMessage.
 */
#include "plugins/push_messaging.hpp"

#include <vector>

namespace plugins {
namespace {

struct State {
    std::vector<PushMessaging::TokenHandler> tokenHandlers;
    std::vector<PushMessaging::MessageHandler> messageHandlers;
    std::set<std::string> topics;
    PushMessaging::Script script;
    bool tokenScheduled = false;
    CallLog log;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

void PushMessaging::AddTokenReceived(TokenHandler handler) {
    S().log.Add("AddTokenReceived");
    S().tokenHandlers.push_back(std::move(handler));
    // One automatic delivery is scheduled until Reset. Under another outcome the flag stays false,
    // so a registration after a script change can still schedule it.
    if (S().tokenScheduled || S().script.outcome != Outcome::Success) return;
    S().tokenScheduled = true;
    // The token is fixed now, but handlers are looked up on delivery, so ones added meanwhile get
    // it too.
    Deliver(S().script.delayFrames, [token = S().script.token] { DeliverToken(token); });
}

void PushMessaging::AddMessageReceived(MessageHandler handler) {
    S().log.Add("AddMessageReceived");
    S().messageHandlers.push_back(std::move(handler));
}

void PushMessaging::Subscribe(const std::string& topic) {
    S().log.Add("Subscribe " + topic);
    S().topics.insert(topic);
}

void PushMessaging::Unsubscribe(const std::string& topic) {
    S().log.Add("Unsubscribe " + topic);
    S().topics.erase(topic);
}

void PushMessaging::SetScript(Script script) { S().script = std::move(script); }

void PushMessaging::DeliverToken(const std::string& token) {
    // Iterates over a copy because a handler may register another, which could reallocate the
    // vector.
    auto handlers = S().tokenHandlers;
    for (auto& h : handlers) h(token);
}

void PushMessaging::DeliverMessage(const PushMessage& message) {
    auto handlers = S().messageHandlers;
    for (auto& h : handlers) h(message);
}

const std::set<std::string>& PushMessaging::subscribedTopics() { return S().topics; }
CallLog& PushMessaging::log() { return S().log; }
void PushMessaging::Reset() { S() = State{}; }

}  // namespace plugins
