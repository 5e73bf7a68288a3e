#pragma once
// Net_ST: the game-server client as the rest of the program reaches it, a process-wide singleton
// made on first use. It queues requests (one in flight, first in first out, surviving lost
// connections and scene changes), dispatches replies and pushes to their receivers on the main
// thread, keeps the last results for waiting tasks, runs quick join and login, the player values
// with their offline copy and the wallet, and builds every request line. It also carries the
// program's one general persistent store: scrambled, device-bound text values on top of the
// engine's preference store.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/d_int32.hpp"
#include "engine/object.hpp"
#include "engine/task.hpp"
#include "net/msg_event.hpp"
#include "net/msg_paser.hpp"
#include "net/msg_type.hpp"
#include "net/net_battle.hpp"
#include "net/net_socket.hpp"

enum class AD_TYPE;

namespace engine {
class Texture;
}

// The result of quick join and quick login.
struct Net_Result {
    bool IsSuccess = false;
    std::string Token;
};

enum class PVP_RESULT : int { win = 0, lost = 1, draw = 2, cancel = 3 };

// Player values in the caller's order, filled in place by OFF_Load.
using PrivateValues = std::vector<std::pair<std::string, std::string>>;

// The name of a result type ("VALUE_SET", "SOCKET_TIMEOUT"; the number for one without a name).
std::string ToString(MSG_TYPE type);

class Net_ST : public NetSocketClient {
public:
    using Clock = std::chrono::system_clock;

    // One request and, once answered, its result.
    struct QueueObj {
        enum class ERR_TYPE : int { NONE = 0, ERR = 1, MSG = 2 };

        ERR_TYPE IsError = ERR_TYPE::NONE;
        EventRef m_sender;
        MSG_TYPE m_netType = MSG_TYPE::NONE;
        std::string m_msg_send;
        std::shared_ptr<MSG_paser> m_msg_receive;

        QueueObj() = default;
        QueueObj(EventRef _sender, MSG_TYPE _netType, std::string _msg)
            : m_sender(std::move(_sender)), m_netType(_netType), m_msg_send(std::move(_msg)) {}
        QueueObj& Init(EventRef _sender, MSG_TYPE _netType, std::string _msg);
        // Copies all five fields; the cursor is shared.
        void DeepCopy(const QueueObj& _ori) { *this = _ori; }
        bool IsDone() const { return m_msg_receive != nullptr; }
    };

    static Net_ST& I();
    // Tests: forgets the instance, as a restart of the process would.
    static void Reset();
    ~Net_ST() override;

    Net_ST(const Net_ST&) = delete;
    Net_ST& operator=(const Net_ST&) = delete;

    static constexpr int kKeptResults = 10;
    static constexpr double kResultWaitSeconds = 5.0;

    // --- scrambled local store ---
    // The store key that lists the scrambled names of every key saved so far.
    static constexpr const char* kSaveKeyListKey = "__TARKEL_SAVE_KEY";

    // The stored value, or _default when the key is absent, fails its check or cannot be decoded.
    std::string LOADTEXT(const std::string& _key, const std::string& _default);
    // Stores the value and records the key in the key list; no value is stored as the empty text.
    void SAVETEXT(const std::string& _key, const std::optional<std::string>& _val);
    // Adds an already scrambled name to the key list.
    void SAVETEXT_keys(const std::string& _key);
    // Deletes every listed key, keeping the terms flag and the two big-banner keys.
    void ACCOUNT_Init();

    // Swaps bits of the low six bits of every UTF-16 code unit; its own inverse.
    static std::string Invers_233(const std::string& result);
    // The check number of a text's UTF-8 bytes; 0 for no bytes, never negative but for INT_MIN.
    static int GetHash(const std::string& text);
    // The value quoted for use as one request field.
    static std::string CPC(std::string_view _val) { return net::CPC(_val); }

    // --- language and flag, read from the store at first use ---
    // The language code sent with requests and used for translation.
    std::string m_LANG = "en";
    // The player's flag code.
    std::string m_FLAG = "none";
    // Language codes by the name of the device's system language ("Korean", "Unknown", ...).
    std::map<std::string, std::string> LANG_TABLE;

    // --- transport and dispatch ---
    // The transport's component on "Net Socket" (made when there is none); it hosts the client's
    // tasks. nullptr while no engine runs.
    NetSocket* Socket();

