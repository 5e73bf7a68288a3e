#pragma once
// Stand-in for the push-messaging service: a registration token, topic subscriptions and
// message events, all on the main thread.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "plugins/script.hpp"

namespace plugins {

struct PushMessage {
    std::string from;
    std::map<std::string, std::string> data;
};

class PushMessaging {
public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const PushMessage& message)>;

    // The token that the service hands out after the first token handler registers; Never keeps
    // it back. By default a fixed local token one frame later.
    struct Script {
        Outcome outcome = Outcome::Success;
        std::string token = "volley-local-push-token";
        int delayFrames = 1;
    };

    static void AddTokenReceived(TokenHandler handler);
    static void AddMessageReceived(MessageHandler handler);
    static void Subscribe(const std::string& topic);
    static void Unsubscribe(const std::string& topic);

    // --- for tests and the window ---
    static void SetScript(Script script);
    static void DeliverToken(const std::string& token);
    static void DeliverMessage(const PushMessage& message);
    static const std::set<std::string>& subscribedTopics();
    static CallLog& log();
    // Forgets handlers, subscriptions, the script and the log.
    static void Reset();
};

}  // namespace plugins
