#include "support/loopback_server.hpp"

#include <array>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

#include <asio.hpp>

#include "net/chunk.hpp"
#include "net/msg_paser.hpp"
#include "net/net_socket.hpp"

namespace testing_support {

using Response = LoopbackServer::Response;

Response Response::Reply(std::string payload) {
    Response r;
    r.kind = Kind::Reply;
    r.text = std::move(payload);
    return r;
}
Response Response::Err(int code) {
    Response r;
    r.kind = Kind::Err;
    r.code = code;
    return r;
}
Response Response::Msg(int code) {
    Response r;
    r.kind = Kind::Msg;
    r.code = code;
    return r;
}
Response Response::Silence() { return Response{}; }
Response Response::Close() {
    Response r;
    r.kind = Kind::Close;
    return r;
}
Response Response::Raw(std::string bytes) {
    Response r;
    r.kind = Kind::Raw;
    r.text = std::move(bytes);
    return r;
}
// Bound to rvalues so that it chains on the factories, as in
// Response::Reply("ok").After(50).SplitAt({3}, 20); a named Response has to go through std::move
// first. The wait starts when the answer reaches the front of the outbox, not when it is made.
Response Response::After(int ms) && {
    delayMs = ms;
    return std::move(*this);
}
Response Response::SplitAt(std::vector<size_t> offsets, int gapMs) && {
    splits = std::move(offsets);
    splitGapMs = gapMs;
    return std::move(*this);
}
Response Response::WithWrongCheck() && {
    wrongCheck = true;
    return std::move(*this);
}

namespace {

// Splits at '|' with the parser's own rules. The loop body runs before the first test, so even an
// empty text gives one field, and callers may read index 0 of the result.
std::vector<std::string> Fields(const std::string& text) {
    MSG_paser p(text, 0);
    std::vector<std::string> out;
    do {
        out.push_back(p.NextToken());
    } while (p.seek_old != -1 && p.seek_old <= int(p.Text.size()));
    return out;
}

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "|" : "") + parts[i];
    return out;
}

