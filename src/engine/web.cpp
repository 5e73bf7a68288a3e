/*
 * Hands web requests from the main thread to one worker thread that drives them through a curl
 * multi handle. Get checks the URL and queues the request; the worker takes the queue, runs the
 * transfers and reports their results through WebRequest::Finish. Abort ends a request at once on
 * the caller's side and wakes the worker to drop its transfer. One mutex guards the queue and the
 * worker's start and stop, while each request has its own for the result.
 */
#include "engine/web.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <thread>

namespace engine {

// The one worker thread and its curl multi handle. Get, Abort and Shutdown come from the main
// thread; the worker owns the transfers.
class WebWorker {
public:
    static WebWorker& Instance() {
        static WebWorker worker;
        return worker;
    }

    ~WebWorker() {
        Shutdown();
        curl_global_cleanup();
    }

    // The first request starts the thread, and so does the first one after Shutdown, which leaves
    // multi_ null. The wakeup ends a poll under way, or makes the next one return at once, so a
    // new request need not wait out the poll's second.
    void Add(std::shared_ptr<WebRequest> request) {
        std::lock_guard lock(mutex_);
        if (!multi_) {
            multi_ = curl_multi_init();
            thread_ = std::thread(&WebWorker::Run, this, multi_);
        }
        pending_.push_back(std::move(request));
        curl_multi_wakeup(multi_);
    }

    void Wake() {
        std::lock_guard lock(mutex_);
        if (multi_) curl_multi_wakeup(multi_);
    }

    // The worker is joined without the lock, because it must take mutex_ once more to see
    // stopping_. The multi handle may only go after the join, as Run uses it to its last step;
    // clearing multi_ and stopping_ lets Add start afresh.
    void Shutdown() {
        std::thread worker;
        {
            std::lock_guard lock(mutex_);
            if (!multi_) return;
            stopping_ = true;
            curl_multi_wakeup(multi_);
            worker = std::move(thread_);
        }
        worker.join();
        std::lock_guard lock(mutex_);
        // Requests added while the worker was stopping.
        for (auto& request : pending_) request->Finish(0, "Request aborted", {});
        pending_.clear();
        curl_multi_cleanup(multi_);
        multi_ = nullptr;
        stopping_ = false;
    }

private:
    WebWorker() { curl_global_init(CURL_GLOBAL_DEFAULT); }

    // Run holds each one by unique_ptr, so its address stays put while curl keeps pointers to it
    // and to error. The shared_ptr keeps the request alive even when the caller has let go of it.
    struct Transfer {
        std::shared_ptr<WebRequest> request;
        CURL* easy = nullptr;
        std::vector<uint8_t> body;
        char error[CURL_ERROR_SIZE] = {};
    };

    // Curl calls this once per piece of the body; returning any other count than it was given
    // would make curl fail the transfer.
    static size_t Receive(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        transfer->body.insert(transfer->body.end(), data, data + size * count);
        return size * count;
    }

