/*
 * Keeps one TCP connection to the game server, sends one request at a time and hands the received
 * lines to the client object. An I/O thread runs the reads and writes while the main thread steps
 * Update once per frame; they share the line queue, the state and the current socket in Impl under
 * its mutex. A connection goes from DISCONNECT to CONNECTING, to MSGREADY once the CHUNK line has
 * brought the key, and then between MSGREADY and MSGWAITING with each request. Shut runs on the
 * I/O thread alone, so the main thread posts it there.
 */
#include "net/net_socket.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

#include <asio.hpp>

#include "app/application_object.hpp"
#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/device.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "net/chunk.hpp"
#include "net/msg_paser.hpp"

namespace net {

// Cuts the byte stream at NUL bytes and adds each finished line to out, keeping an unfinished tail
// in pending_ for the next call. If "ab" arrives and then "c", NUL, "d", the second call yields
// "abc" and keeps "d". Empty lines are dropped. False means a line grew past kMaxLineBytes: the
// carried bytes are gone, but lines finished earlier in the same call stay in out.
bool LineFramer::Append(std::span<const uint8_t> bytes, std::vector<std::string>& out) {
    const char* data = reinterpret_cast<const char*>(bytes.data());
    const char* const end = data + bytes.size();
    // One memchr pass; a line whole in this receive is made straight from the bytes, and the
    // carry buffer keeps its capacity from line to line.
    while (const void* nul = std::memchr(data, 0, size_t(end - data))) {
        const char* stop = static_cast<const char*>(nul);
        const size_t n = size_t(stop - data);
        if (pending_.size() + n > kMaxLineBytes) {
            pending_.clear();
            return false;
        }
        if (pending_.empty()) {
            if (n > 0) out.emplace_back(data, n);
        } else {
            pending_.append(data, n);
            out.push_back(pending_);
            pending_.clear();
        }
        data = stop + 1;
    }
    const size_t left = size_t(end - data);
    if (pending_.size() + left > kMaxLineBytes) {
        pending_.clear();
        return false;
    }
    pending_.append(data, left);
    return true;
}

// Returns valid UTF-8, with U+FFFD in place of malformed bytes. Pure ASCII needs one scan and a
// copy; otherwise the ASCII start is copied and the rest is checked sequence by sequence.
std::string DecodeUtf8(std::string_view in) {
    size_t i = 0;
    while (i < in.size() && static_cast<unsigned char>(in[i]) < 0x80) ++i;
    if (i == in.size()) return std::string(in);

    std::string out(in.substr(0, i));
    out.reserve(in.size() + 8);
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    while (i < in.size()) {
        const auto b0 = static_cast<unsigned char>(in[i]);
        if (b0 < 0x80) {
            out += char(b0);
            ++i;
            continue;
        }
        int need = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2;
            if (b0 == 0xE0) lo = 0xA0;       // no overlong forms
            if (b0 == 0xED) hi = 0x9F;       // no surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3;
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;       // nothing above U+10FFFF
        }
        // Stray continuation bytes, 0xC0, 0xC1 and values from 0xF5 up cannot begin a sequence, so
        // each gives a replacement of its own.
        if (need == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        size_t j = 1;
        bool ok = true;
        for (; j <= size_t(need); ++j) {
            if (i + j >= in.size()) {
                ok = false;
                break;
            }
            const auto b = static_cast<unsigned char>(in[i + j]);
            const unsigned char l = j == 1 ? lo : 0x80, h = j == 1 ? hi : 0xBF;
            if (b < l || b > h) {
                ok = false;
                break;
            }
        }
        if (ok) {
            out.append(in.substr(i, size_t(need) + 1));
            i += size_t(need) + 1;
        } else {
            // The valid start of a sequence is replaced as one character.
            out += kReplacement;
            // j counts the bytes that fitted, so the byte that broke the sequence is looked at
            // again: E2 82 41 gives one replacement and then the letter A.
            i += j;
        }
    }
    return out;
}

}  // namespace net

