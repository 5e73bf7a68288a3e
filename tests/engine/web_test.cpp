/*
 * Exercises the request client from the caller's side: a test starts a request with Get, polls it
 * until it is done, then reads its error, response code and body. Files in a temporary directory
 * back the file URLs, and a one-shot loopback server with its own thread answers the HTTP ones. A
 * server built with status 0 stays silent, so the timeout, abort and shutdown tests have a request
 * that gets no reply.
 */
#include "engine/web.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/http_stub.hpp"
#include "support/temp_dir.hpp"

using engine::Web;
using engine::WebRequest;
using testing_support::TempDir;

namespace {

// The worker runs on its own; the main thread only polls, as a frame loop would.
bool WaitDone(const WebRequest& request) {
    // The limit makes a stuck request fail its test instead of hanging the run; the steady clock
    // is unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!request.isDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Asked once more after the loop, so a request that finishes during the last sleep still
    // counts as done.
    return request.isDone();
}

// A loopback HTTP server for one request. With status 0 it never accepts nor answers: the
// kernel still completes the connection, so the client waits for a reply that never comes.
class OneShotServer {
public:
    OneShotServer(int status, std::string body) {
        // Must come before the thread starts: Serve reads listener_ as soon as it runs.
        listener_ = testing_support::ListenOnLoopback(4, port_);
        // The lambda owns the body, since the constructor's parameter is gone while Serve still
        // runs. It also holds this, so the object has to stay where it was built.
        if (status != 0) thread_ = std::thread([this, status, body = std::move(body)] { Serve(status, body); });
    }

    ~OneShotServer() {
        shutdown(listener_, SHUT_RDWR);  // ends a pending accept
        // Joined before the close, so Serve can't use a closed descriptor. Destroying a joinable
        // std::thread would end the process.
        if (thread_.joinable()) thread_.join();
        close(listener_);
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // The request line the server read, once it has answered.
    std::string RequestLine() {
        // The join also makes the read of requestLine_ free of a race with Serve. It blocks until
        // a client has been served, so start a request first.
        if (thread_.joinable()) thread_.join();
        return requestLine_;
    }

private:
    void Serve(int status, const std::string& body) {
        int client = accept(listener_, nullptr, nullptr);
        // Reached when the destructor shuts the listener down before a client came; requestLine_
        // then stays empty.
        if (client < 0) return;
        const std::string request = testing_support::ReadHttpHead(client);
        // Without a line break, find gives npos and the whole text is kept.
        requestLine_ = request.substr(0, request.find("\r\n"));
        testing_support::AnswerHttp(client, status, body);
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::string requestLine_;
};

TEST(WebFileTest, FileUrlsGiveTheBytesOrAnError) {
    TempDir dir;
    const std::string content("\x00\xFF\r\n\xEA\xB3\xB5 ball", 11);
    // The temporary stream closes at the end of the statement, so the bytes are on file before Get
    // reads them.
    std::ofstream(dir / "data.bin", std::ios::binary) << content;

    auto found = WebRequest::Get("file://" + dir / "data.bin");
    auto missing = WebRequest::Get("file://" + dir / "missing.bin");
    ASSERT_TRUE(WaitDone(*found));
    ASSERT_TRUE(WaitDone(*missing));

    EXPECT_EQ(found->error(), "");
    EXPECT_EQ(found->text(), content);
    EXPECT_EQ(found->bytes(), std::vector<uint8_t>(content.begin(), content.end()));
    EXPECT_NE(missing->error(), "");
    EXPECT_TRUE(missing->bytes().empty());
}

TEST(WebHttpTest, StatusDecidesTheErrorAndTheBodyIsKept) {
    struct Case {
        int status;
        const char* body;
        const char* error;
    } cases[] = {
        {200, "hello", ""},
        {204, "", ""},
        {404, "not here", "HTTP 404"},
        {500, "broken", "HTTP 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        OneShotServer server(c.status, c.body);
        auto request = WebRequest::Get(server.Url("/Json/file.json?v=1"));
        ASSERT_TRUE(WaitDone(*request));
        EXPECT_EQ(request->error(), c.error);
        EXPECT_EQ(request->responseCode(), c.status);
        EXPECT_EQ(request->text(), c.body);
        EXPECT_EQ(server.RequestLine(), "GET /Json/file.json?v=1 HTTP/1.1");
    }
}

TEST(WebRequestTest, UnusableUrlsAreDoneAtOnce) {
    for (const char* url : {"", "no scheme", "ftp://127.0.0.1/file", "gopher://127.0.0.1/", "http://", "http://a b/"}) {
        SCOPED_TRACE(url);
        auto request = WebRequest::Get(url);
        // Checked without WaitDone: a rejected URL has to be done by the time Get returns.
        EXPECT_TRUE(request->isDone());
        EXPECT_NE(request->error(), "");
        EXPECT_EQ(request->responseCode(), 0);
    }
}

TEST(WebRequestTest, ASilentServerEndsInATimeout) {
    OneShotServer silent(0, "");
    // This limit has to run out before the 5 s of WaitDone.
    auto request = WebRequest::Get(silent.Url("/slow"), 0.5);
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->error(), "Request timeout");
    EXPECT_EQ(request->responseCode(), 0);
}

TEST(WebRequestTest, RequestsRunSideBySideAndOneCanBeAborted) {
    OneShotServer silent(0, "");
    OneShotServer quick(200, "fast");
    auto waiting = WebRequest::Get(silent.Url("/wait"));
    auto answered = WebRequest::Get(quick.Url("/now"));

    ASSERT_TRUE(WaitDone(*answered));
    EXPECT_EQ(answered->text(), "fast");
    // The silent request was started first, yet did not hold up the later one.
    EXPECT_FALSE(waiting->isDone());

    waiting->Abort();
    // No polling here: Abort has to take effect before it returns.
    EXPECT_TRUE(waiting->isDone());
    EXPECT_EQ(waiting->error(), "Request aborted");
}

TEST(WebRequestTest, ShutdownEndsRunningRequestsAndTheNextGetStartsAgain) {
    OneShotServer silent(0, "");
    auto waiting = WebRequest::Get(silent.Url("/wait"));
    Web::Shutdown();
    EXPECT_TRUE(waiting->isDone());
    EXPECT_EQ(waiting->error(), "Request aborted");

    TempDir dir;
    std::ofstream(dir / "after.txt") << "after";
    // No call restarts the client after Shutdown; Get has to do that by itself.
    auto after = WebRequest::Get("file://" + dir / "after.txt");
    ASSERT_TRUE(WaitDone(*after));
    EXPECT_EQ(after->text(), "after");
}

}  // namespace
