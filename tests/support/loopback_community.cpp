/*
 * Keeps the community state in memory and answers the server's requests from it. Tests fill and
 * inspect that state through the public methods, while the handlers that Install registers read
 * and change it, all under mutex_. Nicknames and other player values live in the server's accounts
 * and are looked up there. Calls to the server or the mailbox are made while mutex_ is not held,
 * so the handlers gather what they need before locking or act after unlocking.
 */
#include "support/loopback_community.hpp"

#include <chrono>
#include <cstdio>

#include "engine/strings.hpp"
#include "net/msg_paser.hpp"

namespace testing_support {

namespace {

// The loop body runs before its test, so the result has at least one element even for empty text.
// Friend relies on this when it skips the first field.
std::vector<std::string> Fields(const std::string& text) {
    MSG_paser p(text, 0);
    std::vector<std::string> out;
    do {
        out.push_back(p.NextToken());
    } while (p.seek_old != -1 && p.seek_old <= int(p.Text.size()));
    return out;
}
// A field left out of the request reads as empty, so handlers can ask for any index without
// checking the length.
std::string Arg(const std::vector<std::string>& f, size_t i) { return i < f.size() ? f[i] : std::string(); }

std::time_t Now() { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); }

// Fourteen digits, year to second: time 0 gives "19700101000000". tm counts years from 1900 and
// months from 0, hence the two additions.
std::string Utc(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

}  // namespace

LoopbackCommunity::LoopbackCommunity(LoopbackServer& server, LoopbackMail& mail) : server_(server), mail_(mail) {}

// The lambdas hold this, so the object must outlive the last request the server passes to them.
void LoopbackCommunity::Install() {
    server_.On("coupon", [this](const Request& r) { return Coupon_(r); });
    server_.On("friend", [this](const Request& r) { return Friend(r); });
    server_.On("chat", [this](const Request& r) { return Chat(r); });
    server_.On("m_s_admin", [this](const Request& r) { return MailAdmin(r); });
    server_.On("log_add", [this](const Request& r) { return LogAdd(r); });
}

// The number of days comes first, then two fields a day: {"0", "gem:5"} and {"1", "gold:100"} give
// "2|0|gem:5|1|gold:100".
void LoopbackCommunity::SetAttendanceTable(const std::vector<std::pair<std::string, std::string>>& days) {
    std::string fields = std::to_string(days.size());
    for (const auto& [day, reward] : days) fields += "|" + day + "|" + reward;
    server_.SetPublicFields("login_goods", fields);
}

void LoopbackCommunity::SetAttendance(const std::string& account, int count) {
    server_.UpdateAccount(account, [count](LoopbackServer::Account& a) { a.values["login_reward"] = std::to_string(count); });
}

// Adding a serial again replaces the coupon but not its history: usedBy_ and redeemed_ still hold
// what was redeemed before.
void LoopbackCommunity::AddCoupon(const std::string& serial, Coupon coupon) {
    std::lock_guard lock(mutex_);
    coupons_[serial] = std::move(coupon);
}

std::vector<std::string> LoopbackCommunity::couponSerials() const {
    std::lock_guard lock(mutex_);
    return couponSerials_;
}

void LoopbackCommunity::SetMaxFriends(int max) {
    std::lock_guard lock(mutex_);
    maxFriends_ = max;
}

// A friendship is stored in both directions, and "accept" and "delete" keep it that way. The limit
// is not applied here, so a test can set up a list that is already full.
void LoopbackCommunity::MakeFriends(const std::string& a, const std::string& b) {
    std::lock_guard lock(mutex_);
    friends_[a].insert(b);
    friends_[b].insert(a);
}

// Filed under the receiver, then the sender, so one pair has one request and a repeat only changes
// its time. Half a minute becomes 30 seconds.
void LoopbackCommunity::AddRequest(const std::string& from, const std::string& to, double minutesAgo) {
    std::lock_guard lock(mutex_);
    requests_[to][from] = Now() - std::time_t(minutesAgo * 60);
}

void LoopbackCommunity::SetLastSeen(const std::string& account, std::optional<double> minutes) {
    std::lock_guard lock(mutex_);
    lastSeen_[account] = minutes;
}

std::set<std::string> LoopbackCommunity::Friends(const std::string& account) const {
    std::lock_guard lock(mutex_);
    auto it = friends_.find(account);
    return it == friends_.end() ? std::set<std::string>{} : it->second;
}

std::vector<std::string> LoopbackCommunity::challenges() const {
    std::lock_guard lock(mutex_);
    return challenges_;
}

// A zero time stands for now, so a line dated at the epoch itself cannot be added.
void LoopbackCommunity::AddChat(ChatLine line) {
    std::lock_guard lock(mutex_);
    if (line.at == 0) line.at = Now();
    chat_.push_back(std::move(line));
}

// The minutes are only repeated in the refusal. Nothing counts them down, so the account stays
// locked for the life of this object.
void LoopbackCommunity::LockChat(const std::string& account, int minutes) {
    std::lock_guard lock(mutex_);
    locks_[account] = minutes;
}

std::vector<std::string> LoopbackCommunity::reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
}

