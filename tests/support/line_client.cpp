/*
 * Talks to the server over one socket that blocks for the connect and for writes but is polled for
 * reads, so that reads can honour a deadline. Connect has to succeed first, because it switches
 * the socket to polling and reads the key that Ask needs for its check field. ReadLine cuts the
 * incoming bytes into lines; Ask and AwaitPush both draw from it and leave the lines they don't
 * want in pushes_.
 */
#include "support/line_client.hpp"

#include <thread>

#include <asio.hpp>

#include "engine/parse.hpp"
#include "net/chunk.hpp"

namespace testing_support {

struct LineClient::Impl {
    asio::io_context io;
    asio::ip::tcp::socket socket{io};
    std::string host;
    uint16_t port = 0;
};

LineClient::LineClient(const std::string& host, uint16_t port, uint32_t serverChunk)
    : impl_(std::make_unique<Impl>()), serverChunk_(serverChunk) {
    impl_->host = host;
    impl_->port = port;
}

LineClient::~LineClient() {
    asio::error_code ec;
    impl_->socket.close(ec);
}

bool LineClient::Connect(std::chrono::milliseconds limit) {
    asio::error_code ec;
    impl_->socket.connect({asio::ip::make_address(impl_->host), impl_->port}, ec);
    if (ec) return false;
    impl_->socket.non_blocking(true);
    const auto line = ReadLine(std::chrono::steady_clock::now() + limit);
    // The greeting is "CHUNK|" and a number: "CHUNK|1234" gives key 1234, as the prefix is six
    // characters long.
    if (!line || line->rfind("CHUNK|", 0) != 0) return false;
    key_ = engine::ParseInt<uint16_t>(line->substr(6)).value_or(0);
    return true;
}

std::optional<std::string> LineClient::ReadLine(std::chrono::steady_clock::time_point until) {
    for (;;) {
        // One read may bring several lines or part of one. From "A", NUL, "B" this returns "A" and
        // keeps "B" for the next call.
        if (size_t nul = buffer_.find('\0'); nul != std::string::npos) {
            std::string line = buffer_.substr(0, nul);
            buffer_.erase(0, nul + 1);
            return line;
        }
        char chunk[4096];
        asio::error_code ec;
        const size_t n = impl_->socket.read_some(asio::buffer(chunk), ec);
        if (!ec) {
            buffer_.append(chunk, n);
            continue;
        }
        if (ec != asio::error::would_block && ec != asio::error::try_again) return std::nullopt;
        // Checked only when nothing is waiting, so a line that has already arrived is returned
        // even after the deadline.
        if (std::chrono::steady_clock::now() >= until) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::optional<std::string> LineClient::Ask(const std::string& command, const std::string& rest,
                                           std::chrono::milliseconds limit) {
    const std::string line =
        command + "|" + std::to_string(net::Chunk8(rest, serverChunk_, key_)) + "|" + rest + std::string(1, '\0');
    // A write to a non-blocking socket could stop halfway with would_block. Polling is restored
    // before the error check, as ReadLine depends on it.
    impl_->socket.non_blocking(false);
    asio::error_code ec;
    asio::write(impl_->socket, asio::buffer(line), ec);
    impl_->socket.non_blocking(true);
    if (ec) return std::nullopt;
    const auto until = std::chrono::steady_clock::now() + limit;
    while (auto got = ReadLine(until)) {
        if (got->rfind(command + "|", 0) == 0) {
            const size_t check = got->find('|', command.size() + 1);
            return check == std::string::npos ? std::string() : got->substr(check + 1);
        }
        // These replies don't name their command, so the first to arrive is taken as the answer.
        if (got->rfind("ERR|", 0) == 0 || got->rfind("MSG|", 0) == 0) return got;
        pushes_.push_back(*got);
    }
    return std::nullopt;
}

std::optional<std::string> LineClient::AwaitPush(const std::string& marker, std::chrono::milliseconds limit) {
    // Ask may already have stored the awaited line, so the kept ones are searched first, oldest
    // first.
    for (auto it = pushes_.begin(); it != pushes_.end(); ++it)
        if (it->rfind(marker, 0) == 0) {
            std::string line = *it;
            pushes_.erase(it);
            return line;
        }
    const auto until = std::chrono::steady_clock::now() + limit;
    while (auto got = ReadLine(until)) {
        if (got->rfind(marker, 0) == 0) return got;
        pushes_.push_back(*got);
    }
    return std::nullopt;
}

}  // namespace testing_support
