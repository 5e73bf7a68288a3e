/*
 * Speaks a line protocol over a blocking IPv4 socket: a line is word, check value and payload
 * split by bars, and goes out with a zero byte at its end. The constructor connects and reads the
 * key, and from then on Send and CheckOk compute the check value from that key and the server
 * chunk. Take alone reads the socket; it queues complete lines in lines_, and ReadLine, Request
 * and NextPush all draw from that queue, so a line taken by one is gone for the others. Request
 * moves the match pushes it meets to pushes_, which NextPush serves first.
 */
#include "support/raw_client.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "net/chunk.hpp"

namespace testing_support {

namespace {

// Request and NextPush skip the marker with a literal 6, its length, so the two must change
// together.
constexpr const char* kPvpMarker = "PVP_M|";

bool IsPush(const std::string& line) {
    return line.find("ALERT|") != std::string::npos || line.find("CHAT|") != std::string::npos ||
           line.find(kPvpMarker) != std::string::npos;
}

}  // namespace

RawClient::RawClient(const std::string& host, uint16_t port, uint32_t serverChunk, Ms limit)
    : serverChunk_(serverChunk) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        throw std::runtime_error("RawClient: no address for " + host);
    fd_ = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    const int rc = fd_ < 0 ? -1 : ::connect(fd_, found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    if (rc != 0) {
        // A constructor that throws never reaches the destructor, so the failing paths close the
        // socket themselves.
        if (fd_ >= 0) ::close(fd_);
        throw std::runtime_error("RawClient: cannot connect to " + host + ":" + std::to_string(port));
    }
    const std::optional<std::string> hello = Take(limit);
    if (!hello || hello->rfind("CHUNK|", 0) != 0) {
        ::close(fd_);
        throw std::runtime_error("RawClient: no handshake");
    }
    // The prefix is six characters, so "CHUNK|1234" gives the key 1234.
    key_ = uint16_t(std::stoul(hello->substr(6)));
}

RawClient::~RawClient() {
    if (fd_ >= 0) ::close(fd_);
}

void RawClient::Send(const std::string& line) {
    std::string out = line;
    const size_t first = line.find('|');
    const size_t second = first == std::string::npos ? first : line.find('|', first + 1);
    // For "login||bob|pw" the separators are at 5 and 6, so rest is "bob|pw" and the line becomes
    // "login|N|bob|pw" with N the check value. A line with fewer than two separators, an empty
    // word or no key yet goes out unchanged.
    if (key_ != 0 && first != std::string::npos && first > 0 && second != std::string::npos) {
        const std::string rest = line.substr(second + 1);
        out = line.substr(0, first) + "|" + std::to_string(net::Chunk8(rest, serverChunk_, key_)) + "|" + rest;
    }
    out.push_back('\0');
    for (size_t sent = 0; sent < out.size();) {
        // send may accept only part of the data, hence the loop; MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the test program.
        const ssize_t n = ::send(fd_, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) throw std::runtime_error("RawClient: the connection is gone");
        sent += size_t(n);
    }
}

std::optional<std::string> RawClient::Take(Ms limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (lines_.empty()) {
        // At least one look, however short the limit.
        const auto left = std::max<long long>(0, std::chrono::ceil<Ms>(deadline - std::chrono::steady_clock::now()).count());
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, int(left)) <= 0) {
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            continue;
        }
        std::array<uint8_t, 4096> buf{};
        const ssize_t n = ::recv(fd_, buf.data(), buf.size(), 0);
        if (n <= 0) return std::nullopt;
        std::vector<std::string> got;
        // One read may complete several lines or none; with none the loop polls again for the time
        // left.
        if (!framer_.Append(std::span<const uint8_t>(buf.data(), size_t(n)), got)) return std::nullopt;
        for (auto& line : got) lines_.push_back(std::move(line));
    }
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

std::optional<std::string> RawClient::ReadLine(Ms limit) { return Take(limit); }

std::optional<std::string> RawClient::Request(const std::string& line, Ms limit) {
    Send(line);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const std::string word = line.substr(0, line.find('|'));
    for (;;) {
        const auto left = std::chrono::duration_cast<Ms>(deadline - std::chrono::steady_clock::now());
        std::optional<std::string> got = Take(left);
        if (!got) return std::nullopt;
        // A push may hold a marker anywhere; the reply begins with its word.
        if (got->rfind(word + "|", 0) != 0 && IsPush(*got)) {
            // Only match pushes are kept, as the text after the last marker; ALERT and CHAT lines
            // are dropped here.
            if (const size_t at = got->rfind(kPvpMarker); at != std::string::npos)
                pushes_.push_back(got->substr(at + 6));
            continue;
        }
        // The first line that is not a push ends the wait even when its word differs, which is why
        // JoinAndLogin checks the login word itself.
        return got;
    }
}

std::optional<std::string> RawClient::NextPush(Ms limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pushes_.empty()) {
        const auto left = std::chrono::duration_cast<Ms>(deadline - std::chrono::steady_clock::now());
        std::optional<std::string> got = Take(left);
        if (!got) return std::nullopt;
        // A line without the marker is dropped, so an unread reply is lost to a later ReadLine.
        if (const size_t at = got->rfind(kPvpMarker); at != std::string::npos) pushes_.push_back(got->substr(at + 6));
    }
    std::string text = std::move(pushes_.front());
    pushes_.pop_front();
    return text;
}

std::string RawClient::Payload(const std::string& reply) {
    const size_t first = reply.find('|');
    const size_t second = first == std::string::npos ? first : reply.find('|', first + 1);
    return second == std::string::npos ? std::string() : reply.substr(second + 1);
}

bool RawClient::CheckOk(const std::string& reply) const {
    const size_t first = reply.find('|');
    const size_t second = first == std::string::npos ? first : reply.find('|', first + 1);
    if (second == std::string::npos) return false;
    // The check field is compared as decimal text, so a leading zero makes it fail.
    return reply.substr(first + 1, second - first - 1) ==
           std::to_string(net::Chunk8(reply.substr(second + 1), serverChunk_, key_));
}

bool RawClient::JoinAndLogin(const std::string& id, const std::string& password) {
    // id | password | social type | social id | question | answer | time | store | referrer
    const auto joined = Request("jo||" + id + "|" + password + "||||||pc|");
    if (!joined || !CheckOk(*joined) || Payload(*joined) != id) return false;
    // id | password | language | push type
    const auto logged = Request("login||" + id + "|" + password + "|en|pc_web");
    return logged && logged->rfind("login|", 0) == 0 && CheckOk(*logged);
}

}  // namespace testing_support
