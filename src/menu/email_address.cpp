/*
 * Decodes the UTF-8 text to code points, then walks them once from left to right: local part, '@',
 * host, dotted parts. A single index passes through all the stages and never moves back, and the
 * first mismatch ends the test with false.
 */
#include "menu/email_address.hpp"

#include <optional>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace menu {

namespace {

std::optional<std::vector<UChar32>> Decode(std::string_view text) {
    std::vector<UChar32> out;
    int32_t i = 0;
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto n = int32_t(text.size());
    while (i < n) {
        UChar32 c;
        // Moves i past one character and gives a negative c for a malformed sequence.
        U8_NEXT(s, i, n, c);
        if (c < 0) return std::nullopt;
        out.push_back(c);
    }
    return out;
}

bool IsWord(UChar32 c) {
    switch (u_charType(c)) {
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER:
        case U_NON_SPACING_MARK:
        case U_DECIMAL_DIGIT_NUMBER:
        case U_CONNECTOR_PUNCTUATION:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool IsEmailAddress(std::string_view text) {
    const auto decoded = Decode(text);
    if (!decoded) return false;
    const std::vector<UChar32>& c = *decoded;
    size_t i = 0;
    // ([\w\.\-]+)@
    const size_t localStart = i;
    while (i < c.size() && (IsWord(c[i]) || c[i] == '.' || c[i] == '-')) ++i;
    if (i == localStart || i >= c.size() || c[i] != '@') return false;
    ++i;
    // ([\w\-]+)
    const size_t hostStart = i;
    while (i < c.size() && (IsWord(c[i]) || c[i] == '-')) ++i;
    if (i == hostStart) return false;
    // ((\.(\w){2,3})+)$
    int parts = 0;
    while (i < c.size()) {
        if (c[i] != '.') return false;
        ++i;
        const size_t start = i;
        while (i < c.size() && IsWord(c[i])) ++i;
        const size_t length = i - start;
        if (length < 2 || length > 3) return false;
        ++parts;
    }
    // "a@b" gets here without any dotted part and is refused.
    return parts > 0;
}

}  // namespace menu
