#pragma once
// The e-mail address rule of the subscription popup, "^([\w\.\-]+)@([\w\-]+)((\.(\w){2,3})+)$"
// with \w any Unicode letter, non-spacing mark, decimal digit or connector (as .NET reads it).
// std::regex works on bytes and has no Unicode \w, so the rule is matched by hand: the pattern
// cannot backtrack ('@' and '.' split it in one way only).
#include <string_view>

namespace menu {
// False for text that is not valid UTF-8.
bool IsEmailAddress(std::string_view text);
}
