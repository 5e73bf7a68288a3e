// Net_ST: the request queue, reply dispatch, pushes and the recent results.
#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

#include "app/g.hpp"
#include "app/settings.hpp"
#include "app/wall_clock.hpp"
#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "net/net_st.hpp"
#include "plugins/native_services.hpp"

namespace {

// Queues outgoing request lines and pairs each reply line with the oldest of them. Send appends a
// request, Get_Send_Msg writes the head to the socket without removing it, and Receive_Parse pops
// that head and hands it to Parse together with the reply. Parse sorts out errors, checks the
// reply and lets HandleSpecial update the saved data; Receive_Copy then calls the sender's Event
// and stores the record in m_coroutineQueue, where Receive_Coroutine finds it. Pushes and socket
// states bypass the queue and go to registered receivers or to m_last_sender, which Send and
// Connect set.
std::string FirstField(const std::string& line) { return line.substr(0, line.find('|')); }

// Send uses this to add the version field, HandleSpecial to keep the accepted login line, so a new
// kind of login has to be listed here to get both.
bool IsLoginType(MSG_TYPE t) {
    return t == MSG_TYPE::LOGIN || t == MSG_TYPE::LOGIN_SOCIAL || t == MSG_TYPE::LOGIN_LOSTPASS;
}

// The code n of an "ERR|n" or "MSG|n" reply, delivered as type 1000 + n; throws when it is not a
// code (the dispatcher's failures end a line).
int ErrorCode(const std::string& text) {
    // The upper bound leaves room for the 1000 that Parse adds, so 1000 + n cannot overflow an
    // int.
    const auto n = engine::ParseInt<int>(text, 0, std::numeric_limits<int>::max() - 1000);
    if (!n) throw std::invalid_argument("not an error code: " + text);
    return *n;
}

}  // namespace

// Callers must test the result each time and not keep it: the pointer counts only while life_ has
// not expired. An event receiver that is no engine::Object skips the destruction test.
MSG_Event* EventRef::get() const {
    if (!ptr_ || life_.expired()) return nullptr;
    // A component that is being destroyed counts as gone already.
    if (auto* object = dynamic_cast<engine::Object*>(ptr_); object && object->isDestroying()) return nullptr;
    return ptr_;
}

