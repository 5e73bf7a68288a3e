// The reward item text and the ranking and mail reply readers: the choice each screen makes of
// the pieces, the rule that a place earns, the countdown texts, the fixed date forms and the
// link addresses that may be opened.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/log.hpp"
#include "menu/menu_replies.hpp"
#include "ui/reward_item_text.hpp"

namespace {

using namespace menu;
namespace rt = ui::reward_text;

// An item table with ids 1001 (row 3) and 1002 (row 4) and no 777.
rt::ItemLookup Table() {
    // Answers -1 for an unknown id. The words gem, gold and heart are absent here, yet the cases
    // below expect rows 1, 0 and 2 for them, so those rows don't come from this lookup.
    return [](const std::string& id) { return id == "1001" ? 3 : id == "1002" ? 4 : -1; };
}

// Reads a payload with a parser of its own, so calls don't affect each other. An error from the
// reader passes through to the caller.
std::vector<reward_obj> Rules(const std::string& payload) {
    MSG_paser p(payload, 0);
    std::vector<reward_obj> out;
    ReadRewardRules(p, Table(), out);
    return out;
}

// In "x:1,1002:7" the piece x names no item, so 1002 wins with row 4 and count 7. A condition text
// that isn't recognised counts as PER_UP.
TEST(RankingRules, TheFirstPieceNamingAnItemWinsAndAMissingIdFallsBackToTheLastCount) {
    struct Case {
        const char* payload;
        REWARD_TYPE type;
        int a, row, count;
    } cases[] = {
        {"1|A% 이내|10|gem:5,gold:100", REWARD_TYPE::PER_UP, 10, 1, 5},
        {"1|A점 이상|300|heart:2", REWARD_TYPE::POINT_UP, 300, 2, 2},
        {"1|A위 이내|3|x:1,1002:7", REWARD_TYPE::RANK_UP, 3, 4, 7},
        {"1|A위 이외|50|gold:9", REWARD_TYPE::RANK_DOWN, 50, 0, 9},
        {"1|something|5|gold:9", REWARD_TYPE::PER_UP, 5, 0, 9},
        // id 777 is not in the table: PER_UP, row 0, the count of the last piece.
        {"1|A위 이내|1|777:3", REWARD_TYPE::PER_UP, 1, 0, 3},
    };
    for (const Case& c : cases) {
        const auto rules = Rules(c.payload);
        ASSERT_EQ(rules.size(), 1u) << c.payload;
        EXPECT_EQ(rules[0].type, c.type) << c.payload;
        EXPECT_EQ(rules[0].a_val, c.a) << c.payload;
        EXPECT_EQ(rules[0].item_row, c.row) << c.payload;
        EXPECT_EQ(rules[0].item_count, c.count) << c.payload;
    }
}

TEST(RankingRules, AMissingIdIsNamedInTheErrorLine) {
    std::vector<std::string> lines;
    // The sink refers to a local vector, so it must be removed by its id before the test ends.
    const int sink = engine::Log::AddSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    Rules("1|A% 이내|10|777:3");
    engine::Log::RemoveSink(sink);
    bool named = false;
    for (const auto& l : lines) named |= l.find("[id:777]") != std::string::npos;
    EXPECT_TRUE(named);
}

// Indexes count from 0: the second rule has "x" where a number belongs and is reported as 1, while
// the first rule stays in out.
TEST(RankingRules, ABadRuleKeepsTheRulesBeforeItAndNamesItsIndex) {
    MSG_paser p("3|A% 이내|10|gem:5|A위 이내|x|gem:1|A% 이내|1|gem:1", 0);
    std::vector<reward_obj> out;
    try {
        ReadRewardRules(p, Table(), out);
        FAIL() << "no error";
    } catch (const RowError& e) {
        EXPECT_EQ(e.index, 1);
    }
    EXPECT_EQ(out.size(), 1u);
    MSG_paser empty("", 0);
    // Without a readable number of rules there is no rule to blame, so the error is a plain
    // invalid_argument and not a RowError.
    EXPECT_THROW(ReadRewardRules(empty, Table(), out), std::invalid_argument);
    MSG_paser noColon("1|A% 이내|10|gem", 0);
    EXPECT_THROW(ReadRewardRules(noColon, Table(), out), RowError);
}

// Rules are tried in order and the result is the index of the first that holds, or -1. The
// percentage is a whole number: 21 * 100 / 200 gives 10, so place 21 still counts as within 10 %.
TEST(RankingRules, APlaceEarnsTheFirstRuleThatHolds) {
    const std::vector<reward_obj> tenPercent = {{REWARD_TYPE::PER_UP, 10, 1, 5}};
    struct Case {
        int users, rank, point;
        // Zero users and rank zero both give -1 before any rule can apply.
        int winner;
    } cases[] = {
        {200, 20, 0, 0},   // 10 %
        {200, 21, 0, 0},   // 10.5 % truncated to 10
        {200, 22, 0, -1},  // 11 %
        {200, 0, 0, -1},   // no rank: no reward, though 0 % is "within 10 %"
        {0, 1, 0, -1},     // nobody ranked
    };
    for (const Case& c : cases)
        EXPECT_EQ(WinningRule(tenPercent, c.users, c.rank, c.point), c.winner) << c.users << " " << c.rank;
    // Reply order: "A위 이내" 3 after "A% 이내" 50 never wins for rank 1 of 10.
    const std::vector<reward_obj> ordered = {{REWARD_TYPE::PER_UP, 50, 1, 7}, {REWARD_TYPE::RANK_UP, 3, 0, 99}};
    // Rank 1 of 10 is 10 %, which satisfies the 50 % rule first, so the place rule behind it isn't
    // reached.
    EXPECT_EQ(WinningRule(ordered, 10, 1, 0), 0);
    const std::vector<reward_obj> points = {{REWARD_TYPE::POINT_UP, 300, 1, 7}, {REWARD_TYPE::RANK_DOWN, 5, 0, 1}};
    // Limits differ at their edge: 300 points satisfy "300 or more", whereas place 5 is not beyond
    // 5 and only place 6 is.
    EXPECT_EQ(WinningRule(points, 10, 1, 300), 0);
    EXPECT_EQ(WinningRule(points, 10, 6, 10), 1);
    EXPECT_EQ(WinningRule(points, 10, 5, 10), -1);
}

// Days and hours appear only above zero, and the last unit of each form appears even at zero.
// Negative time is cut toward zero: -62 s is -1 min and -2 s, and the form with seconds drops the
// minute because it isn't above zero.
TEST(Countdown, ShowsEachPartAboveZeroAndTheSecondsAlways) {
    using std::chrono::seconds;
    struct Case {
        long long s;
        const char* withSeconds;
        const char* withoutSeconds;
    } cases[] = {
        {2 * 86400 + 3 * 3600 + 5, "2d 3h 5s ", "2d 3h 0m "},
        {2 * 3600 + 5 * 60, "2h 5m 0s ", "2h 5m "},
        {40 * 60, "40m 0s ", "40m "},
        {-1, "-1s ", "0m "},
        {-62, "-2s ", "-1m "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountdownText(seconds(c.s)), c.withSeconds) << c.s;
        EXPECT_EQ(CountdownTextNoSeconds(seconds(c.s)), c.withoutSeconds) << c.s;
    }
}

TEST(Countdown, TheResetIsReadAsUtc) {
    const auto reset = ParseHourStamp("2024-03-11-00");
    ASSERT_TRUE(reset);
    // 22:00 UTC on the 10th, two hours before the reset at midnight; a reset read as local time
    // would give another result in most zones.
    const auto now = std::chrono::sys_days(std::chrono::year(2024) / 3 / 10) + std::chrono::hours(22);
    EXPECT_EQ(LeftUntilUtc(*reset, now), std::chrono::hours(2));
    // The farthest reset the form can name still counts down (no overflow of the clock).
    const auto far = ParseHourStamp("9999-12-31-23");
    ASSERT_TRUE(far);
    EXPECT_EQ(LeftUntilUtc(*far, now), std::chrono::sys_days(std::chrono::year(9999) / 12 / 31) + std::chrono::hours(23) -
                                           std::chrono::time_point_cast<std::chrono::seconds>(now));
    EXPECT_GT(LeftUntilUtc(*far, now).count(), 250'000'000'000LL);
}

// The texts must match in length, separators and digits and must also name a real day and time: 29
// February reads in 2024 but not in 2023.
TEST(ServerDates, OnlyTheExactFormsOfRealDatesRead) {
    EXPECT_TRUE(ParseMinuteStamp("2024-02-29-23-59"));
    for (const char* bad : {"2023-02-29-10-00", "2024-13-01-10-00", "2024-1-01-10-00", "2024-01-01-24-00",
                            "2024-01-01-10-60", "2024/01/01-10-00", "2024-01-01-10", ""})
        EXPECT_FALSE(ParseMinuteStamp(bad)) << bad;
    EXPECT_TRUE(ParseHourStamp("2024-01-01-10"));
    // The two forms are not interchangeable: the hour form refuses a text that goes on with
    // minutes.
    EXPECT_FALSE(ParseHourStamp("2024-01-01-10-00"));
    const auto d = ParseMinuteStamp("2024-03-05-09-07");
    EXPECT_EQ(FormatDay(*d), "2024/03/05");
    EXPECT_EQ(FormatDayTime(*d), "2024/03/05 09:07");
    // "yyyy" keeps four digits for any year the form can name.
    EXPECT_EQ(FormatDay(*ParseMinuteStamp("0042-01-02-03-04")), "0042/01/02");
}

// Blank pieces are skipped and the last remaining one decides, so "gem:30,gold:100" gives 100
// although its key is gold. With no piece left the count is 0.
TEST(RewardMail, TheLastNonEmptyPieceCountsWhateverItsKey) {
    struct Case {
        const char* attach;
        int n;
    } cases[] = {
        {"gem:50", 50}, {"gold:100,gem:30", 30}, {"gem:30,gold:100", 100}, {" ,gem:7,, ,", 7},
        {"", 0},        {" , ,", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::LastPieceCount(c.attach), c.n) << c.attach;
    // A piece without a colon and a count that isn't a number raise different errors, so a caller
    // can tell them apart.
    EXPECT_THROW(rt::LastPieceCount("gem"), rt::BadPiece);
    EXPECT_THROW(rt::LastPieceCount("gem:lots"), std::invalid_argument);
}

// Spaces around a piece are trimmed and empty pieces dropped. The second gem, 20, is ignored
// because the first, 10, has taken the key; counts stay text.
TEST(MailAttachment, EachKeyOnceTheFirstWinning) {
    const auto a = rt::MailAttachment(",gem:10, gold:500,gem:20,");
    ASSERT_EQ(a.pieces.size(), 2u);
    EXPECT_EQ(a.pieces[0].key, "gem");
    EXPECT_EQ(a.pieces[0].count, "10");
    EXPECT_EQ(a.pieces[1].key, "gold");
    EXPECT_EQ(a.pieces[1].count, "500");
    EXPECT_TRUE(rt::MailAttachment("").pieces.empty());
    // Reading stops at the first malformed piece: gem:1 is kept, gold:2 is not reached, and the
    // problem is put in error instead of being thrown.
    const auto broken = rt::MailAttachment("gem:1,oops,gold:2");
    EXPECT_EQ(broken.pieces.size(), 1u);
    EXPECT_FALSE(broken.error.empty());
}

// The text must start with a host and carry no scheme. An "@" is refused because in a URL whatever
// precedes it is user information, so the real host would be the part after it.
TEST(MailAttachment, OnlyAPlainHostAndPathMayBeOpened) {
    for (const char* good : {"example.com", "example.com/news/1.png", "a-b.example.org/x?y=1"})
        EXPECT_TRUE(rt::IsHostAndPath(good)) << good;
    for (const char* bad : {"", "user@evil.com", "evil.com\\x", "two words.com", "tab\t.com", "/etc/passwd",
                            "-option", "a.com/\x01", "host_name.com", "évil.com"})
        EXPECT_FALSE(rt::IsHostAndPath(bad)) << bad;
}

// Without a colon the whole field serves as both kind and title, and an unknown kind counts as
// ITEM. In "i:A:B" the title ends at the next colon, leaving "A".
TEST(MailList, KindAndTitleAreCutAtTheFirstColon) {
    struct Case {
        const char* field;
        ROW_TYPE type;
        const char* kind;
        const char* title;
    } cases[] = {
        {"m:Hello", ROW_TYPE::MSG, "m", "Hello"},
        {"Hello", ROW_TYPE::ITEM, "Hello", "Hello"},
        {"i:A:B", ROW_TYPE::ITEM, "i", "A"},
        {"v:", ROW_TYPE::VISIT, "v", ""},
    };
    for (const Case& c : cases) {
        std::string kind, title;
        CutKindTitle(c.field, kind, title);
        EXPECT_EQ(RowTypeOf(kind), c.type) << c.field;
        EXPECT_EQ(kind, c.kind) << c.field;
        EXPECT_EQ(title, c.title) << c.field;
    }
}

// After the total come rows of seven fields. The third row has an empty id, which ends the list
// with no error even though the total says 3.
TEST(MailList, RowsStopAtAnEmptyIdAndABadFieldThrows) {
    MSG_paser p("3|1|2024-01-02-03-04|TRUE|s|Kim|m:Hi|gem:1|2|2024-01-02-03-04|false|s|Lee|i:Gift| gold:5 ||x", 0);
    EXPECT_EQ(ReadMailTotal(p), 3);
    auto a = ReadMailRow(p);
    ASSERT_TRUE(a);
    // The flag was sent as "TRUE", so its letter case doesn't matter, but a word such as "yes"
    // below is an error.
    EXPECT_TRUE(a->is_new);
    EXPECT_EQ(a->type, ROW_TYPE::MSG);
    auto b = ReadMailRow(p);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->attach, "gold:5");
    EXPECT_FALSE(ReadMailRow(p));
    // ReadMailRow is called directly here, so these payloads begin with the mail id and have no
    // total in front.
    MSG_paser badFlag("1|2024-01-02-03-04|yes|s|n|t|a", 0);
    EXPECT_THROW(ReadMailRow(badFlag), std::invalid_argument);
    MSG_paser badDate("1|2024-01-02|true|s|n|t|a", 0);
    EXPECT_THROW(ReadMailRow(badDate), std::invalid_argument);
}

TEST(RankPage, TheOwnPlaceNeedsBothParts) {
    EXPECT_TRUE(ParseOwnPlace("3:120"));
    EXPECT_FALSE(ParseOwnPlace("3"));
    EXPECT_FALSE(ParseOwnPlace("a:1"));
    MSG_paser p("3:120|200|1|kim|x", 0);
    // The head uses up the first three fields: own place, user count and row count. The parser
    // then stands at "kim", whose score "x" makes the row reader throw.
    const RankHead h = ReadRankHead(p);
    EXPECT_EQ(h.userCount, 200);
    EXPECT_THROW(ReadRankRow(p), std::invalid_argument);
}

}  // namespace
