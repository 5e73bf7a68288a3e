#pragma once
// Readers of the ranking and mail replies, shared by the ranking popups, the reward-mail check
// and the mailbox: the reward rules of "rank_msg", the page of "rank_my", the mails of "m_l"
// and "m_g", the server's fixed date forms, the reward a place earns and the countdown text.
// They read with the message cursor and throw on a malformed field; whatever was appended
// before the throw stays, as the screens keep the rows built before a bad one. No UI here.
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/msg_paser.hpp"
#include "ui/reward_item_text.hpp"

namespace menu {

// The menu's screens name the shared reader by the room's name.
namespace reward_text = ui::reward_text;

enum class REWARD_TYPE { PER_UP = 0, POINT_UP = 1, RANK_UP = 2, RANK_DOWN = 3 };

// One reward rule of a ranking.
struct reward_obj {
    REWARD_TYPE type = REWARD_TYPE::PER_UP;
    int a_val = 0;
    int item_row = 0;
    int item_count = 0;
};

// "A% 이내", "A점 이상", "A위 이내", "A위 이외"; anything else counts as PER_UP.
REWARD_TYPE RewardTypeOf(const std::string& kind);

// A failure inside rule or row `index`.
struct RowError : std::runtime_error {
    RowError(int index, const std::string& what) : std::runtime_error(what), index(index) {}
    int index;
};

// The rule count and the rules of a "rank_msg" payload, appended to out as they are read.
// Throws std::invalid_argument for a bad count, RowError for a bad rule.
void ReadRewardRules(MSG_paser& p, const reward_text::ItemLookup& lookup, std::vector<reward_obj>& out);

// The rule a place earns, or -1. A place with no rank (below 1) or a table without ranked
// players earns nothing; otherwise the first rule in order that holds.
int WinningRule(const std::vector<reward_obj>& rules, int userCount, int rank, int point);

// A civil time as the server writes it, no time zone attached.
struct CivilTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    // Seconds since the epoch, reading the fields as UTC.
    std::chrono::sys_seconds AsUtc() const;
};
// Exactly "yyyy-MM-dd-HH" (the ranking reset) or "yyyy-MM-dd-HH-mm" (mails), a real date;
// nullopt otherwise.
std::optional<CivilTime> ParseHourStamp(const std::string& text);
std::optional<CivilTime> ParseMinuteStamp(const std::string& text);
// "yyyy/MM/dd" and "yyyy/MM/dd HH:mm", the separators fixed.
std::string FormatDay(const CivilTime& t);
std::string FormatDayTime(const CivilTime& t);

// Time left before a reset given in UTC: the reset minus now.
std::chrono::seconds LeftUntilUtc(const CivilTime& resetUtc, std::chrono::system_clock::time_point now);
// "2d 3h 5s " style: days, hours, minutes when above 0, then seconds (always, when withSeconds;
// the single-table form shows no seconds and always the minutes).
std::string CountdownText(std::chrono::seconds left);
std::string CountdownTextNoSeconds(std::chrono::seconds left);

// The head of a "rank_my" page.
struct RankHead {
    std::string ownPlace;  // "rank:score"
    int userCount = 0;
    int rowCount = 0;
};
// Throws std::invalid_argument for a count that is not a decimal.
RankHead ReadRankHead(MSG_paser& p);
struct RankRow {
    std::string nick;
    int score = 0;
};
RankRow ReadRankRow(MSG_paser& p);  // throws for a score that is not a decimal
// The two parts of "rank:score"; nullopt unless both are decimals.
struct OwnPlace {
    int rank = 0, score = 0;
};
std::optional<OwnPlace> ParseOwnPlace(const std::string& text);

// Mails.
enum class ROW_TYPE { ITEM = 0, MSG = 1, VISIT = 2 };
struct item_obj {
    ROW_TYPE type = ROW_TYPE::ITEM;
    std::string mail_id;
    CivilTime date;
    bool is_new = false;
    std::string sender_id, sender_nick, title, text, attach;
    std::string kind;       // the kind letter as it came
    std::string titleField;  // the whole kind-and-title field
};
// Cuts the kind-and-title field at ':': kind part 0, title part 1 (or part 0 alone).
void CutKindTitle(const std::string& field, std::string& kind, std::string& title);
ROW_TYPE RowTypeOf(const std::string& kind);

// The total of an "m_l" reply; throws std::invalid_argument when it is not a decimal.
int ReadMailTotal(MSG_paser& p);
// One mail of an "m_l" reply; nullopt at an empty id. Throws for a bad date or flag.
std::optional<item_obj> ReadMailRow(MSG_paser& p);
// The six fields of an "m_g" reply into mail; throws at the first bad one, the fields read so
// far kept.
void ReadMailDetail(MSG_paser& p, item_obj& mail);

}  // namespace menu