    void Send(EventRef _sender, MSG_TYPE _netType, std::string _msg, bool _mustFirst = false);
    void Get_Send_Msg();
    void Receive_Copy(MSG_TYPE _msg_type, const std::shared_ptr<QueueObj>& _ori);
    // Waits (unscaled time) for the sender's result among the last results, copying it into
    // _result; after about 5 s _result says ERR with SOCKET_TIMEOUT.
    engine::Task Receive_Coroutine(EventRef _sender, std::shared_ptr<QueueObj> _result);
    // Forgets the kept results of one sender, of every sender when none.
    void Clear_Coroutine(EventRef _sender);
    // A request line the client will not send (a NUL in it, a text that cannot be quoted): the
    // sender gets SERVER_MSG_REQ_INVALID_VAL at once, as if the server had refused it, and
    // nothing is queued.
    void RefuseRequest(EventRef _sender, MSG_TYPE _netType, const std::string& _why);
    bool OfflineException(EventRef _sender, MSG_TYPE _netType, const std::string& _msg, bool _mustFirst);
    void Connect(bool isReconnect, EventRef _sender);
    void Connect() { Connect(false, nullptr); }
    void Exit();
    bool IsConnect();
    SOCKET_STATE Get_State();
    void Regist_AlertForm(EventRef _go) { m_alert_receiver = std::move(_go); }
    void Regist_AlertForm_PVP(EventRef _go) { m_pvp_receiver = std::move(_go); }
    void Regist_AlertForm_CHAT(EventRef _go) { m_chat_receiver = std::move(_go); }
    void Regist_AlertWidget_CHAT(EventRef _go) { m_chat_w_receiver = std::move(_go); }
    // The PVP match record; nothing replaces it.
    NetBattle& PVP_INFO() { return m_netBattle; }
    void SetPVP_INFO(NetBattle value) { m_netBattle = std::move(value); }
    const std::string& m_LoginId() const { return loginId_; }
    void Setm_LoginId(std::string id) { loginId_ = std::move(id); }
    // Whether a quick re-login line is set.
    bool IsLoggedIn() const { return !m_Q_LoginMsg.empty(); }

    // NetSocketClient
    bool IsForcedOffline() override;
    void SetDisConnect(float _how_long_minute) override;
    std::optional<std::string> HeadRequest() override;
    void Receive_Parse(const std::string& _msg) override;
    // The reply parser with an empty record: the queue stays as it is. An "ERR" or "MSG" line is
    // delivered to the last sender.
    void Receive_Unrequested(const std::string& _msg) override;
    void SYSTEM_MESSAGE(MSG_TYPE _type, const std::string& _msg) override;
    void SOCKET_MESSAGE(SOCKET_STATE _state) override;
    bool VIEW() override { return false; }
    void ShowToast(const std::string& text) override;

    // Tests and diagnostics: the queued request lines, oldest first (the head is in flight).
    std::vector<std::string> QueuedLines() const;
    const std::deque<std::shared_ptr<QueueObj>>& RecentResults() const { return m_coroutineQueue; }

    // --- account ---
    engine::Task QUICK_JOIN(std::function<void(Net_Result)> completeAction);
    engine::Task QUICK_LOGIN(std::function<void(Net_Result)> completeAction);
    void OFF_Set_Quick_Login();
    // The saved local password; when none (or an empty one) is saved, a new random one is made
    // and saved.
    std::string LocalPassword();
    // What goes on the wire for a local password.
    static std::string WirePassword(const std::string& localPassword);

    // --- player values and wallet ---
    engine::Task OFF_Save(std::shared_ptr<PrivateValues> _data, std::function<void()> completeAction, bool _isHush);
    engine::Task OFF_Load(std::shared_ptr<PrivateValues> _data, std::function<void()> completeAction, bool _isHush);
    void Inven_DataUpdate(MSG_paser& _parser);
    int INVEN_HEART_SEC();
    void SetINVEN_HEART_SEC(int seconds);
    int INVEN_HEART2_SEC();
    void SetINVEN_HEART2_SEC(int seconds);
    static std::string Json_minify(const std::string& result);

    D_Int32 INVEN_GEM, INVEN_GOLD, INVEN_HEART;
    int INVEN_HEART_MAX = 0;
    Clock::time_point m_Time_Heart_Charge;
    D_Int32 INVEN_HEART2;
    int INVEN_HEART2_MAX = 0;
    Clock::time_point m_Time_Heart2_Charge;
    nlohmann::json JSON_INVEN_NOW;
    std::map<int, nlohmann::json> DIC_JSON_PRICE_DB;
    int death_stage = 0;
    std::map<std::string, std::shared_ptr<engine::Texture>> eventImage;