namespace {

// A decimal from 0 to 65535, digits only.
std::optional<uint16_t> ParseU16(std::string_view s) {
    // Five digits at most keep v below 100000, so it cannot overflow before the range check
    // refuses a value such as 65536.
    if (s.empty() || s.size() > 5) return std::nullopt;
    uint32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + uint32_t(c - '0');
    }
    if (v > 0xFFFF) return std::nullopt;
    return uint16_t(v);
}

// Lines that carry credentials; never written to a log.
bool IsCredentialWord(std::string_view word) {
    return word == "jo" || word == "login" || word == "login_s" || word == "login_p";
}

std::string FirstField(std::string_view line) { return std::string(line.substr(0, line.find('|'))); }

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The name lookup: the first IPv6 address wins, without one the last IPv4 address; the
// connect then tries every address of that family, the chosen one first.
std::vector<asio::ip::tcp::endpoint> GetIpAddress(asio::io_context& io, const std::string& url, int port,
                                                  asio::error_code& ec) {
    asio::ip::tcp::resolver resolver(io);
    const auto results = resolver.resolve(url, std::to_string(port), ec);
    if (ec) return {};
    std::optional<asio::ip::tcp::endpoint> chosen;
    for (const auto& r : results) {
        // Overwritten on each pass until an IPv6 address stops the loop, which leaves the last
        // IPv4 address when there is no IPv6 one.
        chosen = r.endpoint();
        if (chosen->address().is_v6()) break;
    }
    if (!chosen) return {};
    std::vector<asio::ip::tcp::endpoint> endpoints{*chosen};
    for (const auto& r : results)
        if (r.endpoint().protocol() == chosen->protocol() && r.endpoint() != *chosen) endpoints.push_back(r.endpoint());
    return endpoints;
}

// Stands in while no client is set, so client() can return a reference and its callers need no
// null check.
NetSocketClient& NoClient() {
    static NetSocketClient none;
    return none;
}

}  // namespace

// One TCP connection with its I/O state. Posted work and handlers hold it by shared_ptr, so it
// outlives its removal from Impl::sock until the last operation on it has ended.
struct NetSocket::Connection {
    explicit Connection(asio::io_context& io) : socket(io) {}

    asio::ip::tcp::socket socket;
    // I/O thread only from here on.
    std::array<uint8_t, 128> m_byBuff{};
    net::LineFramer m_MergeBuff;
    // The front line is the one being written and must stay in place until its write completes,
    // because asio reads straight from it. A deque allows that: push_back leaves references to its
    // elements valid.
    std::deque<std::string> writes;
    bool closeWhenWritten = false;
    bool shut = false;
};

