// Net_ST: quick join and login, the player values with their offline copy, and the wallet.
#include <openssl/rand.h>

#include <cstdio>
#include <stdexcept>

#include "app/g.hpp"
#include "app/android_native_object.hpp"
#include "app/std.hpp"
#include "app/task_helpers.hpp"
#include "app/wall_clock.hpp"
#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/prefs.hpp"
#include "engine/strings.hpp"
#include "net/net_st.hpp"
#include "net/script_net.hpp"

namespace {

// Creates and logs in the player's account, and keeps player values and the wallet usable without
// a connection. QUICK_JOIN and QUICK_LOGIN send a request under a temporary ScriptNet and wait for
// its record through Receive_Coroutine. OFF_Save writes values to local storage first and lists
// their keys in PRIVATE_UP_LIST; UploadPending sends the listed keys and takes them off only after
// the server accepts. OFF_Load uploads what is pending, then fetches, and falls back to the saved
// values. Server wallet data enters through Inven_DataUpdate, whose charge times drive the heart
// countdowns.
void DropOneEmpty(std::vector<std::string>& list) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->empty()) {
            list.erase(it);
            return;
        }
}

// Turns a failed parse into an exception, so a caller reading several fields leaves at the first
// bad one.
int ParseIntOrThrow(const std::string& text, int lo = INT32_MIN, int hi = INT32_MAX) {
    const auto v = engine::ParseInt<int>(text, lo, hi);
    if (!v) throw std::invalid_argument("not a number");
    return *v;
}

// A heart's charge time in seconds; the client waits two more so the server is surely done.
constexpr int kChargeSlack = 2;
// "538" gives 540. The upper limit makes a text too large for the added slack throw instead of
// overflowing.
int ChargeSeconds(const std::string& text) { return ParseIntOrThrow(text, 0, INT32_MAX - kChargeSlack) + kChargeSlack; }

// First fields of the requests whose answers count as a finished upload; both are listed because
// UploadPending sends either the plain or the hush form.
std::vector<std::string> SetWords() { return {"se", "se_hush"}; }
std::vector<std::string> GetWords() { return {"ge"}; }

// Keys whose amount is also held in memory. The last else in OFF_Save takes whatever is not gem,
// gold or heart for heart2, so a key added here needs its own branch there.
bool IsWalletKey(const std::string& key) { return key == "gem" || key == "gold" || key == "heart" || key == "heart2"; }

// The callback shares ownership of the text, so it can still write to it after the caller has
// gone.
std::function<void(const std::string&)> KeepText(std::shared_ptr<std::string> into) {
    return [into = std::move(into)](const std::string& text) { *into = text; };
}

const char* StoreType() {
    switch (engine::Device::platform()) {
        case engine::RuntimePlatform::IPhonePlayer: return "apple";
        case engine::RuntimePlatform::Android: return "google";
        default: return "pc";
    }
}

const char* PushType() {
    switch (engine::Device::platform()) {
        case engine::RuntimePlatform::IPhonePlayer: return "ios_free";
        case engine::RuntimePlatform::Android: return "android_free";
        default: return "pc_web";
    }
}

void CallBack(const std::function<void(Net_Result)>& action, bool ok) {
    if (action) action(Net_Result{ok, ""});
}

}  // namespace

// ------------------------------------------------------------------ account

void Net_ST::OFF_Set_Quick_Login() { m_Q_LoginMsg = LOADTEXT("Q_LOGIN_MSG", ""); }

// Makes the password on first use and returns the same one afterwards. An empty saved text counts
// as none, so clearing LOGIN_PASS leads to a new password. If no random bytes are available it
// throws and saves nothing.
std::string Net_ST::LocalPassword() {
    std::string saved = LOADTEXT("LOGIN_PASS", "");
    if (!saved.empty()) return saved;
    // Nothing anyone else could compute: 128 random bits.
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random source");
    // Two digits for each of 16 bytes plus the terminator: the last snprintf writes at offsets 30
    // to 32. Byte 10 becomes "0a", so the length is always 32.
    char hex[33];
    for (size_t i = 0; i < sizeof bytes; ++i) std::snprintf(hex + 2 * i, 3, "%02x", bytes[i]);
    saved.assign(hex, 32);
    SAVETEXT("LOGIN_PASS", saved);
    return saved;
}

