// The CSV reader: RFC 4180 quoting, line breaks, the byte-order mark and the final line break.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/csv.hpp"

namespace {

using Rows = ui::CsvTable;

// The expected table is compared whole, so a surplus row or cell fails just like a wrong one.
struct Case {
    const char* name;
    std::string text;
    Rows expected;
};

TEST(Csv, ReadsRowsAndCellsAsRfc4180DefinesThem) {
    // Separators make cells, so ",," is three empty cells. A final line break adds no row, while
    // an empty line between two rows gives a row with one empty cell.
    const std::vector<Case> cases = {
        {"plain", "a,b,c\r\n1,2,3\r\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"no final line break", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"LF and lone CR end rows too", "a\nb\rc\r\n", {{"a"}, {"b"}, {"c"}}},
        {"quoted comma", "\"a,b\",c\r\n", {{"a,b", "c"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\",x\r\n", {{"say \"hi\"", "x"}}},
        {"CR LF inside a cell is kept", "\"line 1\r\nline 2\",x\r\ny,z\r\n", {{"line 1\r\nline 2", "x"}, {"y", "z"}}},
        {"LF inside a cell is kept", "\"a\nb\"\n", {{"a\nb"}}},
        {"byte-order mark", "\xEF\xBB\xBF확인,OK\r\n", {{"확인", "OK"}}},
        {"empty cells", ",,\r\n\"\",x\r\n", {{"", "", ""}, {"", "x"}}},
        {"an empty line in the middle is a row", "a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}},
        {"empty text", "", {}},
        {"only a mark", "\xEF\xBB\xBF", {}},
        {"a quote inside an unquoted cell stays", "a\"b,c\r\n", {{"a\"b", "c"}}},
        {"quoted cell at the end without a line break", "x,\"y\"", {{"x", "y"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::ParseCsv(c.text), c.expected);
    }
}

TEST(Csv, RefusesBrokenQuotingNamingTheLine) {
    struct Broken {
        const char* text;
        const char* line;
    } cases[] = {
        {"a,b\r\n\"never closed,c\r\nmore\r\n", "line 2"},
        {"a\r\n\"closed\"x,y\r\n", "line 2"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ui::ParseCsv(c.text);
            // Reached only when the parser accepted the broken text; without it a missing error
            // would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const ui::CsvError& e) {
            // Only the line number is looked for, so the rest of the message may be reworded.
            EXPECT_NE(std::string(e.what()).find(c.line), std::string::npos) << e.what();
        }
    }
}

}  // namespace