struct NetSocket::Impl {
    asio::io_context io;
    // Keeps io.run() from returning while nothing is pending; the destructor resets it so that the
    // thread can finish.
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};

    // Shared with the I/O thread, guarded by mutex.
    mutable std::mutex mutex;
    // Told when a line arrives or the connection ends (a frame may be waiting for either).
    std::condition_variable arrived;
    std::deque<std::string> m_MSG;
    SOCKET_STATE state = SOCKET_STATE::DISCONNECT;
    std::shared_ptr<Connection> sock;
    bool overflowed = false;
    std::string sendError;  // a failed write, reported by the next frame

    std::thread thread;

    Impl() {
        thread = std::thread([this] { io.run(); });
    }
    // The handlers capture this, so the thread is joined before the members go. Shut is posted
    // first: without it the pending read would keep run() from returning, and the join would wait
    // on the server.
    ~Impl() {
        std::shared_ptr<Connection> c;
        {
            std::lock_guard lock(mutex);
            c = std::move(sock);
            state = SOCKET_STATE::DISCONNECT;
        }
        if (c) asio::post(io, [this, c] { Shut(*c); });
        work.reset();
        thread.join();
    }

    SOCKET_STATE State() const {
        std::lock_guard lock(mutex);
        return state;
    }

    // --- I/O thread ---

    void Shut(Connection& c) {
        // One connection can get here by several paths, for example from CloseAfterWrites and then
        // from End when the cancelled read completes; only the first call acts.
        if (c.shut) return;
        c.shut = true;
        asio::error_code ec;
        c.socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        c.socket.close(ec);
    }

    // The end of the stream or a failed read or write: CloseSocket on the I/O side.
    void End(const std::shared_ptr<Connection>& c) {
        {
            std::lock_guard lock(mutex);
            // A late failure on a replaced connection must not take down its successor, so the
            // state changes only for the current one.
            if (sock == c) {
                sock.reset();
                state = SOCKET_STATE::DISCONNECT;
            }
        }
        arrived.notify_all();
        Shut(*c);
    }

    void SetupRecieveCallback(const std::shared_ptr<Connection>& c) {
        if (c->shut) return;
        c->socket.async_read_some(asio::buffer(c->m_byBuff),
                                  [this, c](const asio::error_code& ec, size_t n) { GetRecievedData(c, ec, n); });
    }

    // Takes one finished read, queues the lines it completed and starts the next read, so a
    // connection has at most one read pending.
    void GetRecievedData(const std::shared_ptr<Connection>& c, const asio::error_code& ec, size_t n) {
        if (ec || n == 0) {
            End(c);
            return;
        }
        std::vector<std::string> lines;
        const bool bounded = c->m_MergeBuff.Append(std::span<const uint8_t>(c->m_byBuff.data(), n), lines);
        {
            std::lock_guard lock(mutex);
            if (sock != c) return;  // an old connection: its bytes never reach the new one
            // Lines completed before one that ran too long are still queued, even though the
            // connection is then closed.
            for (auto& line : lines) Parseing(std::move(line));
            if (!bounded) {
                overflowed = true;
                sock.reset();
                state = SOCKET_STATE::DISCONNECT;
            }
        }
        arrived.notify_all();
        if (!bounded) {
            Shut(*c);
            return;
        }
        SetupRecieveCallback(c);
    }

    // Under the lock.
    void Parseing(std::string raw) {
        std::string line = net::DecodeUtf8(raw);
        // Dropped before the queue, so these lines never reach Route and cannot be taken for the
        // reply of a request in flight.
        if (line.empty() || line == "!" || line == "bye") return;
        m_MSG.push_back(std::move(line));
    }

    void Write(const std::shared_ptr<Connection>& c, std::string bytes) {
        if (c->shut) return;
        c->writes.push_back(std::move(bytes));
        // With more than one entry a write is already running, and its handler goes on to this
        // line. Starting a second async_write on the socket meanwhile could mix the bytes of two
        // lines.
        if (c->writes.size() == 1) WriteNext(c);
    }

    void WriteNext(const std::shared_ptr<Connection>& c) {
        asio::async_write(c->socket, asio::buffer(c->writes.front()), [this, c](const asio::error_code& ec, size_t) {
            if (ec) {
                c->writes.clear();
                {
                    std::lock_guard lock(mutex);
                    if (sock == c) sendError = ec.message();
                }
                End(c);
                return;
            }
            c->writes.pop_front();
            if (!c->writes.empty())
                WriteNext(c);
            else if (c->closeWhenWritten)
                Shut(*c);
        });
    }

    // Closes once the lines already handed over are written ("exit" before a quit).
    void CloseAfterWrites(const std::shared_ptr<Connection>& c) {
        // Runs behind the writes that Send posted earlier, so on this single thread their lines
        // are already in the queue when the flag is set.
        asio::post(io, [this, c] {
            c->closeWhenWritten = true;
            if (c->writes.empty()) Shut(*c);
        });
    }
};

NetSocket::NetSocket() : impl_(std::make_unique<Impl>()) {}

NetSocket::~NetSocket() = default;

NetSocket* NetSocket::FindOrCreate() {
    if (auto* object = engine::SceneObject::Find(kObjectName))
        if (auto* socket = object->GetComponent<NetSocket>()) return socket;
    return engine::SceneObject::Create(kObjectName)->AddComponent<NetSocket>();
}

void NetSocket::SetClient(NetSocketClient* client) { client_ = client; }

void NetSocket::Configure(NetSocketConfig config) { config_ = std::move(config); }

NetSocketClient& NetSocket::client() const { return client_ ? *client_ : NoClient(); }