    // --- command builders: one per server command, the sender first ---
    void Call_Notice_1(EventRef _sender);
    void Call_Notice_2(EventRef _sender);
    void Call_PublicValue(EventRef _sender, const std::optional<std::string>& _valName);
    void Call_Join(EventRef _sender, const std::string& _id, const std::string& _pass, const std::string& _pw_qustion,
                   const std::string& _pw_answer, const std::string& _storeType, const std::string& _referrer);
    void Call_Join_S(EventRef _sender, const std::string& _social_type, const std::string& _social_id,
                     const std::string& _storeType, const std::string& _referrer);
    void Call_Login(EventRef _sender, const std::string& _id, const std::string& _pass, const std::string& _pushType);
    void Call_SocialLink(EventRef _sender, const std::string& _type, const std::string& _id, bool _isDel);
    void Call_SocialLogin(EventRef _sender, const std::string& _type, const std::string& _id, const std::string& _token,
                          const std::string& _pushType);
    void Call_LostPassLogin(EventRef _sender, const std::string& _id, const std::string& _token, const std::string& _pushType);
    void Call_Logout(EventRef _sender);
    void KILL_ME(EventRef _sender, const std::string& _testament);
    void Random_nick(EventRef _sender);
    void Call_Find_id(EventRef _sender, const std::string& _user_id);
    void Call_Find_id_s(EventRef _sender, const std::string& _social_type, const std::string& _social_id);
    void Call_Exist(EventRef _sender, const std::string& _name, const std::string& _val);
    void Call_Parent(EventRef _sender, const std::string& _user_nick);

    void Call_PrivateValGet_Nick(EventRef _sender, const std::string& _name, const std::string& _nick);
    void Call_PrivateValGet(EventRef _sender, const std::string& _name);
    void Call_PrivateValGet_S(EventRef _sender, const std::string& _name);
    void Call_PrivateValSet(EventRef _sender, const std::string& _name, const std::string& _val);
    void Call_PrivateValSet(EventRef _sender, const std::string& _order);
    void Call_PrivateValSet_Hush(EventRef _sender, const std::string& _name, const std::string& _val);
    void Call_PrivateValSet_Hush(EventRef _sender, const std::string& _order);
    void Call_PrivateValAdd(EventRef _sender, const std::string& _name, int _val);
    // Refused (nothing queued, a warning) when the value cannot be quoted: a NUL, or a trailing
    // backslash in a value that needs quoting.
    void Call_PrivateValAppend(EventRef _sender, const std::string& _name, const std::string& _val);
    void Call_ArrayValGet(EventRef _sender, const std::string& _array_name, const std::string& _val_name);
    void Call_ArrayValSet(EventRef _sender, const std::string& _array_name, const std::string& _val_name, const std::string& _val);
    void Call_P_Val_ResetTimeGet(EventRef _sender, const std::string& _name);

    void Call_LogAdd(EventRef _sender, const std::string& _name, int _val);
    void Call_LogMid(EventRef _sender, const std::string& _name, int _val);
    void Call_LogMax(EventRef _sender, const std::string& _name, int _val);
    void Call_LogPattern(EventRef _sender, const std::string& _pattern_name, const std::string& _order);

    void Call_PakageDB(EventRef _sender);
    void Call_PakageBuy(EventRef _sender, const std::string& _pid);
    void Call_InvenDB(EventRef _sender);
    void Call_InvenNow(EventRef _sender);
    void Call_InvenMoney(EventRef _sender);
    void Call_InvenBuy(EventRef _sender, const std::string& _items);
    void Call_InvenAdd(EventRef _sender, const std::string& _items);
    void Call_InvenUse(EventRef _sender, const std::string& _items);
    void Call_InvenSell(EventRef _sender, const std::string& _items);
    void Call_InvenDel(EventRef _sender, const std::string& _items);

    void Call_MailList(EventRef _sender, int _startPos, int _length);
    void Call_MailGet(EventRef _sender, const std::string& _mail_id);
    void Call_MailGetPart(EventRef _sender, const std::string& _mail_id, const std::string& _item_id);
    void Call_MailRead(EventRef _sender, const std::string& _mail_ids);
    void Call_MailDel(EventRef _sender, const std::string& _mail_ids);
    void Call_MailSend(EventRef _sender, const std::string& _fNum, const std::string& _senderName, const std::string& _title,
                       const std::string& _text, const std::string& _data);
    void Call_MailSend_Nick(EventRef _sender, const std::string& _receiverName, const std::string& _senderName,
                            const std::string& _title, const std::string& _text, const std::string& _data);
    // Refused like Call_PrivateValAppend when the title or text cannot be quoted.
    void Call_MailAdmin(EventRef _sender, const std::string& _title, const std::string& _text, const std::string& _type);

    void Call_SocialFriendCheck(EventRef _sender, const std::string& _friends);
    void Call_Push(EventRef _sender, const std::string& _fNum, const std::string& _delaySec, const std::string& _msg);
    // Refused like Call_PrivateValAppend when the message cannot be quoted.
    void Call_Message_Nick(EventRef _sender, const std::string& _msg, const std::string& _NICKs);

