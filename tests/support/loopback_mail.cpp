/*
 * Serves player mail, rankings and money balances to the loopback server. Mailboxes, ranking rules
 * and added ranking entries are kept here under mutex_, while scores and balances are values of
 * the server's accounts. Mail enters through AddMail, is listed and fetched by its owner, and pays
 * its attachment into the account when it is read. Account calls are made without mutex_ held, so
 * handlers that need both do them in turn.
 */
#include "support/loopback_mail.hpp"

#include <algorithm>

#include "engine/parse.hpp"
#include "engine/strings.hpp"
#include "menu/mail_names.hpp"
#include "net/msg_paser.hpp"

namespace testing_support {

namespace {
using Request = LoopbackServer::Request;
using Response = LoopbackServer::Response;

// Yields at least one field, since the first token is taken before the end is tested.
std::vector<std::string> Fields(const std::string& text) {
    MSG_paser p(text, 0);
    std::vector<std::string> out;
    do {
        out.push_back(p.NextToken());
    } while (p.seek_old != -1 && p.seek_old <= int(p.Text.size()));
    return out;
}
std::string Arg(const std::vector<std::string>& f, size_t i) { return i < f.size() ? f[i] : std::string(); }
// A missing value and one that is not a number both count as 0, so a first reward can be added
// without setting up a balance.
int Value(const LoopbackServer::Account& a, const std::string& key) {
    auto it = a.values.find(key);
    return it == a.values.end() ? 0 : engine::ParseInt<int>(it->second).value_or(0);
}
}  // namespace

LoopbackMail::LoopbackMail(LoopbackServer& server) : server_(server) {}

void LoopbackMail::Install() {
    server_.On("rank_msg", [this](const Request& r) { return RankMsg(r); });
    server_.On("rank_my", [this](const Request& r) { return RankMy(r); });
    server_.On("m_l", [this](const Request& r) { return MailList(r); });
    server_.On("m_g", [this](const Request& r) { return MailGet(r); });
    server_.On("m_r", [this](const Request& r) { return MailRead(r); });
    server_.On("m_d", [this](const Request& r) { return MailDel(r); });
    InstallSendNick();
    server_.On("inven", [this](const Request& r) { return Inven(r); });
}

void LoopbackMail::InstallSendNick() {
    server_.On("m_s_nick", [this](const Request& r) { return MailSendNick(r); });
}

std::string LoopbackMail::AddMail(const std::string& account, Mail mail) {
    std::lock_guard lock(mutex_);
    // An id chosen by the test is kept and does not advance the counter; otherwise the next number
    // is used. The id is returned so that the caller can find the mail again.
    if (mail.id.empty()) mail.id = std::to_string(nextMail_++);
    boxes_[account].push_back(mail);
    return mail.id;
}

// The title is the tag that MailSendNick refuses, so a player cannot send a mail that looks like
// this one.
std::string LoopbackMail::AddRewardMail(const std::string& account, const std::string& attach) {
    Mail m;
    m.senderId = menu::kSystemSenderId;
    m.senderNick = "GM";
    m.title = menu::kRankRewardMailTag;
    m.attach = attach;
    return AddMail(account, m);
}

// Returns a copy, so a test must ask again to see what a later request changed.
std::vector<LoopbackMail::Mail> LoopbackMail::Mailbox(const std::string& account) const {
    std::lock_guard lock(mutex_);
    auto it = boxes_.find(account);
    return it == boxes_.end() ? std::vector<Mail>{} : it->second;
}

void LoopbackMail::SetRules(const std::string& rankType, Rules rules) {
    std::lock_guard lock(mutex_);
    rules_[rankType] = std::move(rules);
}

void LoopbackMail::AddRanked(const std::string& rankType, const std::string& nick, int score) {
    std::lock_guard lock(mutex_);
    ranked_[rankType].emplace_back(nick, score);
}

Response LoopbackMail::RankMsg(const Request& r) {
    const std::string type = Arg(Fields(r.rest), 0);
    std::lock_guard lock(mutex_);
    auto it = rules_.find(type);
    if (it == rules_.end()) return Response::Reply("0|");
    const Rules& rules = it->second;
    // The extra field is left out altogether when unset, so the reply is body, extra, reset or
    // just body, reset.
    return Response::Reply(rules.body + (rules.extra ? "|" + *rules.extra : "") + "|" + rules.reset);
}

Response LoopbackMail::RankMy(const Request& r) {
    const auto f = Fields(r.rest);
    // The ranking type is also the name of the account value that holds the score.
    const std::string type = Arg(f, 0);
    const int start = engine::ParseInt<int>(Arg(f, 1), 0, 100000).value_or(0);
    const int length = engine::ParseInt<int>(Arg(f, 2), 0, 1000).value_or(0);
    struct Entry {
        std::string nick, account;
        int score;
    };
    std::vector<Entry> all;
    for (const auto& a : server_.Accounts()) {
        auto nick = a.values.find("nick");
        // An account without this value is not ranked at all, which differs from having a score of
        // 0.
        if (!a.values.count(type)) continue;
        all.push_back({nick == a.values.end() ? "" : nick->second, a.id, Value(a, type)});
    }
    {
        std::lock_guard lock(mutex_);
        // Added entries have no account, so they fill the table but can never be the caller's own
        // place.
        for (const auto& [nick, score] : ranked_[type]) all.push_back({nick, "", score});
    }
    // Highest score first. The stable sort keeps ties in the order they were collected, accounts
    // before added entries, so pages asked for one after another agree.
    std::stable_sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
    // Stays "0:0" for a caller who is not ranked. Otherwise it is place and score, counted from 1:
    // with scores 50, 40, 40 the first of the two tied players gets "2:40" and the other "3:40".
    std::string own = "0:0";
    for (size_t i = 0; i < all.size(); ++i)
        if (!r.account.empty() && all[i].account == r.account) own = std::to_string(i + 1) + ":" + std::to_string(all[i].score);
    std::vector<std::string> rows;
    // Start counts from 0 and the window is cut at the end of the table: start 10 and length 10
    // over 15 entries give five rows.
    for (int i = start; i < int(all.size()) && i < start + length; ++i) {
        rows.push_back(net::CPC(all[size_t(i)].nick));
        rows.push_back(std::to_string(all[size_t(i)].score));
    }
    // Each row put two strings into rows, hence the halving. The reply is own place, size of the
    // whole table, rows sent, then the rows.
    std::string out = own + "|" + std::to_string(all.size()) + "|" + std::to_string(rows.size() / 2);
    if (!rows.empty()) out += "|" + engine::Join(rows, '|');
    return Response::Reply(out);
}

Response LoopbackMail::MailList(const Request& r) {
    if (r.account.empty()) return Response::Err(11);
    const auto f = Fields(r.rest);
    const int start = engine::ParseInt<int>(Arg(f, 0), 0, 100000).value_or(0);
    const int length = engine::ParseInt<int>(Arg(f, 1), 0, 1000).value_or(0);
    std::lock_guard lock(mutex_);
    const auto& box = boxes_[r.account];
    // The size of the whole box, not of the part sent, so a client can tell whether to ask for
    // more. The body text is not in the list; MailGet gives it.
    std::string out = std::to_string(box.size());
    for (int i = start; i < int(box.size()) && i < start + length; ++i) {
        const Mail& m = box[size_t(i)];
        out += "|" + engine::Join({m.id, m.date, m.isNew ? "true" : "false", m.senderId, net::CPC(m.senderNick),
                                   net::CPC(m.title), m.attach},
                                  '|');
    }
    return Response::Reply(out);
}

// Fetching leaves the mail new and its attachment in place; only MailRead changes them.
Response LoopbackMail::MailGet(const Request& r) {
    if (r.account.empty()) return Response::Err(11);
    const std::string id = Arg(Fields(r.rest), 0);
    std::lock_guard lock(mutex_);
    for (Mail& m : boxes_[r.account])
        if (m.id == id)
            return Response::Reply(engine::Join(
                {m.date, m.senderId, net::CPC(m.senderNick), net::CPC(m.title), net::CPC(m.text), m.attach}, '|'));
    return Response::Msg(13);
}

Response LoopbackMail::MailRead(const Request& r) {
    if (r.account.empty()) return Response::Err(11);
    // Every field is a mail id, so one request can claim several mails. Ids not in the box are
    // ignored.
    const auto ids = Fields(r.rest);
    std::map<std::string, int> gains;
    {
        std::lock_guard lock(mutex_);
        // Makes a single request fail before any mail is touched, so the same request sent again
        // goes through.
        if (failRead_) {
            failRead_ = false;
            return Response::Reply("fail");
        }
        for (Mail& m : boxes_[r.account]) {
            if (std::find(ids.begin(), ids.end(), m.id) == ids.end()) continue;
            // An attachment is a list of pieces: "gem:100,gold:50" adds 100 to gem and 50 to gold.
            // Amounts of the same kind are summed over all the mails, and other kinds add nothing.
            for (const std::string& piece : engine::Split(m.attach, ',')) {
                const auto kv = engine::Split(piece, ':');
                if (kv.size() < 2) continue;
                if (kv[0] == "gold" || kv[0] == "gem" || kv[0] == "heart")
                    gains[kv[0]] += engine::ParseInt<int>(kv[1], 0, 1000000).value_or(0);
            }
            // Clearing the attachment keeps a second read of the same mail from paying again. The
            // mail itself stays in the box until MailDel.
            m.attach.clear();
            m.isNew = false;
        }
    }
    // Runs after the mailbox lock is released, with the sums collected above. The new balance is
    // worked out from the account as the server hands it over, not from an earlier reading.
    server_.UpdateAccount(r.account, [&gains](LoopbackServer::Account& a) {
        for (const auto& [key, n] : gains) a.values[key] = std::to_string(Value(a, key) + n);
    });
    return Response::Reply("ok");
}

Response LoopbackMail::MailDel(const Request& r) {
    if (r.account.empty()) return Response::Err(11);
    const auto ids = Fields(r.rest);
    std::lock_guard lock(mutex_);
    // An attachment that was not claimed goes with the mail; nothing is credited here.
    std::erase_if(boxes_[r.account],
                  [&ids](const Mail& m) { return std::find(ids.begin(), ids.end(), m.id) != ids.end(); });
    return Response::Reply("ok");
}

Response LoopbackMail::MailSendNick(const Request& r) {
    if (r.account.empty()) return Response::Err(11);
    const auto f = Fields(r.rest);
    // receiver nick | sender nick | title | text | data; only as oneself, to a player who exists.
    if (Arg(f, 2) == menu::kRankRewardMailTag) return Response::Msg(12);
    // One pass over the accounts finds both the receiver's id and the caller's own nick. Accounts
    // without a nick can be neither.
    std::string receiver, ownNick;
    for (const auto& a : server_.Accounts()) {
        auto nick = a.values.find("nick");
        if (nick == a.values.end()) continue;
        if (nick->second == Arg(f, 0)) receiver = a.id;
        if (a.id == r.account) ownNick = nick->second;
    }
    // Checked before the receiver, so a wrong sender name gets 12 even when the receiver does not
    // exist either.
    if (Arg(f, 1) != ownNick) return Response::Msg(12);
    if (receiver.empty()) return Response::Msg(13);
    Mail m;
    m.senderId = r.account;  // a player's mail always carries the sender's own id
    m.senderNick = Arg(f, 1);
    m.title = Arg(f, 2);
    m.text = Arg(f, 3);
    m.attach = Arg(f, 4);
    // AddMail takes mutex_ itself, so this handler does not hold it.
    AddMail(receiver, m);
    return Response::Reply("ok");
}

Response LoopbackMail::Inven(const Request& r) {
    if (r.account.empty()) return Response::Err(11);
    const std::string sub = Arg(Fields(r.rest), 0);
    // Both sub-commands get the same answer and differ only in the echoed name: 100 gem and 50
    // gold give "money|100|50|" and then a fixed tail that is the same for every account.
    if (sub != "money" && sub != "now") return Response::Err(1);
    for (const auto& a : server_.Accounts())
        if (a.id == r.account)
            return Response::Reply(sub + "|" + std::to_string(Value(a, "gem")) + "|" + std::to_string(Value(a, "gold")) +
                                   "|5:0:5:5:0:5|");
    // Reached when the request names an account that the server does not list.
    return Response::Err(11);
}

}  // namespace testing_support
