#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "net/msg_paser.hpp"

namespace {

using Fields = std::vector<std::string>;

// Reads n fields in a row.
Fields Read(MSG_paser& p, size_t n) {
    Fields out;
    for (size_t i = 0; i < n; ++i) out.push_back(p.NextToken());
    return out;
}

struct TokenCase {
    const char* name;
    std::string text;
    Fields fields;         // what NextToken gives, read in order (the last ones past the end)
    std::string textAfter;  // GetText after all of them
};
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }


class TokenizerTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerTest, FieldsAndRest) {
    const TokenCase& c = GetParam();
    MSG_paser p(c.text, 0);
    EXPECT_EQ(Read(p, c.fields.size()), c.fields);
    EXPECT_EQ(p.GetText(), c.textAfter);
    // Every case reads past its end; readers stop on this mark (a quoted last field once left
    // it unset, so a row loop kept reading empty fields).
    EXPECT_EQ(p.seek_old, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TokenizerTest,
    ::testing::Values(
        TokenCase{"Plain", "a|b|c", {"a", "b", "c", "", ""}, "a|b|c"},
        TokenCase{"TrailingSeparator", "a|", {"a", "", "", ""}, "a|"},
        TokenCase{"Empty", "", {"", "", ""}, ""},
        TokenCase{"TrailingNuls", std::string("ok\0\0", 4), {"ok", ""}, "ok"},
        TokenCase{"QuotedSeparator", "`x|y`|z", {"x|y", "z", ""}, "`x|y`|z"},
        TokenCase{"EscapedQuote", "`it\\`s`", {"it`s", "", ""}, ""},
        TokenCase{"EmptyQuoted", "``|z", {"", "z"}, "``|z"},
        TokenCase{"QuotedEndsText", "`x|y`", {"x|y", "", "", ""}, ""},
        TokenCase{"UnclosedQuote", "`abc", {"abc", "", ""}, "`abc"},
        TokenCase{"QuoteNotBeforeSeparator", "`a`b|c", {"a`b|c", ""}, "`a`b|c"},
        TokenCase{"LoneQuoteAtEnd", "x|`", {"x", "`", ""}, "x|`"},
        TokenCase{"EscapeInPlainField", "a\\`b|c", {"a\\`b", "c"}, "a\\`b|c"},
        TokenCase{"Utf8", "안녕|`하|세`|요", {"안녕", "하|세", "요"}, "안녕|`하|세`|요"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MsgPaser, GetTextIsTheRestAfterTheLastFieldRead) {
    MSG_paser p("a|b|c", 0);
    p.NextToken();
    EXPECT_EQ(p.GetText(), "b|c");
    p.NextToken();
    EXPECT_EQ(p.GetText(), "c");

    MSG_paser fresh("name|42", 0);
    EXPECT_EQ(fresh.GetText(), "ame|42");  // the start index itself is not included
    fresh.NextToken();
    EXPECT_EQ(fresh.GetText(), "42");
}

TEST(MsgPaser, SharedCursorMovesForEveryHolder) {
    MSG_paser p("cmd|123|payload|more", 0);
    MSG_paser& receiver = p;
    EXPECT_EQ(p.NextToken(), "cmd");
    EXPECT_EQ(p.NextToken(), "123");
    EXPECT_EQ(receiver.NextToken(), "payload");
    EXPECT_EQ(p.Token, "payload");
    p.Skip(1);
    EXPECT_EQ(receiver.NextToken(), "");
    EXPECT_EQ(p.Token, "more");  // a read past the end leaves Token alone
}

TEST(MsgPaser, SeekTextAndSeparatorCanBeChanged) {
    MSG_paser p("a|b|c", 0);
    p.Skip(2);
    EXPECT_EQ(p.NextToken(), "c");
    p.SetSeek(2);
    EXPECT_EQ(p.NextToken(), "b");
    p.SetText(std::string("x,y|z\0", 6), 0);
    p.SetParser(',');
    EXPECT_EQ(Read(p, 3), (Fields{"x", "y|z", ""}));
}

TEST(MsgPaser, IndicesOutsideTheTextNeverFault) {
    for (const std::string text : {"", "a", "a|b", "`x|y`"}) {
        for (int seek : {-7, -1, 100}) {
            MSG_paser p(text, seek);
            EXPECT_EQ(p.NextToken(), "") << text << " @" << seek;
            if (seek > 0) {
                EXPECT_EQ(p.GetText(), "") << text << " @" << seek;
            }
        }
    }
}

struct QuoteCase {
    std::string value, quoted;
};

TEST(Cpc, QuotesOnlyWhatNeedsIt) {
    for (const auto& [value, quoted] : std::vector<QuoteCase>{
             {"a|b", "`a|b`"},
             {"it`s", "`it\\`s`"},
             {"plain", "plain"},
             {"", ""},
             {"back\\slash", "back\\slash"},  // backslashes are not escaped
         })
        EXPECT_EQ(net::CPC(value), quoted) << value;
}

// Every value over the characters that matter, up to five long: quoted and followed by another
// field, it reads back unchanged exactly when CanQuote says so.
TEST(Cpc, RoundTripsThroughTheTokenizerExactlyWhenQuotable) {
    const char alphabet[] = {'a', '|', '`', '\\'};
    std::vector<std::string> values{""};
    for (size_t from = 0, len = 0; len < 5; ++len) {
        const size_t to = values.size();
        for (size_t i = from; i < to; ++i)
            for (char c : alphabet) values.push_back(values[i] + c);
        from = to;
    }
    int refused = 0;
    for (const auto& v : values) {
        MSG_paser p(net::CPC(v) + "|z", 0);
        const bool roundTrips = p.NextToken() == v && p.NextToken() == "z";
        EXPECT_EQ(roundTrips, net::CanQuote(v)) << v;
        refused += !net::CanQuote(v);
    }
    EXPECT_GT(refused, 0);
    EXPECT_FALSE(net::CanQuote(std::string("a\0b", 3)));
    EXPECT_TRUE(net::CanQuote("ends\\"));  // needs no quoting, so the backslash is harmless
}

}  // namespace
