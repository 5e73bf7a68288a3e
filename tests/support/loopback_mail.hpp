#pragma once
// The loopback server's ranking and mail handlers, kept beside the server so its core stays
// small: per account a mailbox that tests fill (admin, player and reward mails), the reward
// rules and reset time per rank type, and rankings read from the accounts' "score_week" and
// "score_best" values (plus players that tests add without accounts). Install puts handlers
// for "rank_msg", "rank_my", "m_l", "m_g", "m_r", "m_d", "m_s_nick" and "inven" on the server.
// Handlers run on the server's thread; every member is thread-safe.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/loopback_server.hpp"

namespace testing_support {

class LoopbackMail {
public:
    struct Mail {
        std::string id;  // given by AddMail when empty
        std::string date = "2024-03-05-14-30";  // yyyy-MM-dd-HH-mm
        bool isNew = true;
        std::string senderId, senderNick;
        std::string title;  // the kind-and-title field, as "i:Gift"
        std::string text;
        std::string attach;
    };
    struct Rules {
        std::string body;   // "n|(kind|A|items)×n", as sent
        std::string reset;  // yyyy-MM-dd-HH in UTC, or empty
        // The single-table popup's form: one field more before the reset.
        std::optional<std::string> extra = std::nullopt;
    };

    explicit LoopbackMail(LoopbackServer& server);
    void Install();
    // Only mail to a nickname, for servers whose other handlers stay the defaults.
    void InstallSendNick();

    // Returns the mail's id.
    std::string AddMail(const std::string& account, Mail mail);
    // A system mail: the reward tag as title and the server's sender id.
    std::string AddRewardMail(const std::string& account, const std::string& attach);
    std::vector<Mail> Mailbox(const std::string& account) const;
    void SetRules(const std::string& rankType, Rules rules);
    // A ranked player with no account.
    void AddRanked(const std::string& rankType, const std::string& nick, int score);
    // The next "m_r" answers "fail" (a full inventory).
    void FailNextRead() {
        std::lock_guard lock(mutex_);
        failRead_ = true;
    }

private:
    using Response = LoopbackServer::Response;
    Response RankMsg(const LoopbackServer::Request& r);
    Response RankMy(const LoopbackServer::Request& r);
    Response MailList(const LoopbackServer::Request& r);
    Response MailGet(const LoopbackServer::Request& r);
    Response MailRead(const LoopbackServer::Request& r);
    Response MailDel(const LoopbackServer::Request& r);
    Response MailSendNick(const LoopbackServer::Request& r);
    Response Inven(const LoopbackServer::Request& r);

    LoopbackServer& server_;
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<Mail>> boxes_;
    std::map<std::string, Rules> rules_;
    std::map<std::string, std::vector<std::pair<std::string, int>>> ranked_;
    long long nextMail_ = 5001;
    bool failRead_ = false;
};

}  // namespace testing_support