// Join and login must both go through here, since the server knows only this number. A change to
// GetHash would lock out accounts that already exist.
std::string Net_ST::WirePassword(const std::string& localPassword) { return std::to_string(GetHash(localPassword)); }

// Asks the server for a name, reads the install referrer, then joins with that name as the id. An
// error record at either request ends it with a failed result, and no LOGIN_UID is saved.
engine::Task Net_ST::QUICK_JOIN(std::function<void(Net_Result)> completeAction) {
    const std::string local = LocalPassword();
    NetSocket* host = Socket();
    auto result = std::make_shared<QueueObj>();
    {
        // The sender exists only to tell this request's answer from others. EventRef does not keep
        // it alive, so it must stay in scope until the wait is over.
        auto sender = std::make_shared<ScriptNet>();
        Call_PublicValue(sender, "my_name");
        const engine::TaskId wait = host->StartTask(Receive_Coroutine(sender, result));
        co_await engine::WaitTask(wait);
    }
    if (result->IsError != QueueObj::ERR_TYPE::NONE) {
        engine::Log::Error("네트워크 에러 Check_Join_1: " + ToString(result->m_netType));
        CallBack(completeAction, false);
        co_return;
    }
    if (result->m_msg_receive->NextToken() != "my_name") engine::Log::Error("네트워크 에러 my_name: 원하지않는값 전달");
    // The reply text begins with the value's name, so the id is its second field.
    const std::string id = result->m_msg_receive->NextToken();
    const std::string storeType = StoreType();

    engine::Log::Info("회원가입:리퍼러 스트링 받아오기");
    // Stays empty if the callback is not called, and the join then carries an empty referrer.
    auto referrer = std::make_shared<std::string>();
    {
        std::function<void(const std::string&)> keep = KeepText(referrer);
        co_await G::AndroidNativeObject().ProcessRequestInstallReferrerString(keep);
    }
    const std::string shown = "-----===== [리퍼러 값:" + *referrer + "] =====-----";
    if (engine::Device::isDebugBuild())
        ShowToast(shown);
    else
        engine::Log::Info(shown);

    {
        // A new sender, so a late record of the first request cannot be taken for the answer to
        // the join. Receive_Coroutine resets the shared result before it looks.
        auto sender = std::make_shared<ScriptNet>();
        Call_Join(sender, id, WirePassword(local), "", "", storeType, *referrer);
        const engine::TaskId wait = host->StartTask(Receive_Coroutine(sender, result));
        co_await engine::WaitTask(wait);
    }
    if (result->IsError != QueueObj::ERR_TYPE::NONE) {
        engine::Log::Error("네트워크 에러 Check_Join_2: " + ToString(result->m_netType));
        CallBack(completeAction, false);
        co_return;
    }
    // Saved only once the server has accepted the join, because QUICK_LOGIN takes a non-empty
    // LOGIN_UID as a sign that an account exists.
    SAVETEXT("LOGIN_UID", result->m_msg_receive->NextToken());
    SAVETEXT("LOGIN_PASS", local);
    CallBack(completeAction, true);
}

