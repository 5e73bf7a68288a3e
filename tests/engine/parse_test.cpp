/*
 * Checks how the engine turns text and JSON values into numbers, splits and joins strings, and
 * escapes bytes for URLs. Tables pair an input with the value expected, and std::nullopt stands
 * for input that must be refused rather than clamped, wrapped or read in part. A failed row prints
 * its input and the loop goes on to the next, so one run shows each row that fails. The tests
 * share no state and can run in any order.
 */
#include "engine/parse.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>

#include "engine/strings.hpp"

namespace {

using engine::ParseInt;

// The limits of int are tested on both sides: 2147483647 passes and 2147483648 is refused. A
// number followed by other text, as in "12abc", is refused whole instead of giving 12.
TEST(ParseIntTest, AcceptsOnlyAWholeIntegerInsideTheRange) {
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+7", 7},
        {" 12\t", 12},  // the white space the server's own parser allowed
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"+", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"12abc", std::nullopt},
        {"0x10", std::nullopt},
        {"1 2", std::nullopt},
    };
    // The quotes keep an empty or blank input visible in the failure message.
    for (const Case& c : cases) EXPECT_EQ(ParseInt<int>(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseIntTest, ARangeRefusesWhatWouldOverflowLater) {
    EXPECT_EQ(ParseInt<int>("5", 0, 10), 5);
    EXPECT_EQ(ParseInt<int>("-1", 0, 10), std::nullopt);
    EXPECT_EQ(ParseInt<int>("11", 0, 10), std::nullopt);
    EXPECT_EQ(ParseInt<uint8_t>("255"), 255);
    EXPECT_EQ(ParseInt<uint8_t>("256"), std::nullopt);
    // A minus sign must not wrap round to the largest unsigned value.
    EXPECT_EQ(ParseInt<uint64_t>("-1"), std::nullopt);
    EXPECT_EQ(ParseInt<int64_t>("-9223372036854775808"), INT64_MIN);
}

TEST(ParseFloatTest, AcceptsOnlyFiniteNumbersThatFitAFloat) {
    struct Case {
        const char* text;
        std::optional<float> value;
    } cases[] = {
        {"1.5", 1.5f}, {"-0.25", -0.25f}, {"3", 3.f}, {"1e3", 1000.f},
        {"1e39", std::nullopt}, {"inf", std::nullopt}, {"-inf", std::nullopt}, {"nan", std::nullopt},
        {"", std::nullopt}, {"1.5x", std::nullopt}, {"0x1p3", std::nullopt},
    };
    // Exact comparison is fine here because the accepted values, such as 1.5 and -0.25, have exact
    // binary forms.
    for (const Case& c : cases) EXPECT_EQ(engine::ParseFloat(c.text), c.value) << '"' << c.text << '"';
}

TEST(JsonNumberTest, OnlyIntegerValuesInsideTheRangeAreIntegers) {
    using nlohmann::json;
    struct Case {
        json value;
        std::optional<int> asInt;
    } cases[] = {
        {json(5), 5},
        {json(-5), -5},
        {json(5.0), 5},  // a float with no fraction, as some writers put integers
        {json(5.5), std::nullopt},
        {json(1e10), std::nullopt},
        {json(uint64_t(3000000000u)), std::nullopt},
        {json(int64_t(-3000000000)), std::nullopt},
        {json("5"), std::nullopt},
        {json(true), std::nullopt},
        {json(nullptr), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::JsonInt<int>(c.value), c.asInt) << c.value.dump();
    EXPECT_EQ(engine::JsonInt<int>(json(7), 0, 5), std::nullopt);
    // 1e39 is finite as a double but above the largest float, about 3.4e38.
    EXPECT_EQ(engine::JsonFloat(json(1e39)), std::nullopt);
    EXPECT_EQ(engine::JsonFloat(json(-2.5)), -2.5f);
}

// Two separators always make three pieces, so "a,,b" keeps its empty middle, and empty text is one
// empty piece, not none.
TEST(SplitTest, KeepsEveryPieceAndJoinsBack) {
    struct Case {
        const char* text;
        std::vector<std::string> parts;
    } cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a,b", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {",", {"", ""}},
        {"a,", {"a", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::Split(c.text, ','), c.parts) << c.text;
        EXPECT_EQ(engine::Join(c.parts, ','), c.text);
    }
}

TEST(PercentEscapeTest, KeepsOnlyUnreservedBytesAndEscapesTheRestInUpperCaseHex) {
    struct Case {
        // These are std::string because the last row holds a zero byte, which would end a C string
        // early.
        std::string text, escaped;
    } cases[] = {
        {"", ""},
        {"Az09-_.~", "Az09-_.~"},
        {"a b&c=d/e?f", "a%20b%26c%3Dd%2Fe%3Ff"},
        {"볼", "%EB%B3%BC"},  // UTF-8 bytes one by one
        {std::string("\0\x7f", 2), "%00%7F"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::PercentEscape(c.text), c.escaped) << c.text;
}

}  // namespace