// Takes a whole number or nothing: "12x" stops after two of three characters and is refused, while
// an empty text or one beyond the range of long long makes stoll throw and ends up as nullopt too.
std::optional<long long> ParseInt(const std::string& s) {
    try {
        size_t used = 0;
        const long long v = std::stoll(s, &used);
        if (used != s.size()) return std::nullopt;
        return v;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<uint16_t> ParseKey(const std::string& s) {
    // The limit of five digits keeps stoul from overflowing, but still lets 65536 to 99999
    // through, which the range test below refuses. Leading zeros are accepted, so "00007" is 7.
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const unsigned long v = std::stoul(s);
    if (v > 0xFFFF) return std::nullopt;
    return uint16_t(v);
}

}  // namespace

struct LoopbackServer::Impl {
    // One step of a connection's output: wait delayMs, then either write bytes or, when close is
    // set, end the connection without writing.
    struct Out {
        int delayMs = 0;
        std::string bytes;
        bool close = false;
    };
    struct Session {
        Session(asio::io_context& io, int id) : id(id), socket(io), timer(io) {}
        int id;
        asio::ip::tcp::socket socket;
        asio::steady_timer timer;
        std::array<uint8_t, 4096> buf{};
        net::LineFramer framer;
        // With key 0 a request passes only if its check field is empty.
        uint16_t key = 0;
        std::string account;     // the account id logged in on this connection
        bool duplicated = false;  // the account has logged in on another connection since
        std::deque<Out> outbox;
        // Set from the moment the front of the outbox is taken up until its write has ended, the
        // delay included. It keeps a second write or timer wait from starting on the same
        // connection.
        bool busy = false;
        bool closed = false;
    };
    struct Notice {
        std::string text, version = "0";
    };

    // Binds and starts the first accept on the caller's thread, before the server thread exists,
    // so nothing here needs a lock and the port is known when the constructor returns. A port that
    // can't be bound makes it throw before any thread has been started.
    explicit Impl(const Options& options) : options(options), acceptor(io), random(options.seed) {
        const asio::ip::tcp::endpoint at(asio::ip::make_address("127.0.0.1"), options.port);
        acceptor.open(at.protocol());
        // Lets a fixed port be bound again while old connections of an earlier run still linger in
        // TIME_WAIT.
        acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
        acceptor.bind(at);
        acceptor.listen();
        // With port 0 the system picks a free port, so the real number has to be read back from
        // the socket.
        port = acceptor.local_endpoint().port();
        Accept();
        thread = std::thread([this] { io.run(); });
    }

    // The sockets are closed on the server thread, which owns them. Releasing the work guard then
    // lets io.run return once the cancelled operations have been delivered, and the join makes
    // sure no callback touches this object after it is gone.
    ~Impl() {
        asio::post(io, [this] {
            asio::error_code ec;
            acceptor.close(ec);
            for (auto& [id, s] : sessions) Shut(*s);
            sessions.clear();
        });
        work.reset();
        thread.join();
    }

    Options options;
    asio::io_context io;
    // Keeps io.run from returning while there is nothing to do; the destructor gives it up.
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    asio::ip::tcp::acceptor acceptor;
    uint16_t port = 0;
    std::thread thread;

    // Server thread only.
    std::map<int, std::shared_ptr<Session>> sessions;
    std::mt19937 random;

    // Shared with the tests.
    mutable std::mutex mutex;
    std::vector<Request> log;
    std::map<std::string, Handler> scripted;
    // By connection number, and kept after a connection has closed, so that keyOf still answers
    // for it.
    std::map<int, uint16_t> keys;
    int acceptedCount = 0;
    int openCount = 0;
    std::map<std::string, Account> accounts;
    // "type:id" of a linked platform account -> the game account ("li", "login_s").
    std::map<std::string, std::string> socialLinks;
    // The answer to "m_s_admin" ("fail": no complaint mail address on the server).
    std::string adminMailAnswer = "ok";
    std::map<std::string, std::string> publicValues;
    std::map<std::string, std::string> publicFields;
    Notice notices[2];
    std::map<std::string, std::vector<Payment>> payments;
    std::deque<Response> payAnswers;
    long long nextAccount = 100001;
    long long nextUid = 1;

    // Each successful accept starts the next one; the first error, normally the closing of the
    // acceptor, ends the chain. Connections are numbered from 1 in the order of acceptance.
    void Accept() {
        acceptor.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
            if (ec) return;  // closed
            int id;
            {
                std::lock_guard lock(mutex);
                id = ++acceptedCount;
                ++openCount;
            }
            auto s = std::make_shared<Session>(io, id);
            s->socket = std::move(socket);
            sessions[id] = s;
            if (!options.key) {
                // Drawn from the generator seeded by the options, so the same seed and order of
                // connections give the same keys.
                s->key = uint16_t(std::uniform_int_distribution<int>(10, 65535)(random));
            } else {
                // A key text that isn't a number from 0 to 65535 counts as 0 here, while the
                // handshake below still sends it as written. With "abc" the client reads
                // "CHUNK|abc" and the server expects empty check fields.
                s->key = ParseKey(*options.key).value_or(0);
            }
            {
                std::lock_guard lock(mutex);
                // Recorded before the handshake goes out, so a test that has seen the handshake
                // can already ask keyOf.
                keys[id] = s->key;
            }
            if (options.sendHandshake) {
                const std::string key = options.key.value_or(std::to_string(s->key));
                Send(s, {0, "CHUNK|" + key + std::string(1, '\0'), false});
            }
            Read(s);
            Accept();
        });
    }

    // Keeps one read pending per connection. The callback holds the shared_ptr, so the session
    // outlives the operation, and the next read starts only after every line of this one has been
    // handled, which keeps a connection's requests in order. Incomplete lines wait in the framer
    // for more bytes; an end of stream, an error or a refusal by the framer shuts the connection.
    void Read(const std::shared_ptr<Session>& s) {
        s->socket.async_read_some(asio::buffer(s->buf), [this, s](const asio::error_code& ec, size_t n) {
            if (ec || n == 0) {
                Shut(*s);
                return;
            }
            std::vector<std::string> lines;
            if (!s->framer.Append(std::span<const uint8_t>(s->buf.data(), n), lines)) {
                Shut(*s);
                return;
            }
            for (auto& line : lines) {
                // A line such as "exit" can close the connection at once; what followed it in the
                // same read is then dropped.
                if (s->closed) return;
                OnLine(s, line);
            }
            if (!s->closed) Read(s);
        });
    }

    // Setting closed first makes a second call harmless and counts openCount down once. The
    // session stays in the sessions map, so loops over that map may call this, and callbacks that
    // arrive later must test closed. The caller must not hold the mutex, because it is taken here.
    void Shut(Session& s) {
        if (s.closed) return;
        s.closed = true;
        asio::error_code ec;
        s.timer.cancel();
        s.socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        s.socket.close(ec);
        std::vector<std::pair<int, std::string>> pushes;
        {
            std::lock_guard lock(mutex);
            --openCount;
            PvpLeave(s.id, pushes);
        }
        // Sent after the lock is released, since Send can lead to another Shut, which locks again.
        SendPvpPushes(pushes);
    }

    // Server thread only. Appending to a deque leaves references to its elements valid, so a write
    // in progress on the front item isn't disturbed.
    void Send(const std::shared_ptr<Session>& s, Out out) {
        if (s->closed) return;
        s->outbox.push_back(std::move(out));
        Pump(s);
    }

    // Takes up the front item if the connection is idle, and is called again when its write has
    // ended, until the outbox is empty. A close item therefore takes effect only after all that
    // was queued before it has been written.
    void Pump(const std::shared_ptr<Session>& s) {
        if (s->busy || s->outbox.empty() || s->closed) return;
        s->busy = true;
        auto go = [this, s] {
            if (s->closed) return;
            Out& out = s->outbox.front();
            if (out.close) {
                Shut(*s);
                return;
            }
            // The bytes stay in the outbox until the write has ended.
            asio::async_write(s->socket, asio::buffer(out.bytes), [this, s](const asio::error_code& ec, size_t) {
                if (ec || s->closed) {
                    Shut(*s);
                    return;
                }
                s->outbox.pop_front();
                s->busy = false;
                Pump(s);
            });
        };
        // Delays add up, since each starts when its item reaches the front: items of 100 ms and 50
        // ms queued together leave no earlier than 100 ms and 150 ms from now.
        const int delay = s->outbox.front().delayMs;
        if (delay <= 0) {
            go();
            return;
        }
        s->timer.expires_after(std::chrono::milliseconds(delay));
        // Shut cancels the timer, which arrives here as an error. If the timer had already fired,
        // go still runs and stops at its own test of closed.
        s->timer.async_wait([s, go](const asio::error_code& ec) {
            if (!ec) go();
        });
    }

    // Turns a Response into bytes and queues them. Only a Reply carries the command word and a
    // check; Err and Msg are a code with a terminating zero byte, and Raw goes out exactly as
    // given, without a terminator.
    void Answer(const std::shared_ptr<Session>& s, const Request& req, const Response& r) {
        std::string bytes;
        switch (r.kind) {
            case Response::Kind::Silence:
                return;
            case Response::Kind::Close:
                Send(s, {r.delayMs, "", true});
                return;
            case Response::Kind::Reply: {
                // The check covers the payload alone, not the command word. Going back to uint16_t
                // lets the deliberately wrong value wrap from 65535 to 0, so it always differs
                // from the right one.
                uint16_t check = net::Chunk8(r.text, options.serverChunk, s->key);
                if (r.wrongCheck) check = uint16_t(check + 1);
                bytes = req.command + "|" + std::to_string(check) + "|" + r.text;
                bytes.push_back('\0');
                break;
            }
            case Response::Kind::Err:
                bytes = "ERR|" + std::to_string(r.code) + std::string(1, '\0');
                break;
            case Response::Kind::Msg:
                bytes = "MSG|" + std::to_string(r.code) + std::string(1, '\0');
                break;
            case Response::Kind::Raw:
                bytes = r.text;
                break;
        }
        // Cuts the bytes at the given offsets and queues each piece on its own. Offsets that don't
        // move forward or lie outside the text are skipped: 10 bytes with offsets 3, 3, 7 and 12
        // become pieces of 3, 4 and 3 bytes. The first waits delayMs, the others splitGapMs each.
        size_t from = 0;
        int delay = r.delayMs;
        for (size_t cut : r.splits) {
            if (cut <= from || cut >= bytes.size()) continue;
            Send(s, {delay, bytes.substr(from, cut - from), false});
            from = cut;
            delay = r.splitGapMs;
        }
        Send(s, {delay, bytes.substr(from), false});
    }

    // Splits off only the first two fields: "ge|123|nick|gold" gives the command "ge", the check
    // "123" and the rest "nick|gold". The account is noted as it was on arrival, so a login
    // request carries the one from before it.
    void OnLine(const std::shared_ptr<Session>& s, const std::string& line) {
        Request req;
        req.connection = s->id;
        req.line = line;
        req.account = s->account;
        const size_t first = line.find('|');
        req.command = line.substr(0, first);
        const size_t second = first == std::string::npos ? first : line.find('|', first + 1);
        // Without a second '|' there is no check field, and the line is refused with error 2 below
        // unless it is "me" or "exit".
        if (second != std::string::npos) {
            req.hasCheckField = true;
            const std::string check = line.substr(first + 1, second - first - 1);
            req.rest = line.substr(second + 1);
            req.checkOk = s->key == 0 ? check.empty()
                                      : check == std::to_string(net::Chunk8(req.rest, options.serverChunk, s->key));
        }
        // Copied under the lock and called after it is released. A handler may thus use the
        // server's locking methods, and replacing or removing its script meanwhile doesn't pull it
        // away while it runs.
        Handler handler;
        {
            std::lock_guard lock(mutex);
            log.push_back(req);
            if (auto it = scripted.find(req.command); it != scripted.end()) handler = it->second;
        }
        // These two whole lines are logged but never reach a script, even if one is set for that
        // word.
        if (line == "me") return;
        if (line == "exit") {
            Send(s, {0, "", true});
            return;
        }
        if (!req.hasCheckField) return Answer(s, req, Response::Err(2));
        if (!req.checkOk) return Answer(s, req, Response::Err(0));
        // A displaced connection is told so once, on its next valid request, which isn't carried
        // out. The account is cleared with the flag, so later requests are treated as not logged
        // in. "login" and "jo" pass because they don't depend on the old login.
        if (s->duplicated && req.command != "login" && req.command != "jo") {
            s->duplicated = false;
            s->account.clear();
            return Answer(s, req, Response::Msg(4));
        }
        Response r;
        std::vector<std::pair<int, std::string>> pushes;
        try {
            // A handler that throws costs only an error answer; the exception must not escape, as
            // it would end the server thread.
            r = handler ? handler(req) : Default(*s, req, pushes);
        } catch (const std::exception&) {
            r = Response::Err(10);
        }
        Answer(s, req, r);
        // After the reply, so that a player hears of the match after its own entry.
        SendPvpPushes(pushes);
    }

    // --- pvp (under the mutex, but for SendPvpPushes) ---

    struct PvpSeat {
        std::string room;
        std::string player;  // account id, or "guest" + connection number
        std::string uid;
        std::string nick;
        std::string moreInfo;
    };
    // A seat and its room exist together: whoever has an entry here is listed in the pvpRooms
    // entry of that name. Opponent relies on this when it uses at().
    std::map<int, PvpSeat> pvpSeats;                  // by connection
    std::map<std::string, std::vector<int>> pvpRooms;  // the connections in each room, in order
    std::map<std::string, int> pvpScores;             // by player

    // A player's first mention creates the score. The returned reference stays valid when other
    // players are added, as map nodes don't move, and "end" needs this because it holds two of
    // them.
    int& Score(const std::string& player) { return pvpScores.try_emplace(player, kPvpStartScore).first->second; }

    std::optional<int> Opponent(int id) const {
        auto seat = pvpSeats.find(id);
        if (seat == pvpSeats.end()) return std::nullopt;
        for (int other : pvpRooms.at(seat->second.room))
            if (other != id) return other;
        return std::nullopt;
    }

    // By value: the name may live in a seat that this erases.
    void EmptyRoom(std::string room) {
        for (int id : pvpRooms[room]) pvpSeats.erase(id);
        pvpRooms.erase(room);
    }

    // A player who leaves a battle ends it as cancelled for the one who stays.
    void PvpLeave(int id, std::vector<std::pair<int, std::string>>& pushes) {
        // Does nothing for a connection without a seat, so Shut can call it for every connection.
        // If an opponent is present, both seats are cleared and the one who stays is told, with
        // its own score first; no points change hands. The messages are only collected, since the
        // mutex is held here.
        auto seat = pvpSeats.find(id);
        if (seat == pvpSeats.end()) return;
        const std::string room = seat->second.room;
        if (const auto other = Opponent(id)) {
            const std::string& player = pvpSeats[*other].player;
            pushes.push_back({*other, "msg|result|cancel|" + std::to_string(Score(player)) + "," +
                                          std::to_string(Score(seat->second.player))});
            EmptyRoom(room);
            return;
        }
        pvpSeats.erase(seat);
        pvpRooms.erase(room);
    }

    // Must run on the server thread without the mutex. A connection that has closed in the
    // meantime is still found, and Send ignores it.
    void SendPvpPushes(const std::vector<std::pair<int, std::string>>& pushes) {
        for (const auto& [id, text] : pushes) {
            auto it = sessions.find(id);
            if (it != sessions.end()) Send(it->second, {0, "PVP_M|" + text + std::string(1, '\0'), false});
        }
    }

    Response Pvp(Session& s, const Request& req, const std::vector<std::string>& f,
                 std::vector<std::pair<int, std::string>>& pushes) {
        auto arg = [&f](size_t i) { return i < f.size() ? f[i] : std::string(); };
        PvpSeat me;
        // Without a login the player is named after the connection, as "guest7", so guests get
        // scores and opponents too, but a new connection starts as a new guest.
        me.player = s.account.empty() ? "guest" + std::to_string(s.id) : s.account;
        me.uid = me.player;
        me.nick = me.player;
        if (auto a = accounts.find(s.account); !s.account.empty() && a != accounts.end()) {
            me.uid = a->second.uid;
            if (auto nick = a->second.values.find("nick"); nick != a->second.values.end() && !nick->second.empty())
                me.nick = nick->second;
        }
        const std::string score = std::to_string(Score(me.player));
        const std::string& sub = arg(0);
        if (sub == "rooms") return Response::Reply(std::string("rooms|") + kPvpRooms);
        if (sub == "in") {
            // room[:nickname] | extra information
            const std::string room = arg(1).substr(0, arg(1).find(':'));
            // Only rooms in the fixed list can be entered. The loop ends at the first empty token,
            // so an empty room name never matches and is answered with "none".
            bool known = false;
            MSG_paser list(kPvpRooms, 0);
            list.SetParser(',');
            for (std::string r = list.NextToken(); !known && !r.empty(); r = list.NextToken()) known = r == room;
            if (!known) return Response::Reply("in|none|" + score);
            if (auto seat = pvpSeats.find(s.id); seat != pvpSeats.end()) {
                if (seat->second.room == room) return Response::Reply("in|already|" + score);
                PvpLeave(s.id, pushes);
            }
            std::vector<int>& inside = pvpRooms[room];
            if (inside.size() >= 2) return Response::Reply("in|full|" + score);
            me.room = room;
            me.moreInfo = arg(2);
            pvpSeats[s.id] = me;
            inside.push_back(s.id);
            if (inside.size() == 2) {
                auto match = [this](const PvpSeat& enemy) {
                    return "msg|match|" + net::CPC(enemy.uid) + "|" + std::to_string(Score(enemy.player)) + "|" +
                           net::CPC(enemy.nick) + "|" + net::CPC(enemy.moreInfo);
                };
                // Each player receives the other's data. The second arrival triggers both
                // messages, so the first one waits in the room without any message until then.
                pushes.push_back({inside[0], match(pvpSeats[inside[1]])});
                pushes.push_back({inside[1], match(pvpSeats[inside[0]])});
            }
            return Response::Reply("in|ok|" + score);
        }
        if (sub == "out") {
            PvpLeave(s.id, pushes);
            return Response::Reply("out|ok");
        }
        // The answer is the same with or without an opponent; in the latter case the message goes
        // nowhere. The relayed rest still begins with "msg", so the opponent reads "PVP_M|msg|"
        // and what follows.
        if (sub == "msg") {
            // Relayed as written: the opponent reads the same fields, quoted or not.
            if (const auto other = Opponent(s.id)) pushes.push_back({*other, req.rest});
            return Response::Reply("msg|ok");
        }
        if (sub == "end") {
            // The first report settles the battle: it empties the room, so a later report from the
            // other player finds no opponent, gets "end|none" and doesn't count the points again.
            const auto other = Opponent(s.id);
            if (!other) return Response::Reply("end|none");
            const std::string& word = arg(1);
            std::string mirrored = word;
            int gain = 0;
            if (word == "win") {
                mirrored = "lost";
                gain = kPvpWinPoints;
            } else if (word == "lost") {
                mirrored = "win";
                gain = -kPvpWinPoints;
            } else if (word != "draw" && word != "cancel") {
                return Response::Msg(12);
            }
            const std::string enemy = pvpSeats[*other].player;
            int& mine = Score(me.player);
            // What one player gains the other loses. If both stood at 1000 and a win were worth
            // 10, "win" would give 1010 and 990; the sender would read "win|1010,990" and the
            // opponent "lost|990,1010".
            mine += gain;
            int& theirs = Score(enemy);
            theirs -= gain;
            const std::string a = std::to_string(mine), b = std::to_string(theirs);
            pushes.push_back({s.id, "msg|result|" + word + "|" + a + "," + b});
            pushes.push_back({*other, "msg|result|" + mirrored + "|" + b + "," + a});
            EmptyRoom(pvpSeats[s.id].room);
            return Response::Reply("end|ok");
        }
        return Response::Msg(12);
    }

    // --- default handlers ---

    Response Default(Session& s, const Request& req, std::vector<std::pair<int, std::string>>& pushes) {
        // Held until the return, Pvp and Pay included, so nothing below may call a locking method
        // of the server or send directly. Messages for other connections go into pushes, which
        // OnLine sends afterwards.
        std::lock_guard lock(mutex);
        const std::vector<std::string> f = Fields(req.rest);
        auto arg = [&f](size_t i) { return i < f.size() ? f[i] : std::string(); };
        const std::string& c = req.command;

        if (c == "pvp") return Pvp(s, req, f, pushes);

        if (c == "ge_pu") {
            // Hands out a new number at each call but creates no account; that takes a "jo".
            if (arg(0) == "my_name") return Response::Reply("my_name|" + std::to_string(nextAccount++));
            // Fields set by SetPublicFields win over a plain value of the same name and go out as
            // written, so they can hold several fields. An unknown name is answered with an empty
            // value.
            if (auto it = publicFields.find(arg(0)); it != publicFields.end())
                return Response::Reply(arg(0) + "|" + it->second);
            return Response::Reply(arg(0) + "|" + net::CPC(publicValues[arg(0)]));
        }
        if (c == "pv") {
            const int n = arg(0) == "notice1" ? 0 : arg(0) == "notice2" ? 1 : -1;
            if (n < 0) return Response::Msg(12);
            const Notice& notice = notices[n];
            // The text is left out when the client already has this version: with version "3"
            // stored, a client naming "3" gets "|3", and one naming "2" gets the text as well.
            return Response::Reply((arg(1) == notice.version ? std::string() : net::CPC(notice.text)) + "|" + notice.version);
        }
        if (c == "jo") {
            // id | password | social type | social id | question | answer | time | store | referrer
            const std::string id = arg(0).empty() ? arg(3) : arg(0);
            // The social id serves as account id when the first field is empty. Joining doesn't
            // log the connection in; the client has to send "login" next.
            if (id.empty()) return Response::Msg(12);
            if (accounts.count(id)) return Response::Msg(15);
            Account a;
            a.id = id;
            a.password = arg(1);
            a.uid = std::to_string(nextUid++);
            a.storeType = arg(7);
            a.referrer = arg(8);
            accounts[id] = a;
            return Response::Reply(id);
        }
        if (c == "login") {
            // id | password | language | push type [| version] [| q]
            auto it = accounts.find(arg(0));
            if (it == accounts.end()) return Response::Msg(13);
            if (it->second.password != arg(1)) return Response::Msg(18);
            // Marks the other connections of this account; each learns of it on its next request,
            // in OnLine. A refused login returns above, so it displaces nobody and keeps this
            // connection's earlier account.
            for (auto& [id, other] : sessions)
                if (id != s.id && other->account == arg(0)) other->duplicated = true;
            s.account = arg(0);
            s.duplicated = false;
            auto& v = it->second.values;
            auto value = [&v](const std::string& key, const std::string& fallback) {
                auto found = v.find(key);
                return found == v.end() || found->second.empty() ? fallback : found->second;
            };
            // user id | id | social type | social id | nick | flag | gems | gold | hearts |
            // join time | login count | new mail
            const int logins = ++it->second.logins;
            return Response::Reply(Join({it->second.uid, it->second.id, "", "", net::CPC(value("nick", "")),
                                         value("flag", "none"), value("gem", "0"), value("gold", "0"), "5:0:5:5:0:5",
                                         "0", std::to_string(logins), "0"}));
        }
        if (c == "login_s") {
            // social type | social id | token | language | push type
            auto link = socialLinks.find(arg(0) + ":" + arg(1));
            if (link == socialLinks.end()) return Response::Msg(13);
            auto it = accounts.find(link->second);
            // A link can outlive its account, since "KILL_ME" removes the account but not its
            // links; the answer is the same as for an unknown link.
            if (it == accounts.end()) return Response::Msg(13);
            s.account = it->first;
            auto& v = it->second.values;
            const int logins = ++it->second.logins;
            return Response::Reply(Join({it->second.uid, it->second.id, arg(0), arg(1), net::CPC(v["nick"]), "none",
                                         v["gem"].empty() ? "0" : v["gem"], "0", "5:0:5:5:0:5", "0",
                                         std::to_string(logins), "0"}));
        }
        if (c == "li") {
            // social type | social id [| del]: only for a logged-in account
            if (s.account.empty()) return Response::Msg(11);
            const std::string key = arg(0) + ":" + arg(1);
            if (arg(2) == "del") {
                socialLinks.erase(key);
                return Response::Reply("ok");
            }
            auto link = socialLinks.find(key);
            // Linking again to the same account is accepted and changes nothing; a link held by
            // another account is refused and stays as it is.
            if (link != socialLinks.end() && link->second != s.account) return Response::Msg(15);
            socialLinks[key] = s.account;
            return Response::Reply("ok");
        }
        if (c == "m_s_admin") return Response::Reply(adminMailAnswer);
        // Only the "money" form is answered here; other "inven" requests need a script, or fall
        // through to error 1 below.
        if (c == "inven" && arg(0) == "money") {
            auto me = accounts.find(s.account);
            if (s.account.empty() || me == accounts.end()) return Response::Err(11);
            auto& v = me->second.values;
            auto value = [&v](const std::string& key, const std::string& fallback) {
                auto found = v.find(key);
                return found == v.end() || found->second.empty() ? fallback : found->second;
            };
            return Response::Reply("money|" + value("gem", "0") + "|" + value("gold", "0") + "|5:0:5:" +
                                   value("heart2", "3") + ":0:3|");
        }
        if (c == "pay_ad") return Response::Reply("ok");
        if (c == "logout") {
            s.account.clear();
            return Response::Reply("ok");
        }

        if (c == "pay" || c == "pay_find") return Pay(s, c, f);

        const bool valueCommand = c == "se" || c == "se_hush" || c == "ge" || c == "ge_n" || c == "ad" ||
                                  c == "ap" || c == "KILL_ME";
        if (!valueCommand) return Response::Err(1);
        // The lookup also covers a connection whose account was removed through another one: it
        // still names the account but no longer finds it, and gets error 11.
        auto me = accounts.find(s.account);
        if (s.account.empty() || me == accounts.end()) return Response::Err(11);
        auto& values = me->second.values;

        if (c == "KILL_ME") {
            accounts.erase(me);
            s.account.clear();
            return Response::Reply("ok");
        }
        if (c == "se" || c == "se_hush") {
            // Names and values alternate, so an odd number of fields is refused. The first loop
            // only checks and the second writes, which makes the request all or nothing: if
            // "nick|Bob|gold|5" meets a Bob elsewhere, the gold isn't stored either.
            if (f.size() % 2 != 0) return Response::Msg(12);
            for (size_t i = 0; i < f.size(); i += 2) {
                if (f[i].empty()) return Response::Msg(12);
                // A nickname is one player's: another account holding it refuses the whole request.
                if (f[i] == "nick")
                    for (auto& [id, a] : accounts)
                        if (id != s.account && a.values.count("nick") && a.values["nick"] == f[i + 1])
                            return Response::Msg(15);
            }
            for (size_t i = 0; i < f.size(); i += 2) values[f[i]] = f[i + 1];
            return Response::Reply("ok");
        }
        if (c == "ge") {
            std::vector<std::string> out;
            // One field per name, in the order asked, so the client can match them by position; a
            // missing value leaves its field empty instead of shifting the rest.
            for (const auto& key : f) out.push_back(net::CPC(values[key]));
            return Response::Reply(Join(out));
        }
        if (c == "ge_n") {
            for (auto& [id, a] : accounts)
                if (a.values.count("nick") && a.values["nick"] == arg(0)) return Response::Reply(net::CPC(a.values[arg(1)]));
            return Response::Msg(13);
        }
        if (c == "ad") {
            // A missing or empty value counts as 0, and the amount may be negative: "gold" at
            // "100" with "-30" becomes "70", which is also the reply. If either side isn't a whole
            // number, the request is refused and the value kept.
            const auto add = ParseInt(arg(1));
            const auto now = ParseInt(values[arg(0)].empty() ? "0" : values[arg(0)]);
            if (arg(0).empty() || !add || !now) return Response::Msg(12);
            values[arg(0)] = std::to_string(*now + *add);
            return Response::Reply(values[arg(0)]);
        }
        // "ap"
        if (arg(0).empty()) return Response::Msg(12);
        // Appends text without adding up: "12" and "3" give "123". The reply holds the whole new
        // value.
        values[arg(0)] += arg(1);
        return Response::Reply(net::CPC(values[arg(0)]));
    }

    // "pay": name | money | signature | data | order id | pay type, kept once per order id;
    // "pay_find": the kept records of the named products as name ':' order id.
    Response Pay(Session& s, const std::string& c, const std::vector<std::string>& f) {
        auto arg = [&f](size_t i) { return i < f.size() ? f[i] : std::string(); };
        std::vector<Payment>& mine = payments[s.account];
        if (c == "pay_find") {
            std::vector<std::string> tokens;
            // Follows the order of the names asked, and lists every kept record of a name. No
            // match gives an empty payload, not an error.
            for (const auto& key : f)
                for (const auto& p : mine)
                    if (!key.empty() && p.name == key) tokens.push_back(net::CPC(p.name + ":" + p.orderId));
            return Response::Reply(Join(tokens));
        }
        Response answer = Response::Reply("ok");
        // Each "pay" uses up one queued answer, even before its fields are checked. An answer
        // other than a Reply goes back at once and nothing is recorded, as if the payment had
        // failed; a Reply keeps its delay, splits and wrong check, but its text becomes "ok".
        if (!payAnswers.empty()) {
            answer = std::move(payAnswers.front());
            payAnswers.pop_front();
            if (answer.kind != Response::Kind::Reply) return answer;
            answer.text = "ok";
        }
        if (arg(0).empty() || arg(4).empty()) return Response::Msg(12);
        bool known = false;
        for (const auto& p : mine) known = known || p.orderId == arg(4);
        // A repeated order id is answered like the first time, so a client can send a payment
        // again without it being kept twice.
        if (!known) mine.push_back({arg(0), arg(1), arg(2), arg(3), arg(4), arg(5)});
        return answer;
    }

    // Only posts the work and returns, so the caller can't assume that anything has been sent yet.
    // The function runs later on the server thread, for the connections that are open at that
    // time.
    template <class Fn>
    void OnEverySession(Fn fn) {
        asio::post(io, [this, fn] {
            for (auto& [id, s] : sessions)
                if (!s->closed) fn(s);
        });
    }
};

