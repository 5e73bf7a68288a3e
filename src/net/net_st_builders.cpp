// Net_ST: the request line of every server command.
#include <chrono>
#include <ctime>

#include "app/wall_clock.hpp"
#include "engine/log.hpp"
#include "net/net_st.hpp"
#include "services/ad_events.hpp"

namespace {

// The default-free switch lets a compiler that warns about unhandled enumerators point at a result
// added later without a word here.
std::string PvpName(PVP_RESULT result) {
    switch (result) {
        case PVP_RESULT::win: return "win";
        case PVP_RESULT::lost: return "lost";
        case PVP_RESULT::draw: return "draw";
        case PVP_RESULT::cancel: return "cancel";
    }
    // Reached only by a value cast from outside the four enumerators: PVP_RESULT(7) gives "7", so
    // the field is still filled.
    return std::to_string(int(result));
}

// Builds an optional last field together with its leading bar, so an absent or empty text adds
// nothing to the line, not even a separator. Friend_my_list thus sends "friend||my_list" without
// extra info and "friend||my_list|x" when the info is "x".
std::string MoreInfo(const std::optional<std::string>& more) { return more && !more->empty() ? "|" + *more : ""; }

// Free text that cannot travel as one quoted field is refused rather than sent broken.
bool Quotable(std::initializer_list<const std::string*> texts) {
    // The pointers spare copying the texts and must stay valid for the call, which holds for the
    // builders since they pass the addresses of their own parameters. One unfit text is enough to
    // fail the whole set.
    for (const std::string* t : texts)
        if (!net::CanQuote(*t)) return false;
    return true;
}

}  // namespace

// Shifts the Unix time to the year 1 epoch and then to local time. The Unix epoch itself, seen at
// UTC+9, gives 719162 * 86400000 + 0 + 32400000 = 62135629200000.
std::string Net_ST::TimeStamp() {
    using namespace std::chrono;
    // Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
    constexpr long long kEpochDays = 719162;
    // The clock is read once, so the zone offset and the milliseconds below belong to the same
    // instant even when a daylight-saving change falls around the call.
    const auto now = WallClock::Now();
    const std::time_t t = Clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff is in seconds east of UTC and already includes daylight saving for this moment; it
    // is widened before the multiplication, and west of UTC it is negative.
    const long long offsetMs = (long long)local.tm_gmtoff * 1000;
    const long long unixMs = duration_cast<milliseconds>(now.time_since_epoch()).count();
    return std::to_string(kEpochDays * 86400000LL + unixMs + offsetMs);
}

// Lets a request wait until OFF_Load has dealt with the values still pending. With a running
// engine the work goes on as a task, so a builder using this may return before its line is queued;
// a plain Send issued right afterwards can therefore get ahead of it.
void Net_ST::Deferred(std::function<void()> then) {
    NetSocket* host = Socket();
    // Without an engine there is no component to host a task, so the action runs inline, before
    // the builder returns, and nothing is flushed first.
    if (!host) {
        then();
        return;
    }
    // The null list means that no values are asked for; the load is used here for its flush and
    // its completion callback.
    host->StartTask(OFF_Load(nullptr, std::move(then), false));
}

// --- notices, public values, account