// Parse casts 1000 + n to MSG_TYPE without knowing whether the enum names it. Such a value matches
// no case, leaves the switch and is printed as its number.
std::string ToString(MSG_TYPE type) {
    switch (type) {
#define NAME(n) \
    case MSG_TYPE::n: return #n;
        NAME(DETECT_HACKING) NAME(CONNECT_BREAK) NAME(NONE) NAME(SOCKET_DISCONNECT) NAME(SOCKET_CONNECTING)
        NAME(SOCKET_MSGREADY) NAME(SOCKET_MSGWAITING) NAME(SOCKET_TIMEOUT) NAME(NOTICE_1) NAME(NOTICE_2)
        NAME(PUBLIC_VALUE) NAME(JOIN) NAME(LOGIN) NAME(SOCIAL_LINK) NAME(LOGIN_SOCIAL) NAME(LOGIN_LOSTPASS)
        NAME(LOGOUT) NAME(FRIEND_CHECK) NAME(VALUE_GET_NICK) NAME(VALUE_GET) NAME(VALUE_GET_SOCIAL) NAME(VALUE_SET)
        NAME(VALUE_SET_HUSH) NAME(VALUE_ADD) NAME(VALUE_APPEND) NAME(ARRAY_VALUE_GET) NAME(ARRAY_VALUE_SET)
        NAME(RESET_TIME) NAME(LOG_ADD) NAME(LOG_Mid) NAME(LOG_MAX) NAME(LOG_PATTERN) NAME(PAKAGE_DB) NAME(PAKAGE_BUY)
        NAME(INVEN_DB) NAME(INVEN_NOW) NAME(INVEN_MONEY) NAME(INVEN_BUY) NAME(INVEN_ADD) NAME(INVEN_USE)
        NAME(INVEN_SELL) NAME(INVEN_DEL) NAME(MAIL_SEND) NAME(MAIL_LIST) NAME(MAIL_GET) NAME(MAIL_GET_PART)
        NAME(MAIL_READ) NAME(MAIL_DEL) NAME(MAIL_ADMIN) NAME(PUSH) NAME(TALK) NAME(FIND_ID) NAME(PARENT)
        NAME(PAY_LOG) NAME(PAY_LOG_FIND) NAME(PAY_AD_LOG) NAME(EXIST) NAME(COUPON) NAME(COUPON_GET) NAME(RANK_INFO)
        NAME(RANK_MY) NAME(GACHA_MSG) NAME(GACHA) NAME(FRIEND_FIND) NAME(FRIEND_MY_LIST) NAME(FRIEND_SEND)
        NAME(FRIEND_REQ_LIST) NAME(FRIEND_MAX_ADD) NAME(FRIEND_ACCEPT) NAME(FRIEND_DENIED) NAME(FRIEND_DELETE)
        NAME(FRIEND_MSG) NAME(CHAT_HISTORY) NAME(CHAT_SEND) NAME(CHAT_BLOCK) NAME(CHAT_MSG) NAME(PVP_ROOMS)
        NAME(PVP_IN) NAME(PVP_OUT) NAME(PVP_END) NAME(PVP_MSG) NAME(OFFERWALL_VER) NAME(OFFERWALL_LIST)
        NAME(OFFERWALL_INSTALL) NAME(RAND_NICK) NAME(KILL_ME) NAME(SERVER_CONNECT) NAME(SERVER_NOTFOUND)
        NAME(SERVER_ALERT) NAME(SERVER_MSG_BAD_CHUNK) NAME(SERVER_MSG_TYPE_NOT_FOUND) NAME(SERVER_MSG_EMPTY_PACKET)
        NAME(SERVER_MSG_SERVER_BUSY) NAME(SERVER_MSG_DUPLICATE_LOGIN) NAME(SERVER_MSG_BLOCK_USER)
        NAME(SERVER_MSG_FAIL) NAME(SERVER_MSG_LOGIN_FIRST) NAME(SERVER_MSG_REQ_INVALID_VAL)
        NAME(SERVER_MSG_NOT_FOUND_ID) NAME(SERVER_MSG_LOG_OUT_FIRST) NAME(SERVER_MSG_ALREADY_USE_VAL)
        NAME(SERVER_MSG_NO_PUSH_ID) NAME(SERVER_MSG_NO_OS_TYPE) NAME(SERVER_MSG_PASSWORD_WRONG)
        NAME(SERVER_MSG_NO_TASK_PERMISSION) NAME(SERVER_MSG_SOCIAL_TOKENS_EXPIRE) NAME(SERVER_MSG_DB_MAINTENANCE)
#undef NAME
    }
    return std::to_string(int(type));
}

// Overwrites the record in place, so everyone who shares it sees the reset, and a reply or error
// left from an earlier use is gone.
Net_ST::QueueObj& Net_ST::QueueObj::Init(EventRef _sender, MSG_TYPE _netType, std::string _msg) {
    *this = QueueObj(std::move(_sender), _netType, std::move(_msg));
    return *this;
}

std::vector<std::string> Net_ST::QueuedLines() const {
    std::vector<std::string> out;
    for (const auto& q : m_msgQueue) out.push_back(q->m_msg_send);
    return out;
}

// A missing socket reads as DISCONNECT, so callers can compare states without a null test.
SOCKET_STATE Net_ST::Get_State() {
    NetSocket* socket = Socket();
    return socket ? socket->STATE() : SOCKET_STATE::DISCONNECT;
}

bool Net_ST::IsForcedOffline() { return WallClock::Now() < m_Must_DisConnect; }

// A length of -1 keeps the client offline until the next call. Otherwise the minutes may be
// fractional: 1.5 sets the end 90 seconds from now. Zero ends a forced break, because
// IsForcedOffline needs a time still ahead.
void Net_ST::SetDisConnect(float _how_long_minute) {
    if (_how_long_minute == -1) {
        m_Must_DisConnect = Clock::time_point::max();
        return;
    }
    m_Must_DisConnect = WallClock::Now() + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double, std::ratio<60>>(_how_long_minute));
}

// A forced break makes this false even while the socket is open. Any socket state but DISCONNECT
// is enough here.
bool Net_ST::IsConnect() {
    return !IsForcedOffline() && Get_State() != SOCKET_STATE::DISCONNECT &&
           engine::Device::internetReachability() != engine::NetworkReachability::NotReachable;
}