LoopbackServer::LoopbackServer() : LoopbackServer(Options{}) {}

LoopbackServer::LoopbackServer(Options options) : options_(std::move(options)) {
    impl_ = std::make_unique<Impl>(options_);
    port_ = impl_->port;
}

// Defined here because unique_ptr needs the complete Impl to delete it; its destructor stops the
// thread.
LoopbackServer::~LoopbackServer() = default;

// Takes the place of an earlier script or of the default handling from the next request on.
void LoopbackServer::On(const std::string& command, Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->scripted[command] = std::move(handler);
}

// The default handling of the command applies again; a command without a script is left as it is.
void LoopbackServer::Unscript(const std::string& command) {
    std::lock_guard lock(impl_->mutex);
    impl_->scripted.erase(command);
}

// Goes to every open connection, logged in or not, with the zero byte that ends a message; SendRaw
// adds none by itself.
void LoopbackServer::Push(const std::string& marker, const std::string& text) {
    SendRaw(marker + text + std::string(1, '\0'));
}

void LoopbackServer::PushToLoggedIn(const std::string& marker, const std::string& text) {
    impl_->OnEverySession([impl = impl_.get(), bytes = marker + text + std::string(1, '\0')](
                              const std::shared_ptr<Impl::Session>& s) {
        // Tested on the server thread when the push is carried out, so a login handled before that
        // still counts. Displaced connections are left out although they still name the account.
        if (!s->account.empty() && !s->duplicated) impl->Send(s, {0, bytes, false});
    });
}

