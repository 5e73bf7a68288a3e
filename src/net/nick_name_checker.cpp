/*
 * Refuses a name by searching its lower-cased form for each entry of a list lower-cased by the
 * same function, so both sides compare alike.
 */
#include "net/nick_name_checker.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "engine/log.hpp"
#include "engine/resources.hpp"
#include "engine/strings.hpp"

namespace {

constexpr const char* kListPath = "Text/badwords";

std::vector<std::string> LoadList() {
    std::vector<std::string> list;
    const std::optional<std::string> text = engine::Resources::LoadText(kListPath);
    if (!text) {
        engine::Log::Error(std::string("NickNameChecker : the ban-word list ") + kListPath + " is missing");
        return list;
    }
    for (std::string entry : engine::Split(*text, '\n')) {
        // The carriage return is cut before the empty test, so a blank line ending in CRLF is
        // dropped too. An empty entry would be found in every name and refuse them all.
        if (!entry.empty() && entry.back() == '\r') entry.pop_back();
        if (!entry.empty()) list.push_back(NickNameChecker::LowerCase(entry));
    }
    return list;
}

}  // namespace

std::string NickNameChecker::LowerCase(const std::string& text) {
    std::string out;
    icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

const std::vector<std::string>& NickNameChecker::badwords() {
    // A failed load is kept as an empty list and not tried again; after that only the missing,
    // empty and space tests can refuse a name.
    static const std::vector<std::string> list = LoadList();
    return list;
}

bool NickNameChecker::badNameCheck(const std::optional<std::string>& _name) {
    if (!_name) return true;
    const std::string name = LowerCase(*_name);
    if (name.empty() || name.find(' ') != std::string::npos) return true;
    // Substrings of UTF-8 text match as whole characters, since no character's bytes begin
    // inside another's.
    for (const std::string& entry : badwords())
        if (name.find(entry) != std::string::npos) return true;
    return false;
}
