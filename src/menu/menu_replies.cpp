/*
 * Turns the tokens of server replies into rank, reward and mail records, and times into display
 * text. The readers share one MSG_paser and take the next tokens from it, so they must be called
 * in the order the reply was written in, a head before its rows. A malformed number, flag or mail
 * date throws std::invalid_argument, which ReadRewardRules turns into a RowError with the row's
 * index; the Parse functions return nullopt instead. WinningRule, the formatters and the
 * countdowns work on parsed values only.
 */
#include "menu/menu_replies.hpp"

#include <cstdio>

#include "engine/parse.hpp"
#include "engine/strings.hpp"

namespace menu {

namespace {

int Decimal(const std::string& text, const char* what) {
    const auto v = engine::ParseInt<int>(text);
    if (!v) throw std::invalid_argument(std::string(what) + " [" + text + "] is not a decimal");
    return *v;
}

// Lets ParseStamp call std::stoi on pure digits only, so it cannot throw there and forms such as
// "+3" are refused.
bool Digits(const std::string& s, size_t from, size_t n) {
    if (from + n > s.size()) return false;
    for (size_t i = from; i < from + n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// "yyyy-MM-dd-HH" followed by minutePart more "-mm".
std::optional<CivilTime> ParseStamp(const std::string& t, bool withMinutes) {
    // "2024-03-05-09" has 13 characters, and "-30" for the minutes makes 16; the exact length
    // refuses any text before or after.
    const size_t length = withMinutes ? 16 : 13;
    if (t.size() != length || !Digits(t, 0, 4) || t[4] != '-' || !Digits(t, 5, 2) || t[7] != '-' ||
        !Digits(t, 8, 2) || t[10] != '-' || !Digits(t, 11, 2))
        return std::nullopt;
    if (withMinutes && (t[13] != '-' || !Digits(t, 14, 2))) return std::nullopt;
    CivilTime c;
    c.year = std::stoi(t.substr(0, 4));
    c.month = std::stoi(t.substr(5, 2));
    c.day = std::stoi(t.substr(8, 2));
    c.hour = std::stoi(t.substr(11, 2));
    c.minute = withMinutes ? std::stoi(t.substr(14, 2)) : 0;
    const std::chrono::year_month_day ymd{std::chrono::year(c.year), std::chrono::month(unsigned(c.month)),
                                          std::chrono::day(unsigned(c.day))};
    // ok() refuses dates that do not exist, such as 30 February or month 13.
    if (!ymd.ok() || c.hour > 23 || c.minute > 59) return std::nullopt;
    return c;
}

std::string Two(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

struct Parts {
    long long days, hours, minutes, seconds;
};
// Components truncated towards zero, as a duration's parts are.
Parts PartsOf(std::chrono::seconds left) {
    // 93784 seconds give 1 day, 2 hours, 3 minutes and 4 seconds.
    const long long t = left.count();
    return {t / 86400, (t / 3600) % 24, (t / 60) % 60, t % 60};
}

}  // namespace

REWARD_TYPE RewardTypeOf(const std::string& kind) {
    if (kind == "A점 이상") return REWARD_TYPE::POINT_UP;
    if (kind == "A위 이내") return REWARD_TYPE::RANK_UP;
    if (kind == "A위 이외") return REWARD_TYPE::RANK_DOWN;
    return REWARD_TYPE::PER_UP;
}

// A rule is three tokens: kind, A and item piece. Rules are appended to out, which is not cleared,
// and those read before a failing one stay in it.
void ReadRewardRules(MSG_paser& p, const reward_text::ItemLookup& lookup, std::vector<reward_obj>& out) {
    const int n = Decimal(p.NextToken(), "the rule count");
    for (int i = 0; i < n; ++i) {
        try {
            const std::string kind = p.NextToken();
            reward_obj rule;
            rule.a_val = Decimal(p.NextToken(), "A");
            const reward_text::FirstItem item = reward_text::FirstItemPiece(p.NextToken(), lookup);
            rule.item_count = Decimal(item.count, "the count");
            // Without an item row the rule keeps its default type and item_row but is still
            // appended, so the rules stay in the order sent.
            if (item.row) {
                rule.type = RewardTypeOf(kind);
                rule.item_row = *item.row;
            }
            out.push_back(rule);
        } catch (const std::exception& e) {
            throw RowError(i, e.what());
        }
    }
}

int WinningRule(const std::vector<reward_obj>& rules, int userCount, int rank, int point) {
    // A rank below 1 can win nothing, and a user count of 0 would divide by zero below.
    if (rank < 1 || userCount <= 0) return -1;
    // Rounded down: rank 7 of 300 is 700 / 300 = 2, so a limit of 2 holds. The wide type keeps
    // rank * 100 from overflowing an int above 21474836.
    const long long percent = (long long)rank * 100 / userCount;
    for (size_t i = 0; i < rules.size(); ++i) {
        const reward_obj& r = rules[i];
        bool holds = false;
        switch (r.type) {
            case REWARD_TYPE::PER_UP: holds = percent <= r.a_val; break;
            case REWARD_TYPE::POINT_UP: holds = point >= r.a_val; break;
            case REWARD_TYPE::RANK_UP: holds = rank <= r.a_val; break;
            case REWARD_TYPE::RANK_DOWN: holds = rank > r.a_val; break;
        }
        // The first rule that holds wins, so the order of the rules matters.
        if (holds) return int(i);
    }
    return -1;
}

// Expects a date that exists, as ParseStamp ensures, and applies no time zone.
std::chrono::sys_seconds CivilTime::AsUtc() const {
    using namespace std::chrono;
    const sys_days d = year_month_day{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                      std::chrono::day(unsigned(day))};
    return d + hours(hour) + minutes(minute);
}

std::optional<CivilTime> ParseHourStamp(const std::string& text) { return ParseStamp(text, false); }
std::optional<CivilTime> ParseMinuteStamp(const std::string& text) { return ParseStamp(text, true); }

std::string FormatDay(const CivilTime& t) {
    char year[8];
    std::snprintf(year, sizeof year, "%04d", t.year);
    return year + ("/" + Two(t.month)) + "/" + Two(t.day);
}
std::string FormatDayTime(const CivilTime& t) { return FormatDay(t) + " " + Two(t.hour) + ":" + Two(t.minute); }

std::chrono::seconds LeftUntilUtc(const CivilTime& resetUtc, std::chrono::system_clock::time_point now) {
    // In seconds: a far reset (the year 9999) would overflow the clock's nanoseconds.
    return resetUtc.AsUtc() - std::chrono::time_point_cast<std::chrono::seconds>(now);
}

// Zero parts are left out, seconds excepted: 86405 gives "1d 5s " and 0 gives "0s ", with the
// trailing blank.
std::string CountdownText(std::chrono::seconds left) {
    const Parts p = PartsOf(left);
    std::string out;
    if (p.days > 0) out += std::to_string(p.days) + "d ";
    if (p.hours > 0) out += std::to_string(p.hours) + "h ";
    if (p.minutes > 0) out += std::to_string(p.minutes) + "m ";
    return out + std::to_string(p.seconds) + "s ";
}

std::string CountdownTextNoSeconds(std::chrono::seconds left) {
    const Parts p = PartsOf(left);
    std::string out;
    if (p.days > 0) out += std::to_string(p.days) + "d ";
    if (p.hours > 0) out += std::to_string(p.hours) + "h ";
    // Minutes are written even at zero, so 59 seconds show as "0m ".
    return out + std::to_string(p.minutes) + "m ";
}

RankHead ReadRankHead(MSG_paser& p) {
    RankHead h;
    // Kept as raw text, so a place that is not two numbers does not fail the whole head;
    // ParseOwnPlace can split it.
    h.ownPlace = p.NextToken();
    h.userCount = Decimal(p.NextToken(), "the user count");
    h.rowCount = Decimal(p.NextToken(), "the row count");
    return h;
}

RankRow ReadRankRow(MSG_paser& p) {
    RankRow r;
    r.nick = p.NextToken();
    r.score = Decimal(p.NextToken(), "the score");
    return r;
}

// "12:3400" gives rank 12 and score 3400; a missing colon or a part that is no int gives nullopt.
std::optional<OwnPlace> ParseOwnPlace(const std::string& text) {
    const std::vector<std::string> parts = engine::Split(text, ':');
    if (parts.size() < 2) return std::nullopt;
    const auto rank = engine::ParseInt<int>(parts[0]);
    const auto score = engine::ParseInt<int>(parts[1]);
    if (!rank || !score) return std::nullopt;
    return OwnPlace{*rank, *score};
}

void CutKindTitle(const std::string& field, std::string& kind, std::string& title) {
    const std::vector<std::string> parts = engine::Split(field, ':');
    kind = parts[0];
    // "m:Hello" gives kind "m" and title "Hello"; without a colon the whole field serves as both.
    title = parts.size() > 1 ? parts[1] : parts[0];
}

ROW_TYPE RowTypeOf(const std::string& kind) {
    if (kind == "v") return ROW_TYPE::VISIT;
    if (kind == "m") return ROW_TYPE::MSG;
    return ROW_TYPE::ITEM;
}

int ReadMailTotal(MSG_paser& p) { return Decimal(p.NextToken(), "the mailbox total"); }

namespace {
bool ReadFlag(const std::string& text) {
    std::string lower;
    // Lowers ASCII letters only and ignores the locale, so "True" and "TRUE" pass.
    for (char c : text) lower.push_back(char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    if (lower == "true") return true;
    if (lower == "false") return false;
    throw std::invalid_argument("the new flag [" + text + "] is not true or false");
}
CivilTime ReadDate(const std::string& text) {
    auto d = ParseMinuteStamp(text);
    if (!d) throw std::invalid_argument("the date [" + text + "] is not yyyy-MM-dd-HH-mm");
    return *d;
}
}  // namespace

std::optional<item_obj> ReadMailRow(MSG_paser& p) {
    item_obj m;
    m.mail_id = p.NextToken();
    // An empty id ends the call before further tokens are taken: nullopt means no row, while a
    // malformed date or flag throws.
    if (m.mail_id.empty()) return std::nullopt;
    m.date = ReadDate(p.NextToken());
    m.is_new = ReadFlag(p.NextToken());
    m.sender_id = p.NextToken();
    m.sender_nick = p.NextToken();
    m.titleField = p.NextToken();
    CutKindTitle(m.titleField, m.kind, m.title);
    m.type = RowTypeOf(m.kind);
    m.attach = reward_text::TrimBlanks(p.NextToken());
    return m;
}

// Updates a mail in place: mail_id, is_new and type stay as they are. The date is read first, so a
// bad one throws before mail changes.
void ReadMailDetail(MSG_paser& p, item_obj& mail) {
    mail.date = ReadDate(p.NextToken());
    mail.sender_id = p.NextToken();
    mail.sender_nick = p.NextToken();
    mail.titleField = p.NextToken();
    CutKindTitle(mail.titleField, mail.kind, mail.title);
    mail.text = p.NextToken();
    // Line breaks are dropped from anywhere in the attachment text, before TrimBlanks gets it.
    std::string attach;
    for (char c : p.NextToken())
        if (c != '\r' && c != '\n') attach.push_back(c);
    mail.attach = reward_text::TrimBlanks(attach);
}

}  // namespace menu
