#pragma once
// NickNameChecker: the ban-word filter a new nickname passes before it is sent as the player
// value "nick". The list is data ("Text/badwords", one entry a line), read once on first use.
// Names and entries are lower-cased by Unicode's language-independent rules, so a device
// language (Turkish dotless i) cannot let "ADMIN" pass. Main thread only.
#include <optional>
#include <string>
#include <vector>

class NickNameChecker {
public:
    // True when the name must be refused: missing, empty, holding a space, or holding an entry.
    static bool badNameCheck(const std::optional<std::string>& _name);

    // The entries, lower-cased; empty (and logged once) when the list cannot be read.
    static const std::vector<std::string>& badwords();
    // Unicode's root lower-casing of UTF-8 text.
    static std::string LowerCase(const std::string& text);
};