void Net_ST::ShowToast(const std::string& text) {
    engine::Log::Info("SHOW TOAST : " + text);
    const auto platform = engine::Device::platform();
    if (platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IPhonePlayer)
        plugins::NativeServices::ShowToast(text, false);
}

// Only looks at the head. The request stays queued until its reply arrives, so the same line can
// be sent again after a lost connection.
std::optional<std::string> Net_ST::HeadRequest() {
    if (m_msgQueue.empty()) return std::nullopt;
    return m_msgQueue.front()->m_msg_send;
}

void Net_ST::Get_Send_Msg() {
    if (auto head = HeadRequest())
        if (NetSocket* socket = Socket()) socket->Send(*head);
}

// An empty sender leaves m_last_sender as it was, which is why Send can pass nullptr here. A
// reconnect is passed on to the socket whatever its state.
void Net_ST::Connect(bool isReconnect, EventRef _sender) {
    if (!_sender.IsNone()) m_last_sender = _sender;
    NetSocket* socket = Socket();
    if (socket && (isReconnect || socket->STATE() == SOCKET_STATE::DISCONNECT)) socket->Connect();
}

// Writes "exit" straight to the socket, past the queue, and has to do so before the close.
// Clearing m_Q_LoginMsg keeps a later SERVER_CONNECT from queueing a login for the session that
// was just ended.
void Net_ST::Exit() {
    NetSocket* socket = Socket();
    if (socket) socket->Send("exit");
    m_Q_LoginMsg.clear();
    if (socket) socket->CloseSocket();
}

// Queues a request; nothing is written to the socket here. While disconnected, a saved copy may
// answer at once, and then the request is neither queued nor remembered in m_last_sender.
// Otherwise a connection is started and the request waits in the queue for it.
void Net_ST::Send(EventRef _sender, MSG_TYPE _netType, std::string _msg, bool _mustFirst) {
    // A NUL would end the line on the wire; removing it would change the player's text.
    if (_msg.find('\0') != std::string::npos) return RefuseRequest(_sender, _netType, "a NUL character");
    if (Get_State() == SOCKET_STATE::DISCONNECT) {
        if (OfflineException(_sender, _netType, _msg, _mustFirst)) return;
        Connect(false, nullptr);
    }
    if (IsLoginType(_netType)) {
        // Stored before the version field is added. A login line X is queued as "X|ver_and:12" for
        // build 12, while the later automatic login is built from X alone.
        m_login_msg = _msg;
        if (engine::Device::platform() == engine::RuntimePlatform::IPhonePlayer)
            _msg += "|ver_ios:" + std::to_string(G::BuildSettings().ApkVersion_APPLE);
        else
            _msg += "|ver_and:" + std::to_string(G::BuildSettings().ApkVersion_GOOGLE);
    }
    m_msgQueue.push_back(std::make_shared<QueueObj>(_sender, _netType, std::move(_msg)));
    m_last_sender = _sender;
}

// Answers a request that is never queued as if the server had refused it: the sender gets an
// Event, and the record is stored as an error.
void Net_ST::RefuseRequest(EventRef _sender, MSG_TYPE _netType, const std::string& _why) {
    engine::Log::Warning("Net_ST.Send : " + ToString(_netType) + " refused: " + _why);
    // Parse turns "MSG|n" into type 1000 + n, so the way back subtracts 1000.
    const int code = int(MSG_TYPE::SERVER_MSG_REQ_INVALID_VAL) - 1000;
    auto obj = std::make_shared<QueueObj>(_sender, _netType, "");
    obj->IsError = QueueObj::ERR_TYPE::MSG;
    obj->m_msg_receive = std::make_shared<MSG_paser>("MSG|" + std::to_string(code), 0);
    // Steps over the word and the code, which leaves the parser where Parse leaves it for a real
    // "MSG" reply.
    obj->m_msg_receive->NextToken();
    obj->m_msg_receive->NextToken();
    Receive_Copy(MSG_TYPE::SERVER_MSG_REQ_INVALID_VAL, obj);
}