// Without a saved id it reports failure and sends nothing. On success the server's nickname and
// mail field go into the shared STD object before the callback runs.
engine::Task Net_ST::QUICK_LOGIN(std::function<void(Net_Result)> completeAction) {
    const std::string id = LOADTEXT("LOGIN_UID", "");
    if (id.empty()) {
        engine::Log::Warning("로그인 아이디 없음!! Check_Login_1: [" + id + "]");
        CallBack(completeAction, false);
        co_return;
    }
    const std::string local = LocalPassword();
    NetSocket* host = Socket();
    auto result = std::make_shared<QueueObj>();
    {
        auto sender = std::make_shared<ScriptNet>();
        Call_Login(sender, id, WirePassword(local), PushType());
        const engine::TaskId wait = host->StartTask(Receive_Coroutine(sender, result));
        co_await engine::WaitTask(wait);
    }
    if (result->IsError == QueueObj::ERR_TYPE::NONE) {
        MSG_paser& reply = *result->m_msg_receive;
        // Counted from the first field, the nickname is the fifth: four are skipped. Six more are
        // skipped after it, which makes the mail field the twelfth.
        reply.Skip(4);
        STD::I().m_myNick = reply.NextToken();
        reply.Skip(6);
        STD::I().m_myNewMail = reply.NextToken();
        CallBack(completeAction, true);
        co_return;
    }
    // Only an id the server does not know clears the saved account, so that the next join starts
    // with a new password. After other errors the id and password stay for another try.
    if (result->m_netType == MSG_TYPE::SERVER_MSG_NOT_FOUND_ID) {
        SAVETEXT("LOGIN_UID", "");
        SAVETEXT("LOGIN_PASS", "");
    }
    engine::Log::Error("네트워크 에러 Check_Login_2: " + ToString(result->m_netType));
    CallBack(completeAction, false);
}

// ------------------------------------------------------------------ player values

engine::Task Net_ST::WaitValueResult(EventRef _sender, std::vector<std::string> words, std::shared_ptr<QueueObj> out,
                                     std::shared_ptr<WaitOutcome> outcome) {
    // Allows 40 waits of 0.1 seconds, about four seconds. The queue is searched before each wait
    // and once more after the last one, 41 times in all.
    int budget = 40;  // tenths of a second
    for (;;) {
        for (auto it = m_coroutineQueue.begin(); it != m_coroutineQueue.end(); ++it) {
            const auto& q = **it;
            if (!q.m_sender.Same(_sender)) continue;
            const std::string word = q.m_msg_send.substr(0, q.m_msg_send.find('|'));
            // The request word must fit as well as the sender: a record sent as "ge|gold" is
            // passed over by a wait for "se" or "se_hush".
            if (std::find(words.begin(), words.end(), word) == words.end()) continue;
            if (q.IsError != QueueObj::ERR_TYPE::NONE) {
                // Copied before the wait below, during which the queue can change. Unlike a
                // success, an error record stays in the queue.
                out->DeepCopy(q);
                *outcome = WaitOutcome::Error;
                co_await engine::WaitRealtime(0.1);
                co_return;
            }
            if (q.IsDone()) {
                // The copy has to come before the erase, since q refers to the record that the
                // erase may destroy.
                out->DeepCopy(q);
                m_coroutineQueue.erase(it);
                *outcome = WaitOutcome::Success;
                co_return;
            }
        }
        if (budget <= 0) {
            *outcome = WaitOutcome::Timeout;
            co_return;
        }
        co_await engine::WaitRealtime(0.1);
        --budget;
    }
}

// Builds the upload text from keys and their saved values in turn: gem at 7 and gold at 50 give
// "gem|7|gold|50". Values are read at the moment of sending, so an old pending key carries its
// latest saved value.
std::string Net_ST::PendingOrder(const std::vector<std::string>& pending) {
    std::vector<std::string> pairs;
    for (const auto& key : pending) {
        pairs.push_back(key);
        pairs.push_back(LOADTEXT("PRIVATE_VALUE_" + key, ""));
    }
    return engine::Join(pairs, '|');
}

void Net_ST::SendValueSet(EventRef sender, const std::string& order, bool hush) {
    if (hush)
        Call_PrivateValSet_Hush(sender, order);
    else
        Call_PrivateValSet(sender, order);
}

