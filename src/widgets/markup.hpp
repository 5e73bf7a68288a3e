#pragma once
// The toolkit's text markup: colour tags "[RRGGBB]" and "[RRGGBBAA]" with "[-]" returning to
// the colour before, and the style tags [b] [i] [u] [s] [sub] [sup] (and [/b] ...), which are
// accepted and draw plain.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.hpp"

namespace widgets {

// A character of a text and the colour it prints in; begin and end are its source bytes.
struct MarkupChar {
    char32_t code = 0;
    engine::Color color;
    size_t begin = 0, end = 0;
};

// Decodes UTF-8 (a bad byte reads as U+FFFD). With encoding on, tags are consumed: a colour
// tag's RGB replaces the current one, its alpha (or the current alpha for "[RRGGBB]") times
// base's alpha. With encoding off every bracket is a character, as typed.
std::vector<MarkupChar> ParseMarkup(std::string_view text, engine::Color base, bool encoding);

// The text without the tags that ParseMarkup consumes.
std::string StripMarkup(std::string_view text);

}  // namespace widgets