namespace {
// Never a stored reply: a reply text ends at a line break.
constexpr const char* kNoCopy = "\n";
// The whole name of a "ge_pu||" request, variants included.
std::string RequestedPublicName(const std::string& line) {
    // "ge_pu||event_urls|small" gives "event_urls|small"; a line with another beginning gives an
    // empty name, in which no variant is found.
    constexpr std::string_view head = "ge_pu||";
    return line.starts_with(head) ? line.substr(head.size()) : std::string();
}
}  // namespace

// Returns true when the request was answered from saved text. The sender's Event then runs inside
// Send, before Send returns, so a sender must be ready for its answer when it makes the request.
// Types without a saved copy return false.
bool Net_ST::OfflineException(EventRef _sender, MSG_TYPE _netType, const std::string& _msg, bool) {
    std::string text;
    if (_netType == MSG_TYPE::NOTICE_1 || _netType == MSG_TYPE::NOTICE_2) {
        text = LOADTEXT(std::string("NOTICE_TEXT") + (_netType == MSG_TYPE::NOTICE_1 ? "1" : "2"), " ");
    } else if (_netType == MSG_TYPE::PUBLIC_VALUE) {
        MSG_paser p(_msg, 0);
        // Skips the word and the empty field after it: in "ge_pu||event_urls|small" the next token
        // is "event_urls".
        p.Skip(2);
        text = LOADTEXT("PUBLIC_VALUE_" + p.NextToken(), "");
        // A name with variants ("event_urls|small") answers from its own copy when it has one.
        const std::string full = RequestedPublicName(_msg);
        if (full.find('|') != std::string::npos) {
            // With kNoCopy as the default, a copy that was saved empty still counts as the
            // variant's own answer.
            const std::string own = LOADTEXT("PUBLIC_VALUE_" + full, kNoCopy);
            if (own != kNoCopy) text = own;
        }
    } else {
        return false;
    }
    // IsError is left untouched, so the sender reads this record as an ordinary successful reply.
    auto obj = std::make_shared<QueueObj>(_sender, _netType, "");
    obj->m_msg_receive = std::make_shared<MSG_paser>(text, 0);
    Receive_Copy(_netType, obj);
    return true;
}

// Calls the sender first and stores the record afterwards. Event gets the record's own parser, not
// a copy, so a handler that reads tokens moves the position in the stored record too.
void Net_ST::Receive_Copy(MSG_TYPE _msg_type, const std::shared_ptr<QueueObj>& _ori) {
    _ori->m_netType = _msg_type;
    if (MSG_Event* sender = _ori->m_sender.get()) sender->Event(_msg_type, _ori->m_msg_receive.get());
    // A record delivered twice (an ERR, a failed check) is kept once: a second copy would be
    // taken as the answer of its sender's next wait.
    std::erase(m_coroutineQueue, _ori);
    // Newest first: a search from the front meets a sender's latest answer before older ones, and
    // the limit drops the oldest from the back.
    m_coroutineQueue.push_front(_ori);
    while (m_coroutineQueue.size() > size_t(kKeptResults)) m_coroutineQueue.pop_back();
}

std::string Net_ST::RequestWord(const std::string& line) const { return FirstField(line); }

// Replies carry no request id; they are matched by order alone. The request is popped before Parse
// runs, because Parse may reconnect, and an answered request must not be the head by then.
void Net_ST::Receive_Parse(const std::string& _msg) {
    if (m_msgQueue.empty()) return Receive_Unrequested(_msg);
    std::shared_ptr<QueueObj> obj = m_msgQueue.front();
    m_msgQueue.pop_front();
    Parse(obj, _msg);
}

void Net_ST::Receive_Unrequested(const std::string& _msg) {
    engine::Log::Error("Net_ST.Receive_Parse : 메세지큐에 발신 Obj 가 하나도 남아있지 않습니다. 뭔가 잘못된듯함...");
    auto obj = std::make_shared<QueueObj>();
    // A server that ends a session says so with an unrequested error: the last sender hears it.
    const std::string word = FirstField(_msg);
    if (word == "ERR" || word == "MSG") obj->m_sender = m_last_sender;
    Parse(obj, _msg);
}