void LoopbackServer::SetPublicFields(const std::string& name, const std::string& fields) {
    std::lock_guard lock(impl_->mutex);
    impl_->publicFields[name] = fields;
}

void LoopbackServer::SendRaw(std::string bytes) {
    impl_->OnEverySession([impl = impl_.get(), bytes](const std::shared_ptr<Impl::Session>& s) {
        impl->Send(s, {0, bytes, false});
    });
}

void LoopbackServer::CloseConnections() {
    // After what is already on its way.
    impl_->OnEverySession([impl = impl_.get()](const std::shared_ptr<Impl::Session>& s) { impl->Send(s, {0, "", true}); });
}

std::vector<LoopbackServer::Request> LoopbackServer::received() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->log;
}

std::vector<LoopbackServer::Request> LoopbackServer::received(const std::string& command) const {
    std::lock_guard lock(impl_->mutex);
    std::vector<Request> out;
    for (const auto& r : impl_->log)
        if (r.command == command) out.push_back(r);
    return out;
}

void LoopbackServer::ClearReceived() {
    std::lock_guard lock(impl_->mutex);
    impl_->log.clear();
}

int LoopbackServer::accepted() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->acceptedCount;
}

int LoopbackServer::openConnections() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->openCount;
}

// Gives 0 both for an unknown connection and for one whose key is 0.
uint16_t LoopbackServer::keyOf(int connection) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->keys.find(connection);
    return it == impl_->keys.end() ? 0 : it->second;
}