// A configuration given to Configure is taken whole; otherwise the values come from the build
// settings. Connect asks anew for each attempt, so a change takes effect on the next one.
NetSocketConfig NetSocket::settings() const {
    if (config_) return *config_;
    const ::BuildSettings& b = G::BuildSettings();
    NetSocketConfig c;
    c.host = BuildSettings::Build() == BuildType::Test ? b.ServerUrl_TEST : b.ServerUrl_LIVE;
    c.port = b.ServerPort;
    c.serverChunk = uint32_t(b.ServerChunk);
    return c;
}

bool NetSocket::reachable() const {
    if (config_ && config_->reachable) return config_->reachable();
    return G::App().LastNetworkReachability() != engine::NetworkReachability::NotReachable;
}

// Connect and Update call this while holding the mutex, which is not recursive, so nothing called
// from here, VIEW() included, may take it.
void NetSocket::Diagnostic(const std::string& text) const {
    if (client().VIEW()) engine::Log::Info(text);
}

void NetSocket::Toast(const std::string& text) const {
    if (engine::Device::isDebugBuild()) client().ShowToast(text);
}

SOCKET_STATE NetSocket::STATE() const { return impl_->State(); }

// True as soon as the TCP connection stands, which is before the handshake: the state is then
// still CONNECTING.
bool NetSocket::Is_Connect() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->sock != nullptr;
}

size_t NetSocket::PendingLines() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->m_MSG.size();
}

void NetSocket::Awake() { engine::SceneObject::DontDestroyOnLoad(&object()); }

void NetSocket::OnApplicationQuit() { CloseSocket(); }

// Opens a new connection, blocking the main thread for the name lookup and then for up to
// connectWaitMs. On success the socket is installed but the state stays CONNECTING until Route
// accepts the handshake line. On failure the state returns to DISCONNECT, from which Update tries
// again. A call in any state but DISCONNECT does nothing.
void NetSocket::Connect() {
    std::shared_ptr<Connection> old;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->state != SOCKET_STATE::DISCONNECT) {
            Diagnostic("Socket 이 이미 연결되었거나 연결되는 중입니다. 연결요청을 무시합니다.");
            return;
        }
        impl_->state = SOCKET_STATE::CONNECTING;
        old = std::move(impl_->sock);
        // Nothing of an earlier connection reaches this one.
        impl_->m_MSG.clear();
    }
    ++attempt_;
    inFlight_.reset();
    // While the key is 0, Send puts no check value on its lines.
    chunkKey_ = 0;
    if (timeoutTask_) StopTask(timeoutTask_);
    // The wait starts before the lookup, so it covers the whole attempt and not just the
    // handshake. The task of an earlier attempt is stopped first.
    timeoutTask_ = StartTask(ConnectTimeOut(attempt_));
    if (old) asio::post(impl_->io, [impl = impl_.get(), old] { impl->Shut(*old); });

    auto giveUp = [this] {
        std::lock_guard lock(impl_->mutex);
        if (impl_->state == SOCKET_STATE::CONNECTING) impl_->state = SOCKET_STATE::DISCONNECT;
    };
    try {
        const NetSocketConfig cfg = settings();
        m_URL = cfg.host;
        Toast("[NET] " + m_URL + ":" + std::to_string(cfg.port));

        asio::error_code ec;
        const std::vector<asio::ip::tcp::endpoint> endpoints = GetIpAddress(impl_->io, m_URL, cfg.port, ec);
        if (endpoints.empty()) {
            giveUp();
            Diagnostic("[소켓] Connect 에러:" + (ec ? ec.message() : std::string("no address")));
            return;
        }

        auto conn = std::make_shared<Connection>(impl_->io);
        // Shared with the handler because a connect that outlasts the wait below still sets the
        // promise later, when Shut cancels it and nobody reads the result.
        auto opened = std::make_shared<std::promise<asio::error_code>>();
        auto result = opened->get_future();
        asio::post(impl_->io, [conn, endpoints, opened] {
            // The handler keeps the connection alive until the operation has ended.
            asio::async_connect(conn->socket, endpoints,
                                [conn, opened](const asio::error_code& e, const asio::ip::tcp::endpoint&) { opened->set_value(e); });
        });
        // An empty error code means success, hence the negation; running out of time counts as a
        // failure like an error does.
        bool connected = result.wait_for(std::chrono::milliseconds(cfg.connectWaitMs)) == std::future_status::ready &&
                         !result.get();
        if (connected) {
            std::lock_guard lock(impl_->mutex);
            // The socket has to be installed before the first read is posted, since
            // GetRecievedData discards the bytes of a connection that is not the current one.
            if (impl_->state == SOCKET_STATE::CONNECTING)
                impl_->sock = conn;
            else
                connected = false;
        }
        if (connected) {
            Toast("[NET] Socket 연결 성공~!!");
            asio::post(impl_->io, [impl = impl_.get(), conn] { impl->SetupRecieveCallback(conn); });
            return;
        }
        if (reachable()) client().SetDisConnect(1);
        Toast("[NET] Socket 타임아웃...");
        giveUp();
        asio::post(impl_->io, [impl = impl_.get(), conn] { impl->Shut(*conn); });
        // Update's queue loop delivers this after Connect has returned, so the SERVER_NOTFOUND
        // handler does not run in the middle of a Send that asked for the connection.
        m_List_MSG_queue.push_back({MSG_TYPE::SERVER_NOTFOUND, ""});
    } catch (const std::exception& e) {
        giveUp();
        Diagnostic(std::string("[소켓] Connect 에러:") + e.what());
    }
}

