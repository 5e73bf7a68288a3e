/*
 * Answers HTTP requests on a thread of its own, one connection after another, so a held or delayed
 * answer also keeps later ones waiting. Tests change the answers and read the counts from their
 * own thread: a mutex guards the maps, while the total and the hold flag are atomic.
 */
#pragma once
// A loopback HTTP server for pictures and other small files: an answer per path (status, body,
// delay before answering), a default answer for other paths, and the count of requests per path.
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/resources.hpp"
#include "support/http_stub.hpp"

namespace testing_support {

class ImageServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::chrono::milliseconds delay{0};
    };

    ImageServer() : ImageServer(404, "not here") {}
    // Every path answers status and body unless given its own answer.
    ImageServer(int status, std::string body) {
        default_.status = status;
        default_.body = std::move(body);
        // Listening starts before the thread does, so the port is known and clients can connect
        // once the constructor returns.
        listener_ = ListenOnLoopback(16, port_);
        thread_ = std::thread([this] { Serve(); });
    }
    ~ImageServer() {
        // Shutting the socket down makes the blocked accept fail, which ends Serve. The descriptor
        // is closed only after the join, when the thread no longer uses it. A hold must be lifted
        // before this, or the join waits for it.
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }
    ImageServer(const ImageServer&) = delete;
    ImageServer& operator=(const ImageServer&) = delete;

    std::string Url(const std::string& path) const { return base() + path; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void Set(const std::string& path, Answer answer) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(answer);
    }
    void SetPng(const std::string& path, int w, int h) { Set(path, {200, PngOf(w, h)}); }
    int requests() const { return requests_; }
    int requests(const std::string& path) const {
        std::lock_guard lock(mutex_);
        // find adds no entry for a path that was never requested.
        auto it = perPath_.find(path);
        return it == perPath_.end() ? 0 : it->second;
    }
    // While held, a request is read but its answer waits.
    void Hold(bool held) { held_ = held; }

    static std::string PngOf(int w, int h, uint8_t value = 200) {
        engine::Image image{w, h, std::vector<uint8_t>(size_t(w * h * 4), value)};
        auto png = engine::EncodePng(image);
        return std::string(png.begin(), png.end());
    }

private:
    void Serve() {
        while (true) {
            int client = accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            const std::string head = ReadHttpHead(client);
            std::string path;
            // The path lies between the first two spaces: "GET /a.png HTTP/1.1" gives "/a.png". A
            // head without a space is counted under an empty path.
            if (size_t sp = head.find(' '); sp != std::string::npos) path = head.substr(sp + 1, head.find(' ', sp + 1) - sp - 1);
            Answer answer;
            {
                std::lock_guard lock(mutex_);
                ++perPath_[path];
                auto it = answers_.find(path);
                // Copied under the lock, so Set may replace the answer while this one waits.
                answer = it == answers_.end() ? default_ : it->second;
            }
            // Counted before the wait, so a test can see that a held request has arrived.
            ++requests_;
            while (held_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (answer.delay.count() > 0) std::this_thread::sleep_for(answer.delay);
            AnswerHttp(client, answer.status, answer.body);
        }
    }

    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, int> perPath_;
    Answer default_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::atomic<bool> held_{false};
    std::thread thread_;
};

}  // namespace testing_support
