#pragma once
// A second player for end-to-end tests: a plain blocking client of the loopback server that
// speaks the protocol by hand (the handshake key, the check field of each request, NUL-ended
// lines), so a test can have another player post, ask and answer while the program under test
// runs its own client. Lines that are not the awaited reply (pushes) are kept in pushes().
// Test thread only; every wait has a real-time limit.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class LineClient {
public:
    LineClient(const std::string& host, uint16_t port, uint32_t serverChunk);
    ~LineClient();

    // Connected and the handshake read.
    bool Connect(std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Sends command + "|" + check + "|" + rest and returns the reply's payload after the check
    // field ("ERR|n" / "MSG|n" whole), or none within the limit.
    std::optional<std::string> Ask(const std::string& command, const std::string& rest,
                                   std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Waits for a pushed line beginning with marker; returns it whole.
    std::optional<std::string> AwaitPush(const std::string& marker,
                                         std::chrono::milliseconds limit = std::chrono::seconds(5));
    const std::vector<std::string>& pushes() const { return pushes_; }

private:
    std::optional<std::string> ReadLine(std::chrono::steady_clock::time_point until);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    uint32_t serverChunk_;
    uint16_t key_ = 0;
    std::string buffer_;
    std::vector<std::string> pushes_;
};

}  // namespace testing_support