// Takes the list by value because it is needed again after the wait, to know which keys were sent.
// After an error or a timeout PRIVATE_UP_LIST stays as it is, and a later save or load tries
// again.
engine::Task Net_ST::UploadPending(std::vector<std::string> pending, bool hush, const char* errorLine) {
    auto sender = std::make_shared<ScriptNet>();
    SendValueSet(sender, PendingOrder(pending), hush);
    auto record = std::make_shared<QueueObj>();
    auto outcome = std::make_shared<WaitOutcome>(WaitOutcome::Timeout);
    co_await WaitValueResult(sender, SetWords(), record, outcome);
    if (*outcome == WaitOutcome::Success) {
        // Only the keys this upload carried: a key saved while it was on its way stays.
        std::vector<std::string> now = engine::Split(LOADTEXT("PRIVATE_UP_LIST", ""), ',');
        std::erase_if(now, [&](const std::string& k) {
            return std::find(pending.begin(), pending.end(), k) != pending.end();
        });
        DropOneEmpty(now);
        SAVETEXT("PRIVATE_UP_LIST", engine::Join(now, ','));
    } else if (*outcome == WaitOutcome::Error) {
        engine::Log::Error(std::string(errorLine) + ToString(record->m_netType));
    }
}

// Saves locally whether or not there is a connection; a null _data just retries what is pending.
// completeAction also runs when the upload failed or was not tried, so it says nothing about the
// server.
engine::Task Net_ST::OFF_Save(std::shared_ptr<PrivateValues> _data, std::function<void()> completeAction, bool _isHush) {
    std::vector<std::string> pending = engine::Split(LOADTEXT("PRIVATE_UP_LIST", ""), ',');
    {
        // The values and the list of those waiting for upload are saved together.
        engine::Prefs::Transaction transaction;
        if (_data) {
            for (const auto& [key, value] : *_data) {
                SAVETEXT("PRIVATE_VALUE_" + key, value);
                if (IsWalletKey(key)) {
                    // A value that is no plain integer is still saved and uploaded, but the amount
                    // in memory stays as it was.
                    if (const auto v = engine::ParseInt<int>(value)) {
                        if (key == "gem") INVEN_GEM = *v;
                        else if (key == "gold") INVEN_GOLD = *v;
                        else if (key == "heart") INVEN_HEART = *v;
                        else INVEN_HEART2 = *v;
                    }
                }
                // A key that is already waiting is not added again, so an upload carries each key
                // once, with its newest value.
                if (!key.empty() && std::find(pending.begin(), pending.end(), key) == pending.end()) pending.push_back(key);
            }
        }
        DropOneEmpty(pending);
        SAVETEXT("PRIVATE_UP_LIST", engine::Join(pending, ','));
    }

    // Outside the block above, so the transaction is closed before the coroutine waits for the
    // server. Offline or logged out, the keys just stay in the list.
    if (IsConnect() && !pending.empty() && IsLoggedIn()) {
        co_await UploadPending(pending, _isHush, "네트워크 에러 OFF_Save :");
    }
    if (completeAction) completeAction();
}

