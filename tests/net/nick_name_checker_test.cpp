#include "net/nick_name_checker.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

namespace {

TEST(NickNameCheckerTest, RefusesEmptySpacedAndBannedNamesByAnyCase) {
    struct Case {
        std::optional<std::string> name;
        bool refused;
    } cases[] = {
        {std::nullopt, true},
        {"", true},
        {" ", true},
        {"a b", true},
        {"ADMIN", true},
        {"Admin", true},
        {"xxadminyy", true},
        {"AdMiNiStRaToR", true},
        {"a`b", true},
        {"a\\b", true},
        {"운영자님", true},
        {"Player1234", false},   // a clean ten-letter name: the length is the caller's business
        {"volleyking", false},
        {"공놀이왕", false},
        {"a\tb", false},         // only the space is refused outright
        {"programmer", false},   // "gm" is not in it
        {"mygmail", true},       // but here it is: substrings refuse innocent names too
        {"ＡＤＭＩＮ", false},   // full-width letters are other characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(NickNameChecker::badNameCheck(c.name), c.refused) << (c.name ? '"' + *c.name + '"' : "none");
}

TEST(NickNameCheckerTest, TheDeviceLanguageCannotChangeTheCase) {
    // Under Turkish rules "I" lower-cases to a dotless i, and "ADMIN" would become "admın".
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "tr_TR.UTF-8");
    EXPECT_TRUE(NickNameChecker::badNameCheck("ADMIN"));
    EXPECT_EQ(NickNameChecker::LowerCase("ADMIN"), "admin");
    EXPECT_EQ(NickNameChecker::LowerCase("İSTANBUL"), "i\xCC\x87stanbul");  // root rules keep the dot
    std::setlocale(LC_ALL, before.c_str());
}

TEST(NickNameCheckerTest, TheListIsReadLowerCasedAndStartsWithTheProtocolCharacters) {
    const auto& list = NickNameChecker::badwords();
    ASSERT_GE(list.size(), 100u);
    EXPECT_EQ(list[0], "\\");
    EXPECT_EQ(list[1], "`");
    for (const std::string& entry : list) EXPECT_EQ(NickNameChecker::LowerCase(entry), entry);
}

}  // namespace