// Adds to the answers still waiting instead of replacing them.
void LoopbackServer::QueuePayAnswers(std::vector<Response> answers) {
    std::lock_guard lock(impl_->mutex);
    for (auto& a : answers) impl_->payAnswers.push_back(std::move(a));
}

std::vector<LoopbackServer::Payment> LoopbackServer::payments(const std::string& accountId) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->payments.find(accountId);
    return it == impl_->payments.end() ? std::vector<Payment>{} : it->second;
}

void LoopbackServer::AddPayment(const std::string& accountId, Payment payment) {
    std::lock_guard lock(impl_->mutex);
    impl_->payments[accountId].push_back(std::move(payment));
}

void LoopbackServer::SetPublicValue(const std::string& name, const std::string& value) {
    std::lock_guard lock(impl_->mutex);
    impl_->publicValues[name] = value;
}

void LoopbackServer::SetNotice(int number, const std::string& text, const std::string& version) {
    // Other numbers are ignored, which also keeps the index below within the two notices.
    if (number != 1 && number != 2) return;
    std::lock_guard lock(impl_->mutex);
    impl_->notices[number - 1] = {text, version};
}

void LoopbackServer::LinkSocial(const std::string& type, const std::string& socialId, const std::string& accountId) {
    std::lock_guard lock(impl_->mutex);
    impl_->socialLinks[type + ":" + socialId] = accountId;
}