// Bounds the wait for the handshake line: if the state is still CONNECTING after
// kHandshakeSeconds, the connection is closed and the client is told.
engine::Task NetSocket::ConnectTimeOut(uint64_t attempt) {
    co_await engine::WaitSeconds(kHandshakeSeconds);
    // Only the attempt that started this wait may be closed by it.
    if (attempt != attempt_ || STATE() != SOCKET_STATE::CONNECTING) co_return;
    Toast("[Net_st] ConnectTimeOut");
    CloseSocket();
    client().SetDisConnect(1);
}

// Detaches the socket at once, so bytes still arriving on it are ignored, and leaves the closing
// to the I/O thread once pending writes are done. Lines already in m_MSG stay there until they are
// read or the next Connect clears them.
void NetSocket::CloseSocket() {
    std::shared_ptr<Connection> c;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->state == SOCKET_STATE::DISCONNECT) return;
        c = std::move(impl_->sock);
        impl_->state = SOCKET_STATE::DISCONNECT;
    }
    if (c) impl_->CloseAfterWrites(c);
    Diagnostic("Socket 종료 완료");
}

// Sends one line when the connection is ready. Otherwise it asks for a connection and does not
// keep the line; Update takes the head request from the client again on a later ready frame. The
// result is the command word if a check value was put in, and empty in the other cases, even when
// the line was sent.
std::string NetSocket::Send(const std::string& sendMsg) {
    std::shared_ptr<Connection> c;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->state == SOCKET_STATE::MSGREADY) c = impl_->sock;
    }
    if (!c) {
        Connect();
        return "";
    }

    std::string line = sendMsg;
    if (line.find('\0') != std::string::npos) {
        // A NUL would end the line on the wire and make the rest a line of its own.
        std::erase(line, '\0');
        engine::Log::Warning("NetSocket.Send : NUL characters removed from a request line");
    }
    const std::string word = FirstField(line);
    std::string result;
    if (chunkKey_ != 0) {
        // The second field is replaced by the check value of all that follows it: "cmd|0|a|b" goes
        // out as "cmd|N|a|b", with N computed over "a|b". A line with fewer than two separators,
        // such as "me", is sent unchanged.
        const size_t first = line.find('|');
        const size_t second = first == std::string::npos ? first : line.find('|', first + 1);
        if (first != std::string::npos && first > 0 && second != std::string::npos) {
            const std::string rest = line.substr(second + 1);
            line = word + "|" + std::to_string(Chunk8(rest)) + "|" + rest;
            result = word;
        }
    }
    line.push_back('\0');
    asio::post(impl_->io, [impl = impl_.get(), c, bytes = std::move(line)]() mutable { impl->Write(c, std::move(bytes)); });

    // The heartbeat leaves the state and inFlight_ alone. Recorded as a request, it would hold
    // back the queue and the next line would count as its reply.
    if (sendMsg != "me") {
        {
            std::lock_guard lock(impl_->mutex);
            if (impl_->state == SOCKET_STATE::MSGREADY) impl_->state = SOCKET_STATE::MSGWAITING;
        }
        inFlight_ = word;
        // Only the command word: whole lines carry check values and stored values.
        if (!IsCredentialWord(word)) Diagnostic("클라:" + word);
    }
    // Any line sent restarts the heartbeat interval, so "me" goes out only after a quiet stretch.
    m_dtStack_heart = 0;
    return result;
}