// Handles one reply line for one request. ERR and MSG lines are dealt with before the chunk check,
// which covers ordinary replies only. An exception, also one thrown by a receiver's Event, ends
// this line with a warning and does not reach the caller.
void Net_ST::Parse(const std::shared_ptr<QueueObj>& obj, const std::string& _msg) {
    try {
        auto cursor = std::make_shared<MSG_paser>(_msg, 0);
        obj->m_msg_receive = cursor;
        const std::string word = cursor->NextToken();

        if (word == "ERR") {
            const int n = ErrorCode(cursor->NextToken());
            // A refused re-login would otherwise reconnect, re-login and be refused again in a
            // tight loop: after that one the transport's own reconnect timer decides.
            const std::string& sent = obj->m_msg_send;
            // Recognises the line that SYSTEM_MESSAGE queues on SERVER_CONNECT: no sender, type
            // NONE and "|q" at the end. Change one place and the other must follow.
            const bool relogin = obj->m_sender.IsNone() && obj->m_netType == MSG_TYPE::NONE && sent.size() >= 2 &&
                                 sent.compare(sent.size() - 2, 2, "|q") == 0;
            obj->IsError = QueueObj::ERR_TYPE::ERR;
            // "ERR|11" reaches the sender first as type 1011, then as CONNECT_BREAK. Both
            // deliveries use one record, so whoever waits on it afterwards finds CONNECT_BREAK as
            // its type.
            Receive_Copy(MSG_TYPE(1000 + n), obj);
            Receive_Copy(MSG_TYPE::CONNECT_BREAK, obj);
            // Code 4 logs out and returns before the reconnect below.
            if (n == 4) {
                Call_Logout(nullptr);
                return;
            }
            // Restores the saved login line before the socket reconnects, so SERVER_CONNECT has
            // one to queue.
            if (n == 11) OFF_Set_Quick_Login();
            if (NetSocket* socket = Socket()) {
                socket->CloseSocket();
                if (!relogin) socket->Connect();
            }
            return;
        }
        if (word == "MSG") {
            const int n = ErrorCode(cursor->NextToken());
            if (n == 4) {
                // The alert receiver gets its own cursor at the start of the line, because the
                // record's parser has already passed the code.
                if (MSG_Event* alert = m_alert_receiver.get()) {
                    MSG_paser whole(_msg, 0);
                    alert->Event(MSG_TYPE::SERVER_MSG_DUPLICATE_LOGIN, &whole);
                }
                Call_Logout(nullptr);
                return;
            }
            obj->IsError = QueueObj::ERR_TYPE::MSG;
            Receive_Copy(MSG_TYPE(1000 + n), obj);
            return;
        }
        NetSocket* socket = Socket();
        // Without a socket the check cannot be made, so the reply counts as failed.
        if (!socket || !socket->IsTrueChunk(*cursor)) {
            // A reply that fails its check is never delivered as valid.
            obj->IsError = QueueObj::ERR_TYPE::ERR;
            Receive_Copy(MSG_TYPE::SERVER_MSG_BAD_CHUNK, obj);
            Receive_Copy(MSG_TYPE::DETECT_HACKING, obj);
            return;
        }
        const std::string sent = RequestWord(obj->m_msg_send);
        // A reply has to begin with the word of its request. On a mismatch no Event is sent, and a
        // Receive_Coroutine waiting for it ends at its time limit.
        if (word != sent) {
            engine::Log::Error("Net_ST.Receive_Parse : 메세지큐의 발송과 수신 타입이 다름, 서버로직 버그가 의심됩니다!!!\r\n발신:" +
                               sent + "\r\n수신:" + word);
            return;
        }
        // Has to come before the delivery: it may replace the text in the cursor, which is the
        // record's own parser, and the sender should see the final text.
        HandleSpecial(*obj, *cursor, _msg);
        Receive_Copy(obj->m_netType, obj);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("Receive_Parse : ") + e.what());
    }
}