    static std::unique_ptr<Transfer> Start(CURLM* multi, std::shared_ptr<WebRequest> request) {
        auto transfer = std::make_unique<Transfer>();
        transfer->request = std::move(request);
        CURL* easy = transfer->easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, transfer->request->url().c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 32L);
        // Signals are not safe for time-outs on a thread that is not the main one.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // Curl reads 0 ms as no limit, so a tiny timeout is raised: 0.0004 s would be cut to 0 and
        // becomes 1 ms.
        if (double timeout = transfer->request->timeoutSeconds_; timeout > 0)
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(timeout * 1000)));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Receive);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
        if (CURLMcode rc = curl_multi_add_handle(multi, easy); rc != CURLM_OK) {
            transfer->request->Finish(0, curl_multi_strerror(rc), {});
            curl_easy_cleanup(easy);
            return nullptr;
        }
        return transfer;
    }

    static void Complete(Transfer& transfer, CURLcode result) {
        long code = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &code);
        std::string error;
        if (result == CURLE_OPERATION_TIMEDOUT)
            error = "Request timeout";
        else if (result != CURLE_OK)
            error = transfer.error[0] ? transfer.error : curl_easy_strerror(result);
        else if (code >= 400)
            error = "HTTP " + std::to_string(code);
        // A broken transfer's partial body is no result; an error page is.
        if (result != CURLE_OK) transfer.body.clear();
        transfer.request->Finish(code, std::move(error), std::move(transfer.body));
    }

    void Run(CURLM* multi) {
        std::vector<std::unique_ptr<Transfer>> active;
        // An easy handle must leave the multi handle before it is cleaned up.
        auto end = [multi](Transfer& transfer) {
            curl_multi_remove_handle(multi, transfer.easy);
            curl_easy_cleanup(transfer.easy);
        };
        for (;;) {
            std::vector<std::shared_ptr<WebRequest>> incoming;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
                incoming.swap(pending_);
            }
            // A request aborted while still queued is started too, and dropped by the erase below
            // in the same round.
            for (auto& request : incoming)
                if (auto transfer = Start(multi, std::move(request))) active.push_back(std::move(transfer));

            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            // Handles are not removed inside this loop, because removing one would invalidate the
            // message just read.
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg != CURLMSG_DONE) continue;
                Transfer* transfer = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
                Complete(*transfer, message->data.result);
            }
            // Done here means completed above or aborted by the main thread.
            std::erase_if(active, [&](const std::unique_ptr<Transfer>& transfer) {
                if (!transfer->request->isDone()) return false;
                end(*transfer);
                return true;
            });
            // Sleeps until a socket is ready, curl's own timer is due, a wakeup comes or a second
            // has passed.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& transfer : active) {
            transfer->request->Finish(0, "Request aborted", {});
            end(*transfer);
        }
    }

    std::mutex mutex_;
    CURLM* multi_ = nullptr;  // non-null while a worker runs
    std::thread thread_;
    std::vector<std::shared_ptr<WebRequest>> pending_;
    bool stopping_ = false;
};

namespace {

// Empty when curl can take the URL; otherwise why not.
std::string CheckUrl(const std::string& url) {
    if (url.empty()) return "Empty URL";
    CURLU* parsed = curl_url();
    std::string problem;
    // With no flags set, curl refuses a URL without a scheme rather than guessing one.
    if (CURLUcode rc = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0); rc != CURLUE_OK) {
        problem = std::string("Malformed URL: ") + curl_url_strerror(rc);
    } else {
        char* scheme = nullptr;
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
        std::string name = scheme ? scheme : "";
        curl_free(scheme);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name != "http" && name != "https" && name != "file") problem = "Unsupported URL scheme: " + name;
    }
    curl_url_cleanup(parsed);
    return problem;
}

}  // namespace

WebRequest::WebRequest(std::string url, double timeoutSeconds)
    : url_(std::move(url)), timeoutSeconds_(timeoutSeconds) {}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, double timeoutSeconds) {
    std::shared_ptr<WebRequest> request(new WebRequest(std::move(url), timeoutSeconds));
    if (std::string problem = CheckUrl(request->url_); !problem.empty())
        request->Finish(0, std::move(problem), {});
    else
        WebWorker::Instance().Add(request);
    return request;
}

void WebRequest::Finish(long responseCode, std::string error, std::vector<uint8_t> body) {
    // Abort on the main thread and the worker may both get here; under the lock the first one
    // wins.
    std::lock_guard lock(mutex_);
    if (done_.load(std::memory_order_relaxed)) return;
    responseCode_ = responseCode;
    error_ = std::move(error);
    text_.assign(body.begin(), body.end());
    bytes_ = std::move(body);
    // Pairs with the acquire load in isDone(): whoever reads true also sees the fields written
    // above, so the readers take no lock.
    done_.store(true, std::memory_order_release);
}

std::string WebRequest::error() const { return isDone() ? error_ : std::string(); }

long WebRequest::responseCode() const { return isDone() ? responseCode_ : 0; }

// Before the end this refers to the shared empty string, so a caller must ask again once isDone();
// after that the reference holds as long as the request.
const std::string& WebRequest::text() const {
    static const std::string empty;
    return isDone() ? text_ : empty;
}

const std::vector<uint8_t>& WebRequest::bytes() const {
    static const std::vector<uint8_t> empty;
    return isDone() ? bytes_ : empty;
}

void WebRequest::Abort() {
    if (isDone()) return;
    Finish(0, "Request aborted", {});
    WebWorker::Instance().Wake();
}

void Web::Shutdown() { WebWorker::Instance().Shutdown(); }

}  // namespace engine
