#pragma once
// The loopback server's more-games, click-log and social-link handlers, kept beside the server:
// "offerwall" ver (the version tests set) and list (the text of a test file, read at each
// request), "log_add" (recorded) and "li" (an answer tests choose, "ok" by default).
// Handlers run on the server's thread; every member is thread-safe.
#include <mutex>
#include <string>
#include <vector>

#include "support/loopback_server.hpp"

namespace testing_support {

class LoopbackMoreGames {
public:
    explicit LoopbackMoreGames(LoopbackServer& server);
    void Install();

    void SetVersion(const std::string& version);
    // The list is read from this file when requested; a missing file answers an empty list.
    void SetListFile(const std::string& path);
    // The answer to "li": a Reply payload, or the refusal of that result type (1015, ...) when
    // code is not 0.
    void SetLinkAnswer(const std::string& payload, int code = 0);
    // The "log_add" lines' name and count fields, in order.
    std::vector<std::string> Logs() const;

private:
    using Response = LoopbackServer::Response;
    Response OfferWall(const LoopbackServer::Request& r);
    Response LogAdd(const LoopbackServer::Request& r);
    Response Link(const LoopbackServer::Request& r);

    LoopbackServer& server_;
    mutable std::mutex mutex_;
    std::string version_ = "1";
    std::string listFile_;
    std::string linkPayload_ = "ok";
    int linkCode_ = 0;
    std::vector<std::string> logs_;
};

}  // namespace testing_support