void Net_ST::HandleSpecial(QueueObj& obj, MSG_paser& cursor, const std::string&) {
    const MSG_TYPE t = obj.m_netType;
    if (t == MSG_TYPE::NOTICE_1 || t == MSG_TYPE::NOTICE_2) {
        const std::string k = t == MSG_TYPE::NOTICE_1 ? "1" : "2";
        const std::string text = cursor.NextToken();
        const std::string version = cursor.NextToken();
        // Text is saved only when the server sent some and its version is new. The sender then
        // gets the saved notice, so a reply with an empty text still shows the last one known.
        if (!text.empty() && version != LOADTEXT("NOTICE_VER" + k, "")) {
            SAVETEXT("NOTICE_VER" + k, version);
            SAVETEXT("NOTICE_TEXT" + k, text);
        }
        cursor.SetText(LOADTEXT("NOTICE_TEXT" + k, " "), 0);
        return;
    }
    if (t == MSG_TYPE::PUBLIC_VALUE) {
        const std::string rest = cursor.GetText();
        // A second cursor reads the name, so the sender's still starts at it. The saved text
        // begins with the name too, which makes offline answers look like online ones.
        MSG_paser name(rest, 0);
        SAVETEXT("PUBLIC_VALUE_" + name.NextToken(), rest);
        const std::string full = RequestedPublicName(obj.m_msg_send);
        // The reply to "ge_pu||event_urls|small" is thus saved under "event_urls" and under
        // "event_urls|small"; the short name holds the latest reply of whichever variant.
        if (full.find('|') != std::string::npos) SAVETEXT("PUBLIC_VALUE_" + full, rest);
        return;
    }
    if (IsLoginType(t)) {
        // Only an accepted login becomes the line used for reconnects and kept for the next start.
        m_Q_LoginMsg = m_login_msg;
        SAVETEXT("Q_LOGIN_MSG", m_Q_LoginMsg);
        MSG_paser fields(cursor.GetText(), 0);
        loginId_ = fields.NextToken();
        // After the id this passes five fields, so the wallet is read from the seventh, eighth and
        // ninth. The separate cursor leaves the reply unread for QUICK_LOGIN, which counts from
        // the first field.
        fields.Skip(5);
        const std::string gems = fields.NextToken(), gold = fields.NextToken(), hearts = fields.NextToken();
        // Rebuilt from three fields so that Inven_DataUpdate finds no fourth one and does not take
        // the next login field for the inventory.
        MSG_paser wallet(gems + "|" + gold + "|" + hearts, 0);
        Inven_DataUpdate(wallet);
        return;
    }
    // Relies on the inventory types lying together in the enum; one added outside this range gets
    // none of the handling below.
    if (int(t) >= int(MSG_TYPE::INVEN_DB) && int(t) <= int(MSG_TYPE::INVEN_DEL)) {
        const std::string sub = cursor.NextToken();
        if (sub == "db") {
            const std::string text = cursor.NextToken();
            const std::string version = cursor.NextToken();
            if (!text.empty() && version != LOADTEXT("INVEN_VER", "")) {
                SAVETEXT("INVEN_VER", version);
                SAVETEXT("INVEN_TEXT", text);
            }
            // Parses the saved table, not the reply, so an unchanged version works without the
            // text being sent again.
            const nlohmann::json table = nlohmann::json::parse(LOADTEXT("INVEN_TEXT", " "));
            std::map<int, nlohmann::json> prices;
            for (const auto& item : table) {
                const std::optional<int> uid = engine::JsonInt<int>(item.at("uid"));
                if (!uid) throw std::runtime_error("an item without an integer uid");
                if (!prices.emplace(*uid, item).second) throw std::runtime_error("repeated uid " + std::to_string(*uid));
            }
            // Swapped in only when every item has passed, so a missing or repeated uid leaves the
            // previous prices in place.
            DIC_JSON_PRICE_DB = std::move(prices);
            cursor.SetText("ok", 0);
        } else if (sub == "now" || sub == "money") {
            Inven_DataUpdate(cursor);
            cursor.SetText("ok", 0);
        } else if (sub == "buy" || sub == "add" || sub == "use" || sub == "sell" || sub == "del") {
            const std::string result = cursor.NextToken();
            // Wallet fields are read only after "ok"; any other result goes to the sender as its
            // whole text.
            if (result == "ok") Inven_DataUpdate(cursor);
            cursor.SetText(result, 0);
        } else {
            engine::Log::Error("인벤 정보 오류 :" + cursor.GetText());
            cursor.SetText("fail", 0);
        }
    }
}

