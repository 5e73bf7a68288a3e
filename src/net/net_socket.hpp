#pragma once
// NetSocket: the one TCP connection to the game server. It connects and reconnects, takes the
// connection key from the server's "CHUNK|" line, frames NUL-ended UTF-8 lines, puts the check
// value on requests, sends the heartbeat and hands lines to the dispatcher on the main thread.
// It lives on the scene object "Net Socket", kept across scene loads, whose per-frame step is
// the pump of the whole client and which also hosts the client's resumable tasks.
//
// One I/O thread runs the receive completions (and the writes); the received-line list, the
// transport state and the connection handle are guarded by one lock, and the I/O thread calls
// nothing outside this file. On a virtual clock the pump may block the main thread for up to one
// frame time while the server owes an answer (WaitForAnswer).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.hpp"
#include "net/msg_type.hpp"

class MSG_paser;

enum class SOCKET_STATE : int { DISCONNECT = 0, CONNECTING = 1, MSGREADY = 2, MSGWAITING = 3 };

// What the transport needs of the dispatcher (Net_ST implements it). Every call comes on the
// main thread, from the pump. The defaults do nothing, so the transport runs alone.
class NetSocketClient {
public:
    virtual ~NetSocketClient() = default;

    // The forced-offline window: while it lasts the pump does nothing at all.
    virtual bool IsForcedOffline() { return false; }
    // Starts the window: minutes from now, -1 for the rest of the process.
    virtual void SetDisConnect(float minutes) {}
    // The head of the request queue as queued (check field empty); sent when no request is in
    // flight. It stays at the head until its reply is handed over by Receive_Parse.
    virtual std::optional<std::string> HeadRequest() { return std::nullopt; }
    // The reply to the request in flight.
    virtual void Receive_Parse(const std::string& line) {}
    // A line that is neither a push nor the reply to a request in flight (before the handshake,
    // or with nothing in flight). It must never take an unsent request off the queue.
    virtual void Receive_Unrequested(const std::string& line) {}
    // The handshake (SERVER_CONNECT, ""), pushes (SERVER_ALERT, CHAT_MSG, PVP_MSG with the text
    // after the marker) and system messages (SERVER_NOTFOUND, "").
    virtual void SYSTEM_MESSAGE(MSG_TYPE type, const std::string& text) {}
    // The state at the end of a frame in which it changed.
    virtual void SOCKET_MESSAGE(SOCKET_STATE state) {}
    // Whether the transport writes its diagnostic log lines.
    virtual bool VIEW() { return false; }
    // Diagnostic toasts ("[NET] ...", "[Net_st] ..."), asked only in debug builds.
    virtual void ShowToast(const std::string& text) {}
};

// Where and how to connect. Without Configure the transport reads the build settings through G
// (ServerUrl_TEST in debug builds, else ServerUrl_LIVE; ServerPort; ServerChunk) and asks
// G.App for network reachability.
struct NetSocketConfig {
    std::string host;
    int port = 0;
    uint32_t serverChunk = 0;
    // How long Connect blocks for the connection to open.
    int connectWaitMs = 7000;
    // Empty: G.App's last network reachability.
    std::function<bool()> reachable;
};

namespace net {

// Cuts a byte stream into NUL-ended lines; empty lines are skipped and the bytes after the last
// NUL wait for the next Append.
class LineFramer {
public:
    static constexpr size_t kMaxLineBytes = size_t(1) << 20;

    // Complete lines go to out. False when the unfinished line has grown past kMaxLineBytes:
    // the stream is then unusable (nothing is kept).
    bool Append(std::span<const uint8_t> bytes, std::vector<std::string>& out);
    void Clear() { pending_.clear(); }
    size_t pendingBytes() const { return pending_.size(); }

private:
    std::string pending_;
};

// The text as valid UTF-8: each invalid sequence becomes U+FFFD, as a UTF-8 decoder gives it.
std::string DecodeUtf8(std::string_view bytes);

}  // namespace net

class NetSocket : public engine::Component {
public:
    static constexpr const char* kObjectName = "Net Socket";
    static constexpr float kReconnectSeconds = 5.f;
    static constexpr float kMaxReconnectStep = 0.1f;
    static constexpr float kHeartbeatSeconds = 25.f;
    static constexpr float kHandshakeSeconds = 7.f;

    NetSocket();
    ~NetSocket() override;

    // The component on "Net Socket", made (and kept across scene loads) when there is none.
    static NetSocket* FindOrCreate();

    // nullptr restores the default client, which does nothing.
    void SetClient(NetSocketClient* client);
    void Configure(NetSocketConfig config);

    SOCKET_STATE STATE() const;
    uint16_t ChunkKey() const { return chunkKey_; }

    // One connect attempt, unless the state is not DISCONNECT. Blocks for the name lookup and
    // then until the connection opens or connectWaitMs pass.
    void Connect();
    // Sends one line; the command word when a check value was put in, else "". Not ready (or
    // not connected): asks for a connection instead and sends nothing.
    std::string Send(const std::string& sendMsg);
    // Heartbeat check, then one received line routed; false when no line waited.
    bool Receive();
    void CloseSocket();
    bool Is_Connect() const;
    // Received lines waiting for the main thread; safe from any thread.
    size_t PendingLines() const;
    uint16_t Chunk8(std::string_view text) const;
    // Reads the next field of a cursor that has just read the command word as the check value
    // and compares it with Chunk8 of the rest of the line.
    bool IsTrueChunk(MSG_paser& _parser) const;

    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;

private:
    struct Impl;
    struct Connection;
    struct MSG_QUEUE_OBJ {
        MSG_TYPE m_type;
        std::string m_msg;
    };

    NetSocketClient& client() const;
    NetSocketConfig settings() const;
    bool reachable() const;
    void Route(const std::string& line);
    void Diagnostic(const std::string& text) const;
    void Toast(const std::string& text) const;
    engine::Task ConnectTimeOut(uint64_t attempt);
    // On a virtual clock (headless, tests) frames run flat out. While a request is in flight
    // a frame lasts at least one frame time of real time, unless its answer comes first, so a
    // 5 s limit waits about 5 s for a real server; with nothing in flight it never waits.
    void WaitForAnswer();

    std::unique_ptr<Impl> impl_;
    NetSocketClient* client_ = nullptr;
    std::optional<NetSocketConfig> config_;

    SOCKET_STATE m_backupSS = SOCKET_STATE::DISCONNECT;
    uint16_t chunkKey_ = 0;
    float m_dtStack_heart = 0;
    float m_dtStack_connect = 0;
    std::string m_URL;
    std::deque<MSG_QUEUE_OBJ> m_List_MSG_queue;
    // The command word of the request in flight, if one is.
    std::optional<std::string> inFlight_;
    // Each connect attempt has its own number; a time-out acts only on its own attempt.
    uint64_t attempt_ = 0;
    engine::TaskId timeoutTask_ = 0;
    // Real time of the last pump, which paces the next frame while an answer is awaited.
    std::chrono::steady_clock::time_point lastPump_{};
};