// Fills the values of the keys given in _data. Pending uploads go first, so that the copy fetched
// afterwards already contains them. Without a connection or a login, or after a failed fetch, the
// saved values are used.
engine::Task Net_ST::OFF_Load(std::shared_ptr<PrivateValues> _data, std::function<void()> completeAction, bool _isHush) {
    if (IsConnect() && IsLoggedIn()) {
        std::vector<std::string> pending = engine::Split(LOADTEXT("PRIVATE_UP_LIST", ""), ',');
        // An entry with an empty name would make the list look non-empty and start an upload with
        // nothing to send.
        DropOneEmpty(pending);
        if (!pending.empty()) {
            co_await UploadPending(pending, _isHush, "네트워크 에러 OFF_Load 1 :");
        }
        if (_data && !_data->empty()) {
            std::vector<std::string> keys;
            // The reply holds values without names, matched by position. The caller must not add
            // or remove keys in _data until this task has finished.
            for (const auto& [key, value] : *_data) keys.push_back(key);
            auto sender = std::make_shared<ScriptNet>();
            Call_PrivateValGet(sender, engine::Join(keys, '|'));
            auto record = std::make_shared<QueueObj>();
            auto outcome = std::make_shared<WaitOutcome>(WaitOutcome::Timeout);
            co_await WaitValueResult(sender, GetWords(), record, outcome);
            if (*outcome == WaitOutcome::Success) {
                // The server's copy wins, except over a value still waiting for its upload.
                const std::vector<std::string> waiting = engine::Split(LOADTEXT("PRIVATE_UP_LIST", ""), ',');
                engine::Prefs::Transaction transaction;
                for (auto& [key, value] : *_data) {
                    // Taken even for a key that is skipped below, or the following values would
                    // shift by one. For gem and gold answered by "7|50" with gem still waiting, 7
                    // is dropped and gold gets 50.
                    const std::string got = record->m_msg_receive->NextToken();
                    if (std::find(waiting.begin(), waiting.end(), key) != waiting.end()) {
                        value = LOADTEXT("PRIVATE_VALUE_" + key, value);
                        continue;
                    }
                    value = got;
                    SAVETEXT("PRIVATE_VALUE_" + key, value);
                }
                if (completeAction) completeAction();
                co_return;
            }
            if (*outcome == WaitOutcome::Error)
                engine::Log::Error(std::string("네트워크 에러 OFF_Load 2 :") +
                                   (record->IsError == QueueObj::ERR_TYPE::MSG ? "MSG" : "ERR"));
        }
    }
    if (_data) {
        for (auto& [key, value] : *_data) {
            // The caller's value serves as the default, so a key that was never saved keeps what
            // was passed in.
            value = LOADTEXT("PRIVATE_VALUE_" + key, value);
            try {
                if (key == "nick") {
                    STD::I().m_myNick = value;
                } else if (key == "gem") {
                    INVEN_GEM = ParseIntOrThrow(value);
                } else if (key == "gold") {
                    INVEN_GOLD = ParseIntOrThrow(value);
                } else if (key == "heart" || key == "heart2") {
                    const bool first = key == "heart";
                    D_Int32& count = first ? INVEN_HEART : INVEN_HEART2;
                    // The long form is count, charge seconds and maximum: "3:538:5" means 3 hearts
                    // of 5 and a countdown of 540 seconds. A missing part makes at() throw, which
                    // ends this key.
                    if (value.find(':') != std::string::npos) {
                        const auto parts = engine::Split(value, ':');
                        count = ParseIntOrThrow(parts.at(0));
                        const int sec = ChargeSeconds(parts.at(1));
                        first ? SetINVEN_HEART_SEC(sec) : SetINVEN_HEART2_SEC(sec);
                        (first ? INVEN_HEART_MAX : INVEN_HEART2_MAX) = ParseIntOrThrow(parts.at(2));
                    } else {
                        // A plain number sets count and maximum alike, so the hearts count as full
                        // and INVEN_HEART_SEC returns 0 in spite of the timer set here.
                        const int n = ParseIntOrThrow(value);
                        count = n;
                        (first ? INVEN_HEART_MAX : INVEN_HEART2_MAX) = n;
                        first ? SetINVEN_HEART_SEC(540) : SetINVEN_HEART2_SEC(540);
                    }
                }
            } catch (const std::exception&) {
                // A value that does not parse ends the handling of this key only.
            }
        }
    }
    if (completeAction) completeAction();
}

// ------------------------------------------------------------------ wallet