void Net_ST::Call_Notice_1(EventRef s) { Send(s, MSG_TYPE::NOTICE_1, "pv||notice1|" + LOADTEXT("NOTICE_VER1", "") + "|" + m_LANG); }
void Net_ST::Call_Notice_2(EventRef s) { Send(s, MSG_TYPE::NOTICE_2, "pv||notice2|" + LOADTEXT("NOTICE_VER2", "") + "|" + m_LANG); }
// No name and an empty name produce the same line, "ge_pu||".
void Net_ST::Call_PublicValue(EventRef s, const std::optional<std::string>& _valName) {
    Send(s, MSG_TYPE::PUBLIC_VALUE, "ge_pu||" + _valName.value_or(""));
}
// Shares a nine-field layout with Call_Join_S: id, password, social type, social id, question,
// answer, time stamp, store type, referrer. The three bars after the password leave both social
// fields empty; dropping one would shift every later field.
void Net_ST::Call_Join(EventRef s, const std::string& _id, const std::string& _pass, const std::string& _pw_qustion,
                       const std::string& _pw_answer, const std::string& _storeType, const std::string& _referrer) {
    Send(s, MSG_TYPE::JOIN,
         "jo||" + _id + "|" + _pass + "|||" + _pw_qustion + "|" + _pw_answer + "|" + TimeStamp() + "|" + _storeType + "|" + _referrer);
}
// The social id fills two places, the account id and the social id field. Password, question and
// answer stay empty, so the time stamp lands in the same seventh field as in Call_Join.
void Net_ST::Call_Join_S(EventRef s, const std::string& _social_type, const std::string& _social_id,
                         const std::string& _storeType, const std::string& _referrer) {
    Send(s, MSG_TYPE::JOIN,
         "jo||" + _social_id + "||" + _social_type + "|" + _social_id + "|||" + TimeStamp() + "|" + _storeType + "|" + _referrer);
}
void Net_ST::Call_Login(EventRef s, const std::string& _id, const std::string& _pass, const std::string& _pushType) {
    Send(s, MSG_TYPE::LOGIN, "login||" + _id + "|" + _pass + "|" + m_LANG + "|" + _pushType);
}
// The third field exists only for a removal: "li||type|id" links, and "li||type|id|del" unlinks.
void Net_ST::Call_SocialLink(EventRef s, const std::string& _type, const std::string& _id, bool _isDel) {
    Send(s, MSG_TYPE::SOCIAL_LINK, "li||" + _type + "|" + _id + (_isDel ? "|del" : ""));
}
void Net_ST::Call_SocialLogin(EventRef s, const std::string& _type, const std::string& _id, const std::string& _token,
                              const std::string& _pushType) {
    Send(s, MSG_TYPE::LOGIN_SOCIAL, "login_s||" + _type + "|" + _id + "|" + _token + "|" + m_LANG + "|" + _pushType);
}
void Net_ST::Call_LostPassLogin(EventRef s, const std::string& _id, const std::string& _token, const std::string& _pushType) {
    Send(s, MSG_TYPE::LOGIN_LOSTPASS, "login_p||" + _id + "|" + _token + "|" + m_LANG + "|" + _pushType);
}
void Net_ST::Call_Logout(EventRef s) {
    // Cleared before the request goes out, so IsLoggedIn turns false at once instead of when the
    // reply arrives.
    m_Q_LoginMsg.clear();
    Send(s, MSG_TYPE::LOGOUT, "logout||");
}
void Net_ST::KILL_ME(EventRef s, const std::string& _testament) {
    // As in Call_Logout, the quick login line is dropped before sending, without waiting for the
    // server to confirm.
    m_Q_LoginMsg.clear();
    Send(s, MSG_TYPE::KILL_ME, "KILL_ME||" + _testament);
}
void Net_ST::Random_nick(EventRef s) { Send(s, MSG_TYPE::RAND_NICK, "rand||"); }
// Fills the first of three fields and leaves the social pair empty; Call_Find_id_s does the
// reverse. Both use FIND_ID, so the result type does not tell a receiver which search was made.
void Net_ST::Call_Find_id(EventRef s, const std::string& _user_id) { Send(s, MSG_TYPE::FIND_ID, "id||" + _user_id + "||"); }
void Net_ST::Call_Find_id_s(EventRef s, const std::string& _social_type, const std::string& _social_id) {
    Send(s, MSG_TYPE::FIND_ID, "id|||" + _social_type + "|" + _social_id);
}
void Net_ST::Call_Exist(EventRef s, const std::string& _name, const std::string& _val) {
    Send(s, MSG_TYPE::EXIST, "exist||" + _name + "|" + _val);
}
void Net_ST::Call_Parent(EventRef s, const std::string& _user_nick) { Send(s, MSG_TYPE::PARENT, "pa||" + _user_nick); }

// --- private player values