std::vector<LoopbackCommunity::AdminMail> LoopbackCommunity::adminMails() const {
    std::lock_guard lock(mutex_);
    return adminMails_;
}

std::vector<std::string> LoopbackCommunity::logs() const {
    std::lock_guard lock(mutex_);
    return logs_;
}

// An unknown account and a missing key both give an empty string; callers cannot tell them apart.
std::string LoopbackCommunity::Value(const std::string& account, const std::string& key) const {
    const auto a = server_.FindAccount(account);
    if (!a) return {};
    auto it = a->values.find(key);
    return it == a->values.end() ? std::string() : it->second;
}

std::string LoopbackCommunity::NickOf(const std::string& account) const { return Value(account, "nick"); }

std::string LoopbackCommunity::AccountOf(const std::string& nick) const {
    // Without this, an empty name would match an account whose stored nick is empty.
    if (nick.empty()) return {};
    for (const auto& a : server_.Accounts()) {
        auto it = a.values.find("nick");
        if (it != a.values.end() && it->second == nick) return a.id;
    }
    return {};
}

// "coupon" serial -> the verdict; a success mails the reward.
LoopbackServer::Response LoopbackCommunity::Coupon_(const Request& r) {
    if (r.account.empty()) return Response::Err(11);
    const std::string serial = Arg(Fields(r.rest), 0);
    LoopbackMail::Mail reward;
    reward.senderNick = "GM";
    reward.title = "coupon";
    reward.text = serial;
    {
        // The lock covers the checks and the bookkeeping together, so two requests cannot both
        // redeem a single-use serial. It ends before AddMail, which takes the mailbox's own lock.
        std::lock_guard lock(mutex_);
        // Noted before the lookup, so serials that turn out to be fake are listed too.
        couponSerials_.push_back(serial);
        auto it = coupons_.find(serial);
        if (it == coupons_.end()) return Response::Reply("fake");
        Coupon& c = it->second;
        if (c.expired) return Response::Reply("dateover");
        // Applies to the first user as well: a second try by the same player gets "used", not
        // "already_etc".
        if (c.singleUse && usedBy_.count(serial)) return Response::Reply("used");
        // A player gets one pre-registration coupon in all, whatever its group. The refusal
        // carries the name of the one redeemed earlier, not of this one.
        if (!c.preName.empty()) {
            auto pre = preUsed_.find(r.account);
            if (pre != preUsed_.end()) return Response::Reply("already_pre|" + net::CPC(pre->second));
        }
        // With serials A and B in group "g", a player who redeemed A is refused B, while another
        // player may still take B. Coupons with no group set share the empty one.
        if (redeemed_[r.account].count(c.group)) return Response::Reply("already_etc");
        // Nothing is marked as redeemed until every check has passed, so a refused try does not
        // use up the coupon.
        redeemed_[r.account].insert(c.group);
        if (!c.preName.empty()) preUsed_[r.account] = c.preName;
        reward.attach = c.reward;
        usedBy_[serial] = r.account;
    }
    mail_.AddMail(r.account, reward);
    return Response::Reply("success");
}

