#pragma once
// Web requests for http, https and file:// URLs. Transfers run on one shared worker thread
// (started on the first request); the main thread polls isDone() and then reads the result.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class WebRequest {
public:
    // A request with an empty, malformed or unsupported URL is done at once with an error.
    // A timeout of zero or less means none.
    static std::shared_ptr<WebRequest> Get(std::string url, double timeoutSeconds = 30);

    const std::string& url() const { return url_; }
    bool isDone() const { return done_.load(std::memory_order_acquire); }

    // The results below read as empty (code 0) until isDone().
    // Empty on success; "HTTP <code>" for a status of 400 or more, "Request timeout",
    // "Request aborted", or the transfer's own message.
    std::string error() const;
    long responseCode() const;
    // The body, also for an HTTP error status.
    const std::string& text() const;
    const std::vector<uint8_t>& bytes() const;

    // Ends the request now with "Request aborted"; nothing once it is done.
    void Abort();

private:
    friend class WebWorker;
    WebRequest(std::string url, double timeoutSeconds);
    // Sets the results once; a later call (a transfer ending after Abort) is ignored.
    void Finish(long responseCode, std::string error, std::vector<uint8_t> body);

    const std::string url_;
    const double timeoutSeconds_;
    std::mutex mutex_;
    std::atomic<bool> done_{false};
    // Written once under mutex_ before done_ is set, read-only afterwards.
    long responseCode_ = 0;
    std::string error_;
    std::string text_;
    std::vector<uint8_t> bytes_;
};

class Web {
public:
    // Stops the worker: requests still running end with "Request aborted". The next Get starts
    // a new worker. Also run at process exit.
    static void Shutdown();
};

}  // namespace engine