void Net_ST::Call_PrivateValGet_Nick(EventRef s, const std::string& _name, const std::string& _nick) {
    Send(s, MSG_TYPE::VALUE_GET_NICK, "ge_n||" + _nick + "|" + _name);
}
void Net_ST::Call_PrivateValGet(EventRef s, const std::string& _name) { Send(s, MSG_TYPE::VALUE_GET, "ge||" + _name); }
void Net_ST::Call_PrivateValGet_S(EventRef s, const std::string& _name) { Send(s, MSG_TYPE::VALUE_GET_SOCIAL, "ge_s||" + _name); }
// The value is inserted as given, unlike in Call_PrivateValAppend, which quotes it. A caller whose
// text needs quoting to stay one field has to pass it through CPC first.
void Net_ST::Call_PrivateValSet(EventRef s, const std::string& _name, const std::string& _val) {
    Send(s, MSG_TYPE::VALUE_SET, "se||" + _name + "|" + _val);
}
// Takes a ready-made order of key|value pairs, so several values can travel in one request:
// "a|1|b|2" becomes "se||a|1|b|2".
void Net_ST::Call_PrivateValSet(EventRef s, const std::string& _order) { Send(s, MSG_TYPE::VALUE_SET, "se||" + _order); }
void Net_ST::Call_PrivateValSet_Hush(EventRef s, const std::string& _name, const std::string& _val) {
    Send(s, MSG_TYPE::VALUE_SET_HUSH, "se_hush||" + _name + "|" + _val);
}
// Same order format as the plain set, but with its own command word and result type, so receivers
// can tell the two apart.
void Net_ST::Call_PrivateValSet_Hush(EventRef s, const std::string& _order) {
    Send(s, MSG_TYPE::VALUE_SET_HUSH, "se_hush||" + _order);
}
void Net_ST::Call_PrivateValAdd(EventRef s, const std::string& _name, int _val) {
    Send(s, MSG_TYPE::VALUE_ADD, "ad||" + _name + "|" + std::to_string(_val));
}
void Net_ST::Call_PrivateValAppend(EventRef s, const std::string& _name, const std::string& _val) {
    // The check has to come before CPC, which is meant for text that can be quoted. The refusal
    // still gives the sender a result, so a task waiting for one is answered.
    if (!Quotable({&_val})) return RefuseRequest(s, MSG_TYPE::VALUE_APPEND, "a text that cannot be quoted");
    Send(s, MSG_TYPE::VALUE_APPEND, "ap||" + _name + "|" + CPC(_val));
}
void Net_ST::Call_ArrayValGet(EventRef s, const std::string& _array_name, const std::string& _val_name) {
    Send(s, MSG_TYPE::ARRAY_VALUE_GET, "ag||" + _array_name + "|" + _val_name);
}
void Net_ST::Call_ArrayValSet(EventRef s, const std::string& _array_name, const std::string& _val_name, const std::string& _val) {
    Send(s, MSG_TYPE::ARRAY_VALUE_SET, "as||" + _array_name + "|" + _val_name + "|" + _val);
}
void Net_ST::Call_P_Val_ResetTimeGet(EventRef s, const std::string& _name) { Send(s, MSG_TYPE::RESET_TIME, "r_time||" + _name); }

// --- server statistics

void Net_ST::Call_LogAdd(EventRef s, const std::string& _name, int _val) {
    Send(s, MSG_TYPE::LOG_ADD, "log_add||" + _name + "|" + std::to_string(_val));
}
void Net_ST::Call_LogMid(EventRef s, const std::string& _name, int _val) {
    Send(s, MSG_TYPE::LOG_Mid, "log_mid||" + _name + "|" + std::to_string(_val));
}
void Net_ST::Call_LogMax(EventRef s, const std::string& _name, int _val) {
    Send(s, MSG_TYPE::LOG_MAX, "log_max||" + _name + "|" + std::to_string(_val));
}
void Net_ST::Call_LogPattern(EventRef s, const std::string& _pattern_name, const std::string& _order) {
    Send(s, MSG_TYPE::LOG_PATTERN, "log_pattern||" + _pattern_name + "|" + _order);
}

// --- packages and inventory: all but the first flush pending values first