// "friend" sub-command ...
LoopbackServer::Response LoopbackCommunity::Friend(const Request& r) {
    if (r.account.empty()) return Response::Err(11);
    const std::vector<std::string> f = Fields(r.rest);
    const std::string sub = Arg(f, 0), me = r.account;
    if (sub == "my_list" || sub == "req_list") {
        // The extra names after the sub-command are player values of each row.
        std::vector<std::string> extra(f.begin() + 1, f.end());
        // Reads the server's accounts, so it is called only after the block below has released
        // mutex_.
        auto extras = [&](const std::string& account) {
            std::string out;
            for (const auto& key : extra) out += "|" + net::CPC(Value(account, key));
            return out;
        };
        std::vector<std::pair<std::string, std::string>> rows;  // account, minutes
        int max = 0;
        {
            std::lock_guard lock(mutex_);
            max = maxFriends_;
            if (sub == "my_list") {
                for (const auto& other : friends_[me]) {
                    auto seen = lastSeen_.find(other);
                    std::string minutes;
                    // No entry and an entry without a value both leave the minutes field empty,
                    // which stands for online.
                    if (seen != lastSeen_.end() && seen->second) {
                        char buf[32];
                        // %g drops needless zeros: 90.0 is sent as "90" and 1.5 as "1.5".
                        std::snprintf(buf, sizeof buf, "%g", *seen->second);
                        minutes = buf;
                    }
                    rows.emplace_back(other, minutes);
                }
            } else {
                // Whole minutes, rounded down: a request made 150 seconds ago shows 2.
                for (const auto& [from, when] : requests_[me])
                    rows.emplace_back(from, std::to_string((Now() - when) / 60));
            }
        }
        // Only "my_list" carries the limit before the row count: one friend under the default
        // limit starts "my_list|20|1|", one request "req_list|1|". Each row is nick, minutes and
        // then the extra values in the order asked.
        std::string out = sub + (sub == "my_list" ? "|" + std::to_string(max) : "") + "|" + std::to_string(rows.size());
        for (const auto& [account, minutes] : rows) out += "|" + net::CPC(NickOf(account)) + "|" + minutes + extras(account);
        return Response::Reply(out);
    }
    const std::string nick = Arg(f, 1);
    // Resolved before locking because it goes to the server. An unknown nick gives an empty id,
    // which "send" and "accept" refuse.
    const std::string other = AccountOf(nick);
    std::lock_guard lock(mutex_);
    if (sub == "send") {
        if (other.empty() || other == me) return Response::Reply("send|fail");
        // Only the sender's list is measured here; the receiver's is checked on "accept".
        if (int(friends_[me].size()) >= maxFriends_) return Response::Reply("send|over");
        requests_[other][me] = Now();
        return Response::Reply("send|ok");
    }
    if (sub == "accept") {
        if (other.empty() || !requests_[me].count(other)) return Response::Reply("accept|fail");
        // Both lists are measured before anything changes, so a friendship is never stored on one
        // side only. When either is full the request stays pending and can be accepted later.
        if (int(friends_[me].size()) >= maxFriends_) return Response::Reply("accept|full_me");
        if (int(friends_[other].size()) >= maxFriends_) return Response::Reply("accept|full_friend");
        requests_[me].erase(other);
        friends_[me].insert(other);
        friends_[other].insert(me);
        return Response::Reply("accept|ok");
    }
    if (sub == "denied") {
        // Answers ok whether or not there was such a request.
        requests_[me].erase(other);
        return Response::Reply("denied|ok");
    }
    if (sub == "delete") {
        friends_[me].erase(other);
        friends_[other].erase(me);
        return Response::Reply("delete|ok");
    }
    if (sub == "msg") {
        // Keeps the nick as it was sent, not the account id it resolves to.
        challenges_.push_back(nick + "|" + Arg(f, 2));
        return Response::Reply("msg|ok");
    }
    return Response::Msg(12);
}