engine::Task Net_ST::Receive_Coroutine(EventRef _sender, std::shared_ptr<QueueObj> _result) {
    // Needed because callers reuse one result object, as QUICK_JOIN does: a finished answer left
    // in it would pass the IsDone test on the first turn.
    _result->Init(_sender, MSG_TYPE::NONE, "");
    int budget = int(kResultWaitSeconds * 10);  // tenths of a second
    for (;;) {
        for (auto it = m_coroutineQueue.begin(); it != m_coroutineQueue.end(); ++it) {
            // Takes the newest record of this sender, whatever its request was. A sender that has
            // several requests open cannot tell them apart here.
            if (!(*it)->m_sender.Same(_sender)) continue;
            _result->DeepCopy(**it);
            if (_result->IsDone()) m_coroutineQueue.erase(it);
            break;
        }
        if (_result->IsDone()) co_return;
        --budget;
        co_await engine::WaitRealtime(0.1);
        if (budget <= 0) {
            // A timeout looks like any other error to the caller, with an empty parser in place of
            // a null one.
            _result->IsError = QueueObj::ERR_TYPE::ERR;
            _result->m_netType = MSG_TYPE::SOCKET_TIMEOUT;
            _result->m_msg_receive = std::make_shared<MSG_paser>("", 0);
            co_return;
        }
    }
}

// An empty sender drops the stored results of everyone, not just those without a sender.
void Net_ST::Clear_Coroutine(EventRef _sender) {
    if (_sender.IsNone()) {
        m_coroutineQueue.clear();
        return;
    }
    std::erase_if(m_coroutineQueue, [&](const auto& q) { return q->m_sender.Same(_sender); });
}

// Each receiver gets a fresh cursor, and its exception stops here, so the chat widget still gets
// the whole message after the chat receiver has read it or failed.
void Net_ST::Deliver(EventRef receiver, MSG_TYPE type, const std::string& text, const char* what) {
    MSG_Event* r = receiver.get();
    if (!r) return;
    MSG_paser cursor(text, 0);
    try {
        r->Event(type, &cursor);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("Net_ST.SYSTEM_MESSAGE : ") + what + " : " + e.what());
    }
}

// A push goes to the receiver registered for its type, and to the last sender only when there is
// none. SERVER_CONNECT always goes on to the last sender, after the login line is queued.
void Net_ST::SYSTEM_MESSAGE(MSG_TYPE _type, const std::string& _msg) {
    switch (_type) {
        case MSG_TYPE::CHAT_MSG:
            if (m_chat_receiver || m_chat_w_receiver) {
                Deliver(m_chat_receiver, _type, _msg, "chat");
                Deliver(m_chat_w_receiver, _type, _msg, "chat widget");
                return;
            }
            break;
        case MSG_TYPE::PVP_MSG:
            if (m_pvp_receiver) return Deliver(m_pvp_receiver, _type, _msg, "pvp");
            break;
        case MSG_TYPE::SERVER_ALERT:
            if (m_alert_receiver) return Deliver(m_alert_receiver, _type, _msg, "alert");
            break;
        case MSG_TYPE::SERVER_CONNECT:
            if (!m_Q_LoginMsg.empty()) {
                const std::string line = m_Q_LoginMsg + "|q";
                // An unanswered login from an earlier connection is removed first, so reconnects
                // do not pile them up. With A and B waiting, the queue becomes login, A, B, and
                // the login is sent ahead of them.
                std::erase_if(m_msgQueue, [&](const auto& q) { return q->m_msg_send == line; });
                m_msgQueue.push_front(std::make_shared<QueueObj>(nullptr, MSG_TYPE::NONE, line));
            }
            break;
        default:
            break;
    }
    if (MSG_Event* last = m_last_sender.get()) {
        MSG_paser cursor(_msg, 0);
        try {
            last->Event(_type, &cursor);
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("Net_ST.SYSTEM_MESSAGE : ") + e.what());
            // A last sender that throws hears no more events until Send or Connect names a sender
            // again.
            m_last_sender = nullptr;
        }
    }
}

void Net_ST::SOCKET_MESSAGE(SOCKET_STATE _state) {
    if (MSG_Event* last = m_last_sender.get()) {
        try {
            // State value 2 is delivered as type 3, so SOCKET_STATE and the socket entries of
            // MSG_TYPE must keep the same order, one apart. The parser is null here, and receivers
            // must allow for that.
            last->Event(MSG_TYPE(int(_state) + 1), nullptr);
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("Net_ST.SOCKET_MESSAGE : ") + e.what());
            m_last_sender = nullptr;
        }
    }
}
