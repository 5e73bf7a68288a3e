/*
 * Answers three commands of a loopback server from values that tests set beforehand. The
 * constructor only keeps the server reference; nothing is answered until Install registers the
 * handlers, and since they capture this, the object has to live as long as the server may call
 * them. The setters, Logs and the handlers meet in the members under one mutex, so a new setting
 * takes effect from the next request on.
 */
#include "support/loopback_more_games.hpp"

#include <fstream>
#include <sstream>

#include "net/msg_paser.hpp"

namespace testing_support {

namespace {
using Request = LoopbackServer::Request;
using Response = LoopbackServer::Response;
}  // namespace

LoopbackMoreGames::LoopbackMoreGames(LoopbackServer& server) : server_(server) {}

void LoopbackMoreGames::Install() {
    server_.On("offerwall", [this](const Request& r) { return OfferWall(r); });
    server_.On("log_add", [this](const Request& r) { return LogAdd(r); });
    server_.On("li", [this](const Request& r) { return Link(r); });
}

void LoopbackMoreGames::SetVersion(const std::string& version) {
    std::lock_guard lock(mutex_);
    version_ = version;
}

void LoopbackMoreGames::SetListFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    listFile_ = path;
}

void LoopbackMoreGames::SetLinkAnswer(const std::string& payload, int code) {
    std::lock_guard lock(mutex_);
    linkPayload_ = payload;
    linkCode_ = code;
}

std::vector<std::string> LoopbackMoreGames::Logs() const {
    std::lock_guard lock(mutex_);
    return logs_;
}

Response LoopbackMoreGames::OfferWall(const Request& r) {
    MSG_paser p(r.rest, 0);
    const std::string what = p.NextToken();
    std::lock_guard lock(mutex_);
    if (what == "ver") return Response::Reply("ver|" + version_);
    if (what != "list") return Response::Err(1);
    // Stands when the file can't be opened, so the answer is then "list|0|"; a file that opens but
    // holds nothing gives "list|" instead.
    std::string text = "0|";
    if (std::ifstream in{listFile_, std::ios::binary}) {
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    }
    return Response::Reply("list|" + text);
}

Response LoopbackMoreGames::LogAdd(const Request& r) {
    std::lock_guard lock(mutex_);
    logs_.push_back(r.rest);
    return Response::Reply("ok");
}

Response LoopbackMoreGames::Link(const Request&) {
    std::lock_guard lock(mutex_);
    // A refusal the connection survives: "MSG|" + the type's code less 1000.
    if (linkCode_ != 0) return Response::Msg(linkCode_ - 1000);
    return Response::Reply(linkPayload_);
}

}  // namespace testing_support
