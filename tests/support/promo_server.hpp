#pragma once
// Answers of the promotion lists on the loopback server: the public value "event_urls" per
// variant ("event_urls|small", "event_urls|big_google", ...), "log_add" with "ok", and the
// more-games version and list. Other public values answer as nothing is stored ("name|").
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "net/msg_paser.hpp"
#include "support/loopback_server.hpp"

namespace testing_support {

struct PromoAnswers {
    std::map<std::string, std::string> eventUrls;  // variant -> "count|title|image|link|..."
    std::string offerwallVersion = "1";
    std::string offerwallList = "0";
};

inline void ServePromotions(LoopbackServer& server, std::shared_ptr<PromoAnswers> answers) {
    using Response = LoopbackServer::Response;
    server.On("ge_pu", [answers](const LoopbackServer::Request& req) {
        MSG_paser fields(req.rest, 0);
        const std::string name = fields.NextToken();
        const std::string variant = fields.NextToken();
        if (name == "my_name") return Response::Reply("my_name|90001");
        if (name != "event_urls") return Response::Reply(name + "|");
        auto it = answers->eventUrls.find(variant);
        return Response::Reply("event_urls|" + (it == answers->eventUrls.end() ? std::string("0") : it->second));
    });
    server.On("log_add", [](const LoopbackServer::Request&) { return Response::Reply("ok"); });
    server.On("offerwall", [answers](const LoopbackServer::Request& req) {
        MSG_paser fields(req.rest, 0);
        const std::string sub = fields.NextToken();
        if (sub == "ver") return Response::Reply("ver|" + answers->offerwallVersion);
        if (sub == "list") return Response::Reply("list|" + answers->offerwallList);
        return Response::Err(1);
    });
}

}  // namespace testing_support