void LoopbackServer::SetAdminMailAnswer(const std::string& answer) {
    std::lock_guard lock(impl_->mutex);
    impl_->adminMailAnswer = answer;
}

// Returns a copy, so changing it leaves the server's account alone; UpdateAccount changes the
// stored one.
std::optional<LoopbackServer::Account> LoopbackServer::FindAccount(const std::string& id) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->accounts.find(id);
    if (it == impl_->accounts.end()) return std::nullopt;
    return it->second;
}

// Reads without creating an entry, and gives an unknown player the score it would start with.
int LoopbackServer::PvpScore(const std::string& player) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->pvpScores.find(player);
    return it == impl_->pvpScores.end() ? kPvpStartScore : it->second;
}

bool LoopbackServer::WithValues(int connection,
                                const std::function<void(std::map<std::string, std::string>&)>& edit) {
    std::lock_guard lock(impl_->mutex);
    auto s = impl_->sessions.find(connection);
    if (s == impl_->sessions.end() || s->second->account.empty()) return false;
    auto a = impl_->accounts.find(s->second->account);
    if (a == impl_->accounts.end()) return false;
    // Runs under the mutex, so the edit must not call the server's locking methods, or it would
    // deadlock.
    edit(a->second.values);
    return true;
}

void LoopbackServer::AddAccount(Account account) {
    std::lock_guard lock(impl_->mutex);
    // Drawn from the same counter as for "jo", so generated user ids don't repeat between the two.
    if (account.uid.empty()) account.uid = std::to_string(impl_->nextUid++);
    // An account with the same id is replaced. The key is copied into the map before the
    // assignment moves the account's strings away.
    impl_->accounts[account.id] = std::move(account);
}

}  // namespace testing_support

namespace testing_support {

std::vector<LoopbackServer::Account> LoopbackServer::Accounts() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<Account> out;
    for (const auto& [id, a] : impl_->accounts) out.push_back(a);
    return out;
}

bool LoopbackServer::UpdateAccount(const std::string& id, const std::function<void(Account&)>& change) {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->accounts.find(id);
    if (it == impl_->accounts.end()) return false;
    // The callback must not call back into the server, as the mutex is held. Changing the
    // account's id field here doesn't move it in the map: it is still found under the old id.
    change(it->second);
    return true;
}

}  // namespace testing_support
