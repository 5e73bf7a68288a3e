/*
 * Turns a whole string into a number or a set of date fields, or into no value if any character
 * does not belong. ParseInteger and ParseFloat both trim blanks and one leading plus before
 * std::from_chars, and ParseStampDigits reads its fixed slices through ParseInt, which
 * range-checks what ParseInteger returns.
 */
#include "engine/parse.hpp"

#include <charconv>

namespace engine {
namespace {

std::string_view Trim(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<int64_t> ParseInteger(std::string_view text) {
    text = Trim(text);
    // from_chars takes '-' but not '+'; "+-1" must stay refused.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow sets ec, while leftover text leaves end short: "12a" stops at 'a'.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(std::string_view text) {
    text = Trim(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    float value = 0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars also reads "inf" and "nan", which isfinite turns away.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::tm> ParseStampDigits(std::string_view text, int minYear) {
    // ParseInt alone would accept a blank or sign inside a slice, such as "+1" for a month.
    if (text.size() != 14 || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    auto part = [&](size_t at, size_t n, int lo, int hi) { return ParseInt<int>(text.substr(at, n), lo, hi); };
    const auto y = part(0, 4, minYear, 2261), mo = part(4, 2, 1, 12), d = part(6, 2, 1, 31), h = part(8, 2, 0, 23),
               mi = part(10, 2, 0, 59), s = part(12, 2, 0, 59);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    std::tm tm{};
    // tm counts years from 1900 and months from 0: 202403 gives 124 and 2.
    tm.tm_year = *y - 1900;
    tm.tm_mon = *mo - 1;
    tm.tm_mday = *d;
    tm.tm_hour = *h;
    tm.tm_min = *mi;
    tm.tm_sec = *s;
    tm.tm_isdst = -1;
    return tm;
}

}  // namespace engine