void Net_ST::Call_PakageDB(EventRef s) { Send(s, MSG_TYPE::PAKAGE_DB, "pakage||db"); }
void Net_ST::Call_PakageBuy(EventRef s, const std::string& _pid) {
    // The sender and id are captured by value because the action can run after this function has
    // returned, when a reference to a parameter would dangle. The other deferred builders rely on
    // the same copies.
    Deferred([this, s, _pid] { Send(s, MSG_TYPE::PAKAGE_BUY, "pakage||buy|" + _pid); });
}
void Net_ST::Call_InvenDB(EventRef s) {
    // The stored inventory version is read inside the action, so the line carries the version held
    // when it is sent, not the one held when the call was made.
    Deferred([this, s] { Send(s, MSG_TYPE::INVEN_DB, "inven||db|" + LOADTEXT("INVEN_VER", "")); });
}
void Net_ST::Call_InvenNow(EventRef s) {
    Deferred([this, s] { Send(s, MSG_TYPE::INVEN_NOW, "inven||now"); });
}
void Net_ST::Call_InvenMoney(EventRef s) {
    Deferred([this, s] { Send(s, MSG_TYPE::INVEN_MONEY, "inven||money"); });
}
void Net_ST::Call_InvenBuy(EventRef s, const std::string& _items) {
    Deferred([this, s, _items] { Send(s, MSG_TYPE::INVEN_BUY, "inven||buy|" + _items); });
}
void Net_ST::Call_InvenAdd(EventRef s, const std::string& _items) {
    Deferred([this, s, _items] { Send(s, MSG_TYPE::INVEN_ADD, "inven||add|" + _items); });
}
void Net_ST::Call_InvenUse(EventRef s, const std::string& _items) {
    Deferred([this, s, _items] { Send(s, MSG_TYPE::INVEN_USE, "inven||use|" + _items); });
}
void Net_ST::Call_InvenSell(EventRef s, const std::string& _items) {
    Deferred([this, s, _items] { Send(s, MSG_TYPE::INVEN_SELL, "inven||sell|" + _items); });
}
void Net_ST::Call_InvenDel(EventRef s, const std::string& _items) {
    Deferred([this, s, _items] { Send(s, MSG_TYPE::INVEN_DEL, "inven||del|" + _items); });
}

// --- mail

void Net_ST::Call_MailList(EventRef s, int _startPos, int _length) {
    Send(s, MSG_TYPE::MAIL_LIST, "m_l||" + std::to_string(_startPos) + "|" + std::to_string(_length));
}
// Once pending values are dealt with, queues the mail request and then asks for the money, so the
// wallet is queried after the mail has been taken.
void Net_ST::Call_MailGet(EventRef s, const std::string& _mail_id) {
    Deferred([this, s, _mail_id] {
        Send(s, MSG_TYPE::MAIL_GET, "m_g||" + _mail_id);
        // Has to follow the Send above, since the queue is first in, first out. It passes no
        // sender because the caller did not ask for this second request, and it goes through
        // Deferred again, so another flush may run between the two.
        Call_InvenMoney(nullptr);
    });
}
void Net_ST::Call_MailGetPart(EventRef s, const std::string& _mail_id, const std::string& _item_id) {
    Deferred([this, s, _mail_id, _item_id] {
        Send(s, MSG_TYPE::MAIL_GET_PART, "m_gp||" + _mail_id + "|" + _item_id);
        Call_InvenMoney(nullptr);
    });
}
// Marking mails read takes the same path as collecting them, including the money request
// afterwards, whereas Call_MailList and Call_MailDel send directly.
void Net_ST::Call_MailRead(EventRef s, const std::string& _mail_ids) {
    Deferred([this, s, _mail_ids] {
        Send(s, MSG_TYPE::MAIL_READ, "m_r||" + _mail_ids);
        Call_InvenMoney(nullptr);
    });
}
void Net_ST::Call_MailDel(EventRef s, const std::string& _mail_ids) { Send(s, MSG_TYPE::MAIL_DEL, "m_d||" + _mail_ids); }
void Net_ST::Call_MailSend(EventRef s, const std::string& _fNum, const std::string& _senderName, const std::string& _title,
                           const std::string& _text, const std::string& _data) {
    Send(s, MSG_TYPE::MAIL_SEND, "m_s||" + _fNum + "|" + _senderName + "|" + _title + "|" + _text + "|" + _data);
}
// Addresses the receiver by nick under a separate command word but keeps the type MAIL_SEND, so
// both ways of sending report the same result type.
void Net_ST::Call_MailSend_Nick(EventRef s, const std::string& _receiverName, const std::string& _senderName,
                                const std::string& _title, const std::string& _text, const std::string& _data) {
    Send(s, MSG_TYPE::MAIL_SEND, "m_s_nick||" + _receiverName + "|" + _senderName + "|" + _title + "|" + _text + "|" + _data);
}
// The type moves to the front of the line, ahead of the two quoted texts. If either the title or
// the text cannot be quoted, the whole request is refused.
void Net_ST::Call_MailAdmin(EventRef s, const std::string& _title, const std::string& _text, const std::string& _type) {
    if (!Quotable({&_title, &_text})) return RefuseRequest(s, MSG_TYPE::MAIL_ADMIN, "a text that cannot be quoted");
    Send(s, MSG_TYPE::MAIL_ADMIN, "m_s_admin||" + _type + "|" + CPC(_title) + "|" + CPC(_text));
}