    void Call_PayLog(EventRef _sender, const std::string& _pay_name, int _money, const std::string& _signatures,
                     const std::string& _item_json, const std::string& _order_id, const std::string& _payType);
    void Call_PayLog_Find(EventRef _sender, const std::string& _pay_names);
    void Call_PayAdLog(EventRef _sender, AD_TYPE _ad_type, const std::string& _ad_position, int _addVAl);

    void Call_UseCoupon(EventRef _sender, const std::string& _sirial);
    void Call_GetCoupon(EventRef _sender, const std::string& _sirial);
    void Call_RankInfo(EventRef _sender, const std::string& _type);
    void Call_RankMy(EventRef _sender, const std::string& _type, int _startPos, int _length,
                     const std::optional<std::string>& _more_info);
    void Call_GachaInfo(EventRef _sender, const std::string& _type);
    void Call_GachaUse(EventRef _sender, const std::string& _type);

    void Friend_find(EventRef _sender, const std::string& _nick);
    void Friend_my_list(EventRef _sender, const std::optional<std::string>& _more_info);
    void Friend_send(EventRef _sender, const std::string& _nick);
    void Friend_req_list(EventRef _sender, const std::optional<std::string>& _more_info);
    void Friend_max_add(EventRef _sender, const std::string& _val);
    void Friend_accept(EventRef _sender, const std::string& _nick);
    void Friend_denied(EventRef _sender, const std::string& _nick);
    void Friend_delete(EventRef _sender, const std::string& _nick);
    void Friend_msg(EventRef _sender, const std::string& _nick, const std::string& _msg);

    void Chat_History(EventRef _sender);
    void Chat_send(EventRef _sender, const std::string& _msg);
    void Chat_block(EventRef _sender, const std::string& _nick, const std::string& _msg);

    void Pvp_rooms(EventRef _sender);
    void Pvp_in(EventRef _sender, const std::string& _room_id, const std::string& _more_info,
                const std::optional<std::string>& _find_nick);
    void Pvp_out(EventRef _sender);
    void Pvp_end(EventRef _sender, PVP_RESULT _result, const std::string& _description);
    void Pvp_msg(EventRef _sender, const std::string& _text);

    void OfferWall_ver(EventRef _sender);
    void OfferWall_list(EventRef _sender, const std::string& _Store_Type);
    void OfferWall_install(EventRef _sender, const std::string& _Package_Name);

    void FREE_SET(EventRef _sender, const std::string& _msg, MSG_TYPE _type);

    // The join lines' time stamp: local time as milliseconds since 1 January of year 1.
    static std::string TimeStamp();

private:
    Net_ST();
    static std::unique_ptr<Net_ST>& Instance();

    // The key list as stored (its raw entry) and decoded: a save decodes it again only when the
    // stored entry is not the one last seen, so any other writer of the store is still seen.
    const std::vector<std::string>& SavedKeyNames();
    std::optional<std::string> savedKeysRaw_;
    std::vector<std::string> savedKeys_;

    enum class WaitOutcome { Success, Error, Timeout };
    // The value tasks' wait: a result of _sender whose line begins with one of the words.
    engine::Task WaitValueResult(EventRef _sender, std::vector<std::string> words, std::shared_ptr<QueueObj> out,
                                 std::shared_ptr<WaitOutcome> outcome);
    // The pending keys and their stored values as key|value pairs.
    std::string PendingOrder(const std::vector<std::string>& pending);
    void SendValueSet(EventRef sender, const std::string& order, bool hush);
    // Uploads the values of these pending keys; on success drops just those keys from the list.
    engine::Task UploadPending(std::vector<std::string> pending, bool hush, const char* errorLine);
    // Flushes pending values on the transport, then runs then().
    void Deferred(std::function<void()> then);
    void Deliver(EventRef receiver, MSG_TYPE type, const std::string& text, const char* what);
    void HandleSpecial(QueueObj& obj, MSG_paser& cursor, const std::string& line);
    // Reads one reply line into the record and delivers it.
    void Parse(const std::shared_ptr<QueueObj>& obj, const std::string& _msg);
    std::string RequestWord(const std::string& line) const;

    engine::Ref<NetSocket> m_netSocket;
    NetBattle m_netBattle;
    EventRef m_last_sender;
    EventRef m_alert_receiver, m_pvp_receiver, m_chat_receiver, m_chat_w_receiver;
    std::string m_login_msg;
    std::string m_Q_LoginMsg;
    std::string loginId_;
    Clock::time_point m_Must_DisConnect = Clock::time_point::min();
    std::deque<std::shared_ptr<QueueObj>> m_msgQueue;
    std::deque<std::shared_ptr<QueueObj>> m_coroutineQueue;
    bool m_isCallHeart = false, m_isCallHeart2 = false;
};
