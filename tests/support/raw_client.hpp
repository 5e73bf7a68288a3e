#pragma once
// A second player for tests: one plain TCP connection to a game server that does what the
// client does on the wire (takes the "CHUNK|" key, puts check values on requests, checks them
// on replies, joins and logs in) and nothing else, so a test can stand on both sides of a PVP
// match. Blocking calls with real-time limits; one thread.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "net/net_socket.hpp"

namespace testing_support {

class RawClient {
public:
    using Ms = std::chrono::milliseconds;

    // Connects and waits for the handshake; throws std::runtime_error when either fails.
    RawClient(const std::string& host, uint16_t port, uint32_t serverChunk, Ms limit = Ms(5000));
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    uint16_t key() const { return key_; }

    // One line; a request line ("word||...") gets its check value.
    void Send(const std::string& line);
    // The next line the server sent that no Request or NextPush has taken, whatever it is; none
    // after the limit or at the end of the stream.
    std::optional<std::string> ReadLine(Ms limit = Ms(5000));
    // Sends a request and returns its reply (the first line that is not a push); pushes that
    // come meanwhile wait for NextPush.
    std::optional<std::string> Request(const std::string& line, Ms limit = Ms(5000));
    // The text of the next "PVP_M|" push.
    std::optional<std::string> NextPush(Ms limit = Ms(5000));
    // Whether a reply's check value matches the text after its check field.
    bool CheckOk(const std::string& reply) const;
    // The payload of a reply: the text after its check field.
    static std::string Payload(const std::string& reply);

    // A new account with this id and wire password, then a login with it (as quick join and
    // quick login send them); false when the server refused either.
    bool JoinAndLogin(const std::string& id, const std::string& password);

private:
    std::optional<std::string> Take(Ms limit);

    int fd_ = -1;
    uint32_t serverChunk_;
    uint16_t key_ = 0;
    net::LineFramer framer_;
    std::deque<std::string> lines_;
    std::deque<std::string> pushes_;
};

}  // namespace testing_support