// --- social, push and talk

void Net_ST::Call_SocialFriendCheck(EventRef s, const std::string& _friends) { Send(s, MSG_TYPE::FRIEND_CHECK, "fc||" + _friends); }
void Net_ST::Call_Push(EventRef s, const std::string& _fNum, const std::string& _delaySec, const std::string& _msg) {
    Send(s, MSG_TYPE::PUSH, "push||" + _fNum + "|" + _delaySec + "|" + _msg);
}
// Only the message is checked and quoted; the nicks follow it exactly as the caller wrote them.
void Net_ST::Call_Message_Nick(EventRef s, const std::string& _msg, const std::string& _NICKs) {
    if (!Quotable({&_msg})) return RefuseRequest(s, MSG_TYPE::TALK, "a text that cannot be quoted");
    Send(s, MSG_TYPE::TALK, "talk||" + CPC(_msg) + "|" + _NICKs);
}

// --- purchases and ads

void Net_ST::Call_PayLog(EventRef s, const std::string& _pay_name, int _money, const std::string& _signatures,
                         const std::string& _item_json, const std::string& _order_id, const std::string& _payType) {
    Send(s, MSG_TYPE::PAY_LOG,
         "pay||" + _pay_name + "|" + std::to_string(_money) + "|" + _signatures + "|" + _item_json + "|" + _order_id + "|" + _payType);
}
void Net_ST::Call_PayLog_Find(EventRef s, const std::string& _pay_names) { Send(s, MSG_TYPE::PAY_LOG_FIND, "pay_find||" + _pay_names); }
void Net_ST::Call_PayAdLog(EventRef s, AD_TYPE _ad_type, const std::string& _ad_position, int _addVAl) {
    // The explicit std::string makes the first + a string concatenation whatever text type
    // ToString returns; two character pointers could not be added.
    Send(s, MSG_TYPE::PAY_AD_LOG, std::string("pay_ad||") + ToString(_ad_type) + "|" + _ad_position + "|" + std::to_string(_addVAl));
}

// --- coupons, ranking, gacha

void Net_ST::Call_UseCoupon(EventRef s, const std::string& _sirial) { Send(s, MSG_TYPE::COUPON, "coupon||" + _sirial); }
void Net_ST::Call_GetCoupon(EventRef s, const std::string& _sirial) { Send(s, MSG_TYPE::COUPON_GET, "coupon_get||" + _sirial); }
void Net_ST::Call_RankInfo(EventRef s, const std::string& _type) { Send(s, MSG_TYPE::RANK_INFO, "rank_msg||" + _type); }
// Start and length are always present, while the extra field appears only when it has text:
// "rank_my||t|0|10" or "rank_my||t|0|10|x".
void Net_ST::Call_RankMy(EventRef s, const std::string& _type, int _startPos, int _length,
                         const std::optional<std::string>& _more_info) {
    Send(s, MSG_TYPE::RANK_MY,
         "rank_my||" + _type + "|" + std::to_string(_startPos) + "|" + std::to_string(_length) + MoreInfo(_more_info));
}
void Net_ST::Call_GachaInfo(EventRef s, const std::string& _type) { Send(s, MSG_TYPE::GACHA_MSG, "gacha_msg||" + _type); }
void Net_ST::Call_GachaUse(EventRef s, const std::string& _type) { Send(s, MSG_TYPE::GACHA, "gacha||" + _type); }

// --- friends

