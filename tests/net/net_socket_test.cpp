/*
 * These tests drive the client's line transport against a loopback server on the same machine,
 * with frames stepped by hand while the socket's own thread does the I/O. A test waits in real
 * time until a line has arrived in the socket's pending queue, then steps a frame, and only that
 * frame hands the line to RecordingClient, whose records are then compared. NetSocketTest holds
 * the shared set-up: the server comes first because its port is needed, then the engine, then the
 * socket. Time-outs, heartbeats and reconnects are measured in simulated time, so many seconds
 * pass in few real ones. The later groups cover framing, handshake, check values, routing,
 * connection loss, diagnostics, the server's default answers and the build settings.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/app_fixture.hpp"
#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "net/chunk.hpp"
#include "net/msg_paser.hpp"
#include "net/net_socket.hpp"
#include "support/frame_driver.hpp"
#include "support/loopback_server.hpp"

namespace {

using testing_support::LoopbackServer;
using Response = LoopbackServer::Response;

// Ends each line on the wire. Built by count, because a "\0" literal converted to std::string
// would come out empty.
const std::string kNul(1, '\0');

// Stands in for the dispatcher: a request queue whose head leaves with its reply, and a record
// of everything the transport handed over.
class RecordingClient : public NetSocketClient {
public:
    // The frame number lets tests compare when two messages were handed over, not just in which
    // order.
    struct System {
        MSG_TYPE type;
        std::string text;
        uint64_t frame;
    };
    // checkOk is worked out at the moment of delivery, so it reflects the key in force then; a
    // later re-key does not change it.
    struct Reply {
        std::string line;
        bool checkOk;
        uint64_t frame;
    };

    bool IsForcedOffline() override { return offline; }
    // With honourWindow set, one call turns the client offline until the test clears the flag; the
    // minutes are recorded but not counted down.
    void SetDisConnect(float minutes) override {
        offlineCalls.push_back(minutes);
        if (honourWindow) offline = true;
    }
    // Only looks at the head. The request stays queued until Receive_Parse removes it, so a
    // re-keyed connection can fetch the same line and send it again.
    std::optional<std::string> HeadRequest() override {
        if (queue.empty()) return std::nullopt;
        return queue.front();
    }
    // The queue may be empty here, since many tests call Send on the socket directly. The command
    // word is read first because IsTrueChunk expects the cursor to stand just before the check
    // field.
    void Receive_Parse(const std::string& line) override {
        if (!queue.empty()) queue.pop_front();
        MSG_paser p(line, 0);
        p.NextToken();
        replies.push_back({line, socket->IsTrueChunk(p), engine::Time::frameCount()});
    }
    // Leaves the queue alone: a line nobody asked for must not use up a waiting request.
    void Receive_Unrequested(const std::string& line) override { unrequested.push_back(line); }
    void SYSTEM_MESSAGE(MSG_TYPE type, const std::string& text) override {
        system.push_back({type, text, engine::Time::frameCount()});
    }
    void SOCKET_MESSAGE(SOCKET_STATE state) override { states.push_back(state); }
    bool VIEW() override { return true; }
    void ShowToast(const std::string& text) override { toasts.push_back(text); }

    // Returns copies in order of delivery, so a result kept by a test does not change when further
    // frames run.
    std::vector<System> of(MSG_TYPE type) const {
        std::vector<System> out;
        for (const auto& s : system)
            if (s.type == type) out.push_back(s);
        return out;
    }

    // Must be set before the first reply arrives, as Receive_Parse goes through it; StartClient
    // does this right after making the socket.
    NetSocket* socket = nullptr;
    std::deque<std::string> queue;
    bool offline = false;
    // When false, requests to go offline are recorded but not obeyed, so reconnecting can be
    // watched over several failures.
    bool honourWindow = true;
    std::vector<float> offlineCalls;
    std::vector<Reply> replies;
    std::vector<std::string> unrequested;
    std::vector<System> system;
    std::vector<SOCKET_STATE> states;
    std::vector<std::string> toasts;
};

// Waits in real time, without stepping frames, for the I/O threads; bounded.
bool WaitReal(const std::function<bool()>& pred, int ms = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The condition is tested before the clock, so it is checked at least once whatever the limit.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// A port on which nothing listens.
int RefusedPort() {
    // The port number is read before the local server is destroyed on return, so the listener is
    // already gone when the caller gets it.
    LoopbackServer gone;
    return gone.port();
}

// A listener whose accept queue is full: a further connect neither opens nor fails.
class Blackhole {
public:
    Blackhole() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // The port is left at 0, so the system picks a free one; getsockname reads back which.
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 0);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // This connection is never accepted, so it keeps occupying the queue that a backlog of 0
        // leaves. Both descriptors stay open for the object's lifetime, so the object must outlive
        // the connect attempt under test.
        filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~Blackhole() {
        ::close(filler_);
        ::close(listener_);
    }
    int port() const { return port_; }

private:
    int listener_ = -1, filler_ = -1;
    int port_ = 0;
};

// Owns the client, the server and the engine for one test. The socket pointer is borrowed from the
// engine and is dead once driver is reset.
class NetSocketTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Device::SetDebugBuild(true); }
    void TearDown() override {
        driver.reset();  // the socket and its thread go first
        server.reset();
    }

    void Start(LoopbackServer::Options options = LoopbackServer::Options(), double frameTime = 1.0 / 60.0) {
        server = std::make_unique<LoopbackServer>(options);
        StartClient(server->host(), server->port(), frameTime);
    }
    // The frame driver has to exist before FindOrCreate, since the socket lives in the engine. Can
    // be used without a server, for ports that refuse or never answer. connectWaitMs limits the
    // opening of the connection, and its default of 7000 also matches the 7 s the handshake tests
    // expect.
    void StartClient(const std::string& host, int port, double frameTime = 1.0 / 60.0, int connectWaitMs = 7000) {
        engine::EngineOptions options;
        options.frameTime = frameTime;
        driver = std::make_unique<testing_support::FrameDriver>(options);
        socket = NetSocket::FindOrCreate();
        socket->SetClient(&client);
        client.socket = socket;
        // 7919 is the same number the check-value tests pass to net::Chunk8. The lambda reads the
        // fixture's flag on every call, so a test can switch reachability in the middle of a run.
        socket->Configure({host, port, 7919, connectWaitMs, [this] { return reachable; }});
    }

    void Frames(int n) { driver->Frames(n); }
    void Frame() { driver->Frame(); }
    // Frames for the given seconds of unscaled time.
    void Run(double seconds) { driver->Seconds(seconds); }

    // Connects between frames, so that the handshake is taken on the next frame.
    void Ready() {
        // Connect has settled the outcome when it returns: CONNECTING if the connection opened,
        // DISCONNECT if not. MSGREADY needs the handshake line and a frame to take it. A failed
        // ASSERT leaves only this helper, and the test body goes on.
        socket->Connect();
        ASSERT_EQ(socket->STATE(), SOCKET_STATE::CONNECTING);
        TakeLine();
        ASSERT_EQ(socket->STATE(), SOCKET_STATE::MSGREADY);
    }
    // Delivers the next line the server sends.
    void TakeLine() {
        // A frame takes at most one line, so waiting for the line first makes a single frame
        // enough. With several lines pending, this delivers just the oldest.
        ASSERT_TRUE(WaitReal([&] { return socket->PendingLines() >= 1; }));
        Frame();
    }
    // Sends one line now (the transport must be ready) and takes its reply.
    void RoundTrip(const std::string& line) {
        // Goes past the client's queue, so Receive_Parse finds nothing to remove for these
        // requests.
        socket->Send(line);
        TakeLine();
    }
    std::vector<std::string> ServerLines() const {
        std::vector<std::string> out;
        for (const auto& r : server->received()) out.push_back(r.line);
        return out;
    }

    bool reachable = true;
    RecordingClient client;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<testing_support::FrameDriver> driver;
    NetSocket* socket = nullptr;
};

// ------------------------------------------------------------------ framing

TEST(LineFramer, CutsLinesWhateverTheChunking) {
    // The length 8 is given because the literal holds NULs: "ab", NUL, "cd" and three NULs. The
    // stream thus has three full lines, two empty ones and an unfinished "tail", 313 bytes in all.
    const std::string stream = std::string("ab\0cd\0\0\0", 8) + std::string(300, 'x') + kNul + "tail";
    // Pieces of 1 to 3 bytes cut inside the short lines, 128 cuts the 300-byte line twice (at 128
    // and 256), and the last size feeds everything at once.
    for (size_t piece : {size_t(1), size_t(2), size_t(3), size_t(128), stream.size()}) {
        net::LineFramer framer;
        std::vector<std::string> lines;
        for (size_t at = 0; at < stream.size(); at += piece) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data()) + at;
            // The last piece is usually shorter: with 128, the 313 bytes go in as 128, 128 and 57.
            ASSERT_TRUE(framer.Append({bytes, std::min(piece, stream.size() - at)}, lines));
        }
        EXPECT_EQ(lines, (std::vector<std::string>{"ab", "cd", std::string(300, 'x')})) << piece;
        // The four bytes of "tail" wait for their NUL; the empty lines have left no entry.
        EXPECT_EQ(framer.pendingBytes(), 4u) << piece;
    }
}

// The bound applies to the bytes of a line without its NUL: exactly kMaxLineBytes is still
// accepted, one more is not.
TEST(LineFramer, AnUnfinishedLineIsBoundedAtOneMebibyte) {
    std::vector<std::string> lines;
    const std::string full(net::LineFramer::kMaxLineBytes, 'x');
    net::LineFramer atBound;
    EXPECT_TRUE(atBound.Append({reinterpret_cast<const uint8_t*>(full.data()), full.size()}, lines));
    // The NUL arrives when the buffer is exactly full and must still complete the line rather than
    // count against the bound.
    EXPECT_TRUE(atBound.Append({reinterpret_cast<const uint8_t*>(kNul.data()), 1}, lines));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), full.size());

    net::LineFramer past;
    EXPECT_TRUE(past.Append({reinterpret_cast<const uint8_t*>(full.data()), full.size()}, lines));
    const uint8_t one = 'y';
    EXPECT_FALSE(past.Append({&one, 1}, lines));
    // A refused Append also drops what was buffered, so no part of the oversized line can turn up
    // in a later one.
    EXPECT_EQ(past.pendingBytes(), 0u);
}

TEST(DecodeUtf8, InvalidSequencesBecomeReplacementCharacters) {
    // U+FFFD in UTF-8. How many appear depends on where a sequence goes wrong: "\xec\x95" is a
    // valid beginning cut short and gives one, while in "\xed\xa0\x80" the second byte is already
    // not allowed after the first, so each of the three bytes gives its own.
    const std::string r = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> cases[] = {
        {"plain|ascii", "plain|ascii"},
        {"안녕|😀", "안녕|😀"},
        {"\xff", r},
        {"a\xec\x95", "a" + r},            // cut short
        {"\xc0\xaf", r + r},                // overlong
        {"\xed\xa0\x80", r + r + r},        // a surrogate
        {"\xf4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
        {"x\x80y", "x" + r + "y"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(net::DecodeUtf8(in), out);
}

TEST_F(NetSocketTest, ALineSplitAcrossWritesIsDeliveredOnceWhole) {
    Start();
    const std::string payload = "head|" + std::string(290, 's') + "|end";
    // The reply is written in several pieces, so the client has to join them again before the line
    // counts as pending.
    server->On("split", [&](const auto&) { return Response::Reply(payload).SplitAt({3, 140, 290}, 30); });
    Ready();
    socket->Send("split||");
    TakeLine();
    ASSERT_EQ(client.replies.size(), 1u);
    MSG_paser p(client.replies[0].line, 0);
    EXPECT_EQ(p.NextToken(), "split");
    // Skips the check field, so that GetText gives the payload alone.
    p.NextToken();
    EXPECT_EQ(p.GetText(), payload);
    EXPECT_TRUE(client.replies[0].checkOk);
    // Further frames would show a second delivery of the same line.
    Frames(3);
    EXPECT_EQ(client.replies.size(), 1u);
}

TEST_F(NetSocketTest, TwoLinesOfOneWriteComeOnTwoFrames) {
    Start();
    Ready();
    // Both lines go out in one write, and the wait below makes sure both are queued before the
    // first frame; otherwise the gap of one frame could come from the network.
    server->SendRaw("ALERT|one" + kNul + "CHAT|two" + kNul);
    ASSERT_TRUE(WaitReal([&] { return socket->PendingLines() == 2; }));
    Frame();
    Frame();
    const auto alerts = client.of(MSG_TYPE::SERVER_ALERT), chats = client.of(MSG_TYPE::CHAT_MSG);
    ASSERT_EQ(alerts.size(), 1u);
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(alerts[0].text, "one");
    EXPECT_EQ(chats[0].text, "two");
    EXPECT_EQ(chats[0].frame, alerts[0].frame + 1);
}

TEST_F(NetSocketTest, EmptyLinesKeepAlivesAndGarbageNeverBecomeMessages) {
    Start();
    Ready();
    // Ready has already recorded a SERVER_CONNECT, so the new messages are counted from here.
    const size_t before = client.system.size();
    // Only the two ALERT lines may reach the queue: the empty lines, "!" and "bye" are dropped
    // before it, which is why the wait below expects exactly 2 pending lines.
    server->SendRaw(kNul + kNul + "ALERT|a" + kNul + kNul + kNul + "!" + kNul + "bye" + kNul + "ALERT|\xff\xfeok" + kNul + kNul);
    ASSERT_TRUE(WaitReal([&] { return socket->PendingLines() == 2; }));
    Frames(5);
    ASSERT_EQ(client.system.size(), before + 2);
    EXPECT_EQ(client.system[before].text, "a");
    // Two invalid bytes, two replacement characters; the line is kept and its valid rest stays as
    // it was.
    EXPECT_EQ(client.system[before + 1].text, "\xEF\xBF\xBD\xEF\xBF\xBDok");
    EXPECT_TRUE(client.replies.empty());
    EXPECT_EQ(socket->STATE(), SOCKET_STATE::MSGREADY);
}

// ------------------------------------------------------------------ handshake

struct HandshakeCase {
    const char* name;
    std::optional<std::string> key;  // the text after "CHUNK|"; none: no handshake line at all
    bool ready;
    // Compared only when ready is true; the refused cases carry 0 as a filler.
    uint16_t chunkKey;
};
void PrintTo(const HandshakeCase& c, std::ostream* os) { *os << c.name; }


class HandshakeTest : public NetSocketTest, public ::testing::WithParamInterface<HandshakeCase> {};

TEST_P(HandshakeTest, OnlyAKeyOfTwoToFiveDigitsOpensTheConnection) {
    const HandshakeCase& c = GetParam();
    LoopbackServer::Options options;
    // An empty key is still a value, so the Empty case does send "CHUNK|" with nothing after it;
    // only nullopt leaves out the line.
    options.sendHandshake = c.key.has_value();
    options.key = c.key;
    Start(options);
    server->On("echo", [](const auto& r) { return Response::Reply(r.rest); });
    socket->Connect();
    ASSERT_EQ(socket->STATE(), SOCKET_STATE::CONNECTING);
    // Without a handshake line there is nothing to wait for, and TakeLine would fail after its
    // limit.
    if (c.key) TakeLine();

    if (c.ready) {
        EXPECT_EQ(socket->STATE(), SOCKET_STATE::MSGREADY);
        EXPECT_EQ(socket->ChunkKey(), c.chunkKey);
        EXPECT_EQ(client.of(MSG_TYPE::SERVER_CONNECT).size(), 1u);
        // An echo exercises the key both ways: the server checks the request, the client checks
        // the reply.
        RoundTrip("echo||a|b");
        const auto got = server->received("echo");
        ASSERT_EQ(got.size(), 1u);
        EXPECT_TRUE(got[0].checkOk);
        if (c.chunkKey == 0) {
            EXPECT_EQ(got[0].line, "echo||a|b");  // no key: the field stays empty
        }
        ASSERT_EQ(client.replies.size(), 1u);
        EXPECT_TRUE(client.replies[0].checkOk);
        return;
    }
    // Not a handshake, and nothing before the handshake is a reply or a push.
    EXPECT_EQ(socket->STATE(), SOCKET_STATE::CONNECTING);
    EXPECT_TRUE(client.system.empty());
    EXPECT_TRUE(client.replies.empty());
    // The deadline lies between 6.8 s and 7.2 s after Connect, which fits the configured 7000 ms.
    // Until then a refused key looks just like no handshake at all.
    Run(6.8);
    EXPECT_EQ(socket->STATE(), SOCKET_STATE::CONNECTING);
    EXPECT_TRUE(client.offlineCalls.empty());
    Run(0.4);
    EXPECT_EQ(socket->STATE(), SOCKET_STATE::DISCONNECT);
    // Giving up asks for one minute offline. RecordingClient obeys, which is why the 10 s that
    // follow bring no new attempt although reconnects normally come every 5 s.
    EXPECT_EQ(client.offlineCalls, std::vector<float>{1});
    EXPECT_TRUE(WaitReal([&] { return server->openConnections() == 0; }));
    Run(10);  // offline: no further attempt
    EXPECT_EQ(socket->STATE(), SOCKET_STATE::DISCONNECT);
}

// The limits are both in length and in value: "5" has too few digits, and "70000" has five but
// exceeds 65535, the most a 16-bit key can hold. "00" is long enough and opens the connection with
// key 0, which means that no check value is put in.
INSTANTIATE_TEST_SUITE_P(Keys, HandshakeTest,
                         ::testing::Values(HandshakeCase{"FourDigits", "4711", true, 4711},
                                           HandshakeCase{"TwoDigits", "42", true, 42},
                                           HandshakeCase{"MaxKey", "65535", true, 65535},
                                           HandshakeCase{"ZeroMeansNoKey", "00", true, 0},
                                           HandshakeCase{"OneDigit", "5", false, 0},
                                           HandshakeCase{"TooLarge", "70000", false, 0},
                                           HandshakeCase{"NotANumber", "12a", false, 0},
                                           HandshakeCase{"Empty", "", false, 0},
                                           HandshakeCase{"NoHandshake", std::nullopt, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetSocketTest, TheTimeOutOfAnEarlierAttemptNeverClosesALaterConnection) {
    LoopbackServer::Options options;
    options.sendHandshake = false;
    Start(options);
    Frames(2);  // attempt 1 at about 0.03 s
    ASSERT_EQ(socket->STATE(), SOCKET_STATE::CONNECTING);
    Run(1);
    ASSERT_TRUE(WaitReal([&] { return server->accepted() == 1; }));
    server->CloseConnections();
    // Waits without frames for the I/O thread to notice the drop, so that the search for attempt 2
    // below does not stop at once on the CONNECTING of attempt 1.
    ASSERT_TRUE(WaitReal([&] { return !socket->Is_Connect(); }));
    ASSERT_TRUE(driver->Until([&] { return socket->STATE() == SOCKET_STATE::CONNECTING; }, 400));  // attempt 2 at 5 s
    EXPECT_GE(engine::Time::unscaledTime(), 5.0);
    // Runs up to a point on the clock rather than for a fixed time, because the frame on which
    // attempt 2 began is not fixed.
    Run(7.5 - engine::Time::unscaledTime());  // past attempt 1's deadline
    EXPECT_EQ(socket->STATE(), SOCKET_STATE::CONNECTING);
    EXPECT_TRUE(client.offlineCalls.empty());
    Run(12.5 - engine::Time::unscaledTime());  // past attempt 2's own deadline
    EXPECT_EQ(socket->STATE(), SOCKET_STATE::DISCONNECT);
    // Exactly one call: the dropped attempt 1 asked for no offline time, only the time-out of
    // attempt 2 did.
    EXPECT_EQ(client.offlineCalls, std::vector<float>{1});
}

TEST_F(NetSocketTest, AHandshakeAfterTheEarlierAttemptsDeadlineIsTaken) {
    LoopbackServer::Options options;
    options.sendHandshake = false;
    Start(options);
    Frames(2);
    Run(1);
    ASSERT_TRUE(WaitReal([&] { return server->accepted() == 1; }));
    server->CloseConnections();
    ASSERT_TRUE(WaitReal([&] { return !socket->Is_Connect(); }));
    ASSERT_TRUE(driver->Until([&] { return socket->STATE() == SOCKET_STATE::CONNECTING; }, 400));
    // 8 s is past the deadline of attempt 1 (about 7.03 s) but well before that of attempt 2
    // (about 12 s), so the handshake must still be accepted.
    Run(8 - engine::Time::unscaledTime());
    ASSERT_TRUE(WaitReal([&] { return server->accepted() == 2; }));
    // Sent by hand, as the options keep the server from sending its own; the second connection has
    // to be accepted first.
    server->SendRaw("CHUNK|4711" + kNul);
    TakeLine();
    EXPECT_EQ(socket->STATE(), SOCKET_STATE::MSGREADY);
    EXPECT_EQ(socket->ChunkKey(), 4711);
}

// ------------------------------------------------------------------ check values

struct RequestCase {
    const char* name;
    std::string line;
    bool checked;      // a check value is put in
    std::string rest;  // what the server sees after the check field
};

// The second field always belongs to the transport: whatever the caller put there is replaced by
// the check value, so "echo|junk|a" leaves as "echo|", the value and "|a". Lines without a command
// word and two separators leave unchanged.
TEST_F(NetSocketTest, RequestsCarryTheCheckValueOverTheTextAfterTheSecondSeparator) {
    Start();
    server->On("echo", [](const auto& r) { return Response::Reply(r.rest); });
    Ready();
    const RequestCase cases[] = {
        {"EmptyArguments", "echo||", true, ""},
        {"Arguments", "echo||a|b", true, "a|b"},
        {"EmptyThirdField", "echo|||a|b", true, "|a|b"},
        {"Utf8AndQuoting", "echo||안녕|`x|y`", true, "안녕|`x|y`"},
        {"SecondFieldReplaced", "echo|junk|a", true, "a"},
        {"NulRemoved", std::string("echo||a\0b", 9), true, "ab"},
        {"NoSeparator", "echo", false, ""},
        {"OneSeparator", "echo|a", false, ""},
        {"SeparatorFirst", "|echo|a", false, ""},
    };
    // The expected value is computed with the server's key, not with the client's ChunkKey, so
    // both sides have to agree on it.
    const uint16_t key = server->keyOf(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->ClearReceived();
        const size_t replies = client.replies.size();
        // Send returns the command word only if it put in a check value, otherwise an empty
        // string.
        EXPECT_EQ(socket->Send(c.line), c.checked ? "echo" : "");
        // A line without a check value still counts as a request and waits for its answer.
        ASSERT_EQ(socket->STATE(), SOCKET_STATE::MSGWAITING);
        TakeLine();
        ASSERT_EQ(client.replies.size(), replies + 1);
        const auto got = server->received();
        ASSERT_EQ(got.size(), 1u);
        if (c.checked) {
            // The value covers just the text after the second separator: for "echo||a|b" that is
            // "a|b", neither the command nor the field itself.
            EXPECT_EQ(got[0].line, "echo|" + std::to_string(net::Chunk8(c.rest, 7919, key)) + "|" + c.rest);
            EXPECT_TRUE(got[0].checkOk);
            EXPECT_TRUE(client.replies.back().checkOk);
        } else {
            EXPECT_EQ(got[0].line, c.line);
        }
        EXPECT_EQ(socket->STATE(), SOCKET_STATE::MSGREADY);
    }
}

TEST_F(NetSocketTest, RepliesAreCheckedOverTheTextAfterTheCheckField) {
    Start();
    std::deque<Response> answers;
    answers.push_back(Response::Reply("a|b"));
    answers.push_back(Response::Reply(""));
    answers.push_back(Response::Reply("x").WithWrongCheck());
    answers.push_back(Response::Raw("echo|123" + kNul));  // command and check only: covers the whole line
    answers.push_back(Response::Raw("echo|abc|x" + kNul));
    answers.push_back(Response::Raw("echo|99999|x" + kNul));
    // Only the first two answers are good; an empty text with its matching value counts as good
    // too. A failed check does not hold the line back: all six replies are delivered, and only
    // checkOk differs.
    const std::vector<bool> expected{true, true, false, false, false, false};
    std::mutex m;
    server->On("echo", [&](const auto&) {
        // The server calls the handler on its own thread while the test thread sleeps in WaitReal,
        // so the queue is guarded.
        std::lock_guard lock(m);
        Response r = answers.front();
        answers.pop_front();
        return r;
    });
    Ready();
    // One request for each prepared answer, as the handler takes the front without looking whether
    // one is left.
    for (size_t i = 0; i < expected.size(); ++i) RoundTrip("echo||" + std::to_string(i));
    ASSERT_EQ(client.replies.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(client.replies[i].checkOk, expected[i]) << i;
}

// ------------------------------------------------------------------ routing

struct RouteCase {
    const char* name;
    bool inFlight;  // "m_l||" sent and not answered
    std::string line;
    // Where the line must end up: Receive_Parse, SYSTEM_MESSAGE, Receive_Unrequested, or inside
    // the transport as a new key.
    enum { Reply, Push, Unrequested, ReKey } expect;
    // The push type and text are compared for Push cases only.
    MSG_TYPE pushType;
    std::string pushText;
};
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }


class RouteTest : public NetSocketTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RouteTest, RepliesPushesAndStrayLines) {
    const RouteCase& c = GetParam();
    Start();
    // The server never answers m_l by itself, so the request stays in flight until the test sends
    // the line under test.
    server->On("m_l", [](const auto&) { return Response::Silence(); });
    Ready();
    const size_t before = client.system.size();
    if (c.inFlight) {
        socket->Send("m_l||0|20");
        ASSERT_TRUE(WaitReal([&] { return server->received("m_l").size() == 1; }));
    }
    server->SendRaw(c.line + kNul);
    TakeLine();
    switch (c.expect) {
        case RouteCase::Reply:
            ASSERT_EQ(client.replies.size(), 1u);
            // A reply is handed over whole, with command word and check field; a push, below,
            // arrives without its marker.
            EXPECT_EQ(client.replies[0].line, c.line);
            EXPECT_EQ(client.system.size(), before);
            EXPECT_EQ(socket->STATE(), SOCKET_STATE::MSGREADY);
            break;
        case RouteCase::Push:
            EXPECT_TRUE(client.replies.empty());
            ASSERT_EQ(client.system.size(), before + 1);
            EXPECT_EQ(client.system.back().type, c.pushType);
            EXPECT_EQ(client.system.back().text, c.pushText);
            // A push is not an answer: a request in flight goes on waiting.
            EXPECT_EQ(socket->STATE(), c.inFlight ? SOCKET_STATE::MSGWAITING : SOCKET_STATE::MSGREADY);
            break;
        case RouteCase::Unrequested:
            // To the reply parser, which must not take a request off the queue; the state stays.
            EXPECT_TRUE(client.replies.empty());
            EXPECT_EQ(client.unrequested, std::vector<std::string>{c.line});
            EXPECT_EQ(client.system.size(), before);
            EXPECT_EQ(socket->STATE(), SOCKET_STATE::MSGREADY);
            break;
        case RouteCase::ReKey:
            EXPECT_TRUE(client.replies.empty());
            ASSERT_EQ(client.system.size(), before + 1);
            EXPECT_EQ(client.system.back().type, MSG_TYPE::SERVER_CONNECT);
            EXPECT_EQ(socket->ChunkKey(), 1234);
            // Ready even if a request was in flight, because m_l was sent directly and the
            // client's queue holds nothing to send again.
            EXPECT_EQ(socket->STATE(), SOCKET_STATE::MSGREADY);
            break;
    }
}

// Several lines appear both in flight and idle, since the state decides: "CHUNK|5" is too short
// for a key, so it is a reply in the one and unrequested in the other. In flight, a line that is
// neither a push nor a valid handshake is the reply, even if its command word differs, as with
// "ge|1|x" after m_l.
INSTANTIATE_TEST_SUITE_P(
    Lines, RouteTest,
    ::testing::Values(
        RouteCase{"ReplyHoldingAChatMarker", true, "m_l|1|from|CHAT|text", RouteCase::Reply, MSG_TYPE::NONE, ""},
        RouteCase{"ErrorReply", true, "ERR|4", RouteCase::Reply, MSG_TYPE::NONE, ""},
        RouteCase{"MessageReply", true, "MSG|13", RouteCase::Reply, MSG_TYPE::NONE, ""},
        RouteCase{"ReplyOfAnotherWord", true, "ge|1|x", RouteCase::Reply, MSG_TYPE::NONE, ""},
        RouteCase{"PushWhileInFlight", true, "CHAT|nick|hello", RouteCase::Push, MSG_TYPE::CHAT_MSG, "nick|hello"},
        // A push is a line that begins with its marker; markers later in a line are its text.
        RouteCase{"MarkersInsideAReply", true, "xx|ALERT|a|ALERT|b", RouteCase::Reply, MSG_TYPE::NONE, ""},
        RouteCase{"ChatTextHoldingAnAlert", false, "CHAT|x|ALERT|y", RouteCase::Push, MSG_TYPE::CHAT_MSG, "x|ALERT|y"},
        RouteCase{"ChatTextHoldingAChat", false, "CHAT|kim|CHAT|lee|hi", RouteCase::Push, MSG_TYPE::CHAT_MSG, "kim|CHAT|lee|hi"},
        RouteCase{"AlertTextHoldingAChat", false, "ALERT|see CHAT|x", RouteCase::Push, MSG_TYPE::SERVER_ALERT, "see CHAT|x"},
        RouteCase{"MarkerInAnIdleLine", false, "m_l|1|a CHAT|b", RouteCase::Unrequested, MSG_TYPE::NONE, ""},
        RouteCase{"PvpPush", false, "PVP_M|move|3", RouteCase::Push, MSG_TYPE::PVP_MSG, "move|3"},
        RouteCase{"StrayLineWhileIdle", false, "m_l|1|late", RouteCase::Unrequested, MSG_TYPE::NONE, ""},
        RouteCase{"ErrorWhileIdle", false, "ERR|11", RouteCase::Unrequested, MSG_TYPE::NONE, ""},
        RouteCase{"ShortHandshakeWhileIdle", false, "CHUNK|5", RouteCase::Unrequested, MSG_TYPE::NONE, ""},
        RouteCase{"ShortHandshakeInFlight", true, "CHUNK|5", RouteCase::Reply, MSG_TYPE::NONE, ""},
        RouteCase{"ReKeyWhileIdle", false, "CHUNK|1234", RouteCase::ReKey, MSG_TYPE::NONE, ""},
        RouteCase{"ReKeyInFlight", true, "CHUNK|1234", RouteCase::ReKey, MSG_TYPE::NONE, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetSocketTest, AReKeyedConnectionSendsTheRequestInFlightAgainUnderTheNewKey) {
    Start();
    server->On("ask", [](const auto&) { return Response::Silence(); });
    Ready();
    // Put in the client's queue rather than sent directly, because the transport finds the line to
    // repeat through HeadRequest.
    client.queue = {"ask||1"};
    Frame();
    ASSERT_TRUE(WaitReal([&] { return server->received("ask").size() == 1; }));
    server->SendRaw("CHUNK|4711" + kNul);
    TakeLine();  // taken, and the head goes out again in the same frame
    ASSERT_TRUE(WaitReal([&] { return server->received("ask").size() == 2; }));
    // Same text "1", new key: the check value is computed afresh rather than the old line being
    // repeated.
    EXPECT_EQ(server->received("ask")[1].line, "ask|" + std::to_string(net::Chunk8("1", 7919, 4711)) + "|1");
    EXPECT_EQ(socket->STATE(), SOCKET_STATE::MSGWAITING);
    EXPECT_EQ(client.of(MSG_TYPE::SERVER_CONNECT).size(), 2u);
}

TEST_F(NetSocketTest, LinesBeforeTheHandshakeGoToTheReplyParserAndNeverOpenTheConnection) {
    LoopbackServer::Options options;
    options.sendHandshake = false;
    Start(options);
    socket->Connect();
    ASSERT_TRUE(WaitReal([&] { return server->accepted() == 1; }));
    // None of the three can open the connection; "CHUNK|7" has the right marker but only one
    // digit.
    server->SendRaw("MSG|5" + kNul + "x|1|y" + kNul + "CHUNK|7" + kNul);
    ASSERT_TRUE(WaitReal([&] { return socket->PendingLines() == 3; }));
    // One frame for each line, far too short a time to reach the handshake deadline.
    Frames(3);
    EXPECT_EQ(client.unrequested, (std::vector<std::string>{"MSG|5", "x|1|y", "CHUNK|7"}));
    EXPECT_TRUE(client.replies.empty());
    EXPECT_EQ(socket->STATE(), SOCKET_STATE::CONNECTING);
}

TEST_F(NetSocketTest, OneRequestInFlightAndOnlyTheEndOfFrameStateIsReported) {
    Start();
    server->On("ask", [](const auto& r) { return Response::Reply(r.rest); });
    Ready();
    client.queue = {"ask||1", "ask||2"};
    Frame();  // the first goes out
    EXPECT_EQ(socket->STATE(), SOCKET_STATE::MSGWAITING);
    // Waits without a frame, so reply 1 is in but not yet taken; this is when a second request
    // sent too early would show.
    ASSERT_TRUE(WaitReal([&] { return socket->PendingLines() == 1; }));
    EXPECT_EQ(server->received("ask").size(), 1u);  // the second waits for the first's reply
    Frame();  // reply 1 taken, the second goes out in the same frame
    ASSERT_EQ(client.replies.size(), 1u);
    ASSERT_TRUE(WaitReal([&] { return server->received("ask").size() == 2; }));
    TakeLine();
    ASSERT_EQ(client.replies.size(), 2u);
    EXPECT_TRUE(client.queue.empty());
    // CONNECTING lasted only between two frames, and MSGREADY between the two requests only
    // inside one: neither is reported.
    EXPECT_EQ(client.states,
              (std::vector<SOCKET_STATE>{SOCKET_STATE::MSGREADY, SOCKET_STATE::MSGWAITING, SOCKET_STATE::MSGREADY}));
}

// ------------------------------------------------------------------ connections

struct StaleCase {
    const char* name;
    std::string bytes;  // sent just before the server drops the connection
};

// What is left of the old connection can sit in two places: half a line in the framer, or a whole
// line in the queue. Both must be emptied when a new connection starts.
TEST_F(NetSocketTest, NothingOfAnOldConnectionReachesTheNewOne) {
    for (const StaleCase& c : {StaleCase{"UnfinishedLine", "ALERT|old-without-end"},
                               StaleCase{"UndeliveredLine", "ALERT|old" + kNul}}) {
        SCOPED_TRACE(c.name);
        Start();
        Ready();
        server->SendRaw(c.bytes);
        server->CloseConnections();
        // No frame is stepped between the drop and the new Connect, since a frame would deliver
        // the queued line in the ordinary way.
        ASSERT_TRUE(WaitReal([&] { return !socket->Is_Connect(); }));
        socket->Connect();  // at once, as a request made while disconnected does
        ASSERT_EQ(socket->STATE(), SOCKET_STATE::CONNECTING);
        // The first line taken has to be the new handshake; an old one in front of it would leave
        // the state at CONNECTING.
        TakeLine();
        EXPECT_EQ(socket->STATE(), SOCKET_STATE::MSGREADY);
        Frames(3);
        EXPECT_TRUE(client.of(MSG_TYPE::SERVER_ALERT).empty());
        EXPECT_EQ(client.of(MSG_TYPE::SERVER_CONNECT).size(), 2u);
        // Called by hand so that each round gets a new engine and server. The client is replaced
        // only after this, because the socket keeps a pointer to it.
        TearDown();
        client = RecordingClient();
    }
}

TEST_F(NetSocketTest, ALinePastOneMebibyteWithoutItsEndClosesTheConnection) {
    Start();
    Ready();
    // The 6 bytes of "ALERT|" are part of the line, so the whole is exactly kMaxLineBytes, the
    // longest allowed.
    const std::string longest = "ALERT|" + std::string(net::LineFramer::kMaxLineBytes - 6, 'x');
    server->SendRaw(longest + kNul);
    ASSERT_TRUE(WaitReal([&] { return socket->PendingLines() == 1; }, 20000));
    Frame();
    ASSERT_EQ(client.of(MSG_TYPE::SERVER_ALERT).size(), 1u);
    EXPECT_EQ(client.of(MSG_TYPE::SERVER_ALERT)[0].text.size(), longest.size() - 6);
    EXPECT_TRUE(socket->Is_Connect());

    engine::LogCapture log;
    // Two bytes past the bound and no NUL: the connection must close without waiting for the line
    // to end.
    server->SendRaw(longest + "yy");
    ASSERT_TRUE(WaitReal([&] { return !socket->Is_Connect(); }, 20000));
    EXPECT_EQ(socket->STATE(), SOCKET_STATE::DISCONNECT);
    EXPECT_TRUE(WaitReal([&] { return server->openConnections() == 0; }));
    EXPECT_EQ(socket->PendingLines(), 0u);
    // The log is read after this frame. Nothing of the oversized line is delivered, so the count
    // of alerts stays at 1.
    Frame();
    EXPECT_TRUE(log.Contains("1 MiB"));
    EXPECT_EQ(client.of(MSG_TYPE::SERVER_ALERT).size(), 1u);
}

TEST_F(NetSocketTest, ExitIsWrittenBeforeTheConnectionCloses) {
    Start();
    Ready();
    socket->Send("exit");
    // Follows the Send at once, so the line may still be unwritten; closing has to let it out
    // first.
    socket->CloseSocket();
    EXPECT_EQ(socket->STATE(), SOCKET_STATE::DISCONNECT);
    ASSERT_TRUE(WaitReal([&] { return server->openConnections() == 0; }));
    // "exit" has no separators and so gets no check value, and arrives exactly as given.
    EXPECT_EQ(ServerLines(), std::vector<std::string>{"exit"});
}

// ------------------------------------------------------------------ heartbeat

struct HeartbeatCase {
    const char* name;
    // The limit is in game time, which is seconds times timeScale: 49 s at half speed are 24.5 s
    // and bring no heartbeat, 51 s are 25.5 s and do, 13 s at double speed are 26 s. At 0 even 120
    // s count as nothing.
    float timeScale;
    double seconds;  // unscaled
    bool inFlight;   // a request is waiting for its reply all that time
    bool heartbeat;
};
void PrintTo(const HeartbeatCase& c, std::ostream* os) { *os << c.name; }


class HeartbeatTest : public NetSocketTest, public ::testing::WithParamInterface<HeartbeatCase> {};

TEST_P(HeartbeatTest, SentAfter25SecondsOfGameTimeWithoutASend) {
    const HeartbeatCase& c = GetParam();
    Start();
    server->On("hold", [](const auto&) { return Response::Silence(); });
    server->On("probe", [](const auto&) { return Response::Reply("ok"); });
    Ready();
    if (c.inFlight) socket->Send("hold||");
    // Changed only after Ready, so the connection itself is made at normal speed.
    engine::Time::SetTimeScale(c.timeScale);
    Run(c.seconds);
    engine::Time::SetTimeScale(1);
    if (c.inFlight) {
        // Ends the held request so that the probe can be sent. The transport takes it as the reply
        // whatever its check value.
        server->SendRaw("hold|0|x" + kNul);
        TakeLine();
    }
    EXPECT_EQ(socket->STATE(), SOCKET_STATE::MSGREADY);  // the heartbeat changes no state
    // Lines arrive in order, so a heartbeat sent before the probe is logged before it.
    socket->Send("probe||");
    ASSERT_TRUE(WaitReal([&] { return server->received("probe").size() == 1; }));
    std::vector<std::string> expected;
    if (c.inFlight) expected.push_back("hold");
    // "me" is the heartbeat's command word. The lists are compared whole, so a second heartbeat
    // would fail the test too.
    if (c.heartbeat) expected.push_back("me");
    expected.push_back("probe");
    std::vector<std::string> words;
    for (const auto& r : server->received()) words.push_back(r.command);
    EXPECT_EQ(words, expected);
}

INSTANTIATE_TEST_SUITE_P(Times, HeartbeatTest,
                         ::testing::Values(HeartbeatCase{"Before25s", 1, 24.5, false, false},
                                           HeartbeatCase{"After25s", 1, 25.5, false, true},
                                           HeartbeatCase{"HalfSpeedBefore", 0.5f, 49, false, false},
                                           HeartbeatCase{"HalfSpeedAfter", 0.5f, 51, false, true},
                                           HeartbeatCase{"DoubleSpeed", 2, 13, false, true},
                                           HeartbeatCase{"Paused", 0, 120, false, false},
                                           // In flight the frames keep real time: fast game time keeps this one short.
                                           HeartbeatCase{"RequestInFlight", 4, 7.5, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ reconnecting

struct ReconnectCase {
    const char* name;
    double frameTime;
    float timeScale;
    // At 60 frames a second, 5 s are 300 frames. With frames of 0.5 s only 0.1 s of each counts,
    // so it takes 50 frames, not 10.
    int framesApart;  // 5 s, a frame counting at most 0.1 s
};
void PrintTo(const ReconnectCase& c, std::ostream* os) { *os << c.name; }


class ReconnectTest : public NetSocketTest, public ::testing::WithParamInterface<ReconnectCase> {};

TEST_P(ReconnectTest, EveryFiveSecondsOfUnscaledTimeWhileDisconnected) {
    const ReconnectCase& c = GetParam();
    // Each failure asks for a minute offline; were that obeyed, the first one would suspend the
    // pump and no second attempt would follow.
    client.honourWindow = false;
    StartClient("127.0.0.1", RefusedPort(), c.frameTime);
    engine::Time::SetTimeScale(c.timeScale);
    // Room for the first attempt and four more, but not for a sixth: with 300 frames between them,
    // 1210 frames reach the fifth at about 1200, and the next would come at about 1500.
    Frames(4 * c.framesApart + 10);
    const auto failed = client.of(MSG_TYPE::SERVER_NOTFOUND);
    ASSERT_EQ(failed.size(), 5u);
    // The distance is measured in frames; a tolerance of one allows for rounding when the frame
    // times are added up.
    for (size_t i = 1; i < failed.size(); ++i) EXPECT_NEAR(double(failed[i].frame - failed[i - 1].frame), c.framesApart, 1.0);
    EXPECT_EQ(client.offlineCalls.size(), 5u);  // each failed attempt asks for a minute offline
    EXPECT_EQ(socket->STATE(), SOCKET_STATE::DISCONNECT);
}

INSTANTIATE_TEST_SUITE_P(Clocks, ReconnectTest,
                         ::testing::Values(ReconnectCase{"SixtyFps", 1.0 / 60.0, 1, 300},
                                           ReconnectCase{"TimeScaleZero", 1.0 / 60.0, 0, 300},
                                           ReconnectCase{"SlowFrames", 0.5, 1, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetSocketTest, TheForcedOfflineWindowSuspendsThePumpAndKeepsLinesQueued) {
    Start();
    Frames(2);  // the pump connects, so its next attempt is 5 s away
    // The second frame may already have taken the handshake, depending on how fast it came in.
    if (socket->STATE() == SOCKET_STATE::CONNECTING) TakeLine();
    ASSERT_EQ(socket->STATE(), SOCKET_STATE::MSGREADY);
    client.offline = true;
    server->Push("ALERT|", "while offline");
    // The I/O thread goes on receiving while offline; only the handing over by frames is
    // suspended.
    ASSERT_TRUE(WaitReal([&] { return socket->PendingLines() == 1; }));
    server->CloseConnections();
    ASSERT_TRUE(WaitReal([&] { return !socket->Is_Connect(); }));
    const size_t states = client.states.size();
    // Long enough for several reconnect attempts at 5 s each, yet the server still counts a single
    // connection.
    Run(30);
    EXPECT_TRUE(client.of(MSG_TYPE::SERVER_ALERT).empty());
    EXPECT_EQ(client.states.size(), states);  // not even the dropped connection is reported
    EXPECT_EQ(server->accepted(), 1);

    client.offline = false;
    Frame();
    // The line survived the loss of its connection because no new one has been started; starting
    // one is what empties the queue.
    ASSERT_EQ(client.of(MSG_TYPE::SERVER_ALERT).size(), 1u);
    EXPECT_EQ(client.of(MSG_TYPE::SERVER_ALERT)[0].text, "while offline");
    EXPECT_EQ(client.states.back(), SOCKET_STATE::DISCONNECT);
}

TEST_F(NetSocketTest, NothingIsTriedWithoutNetworkReachability) {
    Start();
    reachable = false;
    // Four reconnect intervals pass without an attempt, so neither a state nor a failure message
    // is reported.
    Run(20);
    EXPECT_EQ(socket->STATE(), SOCKET_STATE::DISCONNECT);
    EXPECT_TRUE(client.states.empty());
    EXPECT_TRUE(client.system.empty());
    reachable = true;
    Frames(2);
    EXPECT_NE(socket->STATE(), SOCKET_STATE::DISCONNECT);  // connected (the handshake may be in too)
}

struct FailedConnectCase {
    const char* name;
    // Refused fails at once, NoAnswer runs into the wait limit, and NoSuchHost fails before there
    // is an address to connect to.
    enum { Refused, NoAnswer, NoSuchHost } target;
    bool reachable;
    bool notFound;  // SERVER_NOTFOUND queued
    bool offline;   // a minute offline asked for
};
void PrintTo(const FailedConnectCase& c, std::ostream* os) { *os << c.name; }


class FailedConnectTest : public NetSocketTest, public ::testing::WithParamInterface<FailedConnectCase> {};

TEST_P(FailedConnectTest, ConnectAttemptsThatDoNotOpen) {
    const FailedConnectCase& c = GetParam();
    // Made here rather than inside the switch, so that it is still alive when Connect runs below.
    Blackhole blackhole;
    switch (c.target) {
        case FailedConnectCase::Refused: StartClient("127.0.0.1", RefusedPort()); break;
        // A wait of 200 ms instead of 7 s, because Connect blocks in real time until the limit is
        // reached.
        case FailedConnectCase::NoAnswer: StartClient("127.0.0.1", blackhole.port(), 1.0 / 60.0, 200); break;
        // The .invalid domain is reserved and never resolves, so the port does not matter.
        case FailedConnectCase::NoSuchHost: StartClient("no-such-host.invalid", 47310); break;
    }
    reachable = c.reachable;
    socket->Connect();
    EXPECT_EQ(socket->STATE(), SOCKET_STATE::DISCONNECT);
    EXPECT_EQ(client.offlineCalls.size(), c.offline ? 1u : 0u);
    // Both are put back because a client that is offline gets nothing handed over, and the queued
    // message would not show.
    reachable = true;
    client.offline = false;
    Frame();  // hands over the queued system message
    EXPECT_EQ(client.of(MSG_TYPE::SERVER_NOTFOUND).size(), c.notFound ? 1u : 0u);
}

// The message and the offline request are separate: a refusal without reachability gives only the
// message, and a failed name lookup gives neither.
INSTANTIATE_TEST_SUITE_P(
    Targets, FailedConnectTest,
    ::testing::Values(FailedConnectCase{"Refused", FailedConnectCase::Refused, true, true, true},
                      FailedConnectCase{"RefusedWhileUnreachable", FailedConnectCase::Refused, false, true, false},
                      FailedConnectCase{"NoAnswerWithinTheWait", FailedConnectCase::NoAnswer, true, true, true},
                      FailedConnectCase{"NameLookupFails", FailedConnectCase::NoSuchHost, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ diagnostics

TEST_F(NetSocketTest, LogsAndToastsNeverHoldCredentialsKeysOrCheckValues) {
    LoopbackServer::Options options;
    options.key = "65535";  // above the ephemeral ports, so no toast of the port holds it
    Start(options);
    server->On("login", [](const auto&) { return Response::Reply("1|someone"); });
    server->On("jo", [](const auto&) { return Response::Reply("someone"); });
    server->On("m_l", [](const auto&) { return Response::Reply("0"); });
    // Begins before Ready, so that whatever is logged about the handshake and its key is caught
    // too.
    engine::LogCapture log;
    Ready();
    const std::vector<std::string> lines{"jo||someone|s3cr3tpass|||||0|pc|", "login||someone|s3cr3tpass|ko|pc_web|q",
                                         "m_l||0|20"};
    for (const auto& line : lines) RoundTrip(line);
    ASSERT_EQ(client.replies.size(), lines.size());
    // Without this, a run that logs nothing would pass the checks for secrets below.
    EXPECT_TRUE(log.Contains("클라:m_l"));  // diagnostics are on
    std::vector<std::string> secrets{"s3cr3tpass", "65535", "login||", "jo||"};
    for (const auto& r : server->received()) {
        MSG_paser p(r.line, 0);
        p.NextToken();
        // The check value is looked for with its separators around it, since a bare number could
        // also occur by chance inside another one.
        secrets.push_back("|" + p.NextToken() + "|");
    }
    for (const auto& reply : client.replies) {
        MSG_paser p(reply.line, 0);
        p.NextToken();
        secrets.push_back("|" + p.NextToken() + "|");
    }
    for (const auto& secret : secrets) {
        EXPECT_EQ(log.Count(secret), 0) << "a log line holds a secret";
        for (const auto& toast : client.toasts) EXPECT_EQ(toast.find(secret), std::string::npos) << "a toast holds a secret";
    }
    // Shows that toasts were collected at all, so the search through them means something.
    EXPECT_NE(std::find(client.toasts.begin(), client.toasts.end(), "[NET] 127.0.0.1:" + std::to_string(server->port())),
              client.toasts.end());
}

// ------------------------------------------------------------------ the default server

// The reply without its check field, so that steps read the same under any key.
std::string WithoutCheck(const std::string& line) {
    MSG_paser p(line, 0);
    const std::string word = p.NextToken();
    // These two carry no check field: the second field is the code itself, and skipping it would
    // turn "ERR|11" into "ERR|".
    if (word == "ERR" || word == "MSG") return line;
    p.NextToken();
    return word + "|" + p.GetText();
}

TEST_F(NetSocketTest, TheDefaultServerKeepsAccountsValuesAndNotices) {
    Start();
    server->SetNotice(1, "점검 안내|오늘", "7");
    server->SetPublicValue("ver_and", "12");
    Ready();
    struct Step {
        std::string request, reply;
    };
    // The steps build on one another and cannot be reordered. The id from my_name is the one that
    // joins, gem is set to 120 and lowered by 20, and the 100 shows up again in the later ge_n and
    // in the second login.
    const Step steps[] = {
        {"ge_pu||my_name", "ge_pu|my_name|100001"},
        {"ge_pu||ver_and", "ge_pu|ver_and|12"},
        {"ge_pu||nothing", "ge_pu|nothing|"},
        {"se||gem|5", "ERR|11"},  // not logged in
        {"jo||100001|777|||||63800000000000|google|", "jo|100001"},
        {"jo||100001|777|||||63800000000000|google|", "MSG|15"},  // the id is taken
        {"login||404|777|ko|android_free|ver_and:12", "MSG|13"},
        {"login||100001|778|ko|android_free|ver_and:12", "MSG|18"},
        {"login||100001|777|ko|android_free|ver_and:12", "login|1|100001||||none|0|0|5:0:5:5:0:5|0|1|0"},
        {"se||gem|120|nick|하나|x|`a|b`", "se|ok"},
        {"se||odd", "MSG|12"},
        {"ge||gem|nick|x|missing", "ge|120|하나|`a|b`|"},
        {"ad||gem|-20", "ad|100"},
        {"ad||gem|lots", "MSG|12"},
        {"ge_n||하나|gem", "ge_n|100"},
        {"pv||notice1|0|ko", "pv|`점검 안내|오늘`|7"},
        {"pv||notice1|7|ko", "pv||7"},  // the client has this version
        {"login||100001|777|ko|android_free|ver_and:12|q", "login|1|100001|||하나|none|100|0|5:0:5:5:0:5|0|2|0"},
        {"logout||", "logout|ok"},
        {"ge||gem", "ERR|11"},
        {"nosuch||", "ERR|1"},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);  // the step number only: the lines hold passwords
        const size_t before = client.replies.size();
        // If the step before left the connection closed, a new handshake is needed before anything
        // can be sent.
        if (socket->STATE() == SOCKET_STATE::DISCONNECT) Ready();
        RoundTrip(steps[i].request);
        ASSERT_EQ(client.replies.size(), before + 1);
        EXPECT_EQ(WithoutCheck(client.replies.back().line), steps[i].reply);
        const bool error = steps[i].reply.rfind("ERR|", 0) == 0 || steps[i].reply.rfind("MSG|", 0) == 0;
        if (!error) {
            EXPECT_TRUE(client.replies.back().checkOk);  // error answers carry no check value
        }
    }
    const auto account = server->FindAccount("100001");
    ASSERT_TRUE(account);
    // 120 less 20. The account is read on the server after the logout, so its values outlive the
    // session.
    EXPECT_EQ(account->values.at("gem"), "100");
    EXPECT_EQ(account->storeType, "google");
}

// ------------------------------------------------------------------ build settings

class NetSocketSettingsTest : public app_test::AppTest {
protected:
    RecordingClient client;  // outlives the engine, which the base's TearDown ends
};

TEST_F(NetSocketSettingsTest, WithoutConfigureTheBuildSettingsSayWhereAndHow) {
    LoopbackServer::Options options;
    // Must be the same number as the ServerChunk field written below; otherwise neither side would
    // accept the other's check values.
    options.serverChunk = 4242;
    LoopbackServer server(options);
    server.On("echo", [](const auto& r) { return Response::Reply(r.rest); });
    std::string text = app_test::ShippedText("BuildSettings");
    // The hosts bring their own quotation marks, while port and chunk are put in as bare numbers.
    text = app_test::WithField(text, "ServerUrl_TEST", "\"127.0.0.1\"");
    text = app_test::WithField(text, "ServerUrl_LIVE", "\"192.0.2.1\"");  // a debug build never goes there
    text = app_test::WithField(text, "ServerPort", std::to_string(server.port()));
    text = app_test::WithField(text, "ServerChunk", "4242");
    // The changed settings have to be in place before G::Init, and the server has to exist before
    // them, as its port goes into the text.
    OwnSettings("BuildSettings", text);
    G::Init();

    NetSocket* socket = NetSocket::FindOrCreate();
    socket->SetClient(&client);
    client.socket = socket;
    socket->Connect();
    ASSERT_EQ(socket->STATE(), SOCKET_STATE::CONNECTING);
    ASSERT_TRUE(WaitReal([&] { return socket->PendingLines() >= 1; }));
    driver->Frame();
    ASSERT_EQ(socket->STATE(), SOCKET_STATE::MSGREADY);
    socket->Send("echo||x");
    ASSERT_TRUE(WaitReal([&] { return socket->PendingLines() >= 1; }));
    driver->Frame();
    ASSERT_EQ(server.received("echo").size(), 1u);
    // The request passes on the server and the reply passes on the client, so both host and port
    // and the chunk number were taken from the settings.
    EXPECT_TRUE(server.received("echo")[0].checkOk);
    ASSERT_EQ(client.replies.size(), 1u);
    EXPECT_TRUE(client.replies[0].checkOk);
}

}  // namespace