LoopbackServer::Response LoopbackCommunity::Chat(const Request& r) {
    if (r.account.empty()) return Response::Err(11);
    const std::vector<std::string> f = Fields(r.rest);
    const std::string sub = Arg(f, 0);
    const std::string myNick = NickOf(r.account);
    if (sub == "history") {
        std::lock_guard lock(mutex_);
        std::string out = "history";
        // The whole chat, oldest first, three fields a line and no count in front.
        for (const auto& line : chat_) out += "|" + net::CPC(line.nick) + "|" + net::CPC(line.text) + "|" + Utc(line.at);
        return Response::Reply(out);
    }
    if (sub == "send") {
        const std::string text = Arg(f, 1);
        {
            std::lock_guard lock(mutex_);
            // A locked player's line is neither stored nor pushed to the others.
            if (auto it = locks_.find(r.account); it != locks_.end())
                return Response::Reply("send|block|" + std::to_string(it->second));
            chat_.push_back({myNick, text, Now()});
        }
        // Posted after this reply, on the server's thread.
        server_.PushToLoggedIn("CHAT|", net::CPC(myNick) + "|" + net::CPC(text));
        return Response::Reply("send|ok");
    }
    if (sub == "block") {
        const std::string nick = Arg(f, 1), text = Arg(f, 2);
        if (nick == myNick) return Response::Reply("block|me");
        if (AccountOf(nick).empty()) return Response::Reply("block|fail");
        std::lock_guard lock(mutex_);
        // Reports are remembered by nick across all reporters, so a second player reporting the
        // same nick also gets "already". This comes before the waiting time, so it is the answer
        // even within that minute.
        if (reported_.count(nick)) return Response::Reply("block|already");
        // Each reporter waits 60 seconds after a report that was accepted: at 59 seconds the next
        // is refused, at 60 it passes. Refused reports do not restart the wait.
        if (auto it = lastReport_.find(r.account); it != lastReport_.end() && Now() - it->second < 60)
            return Response::Reply("block|cooltime");
        reported_.insert(nick);
        lastReport_[r.account] = Now();
        reports_.push_back(nick + "|" + text);
        return Response::Reply("block|ok");
    }
    return Response::Msg(12);
}

// "m_s_admin" address | title | body: only to the player's own pending address.
LoopbackServer::Response LoopbackCommunity::MailAdmin(const Request& r) {
    if (r.account.empty()) return Response::Err(11);
    const std::vector<std::string> f = Fields(r.rest);
    const std::string address = Arg(f, 0);
    // The empty test is needed because Value gives an empty string for a player with no pending
    // address, and an empty field would then match it.
    if (address.empty() || address != Value(r.account, "pre_e_mail")) return Response::Msg(12);
    std::lock_guard lock(mutex_);
    adminMails_.push_back({r.account, address, Arg(f, 1), Arg(f, 2)});
    return Response::Reply("ok");
}

LoopbackServer::Response LoopbackCommunity::LogAdd(const Request& r) {
    const std::vector<std::string> f = Fields(r.rest);
    std::lock_guard lock(mutex_);
    // No account is required here, unlike in the other handlers. Fields after the second are
    // dropped, and a missing second one leaves "a|".
    logs_.push_back(Arg(f, 0) + "|" + Arg(f, 1));
    return Response::Reply("ok");
}

}  // namespace testing_support