// Sends the heartbeat when it is due, then routes at most one line and returns whether there was
// one. The lock is released before Route, because the client calls made there may lead back into
// Send or CloseSocket, which take the same mutex.
bool NetSocket::Receive() {
    if (STATE() == SOCKET_STATE::MSGREADY) {
        m_dtStack_heart += engine::Time::deltaTime();
        if (m_dtStack_heart > kHeartbeatSeconds) {
            Send("me");
            m_dtStack_heart = 0;
        }
    }
    std::string line;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->m_MSG.empty()) return false;
        line = std::move(impl_->m_MSG.front());
        impl_->m_MSG.pop_front();
    }
    Route(line);
    return true;
}

// Tells apart the handshake, the reply of the request in flight, pushes and unrequested lines, in
// that order. With a request in flight, a line that matches no other kind also counts as its
// reply, whatever its first field is.
void NetSocket::Route(const std::string& line) {
    const SOCKET_STATE state = STATE();
    Diagnostic("서버:" + FirstField(line));

    if (StartsWith(line, "CHUNK|") && line.size() > 7) {
        const auto key = ParseU16(std::string_view(line).substr(6));
        // A line can still be queued when its connection has ended; taking its key then would
        // announce a connection that is gone.
        if (!key || state == SOCKET_STATE::DISCONNECT) {
            Diagnostic("NetSocket.Receive : handshake line refused");
            return;
        }
        // A key on a ready connection is a re-key: later check values use it, and the dispatcher
        // sends the re-login first again. The request in flight goes out again after it.
        chunkKey_ = *key;
        inFlight_.reset();
        {
            std::lock_guard lock(impl_->mutex);
            if (impl_->state != SOCKET_STATE::DISCONNECT) impl_->state = SOCKET_STATE::MSGREADY;
        }
        client().SYSTEM_MESSAGE(MSG_TYPE::SERVER_CONNECT, "");
        return;
    }

    const bool inFlight = inFlight_.has_value();
    // The reply of the request in flight, even when its payload holds a push marker.
    bool reply = inFlight && (StartsWith(line, *inFlight_ + "|") || StartsWith(line, "ERR|") || StartsWith(line, "MSG|"));
    if (!reply) {
        static constexpr std::pair<const char*, MSG_TYPE> kMarkers[] = {
            {"ALERT|", MSG_TYPE::SERVER_ALERT}, {"CHAT|", MSG_TYPE::CHAT_MSG}, {"PVP_M|", MSG_TYPE::PVP_MSG}};
        // A push begins with its marker; a marker further on is text (a chat line may hold
        // "ALERT|" or "CHAT|x|" and is still that chat line, from that speaker).
        for (const auto& [marker, type] : kMarkers) {
            if (!StartsWith(line, marker)) continue;
            // Only the leading marker is cut off: "CHAT|ALERT|hi" is delivered as CHAT_MSG with
            // the text "ALERT|hi".
            client().SYSTEM_MESSAGE(type, line.substr(std::strlen(marker)));
            return;
        }
        reply = inFlight;
    }
    if (!reply) {
        // It answers nothing: the dispatcher reads it without taking a request off the queue,
        // and the state stays (a stray line before the handshake never makes the connection ready).
        client().Receive_Unrequested(line);
        return;
    }
    // The request is cleared and the state made ready before the client reads the line, so a Send
    // from inside Receive_Parse can go out at once. If the connection was lost while the line was
    // queued, the state stays DISCONNECT.
    inFlight_.reset();
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->state == SOCKET_STATE::MSGWAITING) impl_->state = SOCKET_STATE::MSGREADY;
    }
    client().Receive_Parse(line);
}

