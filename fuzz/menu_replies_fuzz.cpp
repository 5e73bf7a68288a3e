// The ranking and mail reply readers, on the part of a reply after its command and check
// fields: the reward rules of "rank_msg" with the reset time, a "rank_my" page, an "m_l" page
// and an "m_g" mail. The first byte picks the reply; the rest is the reply text. A reader may
// throw a std::exception for a malformed field (the screens log it and keep what was read);
// anything else, and a broken promise of what it returns, is a fault.
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "menu/menu_replies.hpp"
#include "net/msg_paser.hpp"
#include "support/fuzz_env.hpp"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

int Lookup(const std::string& id) { return id == "1001" ? 3 : -1; }

// Reads fields until the line ends, as the screens stop at a bound.
void ReadReset(MSG_paser& p) {
    const auto when = menu::ParseHourStamp(p.NextToken());
    if (!when) return;
    Require(when->month >= 1 && when->month <= 12 && when->day >= 1 && when->day <= 31 && when->hour <= 23);
    Require(menu::FormatDay(*when).size() >= 10);
    const auto now = std::chrono::sys_days(std::chrono::year(2024) / 3 / 10);
    const auto left = menu::LeftUntilUtc(*when, now);
    Require(!menu::CountdownText(left).empty());
    Require(!menu::CountdownTextNoSeconds(left).empty());
}

void Rules(const std::string& text, bool extraField) {
    MSG_paser p(text, 0);
    std::vector<menu::reward_obj> rules;
    try {
        menu::ReadRewardRules(p, Lookup, rules);
    } catch (const std::exception&) {
        return;
    }
    for (const auto& r : rules) Require(r.item_row >= 0 && r.item_row <= 3);
    // Every place of a small table earns a rule of the list or none.
    for (int rank = -1; rank <= 5; ++rank) {
        const int w = menu::WinningRule(rules, 4, rank, rank * 10);
        Require(w >= -1 && w < int(rules.size()));
        if (rank < 1) Require(w == -1);
    }
    Require(menu::WinningRule(rules, 0, 1, 0) == -1);
    if (extraField) p.Skip(1);
    ReadReset(p);
}

void RankPage(const std::string& text) {
    MSG_paser p(text, 0);
    try {
        const menu::RankHead head = menu::ReadRankHead(p);
        menu::ParseOwnPlace(head.ownPlace);
        // The screens build at most this many rows; the cursor ends long before on short input.
        for (int i = 0; i < head.rowCount && i < 200; ++i) menu::ReadRankRow(p);
    } catch (const std::exception&) {
    }
}

void MailPage(const std::string& text) {
    MSG_paser p(text, 0);
    try {
        const int total = menu::ReadMailTotal(p);
        for (int i = 0; i < total && i < 20; ++i) {
            const auto mail = menu::ReadMailRow(p);
            if (!mail) break;
            Require(!mail->mail_id.empty());
            Require(mail->date.year >= 0 && mail->date.minute <= 59);
            Require(!menu::FormatDayTime(mail->date).empty());
            // The row kind follows the kind letter alone.
            Require(mail->type == menu::RowTypeOf(mail->kind));
        }
    } catch (const std::exception&) {
    }
}

void MailDetail(const std::string& text) {
    MSG_paser p(text, 0);
    menu::item_obj mail;
    try {
        menu::ReadMailDetail(p, mail);
        Require(mail.attach.find('\r') == std::string::npos && mail.attach.find('\n') == std::string::npos);
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Engine();
    fuzz::Input in(data, size);
    const uint8_t choice = in.Byte();
    const std::string text = in.Rest();
    switch (choice % 5) {
        case 0: Rules(text, false); break;
        case 1: Rules(text, true); break;
        case 2: RankPage(text); break;
        case 3: MailPage(text); break;
        default: MailDetail(text); break;
    }
    return 0;
}