void Net_ST::Inven_DataUpdate(MSG_paser& _parser) {
    // Reads gems, gold, hearts and an optional inventory, as in "7|50|3:538:5:0:1798:1". The third
    // field holds count, seconds and maximum for the first kind of heart, then the same for the
    // second. Fields are stored one by one, so those ahead of a bad field have already changed
    // when it is logged.
    try {
        INVEN_GEM = ParseIntOrThrow(_parser.NextToken());
        INVEN_GOLD = ParseIntOrThrow(_parser.NextToken());
        const auto hearts = engine::Split(_parser.NextToken(), ':');
        INVEN_HEART = ParseIntOrThrow(hearts.at(0));
        SetINVEN_HEART_SEC(ChargeSeconds(hearts.at(1)));
        INVEN_HEART_MAX = ParseIntOrThrow(hearts.at(2));
        INVEN_HEART2 = ParseIntOrThrow(hearts.at(3));
        SetINVEN_HEART2_SEC(ChargeSeconds(hearts.at(4)));
        INVEN_HEART2_MAX = ParseIntOrThrow(hearts.at(5));
        const std::string inventory = _parser.NextToken();
        // An empty or absent inventory keeps the present one; the login reply, passed on with
        // three fields, relies on this.
        if (!inventory.empty()) JSON_INVEN_NOW = nlohmann::json::parse(inventory);
    } catch (const std::exception&) {
        engine::Log::Error("Net_ST.Inven_DataUpdate : 재화 편집중 에러 발생!!!  프로토콜 변경이 의심됩니다.");
    }
}

namespace {
// Drops the fraction: 1.9 seconds left gives 1, and the last part of a second gives 0.
int SecondsTo(Net_ST::Clock::time_point when) {
    return int(std::chrono::duration_cast<std::chrono::duration<double>>(when - WallClock::Now()).count());
}
}  // namespace

// Reading the countdown can send a request. Once the time is up and the hearts are not full, it
// asks the server for the wallet; m_isCallHeart holds back further requests until the reply passes
// through Inven_DataUpdate and SetINVEN_HEART_SEC. Zero therefore means either full or waiting for
// the server.
int Net_ST::INVEN_HEART_SEC() {
    if (INVEN_HEART >= INVEN_HEART_MAX) return 0;
    if (m_Time_Heart_Charge >= WallClock::Now()) return SecondsTo(m_Time_Heart_Charge);
    if (!m_isCallHeart) {
        m_isCallHeart = true;
        Call_InvenMoney(nullptr);
    }
    return 0;
}

// Sets the end of the countdown and allows the next request. It must run for every wallet update,
// even with an unchanged time, or the countdown would stop asking.
void Net_ST::SetINVEN_HEART_SEC(int seconds) {
    m_Time_Heart_Charge = WallClock::Now() + std::chrono::seconds(seconds);
    m_isCallHeart = false;
}

// Works as INVEN_HEART_SEC does, with its own end time and flag. Both may ask at about the same
// time, though one wallet reply renews the two.
int Net_ST::INVEN_HEART2_SEC() {
    if (INVEN_HEART2 >= INVEN_HEART2_MAX) return 0;
    if (m_Time_Heart2_Charge >= WallClock::Now()) return SecondsTo(m_Time_Heart2_Charge);
    if (!m_isCallHeart2) {
        m_isCallHeart2 = true;
        Call_InvenMoney(nullptr);
    }
    return 0;
}

void Net_ST::SetINVEN_HEART2_SEC(int seconds) {
    m_Time_Heart2_Charge = WallClock::Now() + std::chrono::seconds(seconds);
    m_isCallHeart2 = false;
}

// Removes whitespace between JSON tokens and leaves the contents of strings as they are: { "a b" :
// 1 } becomes {"a b":1}. It does not check that the text is valid JSON.
std::string Net_ST::Json_minify(const std::string& result) {
    std::string out;
    out.reserve(result.size());
    bool inString = false;
    for (size_t i = 0; i < result.size(); ++i) {
        const char c = result[i];
        if (inString) {
            out.push_back(c);
            // Copies a backslash together with the character after it, so an escaped quote does
            // not end the string. A backslash at the very end of the text is copied alone.
            if (c == '\\' && i + 1 < result.size()) {
                out.push_back(result[++i]);
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        // The opening quote only switches the state; it is still appended below.
        if (c == '"') inString = true;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') continue;
        out.push_back(c);
    }
    return out;
}
