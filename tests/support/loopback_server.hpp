#pragma once
// A game server on 127.0.0.1 (a free port) for tests. It speaks the protocol exactly:
// NUL-ended UTF-8 lines, "CHUNK|" + key on every new connection, the check value verified on
// each request line and put on each reply, "ERR|n" / "MSG|n" answers, pushes, silence on the
// heartbeat "me", and "exit" closes the connection.
//
// Tests script answers per command word; commands they do not script get the default handlers,
// which keep simple state in memory: accounts made by "jo", "login" / "logout" / "KILL_ME",
// private values ("se", "se_hush", "ge", "ge_n", "ad", "ap"; a "nick" another account holds is
// refused with "MSG|15"), social login and links ("login_s", "li"), the wallet ("inven|money"),
// complaint mail ("m_s_admin"), public values ("ge_pu", where
// "my_name" hands out a fresh account id), notices ("pv"), ad records ("pay_ad", "ok") and PVP rooms ("pvp": a fixed room
// list, two players a room, the "match" push once the second enters, messages relayed to the
// opponent, results with scores kept per account; a connection that is not logged in plays as
// a guest of its own).
//
// Handlers run on the server's own thread. Every member is thread-safe; the destructor stops
// the thread and closes every connection.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class LoopbackServer {
public:
    struct Options {
        uint32_t serverChunk = 7919;
        // The text after "CHUNK|". None: a fresh key from 10 to 65535 for each connection.
        std::optional<std::string> key;
        // False: no handshake line at all (tests send their own with SendRaw).
        bool sendHandshake = true;
        uint32_t seed = 1;
        // 0: a free port.
        uint16_t port = 0;
    };

    // One line as the server received it.
    struct Request {
        int connection = 0;   // 1 for the first connection accepted, and so on
        std::string line;     // without its NUL
        std::string command;  // the first field
        std::string rest;     // after the check field
        bool hasCheckField = false;
        bool checkOk = false;  // the check field matched the connection's key
        std::string account;   // the account logged in on the connection when it came
    };

    // An answer to one request.
    struct Response {
        enum class Kind { Reply, Err, Msg, Silence, Close, Raw };
        Kind kind = Kind::Silence;
        std::string text;  // Reply: the payload after the check field; Raw: the bytes as sent
        int code = 0;      // Err, Msg
        int delayMs = 0;   // before the first byte goes out
        std::vector<size_t> splits;  // byte offsets at which the answer is cut into writes
        int splitGapMs = 20;
        bool wrongCheck = false;

        static Response Reply(std::string payload);
        static Response Err(int code);
        static Response Msg(int code);
        static Response Silence();
        static Response Close();
        // Bytes as they are, NULs and invalid UTF-8 included: garbage, several lines at once.
        static Response Raw(std::string bytes);

        Response After(int ms) &&;
        Response SplitAt(std::vector<size_t> offsets, int gapMs = 20) &&;
        Response WithWrongCheck() &&;
    };
    using Handler = std::function<Response(const Request&)>;

    struct Account {
        std::string id;
        std::string password;  // the wire form, as sent
        std::string uid;       // the server user id
        std::string storeType;
        std::string referrer;
        int logins = 0;
        std::map<std::string, std::string> values;  // private values
    };

    LoopbackServer();
    explicit LoopbackServer(Options options);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string host() const { return "127.0.0.1"; }
    uint16_t port() const { return port_; }
    uint32_t serverChunk() const { return options_.serverChunk; }

    // Answers every later request with this command word; replaces the default.
    void On(const std::string& command, Handler handler);
    // The default handler (or "ERR|1" for an unknown command) again.
    void Unscript(const std::string& command);

    // To every open connection: "ALERT|", "CHAT|" or "PVP_M|" + text, or bytes as they are.
    void Push(const std::string& marker, const std::string& text);
    // The same to the connections on which an account is logged in.
    void PushToLoggedIn(const std::string& marker, const std::string& text);
    void SendRaw(std::string bytes);
    void CloseConnections();

    std::vector<Request> received() const;
    // The received lines of one command word, in order.
    std::vector<Request> received(const std::string& command) const;
    void ClearReceived();
    int accepted() const;
    int openConnections() const;
    // The key of a connection (0 when its handshake had none).
    uint16_t keyOf(int connection) const;

    // Purchase records ("pay", "pay_find"), kept per account (the empty id: not logged in).
    struct Payment {
        std::string name, money, signature, data, orderId, payType;
    };
    // The next "pay" lines are answered with these, in order: a Reply keeps the record as the
    // default does (its delay kept), any other kind is sent as it is and keeps nothing.
    void QueuePayAnswers(std::vector<Response> answers);
    std::vector<Payment> payments(const std::string& accountId = "") const;
    void AddPayment(const std::string& accountId, Payment payment);

    // Default state.
    void SetPublicValue(const std::string& name, const std::string& value);
    // A public value answered as fields, not quoted into one ("login_goods": "n|Lo0|gem:10|...").
    void SetPublicFields(const std::string& name, const std::string& fields);
    void SetNotice(int number, const std::string& text, const std::string& version);
    // A platform account linked to a game account, as "li" records it ("login_s" finds it).
    void LinkSocial(const std::string& type, const std::string& socialId, const std::string& accountId);
    // What "m_s_admin" answers: "ok" by default, "fail" with no complaint address set.
    void SetAdminMailAnswer(const std::string& answer);
    std::optional<Account> FindAccount(const std::string& id) const;
    // The PVP rooms of the default handler and the score a player starts with.
    static constexpr const char* kPvpRooms = "room_1,room_2,room_3";
    static constexpr int kPvpStartScore = 1000;
    static constexpr int kPvpWinPoints = 20;
    // The PVP score of an account id (a guest: "guest" + its connection number).
    int PvpScore(const std::string& player) const;
    void AddAccount(Account account);
    std::vector<Account> Accounts() const;
    // Changes one account under the server's lock; false when there is none with that id.
    bool UpdateAccount(const std::string& id, const std::function<void(Account&)>& change);
    // Runs edit on the private values of the account logged in on the connection, under the
    // server's lock (from a handler too); false when none is logged in there.
    bool WithValues(int connection, const std::function<void(std::map<std::string, std::string>&)>& edit);

private:
    struct Impl;
    Options options_;
    uint16_t port_ = 0;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testing_support