uint16_t NetSocket::Chunk8(std::string_view text) const {
    const uint32_t serverChunk = config_ ? config_->serverChunk : uint32_t(G::BuildSettings().ServerChunk);
    return net::Chunk8(text, serverChunk, chunkKey_);
}

// Reads the check field and compares it with the value computed over the rest of the line, which
// stays unread. In "cmd|N|a|b" with cmd already read, N is checked against "a|b" and the cursor
// then stands at a. A field that is not a number from 0 to 65535 fails.
bool NetSocket::IsTrueChunk(MSG_paser& _parser) const {
    const auto value = ParseU16(_parser.NextToken());
    const bool ok = value && *value == Chunk8(_parser.GetText());
    if (!ok) Diagnostic("메세지 오류[청크]");
    return ok;
}

// Sleeps for what is left of the frame while a request is unanswered, waking early for a line or a
// disconnect, so that Receive can take the reply in this same frame. With a frameTime of 0.02 and
// the last pump 5 ms ago, it waits at most 15 ms. The first call only records the time.
void NetSocket::WaitForAnswer() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point previous = lastPump_;
    lastPump_ = Clock::now();
    // A real clock keeps the server's time already; without an engine nothing runs frames.
    const double frame = engine::Engine::Exists() ? engine::Engine::I().options().frameTime : 0;
    if (frame <= 0 || previous == Clock::time_point{}) return;
    const auto deadline = previous + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frame));
    {
        std::unique_lock lock(impl_->mutex);
        if (impl_->state != SOCKET_STATE::MSGWAITING) return;
        impl_->arrived.wait_until(lock, deadline,
                                  [&] { return !impl_->m_MSG.empty() || impl_->state != SOCKET_STATE::MSGWAITING; });
    }
    lastPump_ = Clock::now();
}

// One frame of the connection. The order of the later steps lets a single frame take a reply and
// send the next request: wait, deliver queued messages, route one line, then send the head. While
// the client is forced offline only the reports at the top run, and received lines stay queued.
void NetSocket::Update() {
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->overflowed) {
            impl_->overflowed = false;
            engine::Log::Warning("NetSocket : a line past 1 MiB without its end closed the connection");
        }
        if (!impl_->sendError.empty()) {
            Diagnostic("[소켓] SendMsg 에러:" + impl_->sendError);
            impl_->sendError.clear();
        }
    }
    if (client().IsForcedOffline()) return;
    if (!Is_Connect()) {
        std::lock_guard lock(impl_->mutex);
        // Connect acts only from DISCONNECT, so any other state left without a socket would block
        // every new attempt.
        impl_->state = SOCKET_STATE::DISCONNECT;
    }
    if (!reachable()) return;
    if (STATE() == SOCKET_STATE::DISCONNECT && m_dtStack_connect < 0) {
        Connect();
        m_dtStack_connect = kReconnectSeconds;
    }
    // The countdown also runs while connected, so after a connection that outlasted it a drop is
    // answered without delay. The cap keeps one long frame, such as one blocked in Connect, from
    // counting in full.
    m_dtStack_connect -= std::min(engine::Time::unscaledDeltaTime(), kMaxReconnectStep);
    WaitForAnswer();

    while (!m_List_MSG_queue.empty()) {
        MSG_QUEUE_OBJ m = std::move(m_List_MSG_queue.front());
        // Taken off before the call, so a message queued by the handler itself is delivered by
        // this same loop.
        m_List_MSG_queue.pop_front();
        client().SYSTEM_MESSAGE(m.m_type, m.m_msg);
    }
    Receive();
    // Send leaves the state at MSGWAITING, which keeps the same head from going out again on the
    // next frame.
    if (STATE() == SOCKET_STATE::MSGREADY)
        if (auto head = client().HeadRequest()) Send(*head);

    // Compared once per frame, so a state that changes and comes back within one frame is not
    // reported to the client.
    const SOCKET_STATE now = STATE();
    if (now != m_backupSS) {
        m_backupSS = now;
        client().SOCKET_MESSAGE(now);
    }
}
