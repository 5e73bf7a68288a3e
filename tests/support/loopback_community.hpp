#pragma once
// The loopback server's community handlers, kept beside the server so its core stays small:
// coupons ("coupon"), friends ("friend"), the global chat ("chat"), the verification mail
// ("m_s_admin") and the server log ("log_add"). The attendance calendar needs no handler of its
// own: its table is the public value "login_goods" (SetAttendanceTable) and the count the
// private value "login_reward" (SetAttendance).
//
// The mail a coupon grants goes to the server's one mailbox (LoopbackMail), which also serves
// mail to a nickname ("m_s_nick").
// Handlers run on the server's thread; every member is thread-safe.
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/loopback_mail.hpp"
#include "support/loopback_server.hpp"

namespace testing_support {

class LoopbackCommunity {
public:
    struct Coupon {
        std::string reward;  // the mail attachment, as "gem:100"
        std::string group;   // coupons of one group are redeemed once per player
        std::string preName = {};  // a pre-registration coupon: the name "already_pre" gives
        bool expired = false;
        bool singleUse = true;  // used up by its first player
    };
    struct ChatLine {
        std::string nick, text;
        std::time_t at = 0;  // UTC
    };
    struct AdminMail {
        std::string account, address, title, body;
    };

    LoopbackCommunity(LoopbackServer& server, LoopbackMail& mail);
    void Install();

    // The reward table "login_goods": amounts for days 0.. as "key:amount" pieces.
    void SetAttendanceTable(const std::vector<std::pair<std::string, std::string>>& days);
    void SetAttendance(const std::string& account, int count);

    void AddCoupon(const std::string& serial, Coupon coupon);
    std::vector<std::string> couponSerials() const;  // every serial asked for, as received

    // Friends by account id.
    void SetMaxFriends(int max);
    void MakeFriends(const std::string& a, const std::string& b);
    // A request from one account to another, made minutesAgo minutes before now.
    void AddRequest(const std::string& from, const std::string& to, double minutesAgo = 0);
    // Minutes since the account's last login; none: online.
    void SetLastSeen(const std::string& account, std::optional<double> minutes);
    std::set<std::string> Friends(const std::string& account) const;
    std::vector<std::string> challenges() const;  // "to|message" as received

    // Chat.
    void AddChat(ChatLine line);
    void LockChat(const std::string& account, int minutes);
    std::vector<std::string> reports() const;  // "nick|text"

    std::vector<AdminMail> adminMails() const;
    std::vector<std::string> logs() const;

private:
    using Response = LoopbackServer::Response;
    using Request = LoopbackServer::Request;
    Response Coupon_(const Request& r);
    Response Friend(const Request& r);
    Response Chat(const Request& r);
    Response MailAdmin(const Request& r);
    Response LogAdd(const Request& r);

    std::string NickOf(const std::string& account) const;
    std::string AccountOf(const std::string& nick) const;
    std::string Value(const std::string& account, const std::string& key) const;

    LoopbackServer& server_;
    LoopbackMail& mail_;
    mutable std::mutex mutex_;
    std::map<std::string, Coupon> coupons_;
    std::map<std::string, std::set<std::string>> redeemed_;  // account -> groups
    std::map<std::string, std::string> preUsed_;             // account -> pre name
    std::map<std::string, std::string> usedBy_;              // serial -> account
    std::vector<std::string> couponSerials_;
    int maxFriends_ = 20;
    std::map<std::string, std::set<std::string>> friends_;
    std::map<std::string, std::map<std::string, std::time_t>> requests_;  // to -> from -> when
    std::map<std::string, std::optional<double>> lastSeen_;
    std::vector<std::string> challenges_;
    std::vector<ChatLine> chat_;
    std::map<std::string, int> locks_;
    std::set<std::string> reported_;
    std::map<std::string, std::time_t> lastReport_;
    std::vector<std::string> reports_;
    std::vector<AdminMail> adminMails_;
    std::vector<std::string> logs_;
};

}  // namespace testing_support