void Net_ST::Friend_find(EventRef s, const std::string& _nick) { Send(s, MSG_TYPE::FRIEND_FIND, "friend||find|" + _nick); }
void Net_ST::Friend_my_list(EventRef s, const std::optional<std::string>& _more_info) {
    Send(s, MSG_TYPE::FRIEND_MY_LIST, "friend||my_list" + MoreInfo(_more_info));
}
void Net_ST::Friend_send(EventRef s, const std::string& _nick) { Send(s, MSG_TYPE::FRIEND_SEND, "friend||send|" + _nick); }
void Net_ST::Friend_req_list(EventRef s, const std::optional<std::string>& _more_info) {
    Send(s, MSG_TYPE::FRIEND_REQ_LIST, "friend||req_list" + MoreInfo(_more_info));
}
// The amount is text here, not an int as in Call_PrivateValAdd, and is passed on unconverted.
void Net_ST::Friend_max_add(EventRef s, const std::string& _val) { Send(s, MSG_TYPE::FRIEND_MAX_ADD, "friend||max_add|" + _val); }
void Net_ST::Friend_accept(EventRef s, const std::string& _nick) { Send(s, MSG_TYPE::FRIEND_ACCEPT, "friend||accept|" + _nick); }
void Net_ST::Friend_denied(EventRef s, const std::string& _nick) { Send(s, MSG_TYPE::FRIEND_DENIED, "friend||denied|" + _nick); }
void Net_ST::Friend_delete(EventRef s, const std::string& _nick) { Send(s, MSG_TYPE::FRIEND_DELETE, "friend||delete|" + _nick); }
void Net_ST::Friend_msg(EventRef s, const std::string& _nick, const std::string& _msg) {
    Send(s, MSG_TYPE::FRIEND_MSG, "friend||msg|" + _nick + "|" + _msg);
}

// --- chat

void Net_ST::Chat_History(EventRef s) { Send(s, MSG_TYPE::CHAT_HISTORY, "chat||history"); }
void Net_ST::Chat_send(EventRef s, const std::string& _msg) { Send(s, MSG_TYPE::CHAT_SEND, "chat||send|" + _msg); }
void Net_ST::Chat_block(EventRef s, const std::string& _nick, const std::string& _msg) {
    Send(s, MSG_TYPE::CHAT_BLOCK, "chat||block|" + _nick + "|" + _msg);
}

// --- pvp

void Net_ST::Pvp_rooms(EventRef s) { Send(s, MSG_TYPE::PVP_ROOMS, "pvp||rooms"); }
void Net_ST::Pvp_in(EventRef s, const std::string& _room_id, const std::string& _more_info,
                    const std::optional<std::string>& _find_nick) {
    // A nick is joined to the room with a colon inside one field: room "7" and nick "bob" give
    // "pvp||in|7:bob|...". Unlike MoreInfo, a present but empty nick counts and gives "7:", so
    // pass nullopt for none.
    const std::string room = _find_nick ? _room_id + ":" + *_find_nick : _room_id;
    Send(s, MSG_TYPE::PVP_IN, "pvp||in|" + room + "|" + _more_info);
}
void Net_ST::Pvp_out(EventRef s) { Send(s, MSG_TYPE::PVP_OUT, "pvp||out"); }
// The result travels as a word, so a win is sent as "pvp||end|win|" followed by the description.
void Net_ST::Pvp_end(EventRef s, PVP_RESULT _result, const std::string& _description) {
    Send(s, MSG_TYPE::PVP_END, "pvp||end|" + PvpName(_result) + "|" + _description);
}
void Net_ST::Pvp_msg(EventRef s, const std::string& _text) { Send(s, MSG_TYPE::PVP_MSG, "pvp||msg|text|" + _text); }

// --- cross-promotion list

void Net_ST::OfferWall_ver(EventRef s) { Send(s, MSG_TYPE::OFFERWALL_VER, "offerwall||ver"); }
void Net_ST::OfferWall_list(EventRef s, const std::string& _Store_Type) {
    Send(s, MSG_TYPE::OFFERWALL_LIST, "offerwall||list|" + _Store_Type);
}
void Net_ST::OfferWall_install(EventRef s, const std::string& _Package_Name) {
    Send(s, MSG_TYPE::OFFERWALL_INSTALL, "offerwall||install|" + _Package_Name);
}

// Sends a complete line built by the caller. Nothing here compares the type with the command word,
// so the caller must pass the type its receiver expects for the answer; note that it comes last
// here but second in Send.
void Net_ST::FREE_SET(EventRef s, const std::string& _msg, MSG_TYPE _type) { Send(s, _type, _msg); }
