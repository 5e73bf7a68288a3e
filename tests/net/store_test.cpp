/*
 * Tests the saved-value store of Net_ST from its file entries up to the language chosen at start.
 * A value goes in through SAVETEXT, which puts a scrambled key name and a Base64 entry tied to the
 * device identifier into Prefs, and comes back through LOADTEXT, which gives the caller's default
 * when the entry does not check out. The singletons, the data folder and the cached identifier are
 * state shared by the whole process, so tests reset them in a fixed order. The scramble and the
 * hash are also tested alone, and a killed child process shows that finished saves last.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/std.hpp"
#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/resources.hpp"
#include "net/net_st.hpp"
#include "support/frame_driver.hpp"

namespace fs = std::filesystem;
using engine::Prefs;

namespace {

// Empty parts are kept: "a,,b" gives three parts, a trailing comma gives an empty last one, and
// empty text gives one empty part rather than none.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        parts.push_back(text.substr(start, comma - start));
    parts.push_back(text.substr(start));
    return parts;
}

// One UTF-16 code unit of the basic plane (not a surrogate) as UTF-8.
std::string Utf8(char16_t u) {
    // Values below 0x80 take one byte, below 0x800 two, the rest three. U+00E9 becomes 0xC0 | 3 =
    // C3 and 0x80 | 0x29 = A9.
    std::string s;
    if (u < 0x80) {
        s.push_back(char(u));
    } else if (u < 0x800) {
        s.push_back(char(0xC0 | (u >> 6)));
        s.push_back(char(0x80 | (u & 0x3F)));
    } else {
        s.push_back(char(0xE0 | (u >> 12)));
        s.push_back(char(0x80 | ((u >> 6) & 0x3F)));
        s.push_back(char(0x80 | (u & 0x3F)));
    }
    return s;
}

// The scramble by its definition: UTF-8 read as UTF-16 (a byte that starts no well-formed
// sequence as U+FFFD), bit 5 swapped with bit 2 and bit 4 with bit 0 in every code unit, and
// the units written back as UTF-8.
std::string ScrambleByDefinition(const std::string& s) {
    // A second, plainly written implementation for the tests to compare Net_ST::Invers_233 with.
    // It works in three passes: bytes to code units, the bit swap, and code units back to bytes.
    std::u16string units;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The length test comes first, so a sequence cut off at the end of the text is never read
        // past its end; bits is used only where cont has already accepted the byte.
        auto cont = [&](size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
        auto bits = [&](size_t k) { return uint32_t(static_cast<unsigned char>(s[i + k]) & 0x3F); };
        // Unless a branch below accepts a whole sequence, exactly one byte is consumed and
        // replaced. ED A0 80, an encoded surrogate, therefore gives three U+FFFD and not one.
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF && cont(1)) {
            // The lead byte starts at C2 because C0 and C1 could only spell values below 0x80,
            // which have a one-byte form.
            cp = ((b & 0x1Fu) << 6) | bits(1), len = 2;
        } else if (b >= 0xE0 && b <= 0xEF && cont(1) && cont(2)) {
            const uint32_t c = ((b & 0x0Fu) << 12) | (bits(1) << 6) | bits(2);
            // The range test turns away overlong forms, such as E0 80 80 for 0, and the
            // surrogates, which have no valid UTF-8 form.
            if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) cp = c, len = 3;
        } else if (b >= 0xF0 && b <= 0xF4 && cont(1) && cont(2) && cont(3)) {
            const uint32_t c = ((b & 0x07u) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
            // The upper limit matters for lead byte F4: F4 90 80 80 works out to 0x110000, one
            // past the last code point.
            if (c >= 0x10000 && c <= 0x10FFFF) cp = c, len = 4;
        }
        i += len;
        if (cp >= 0x10000) {
            // For U+1F600 the rest after subtracting 0x10000 is 0xF600; its upper ten bits give
            // D83D and its lower ten DE00.
            units.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(char16_t(cp));
        }
    }
    for (char16_t& u : units) {
        const unsigned low = u & 0x3F;
        // The mask keeps bits 3 and 1 in place while the other four trade places. For 's', 0x73,
        // the low six bits 110011 become 010111, which gives 0x57, 'W'. A comma, 0x2C, comes out
        // as itself because each swapped pair of its bits is equal.
        const unsigned swapped = (low & 0b001010) | (((low >> 2) & 1) << 5) | ((low & 1) << 4) | (((low >> 5) & 1) << 2) |
                                 ((low >> 4) & 1);
        // With the upper ten bits untouched, each half of a surrogate pair stays in its own range,
        // so the pair can still be joined below.
        u = char16_t((u & 0xFFC0) | swapped);
    }
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t cp = units[i];
        // When two halves are joined, the index moves on inside the expression as well, so the
        // second half is not written again by itself.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = 0xFFFD;
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out += {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
        } else if (cp < 0x10000) {
            out += {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
        } else {
            out += {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)), char(0x80 | ((cp >> 6) & 0x3F)),
                    char(0x80 | (cp & 0x3F))};
        }
    }
    return out;
}

// Gives each test fresh STD and Net_ST singletons over the store and helps to imitate a restart or
// a move to another device.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Device::SetDebugBuild(true);
        Restart();
    }
    void TearDown() override {
        STD::Reset();
        Net_ST::Reset();
        // One test switches the debug build off; setting it back here works even when that test
        // stops early on a failed assertion.
        engine::Device::SetDebugBuild(true);
    }
    // As a new start of the program: nothing of the store is held in memory.
    void Restart() {
        // Only the two singletons are dropped, while Prefs stays open. The next call of I() starts
        // from what was stored.
        STD::Reset();
        Net_ST::Reset();
    }
    Net_ST& store() { return Net_ST::I(); }
    // The names come back in their scrambled form, as the list holds them. An unreadable or
    // missing list gives one empty name.
    std::vector<std::string> KeyList() { return Split(store().LOADTEXT(Net_ST::kSaveKeyListKey, "")); }
    // Moves the store file to a fresh data folder, with or without this device's identifier.
    void MoveStoreTo(const std::string& dir, bool sameDevice) {
        // The store is closed before its file is copied. After the switch of folders the cached
        // identifier must go too, or the old device would still be seen, and the singletons are
        // dropped last so that they start under the new folder and identifier.
        Prefs::Close();
        const std::string from = engine::Paths::DataDir();
        fs::copy_file(from + "/prefs.sqlite", dir + "/prefs.sqlite");
        if (sameDevice) fs::copy_file(from + "/device_id", dir + "/device_id");
        engine::Paths::SetDataDir(dir);
        engine::Device::ResetUniqueIdentifierCache();
        Restart();
    }

    testing_support::FrameDriver driver;
};

TEST_F(StoreTest, ValuesReadBackWholeAndMissingKeysGiveTheDefault) {
    // Commas get special attention because a decoded entry has a comma of its own; a reader that
    // split at every comma would cut these values short. One value is the name of the key list
    // itself.
    const std::vector<std::string> values = {
        "", "plain", ",", "a,b,,c,", "123,456", "\xEB\xB3\x84 100\xEA\xB0\x9C", "\xF0\x9F\x98\x80 smile",
        "line\r\nbreak", std::string(5000, 'x') + ",end", "__TARKEL_SAVE_KEY",
    };
    for (size_t i = 0; i < values.size(); ++i) store().SAVETEXT("key" + std::to_string(i), values[i]);
    store().SAVETEXT("none", std::nullopt);
    Restart();
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(store().LOADTEXT("key" + std::to_string(i), "default"), values[i]) << i;
    // A missing value is stored as empty text, which is not the same as a key that was never
    // saved: the first reads as "", the second as the default.
    EXPECT_EQ(store().LOADTEXT("none", "default"), "");
    EXPECT_EQ(store().LOADTEXT("missing", "default"), "default");

    // Malformed UTF-8 and NUL, which the check cannot see, are stored as the text they read back as.
    store().SAVETEXT("broken", std::string("a\xFF" "b\0c", 5));
    // The byte FF and the NUL each come back as U+FFFD, written EF BF BD. The literals are split
    // because a letter such as b right after a hex escape would be read as part of it.
    EXPECT_EQ(store().LOADTEXT("broken", "default"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c");
}

// Stores written by earlier builds must read back: on a device of a known identifier, each save
// leaves the exact entry those builds left, the key list's included.
TEST_F(StoreTest, EverySaveLeavesTheEntryEarlierBuildsLeft) {
    // The identifier goes into the entries, so it is fixed first and the cache cleared; otherwise
    // the exact strings below could not be compared.
    std::ofstream(engine::Paths::DataDir() + "/device_id") << "0123456789abcdef0123456789abcdef";
    engine::Device::ResetUniqueIdentifierCache();
    Restart();
    // "Stage" with empty text and "none" with no value share one entry: the two are stored alike,
    // and the entry does not depend on the key.
    struct Case {
        const char* key;
        std::optional<std::string> value;
        const char* entry;
    } cases[] = {
        {"userData", "{\n    \"Stage\": 12,\n    \"BallStartX\": -0.5\n}",
         "Jyc1JScHBTc1LF8KBAQEBAZTZVR2dAYPBBUHLAoEBAQEBkJUbGxTZVRHZUkGDwQ8BS41Cn0="},
        {"LOGIN_PASS", "pass-7f3a9c", "FSUdFzUdDQ0NDSxFVFdXPDdmF1QdVg=="},
        {"Stage", "", "NRc3FQ0FDR03LA=="},
        {"none", std::nullopt, "NRc3FQ0FDR03LA=="},
        {"\xEB\xB3\x84", "\xEB\xB3\x84 100\xEA\xB0\x9C, \xC3\xA9t\xC3\xA9", "JQcnFyU1HTc3LOuzoAQVBQXqsKksBMOcZcOc"},
        {"wide", "\xF0\x9F\x98\x80 smile \xF4\x8F\xBF\xBF", "FRcdNxUnBScnNyzwn5iABFd8XGx0BPSPv78="},
        {"broken", std::string("a\xFF" "b\0c\xED\xA0\x80\xF0\x9F", 10),
         "BwUHBTU1NQcnFyxU77+9Ru+/vVbvv73vv73vv73vv73vv70="},
    };
    for (const Case& c : cases) {
        store().SAVETEXT(c.key, c.value);
        EXPECT_EQ(Prefs::GetString(Net_ST::Invers_233(c.key)), c.entry) << c.key;
    }
    // The list's own entry depends on the order of the first saves, so changing the order of the
    // cases, or adding one, changes this string.
    EXPECT_EQ(Prefs::GetString(Net_ST::Invers_233(Net_ST::kSaveKeyListKey)),
              "FSUXNQc3BwUVNSx1c2VyRGF0YSxfX1RBUktFTF9TQVZFX0tFWSxMT0dJTl9QQVNTLFN0YWdlLG5vbmUs67OELHdpZGUsYnJva2Vu");
    // The cached identifier belongs to this test's file and must not reach the next test.
    engine::Device::ResetUniqueIdentifierCache();
}

TEST_F(StoreTest, NamesAndValuesAreScrambledOnDiskAndNeverLogged) {
    const std::string secret = "pass-7f3a9c";
    // The capture begins before the save, so it covers the save, a successful load and, with
    // LOGIN_UID, a load of a key that does not exist.
    engine::LogCapture log;
    store().SAVETEXT("LOGIN_PASS", secret);
    EXPECT_EQ(store().LOADTEXT("LOGIN_PASS", ""), secret);
    store().LOADTEXT("LOGIN_UID", "");

    EXPECT_FALSE(Prefs::HasKey("LOGIN_PASS"));
    const std::string name = Net_ST::Invers_233("LOGIN_PASS");
    ASSERT_TRUE(Prefs::HasKey(name));
    const std::string raw = Prefs::GetString(name);
    EXPECT_EQ(raw.find(secret), std::string::npos);
    // The whole entry consists of Base64 characters, so no part of it was stored as plain text.
    EXPECT_EQ(raw.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="), std::string::npos);
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
        // Key names must stay out of the log just as values do.
        EXPECT_EQ(line.find("LOGIN_"), std::string::npos) << line;
    }
}

TEST_F(StoreTest, AStoreCopiedToAnotherDeviceReadsDefaultsButARestartKeepsEverything) {
    store().SAVETEXT("LOGIN_UID", "12345");
    // The default of this option is true, so reading false after the move proves that the stored
    // value was used, and reading true on the other device proves that it was not.
    store().SAVETEXT("OPTION_BGM", "false");
    const std::string otherDevice = testing_support::MakeTempDir();
    const std::string sameDevice = testing_support::MakeTempDir();
    const std::string original = engine::Paths::DataDir();

    const std::string device = engine::Device::deviceUniqueIdentifier();

    MoveStoreTo(sameDevice, true);
    EXPECT_EQ(engine::Device::deviceUniqueIdentifier(), device);
    EXPECT_EQ(store().LOADTEXT("LOGIN_UID", "-"), "12345");
    EXPECT_FALSE(STD::I().OPTION_BGM());

    // MoveStoreTo copies from the current folder, so the original has to be made current again
    // before the second move.
    engine::Paths::SetDataDir(original);
    MoveStoreTo(otherDevice, false);
    EXPECT_NE(engine::Device::deviceUniqueIdentifier(), device);
    EXPECT_EQ(store().LOADTEXT("LOGIN_UID", "-"), "-");
    EXPECT_TRUE(STD::I().OPTION_BGM());
    // The key list is an entry like the others and is just as unreadable under a new identifier.
    EXPECT_EQ(store().LOADTEXT(Net_ST::kSaveKeyListKey, "-"), "-");

    // The store must be closed and the folder switched back before the copies are deleted, as the
    // last copy is still the open one.
    Prefs::Close();
    engine::Paths::SetDataDir(original);
    engine::Device::ResetUniqueIdentifierCache();
    testing_support::RemoveTree(otherDevice);
    testing_support::RemoveTree(sameDevice);
}

TEST_F(StoreTest, ChangingOneCharacterOfAnEntryLosesThatKeyOnly) {
    store().SAVETEXT("a", "first value");
    store().SAVETEXT("b", "second, with a comma");
    store().SAVETEXT("c", "third");
    const std::string name = Net_ST::Invers_233("b");
    const std::string raw = Prefs::GetString(name);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    for (size_t i = 0; i < raw.size(); ++i) {
        // A padding '=' turned into a letter appends a byte instead of changing one, and for
        // about one device identifier in sixty the store's check (a weak sum, as specified) takes
        // that byte for part of the value.
        if (raw[i] == '=') continue;
        std::string changed = raw;
        // The shift is between 1 and 7 and the alphabet has 65 characters, so the new character
        // always differs from the old. At position 1 a '/', index 63, becomes 65 % 65 = 0, which
        // is 'A'. Each round starts from the untouched entry, so just one character is wrong at a
        // time.
        changed[i] = alphabet[(alphabet.find(raw[i]) + 1 + i % 7) % alphabet.size()];
        Prefs::SetString(name, changed);
        EXPECT_EQ(store().LOADTEXT("b", "default"), "default") << "position " << i;
    }
    EXPECT_EQ(store().LOADTEXT("a", ""), "first value");
    EXPECT_EQ(store().LOADTEXT("c", ""), "third");
}

TEST_F(StoreTest, DamagedEntriesReadAsTheDefault) {
    // The cases fail at different stages: empty text, characters outside Base64, wrong or
    // misplaced padding, and finally well-formed Base64 whose content has no comma.
    struct Case {
        const char* name;
        std::string raw;
    } cases[] = {
        {"empty", ""},
        {"not base64", "!!notbase64!!"},
        {"cut padding", "QQ="},
        {"padding inside", "QQ==QUJD"},
        {"no comma after decoding", "QUJD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing straight to Prefs gets round SAVETEXT, which could not produce such entries.
        Prefs::SetString(Net_ST::Invers_233("k"), c.raw);
        engine::LogCapture log;
        EXPECT_EQ(store().LOADTEXT("k", "default"), "default");
        EXPECT_TRUE(log.Contains("Error LOADTEXT"));
    }
    // A public build writes nothing.
    engine::Device::SetDebugBuild(false);
    engine::LogCapture log;
    EXPECT_EQ(store().LOADTEXT("k", "default"), "default");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreTest, TheKeyListHoldsEveryNameOnceItsOwnIncluded) {
    store().SAVETEXT("LOGIN_UID", "1");
    store().SAVETEXT("LOGIN_UID", "2");
    store().SAVETEXT("userData", "{}");
    // The list's own name comes second because the first save is what brings the list into being.
    // The second save of LOGIN_UID adds nothing.
    const std::vector<std::string> expected = {Net_ST::Invers_233("LOGIN_UID"), Net_ST::Invers_233(Net_ST::kSaveKeyListKey),
                                               Net_ST::Invers_233("userData")};
    EXPECT_EQ(KeyList(), expected);

    // Neither an empty name nor one already listed may change the list.
    store().SAVETEXT_keys("");
    store().SAVETEXT_keys(Net_ST::Invers_233("userData"));
    EXPECT_EQ(KeyList(), expected);
}

TEST_F(StoreTest, AccountInitKeepsTheTermsFlagAndTheBigBannerKeysOnly) {
    STD::I().SetMAINMENU_POLICY(true);
    store().SAVETEXT("BIG_BANNER_OFFLIST", "3,7");
    store().SAVETEXT("BIG_BANNER_OFFTIME", "20240305");
    for (const char* key : {"LOGIN_UID", "LOGIN_PASS", "userData", "Stage", "PUBLIC_VALUE_ver_and", "OPTION_BGM"})
        store().SAVETEXT(key, "x");

    store().ACCOUNT_Init();
    // Starting anew after the clearing shows that the values are gone from the store and not just
    // from memory.
    Restart();
    for (const char* key : {"LOGIN_UID", "LOGIN_PASS", "userData", "Stage", "PUBLIC_VALUE_ver_and", "OPTION_BGM"}) {
        EXPECT_EQ(store().LOADTEXT(key, "default"), "default") << key;
        EXPECT_FALSE(Prefs::HasKey(Net_ST::Invers_233(key))) << key;
    }
    EXPECT_TRUE(STD::I().MAINMENU_POLICY());
    EXPECT_EQ(store().LOADTEXT("BIG_BANNER_OFFLIST", ""), "3,7");
    EXPECT_EQ(store().LOADTEXT("BIG_BANNER_OFFTIME", ""), "20240305");
    const std::vector<std::string> list = KeyList();
    EXPECT_EQ(std::set<std::string>(list.begin(), list.end()),
              (std::set<std::string>{Net_ST::Invers_233("MAINMENU_POLICY"), Net_ST::Invers_233(Net_ST::kSaveKeyListKey),
                                     Net_ST::Invers_233("BIG_BANNER_OFFLIST"), Net_ST::Invers_233("BIG_BANNER_OFFTIME")}));
    // The set above ignores order but would also hide a name listed twice; the length rules that
    // out.
    EXPECT_EQ(list.size(), 4u);

    // On a store that never had them, the banner keys come back as their defaults.
    Prefs::DeleteAll();
    store().ACCOUNT_Init();
    EXPECT_FALSE(STD::I().MAINMENU_POLICY());
    // The fallback "-" differs from the results, so "" and "0" must have been written by
    // ACCOUNT_Init and are not the caller's default.
    EXPECT_EQ(store().LOADTEXT("BIG_BANNER_OFFLIST", "-"), "");
    EXPECT_EQ(store().LOADTEXT("BIG_BANNER_OFFTIME", "-"), "0");
}

TEST(StoreScrambleTest, EveryCodeUnitKeepsItsUpperBitsAndComesBackWhenScrambledTwice) {
    for (uint32_t u = 0; u < 0x10000; ++u) {
        // A lone surrogate has no valid UTF-8 form and would turn into U+FFFD, which could not
        // come back.
        if (u >= 0xD800 && u <= 0xDFFF) continue;
        const std::string text = Utf8(char16_t(u));
        const std::string once = Net_ST::Invers_233(text);
        ASSERT_EQ(Net_ST::Invers_233(once), text) << u;
        // One code unit again, in the same block of 64.
        bool found = false;
        // Only the low six bits may move, so the result has to lie among the 64 units with the
        // same upper bits: 0x73 becomes 0x57, and both lie between 0x40 and 0x7F.
        for (uint32_t v = u & 0xFFC0; v < (u & 0xFFC0) + 0x40 && !found; ++v)
            found = (v < 0xD800 || v > 0xDFFF) && Utf8(char16_t(v)) == once;
        ASSERT_TRUE(found) << u;
        // The comma maps to itself and no other unit maps to it. A scrambled name thus holds a
        // comma only if the key did, which the comma-separated key list depends on.
        if (u != ',') {
            ASSERT_NE(once, ",") << u;
        }
    }
    EXPECT_EQ(Net_ST::Invers_233(","), ",");
    EXPECT_NE(Net_ST::Invers_233("userData"), "userData");
    // Characters outside the basic plane (a surrogate pair each) come back as well.
    const std::string wide = "\xF0\x9F\x98\x80\xF0\xA0\x80\x80";
    EXPECT_EQ(Net_ST::Invers_233(Net_ST::Invers_233(wide)), wide);
}

TEST(StoreScrambleTest, IsTheScrambleOfTheUtf16TextByteForByte) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"ascii", "userData {\"Stage\": 12, \"x\": [0,1]}\r\n"},
        {"nul and controls", std::string("a\0b\x01\x7F", 5)},
        {"two-byte edges", "\xC2\x80 \xDF\xBF \xC3\xA9t\xC3\xA9"},
        {"three-byte edges", "\xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBF \xEB\xB3\x84"},
        {"surrogate pairs", "\xF0\x90\x80\x80 \xF0\x9F\x98\x80 \xF3\xBF\xBF\xBF \xF4\x8F\xBF\xBF"},
        {"replacement character", "\xEF\xBF\xBD"},
        {"encoded surrogates", "\xED\xA0\x80 \xED\xB0\x80 \xED\xA0\xBD\xED\xB8\x80"},
        {"overlong forms", "\xC0\x80 \xC1\xBF \xE0\x80\x80 \xE0\x9F\xBF \xF0\x80\x80\x80 \xF0\x8F\xBF\xBF"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80 \xF5\x80\x80\x80 \xF8\x88\x80\x80\x80 \xFF\xFE"},
        {"lone continuation bytes", "\x80\xBF a \x80"},
        {"cut sequences", "\xC3 \xE2\x82 \xF0\x9F\x98 x\xE2\x82"},
        {"cut at the end", "ok\xF0\x9F\x98"},
        {"lead then lead", "\xC3\xC3\xA9\xE2\xE2\x82\xAC"},
    };
    // Each malformed form must match in how many bytes every replacement uses up, not just in
    // being replaced.
    for (const Case& c : cases) ASSERT_EQ(Net_ST::Invers_233(c.text), ScrambleByDefinition(c.text)) << c.name;
    for (int b = 0; b < 256; ++b) {
        // In the frame a valid two-byte character follows, so a lead byte under test must not
        // swallow the C3 that starts it.
        const std::string one(1, char(b)), framed = "a" + one + "\xC3\xA9";
        ASSERT_EQ(Net_ST::Invers_233(one), ScrambleByDefinition(one)) << b;
        ASSERT_EQ(Net_ST::Invers_233(framed), ScrambleByDefinition(framed)) << b;
    }
    // Random bytes drawn mostly from the lead and continuation ranges, where the forms meet.
    std::mt19937 random(233);
    // The pool holds the bytes at the edges of the valid ranges, and the fixed seed makes a
    // failing text come up again on the next run.
    const unsigned char pool[] = {0x00, 0x2C, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2,
                                  0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF3, 0xF4, 0xF5, 0xFF};
    // Both bounds are inclusive, hence the minus one for the last index of the pool.
    std::uniform_int_distribution<size_t> pick(0, sizeof pool - 1), length(1, 12);
    for (int i = 0; i < 20000; ++i) {
        std::string text(length(random), '\0');
        for (char& ch : text) ch = char(pool[pick(random)]);
        ASSERT_EQ(Net_ST::Invers_233(text), ScrambleByDefinition(text)) << ::testing::PrintToString(text);
    }
}

TEST(StoreScrambleTest, NoKeyInUseScramblesIntoTheListSeparator) {
    const char* keys[] = {"MAINMENU_POLICY", "OPTION_BGM", "OPTION_FX", "OPTION_NOTI", "PLAYING_STAGE", "PLAYING_RANK",
                          "PLAYING_POINT", "IS_FIRST_PLAY", "TUTORIAL_VIEW", "FIVE_STAR_VIEW", "LOGIN_UID", "LOGIN_PASS",
                          "Q_LOGIN_MSG", "SELECT_LANG", "SELECT_FLAG", "INVEN_TEXT", "INVEN_VER", "NOTICE_VER1",
                          "NOTICE_TEXT2", "PUBLIC_VALUE_ver_and", "PRIVATE_VALUE_up_beam_cross", "PRIVATE_UP_LIST",
                          "userData", "Stage", "SOCIAL_TYPE", "SOCIAL_ID", "ATTENDANCE_DATE", "_lastReceivedLoginCombo",
                          "BIG_BANNER_OFFLIST", "BIG_BANNER_OFFTIME", "last_week", "OFFERWALL_VER", "OFFERWALL_LIST",
                          "OTHER_GAME_NEXT_REWARD_TIME", "BannerEnabled", "InterstitialEnabled", "AdmobNativeAdEnabled",
                          "FacebookNativeAdEnabled", "AchievementSaveListKey", "AchievementClearMapKey",
                          "LeaderboardSaveMapKey", "ClearedAchievements", "__TARKEL_SAVE_KEY"};
    for (const char* key : keys) {
        const std::string name = Net_ST::Invers_233(key);
        EXPECT_EQ(name.find(','), std::string::npos) << key;
        // These keys are plain ASCII. The scramble leaves bit 6 and everything above it alone, so
        // each character remains a single byte and the length cannot change.
        EXPECT_EQ(name.size(), std::string(key).size()) << key;
    }
}

TEST(StoreHashTest, EmptyTextIsZeroAndNoResultIsNegative) {
    EXPECT_EQ(Net_ST::GetHash(""), 0);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255), length(1, 40);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        std::string text(size_t(length(random)), '\0');
        for (char& c : text) c = char(byte(random));
        const int hash = Net_ST::GetHash(text);
        // INT_MIN is the one negative value let through, as it has no positive counterpart in an
        // int.
        ASSERT_TRUE(hash >= 0 || hash == INT_MIN) << hash;
        ASSERT_EQ(Net_ST::GetHash(text), hash);
        seen.insert(hash);
    }
    // Fewer than 20000 different results are normal: about 500 of the texts have a single byte,
    // and there are only 256 such texts.
    EXPECT_GT(seen.size(), 19000u);
}

// The seed and the scramble are part of the stored format: every value saved by an earlier build
// (and the account password derived from the hash) depends on them.
TEST(StoreHashTest, TheStoredFormatStaysTheSameAcrossBuilds) {
    EXPECT_EQ(Net_ST::GetHash("a"), 1679324011);
    // The text is the identifier fixed in the entry test above, followed by one of its values.
    EXPECT_EQ(Net_ST::GetHash("0123456789abcdef0123456789abcdef" "\xEB\xB3\x84"), 2003479090);
    EXPECT_EQ(Net_ST::Invers_233("userData"), "uWtG`TeT");
}

// Runs the store tests without any system language of the machine, so that only the locale set by
// each case counts.
class StoreLanguageTest : public StoreTest {
protected:
    void SetUp() override {
        // The variables are kept and removed before the base SetUp, so nothing started there sees
        // the machine's own language.
        for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            if (const char* value = std::getenv(v)) saved_.emplace_back(v, value);
            unsetenv(v);
        }
        StoreTest::SetUp();
    }
    void TearDown() override {
        StoreTest::TearDown();
        // The test sets LANGUAGE itself, so it is removed even when there was no earlier value to
        // put back.
        unsetenv("LANGUAGE");
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(StoreLanguageTest, TheLanguageComesFromTheSavedChoiceElseTheSystemLanguage) {
    // The last row pits a saved choice against a different system language. The choice wins, and
    // its upper-case "KO" and "KR" come out in lower case.
    struct Case {
        const char* locale;
        std::optional<std::string> savedLanguage, savedFlag;
        const char* language;
        const char* flag;
    } cases[] = {
        {"pt_BR.UTF-8", std::nullopt, std::nullopt, "pt", "none"},
        {"zh_TW.UTF-8", std::nullopt, std::nullopt, "zh_tw", "none"},
        {"hi_IN", std::nullopt, std::nullopt, "en", "none"},  // a language without a code
        {"pt_BR.UTF-8", "KO", "KR", "ko", "kr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Removes the choice saved by an earlier case, which would otherwise win over this case's
        // locale.
        Prefs::DeleteAll();
        setenv("LANGUAGE", c.locale, 1);
        if (c.savedLanguage) store().SAVETEXT("SELECT_LANG", *c.savedLanguage);
        if (c.savedFlag) store().SAVETEXT("SELECT_FLAG", *c.savedFlag);
        // Saving has already created the client, so it must be dropped for the language to be
        // worked out again from the saved choice.
        Restart();
        EXPECT_EQ(store().m_LANG, c.language);
        EXPECT_EQ(store().m_FLAG, c.flag);
    }
    EXPECT_EQ(store().LANG_TABLE.at("Unknown"), "en");
    EXPECT_EQ(store().LANG_TABLE.at("ChineseSimplified"), "zh_cn");
    EXPECT_EQ(store().LANG_TABLE.size(), 43u);
}

// The child saves values one by one, reporting each index on the pipe after the call returns,
// until the parent kills it.
[[noreturn]] void SaveUntilKilled(const std::string& dir, int reportFd) {
    // The child drops the state copied from the parent and opens its own connection to the store.
    // On failure it leaves with _exit, so the parent's exit handlers and test clean-up do not run
    // a second time in the child.
    engine::Paths::SetDataDir(dir);
    engine::Device::ResetUniqueIdentifierCache();
    Net_ST::Reset();
    if (!Prefs::Open(dir)) _exit(2);
    for (int i = 0;; ++i) {
        Net_ST::I().SAVETEXT("key" + std::to_string(i), "value," + std::to_string(i));
        // The index is written only after SAVETEXT has returned, so every number the parent reads
        // stands for a finished save.
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(3);
    }
}

TEST(StoreKillTest, EverySaveReportedBeforeSigkillReadsBack) {
    constexpr int kKillAfter = 40;
    const std::string dir = testing_support::MakeTempDir();
    engine::Paths::SetDataDir(dir);
    engine::Device::ResetUniqueIdentifierCache();
    const std::string device = engine::Device::deviceUniqueIdentifier();  // the file exists before the fork
    Prefs::Close();  // no connection may cross the fork
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each process closes the pipe end it does not use. The parent must close its writing end,
        // or read would never see the end of the stream after the child is gone.
        close(fds[0]);
        SaveUntilKilled(dir, fds[1]);
    }
    close(fds[1]);
    int reported = 0;
    for (int index; read(fds[0], &index, sizeof index) == sizeof index;) {
        ASSERT_EQ(index, reported);
        // The test for equality sends the signal once. The loop then goes on reading the indices
        // already in the pipe, so reported can end above 40, and those saves are checked too.
        if (++reported == kKillAfter) kill(child, SIGKILL);
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells the intended kill from an early exit of the child with code 2 or 3.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended early: " << status;

    engine::Device::ResetUniqueIdentifierCache();
    // With another identifier no entry would read back, so this is checked before any value is
    // blamed.
    EXPECT_EQ(engine::Device::deviceUniqueIdentifier(), device);
    Net_ST::Reset();
    ASSERT_TRUE(Prefs::Open(dir));
    for (int i = 0; i < reported; ++i)
        EXPECT_EQ(Net_ST::I().LOADTEXT("key" + std::to_string(i), "lost"), "value," + std::to_string(i)) << i;
    const auto list = Split(Net_ST::I().LOADTEXT(Net_ST::kSaveKeyListKey, ""));
    // The list holds every reported key and its own name, hence the plus one. It may be longer,
    // because a save can have finished without its report getting out.
    EXPECT_GE(list.size(), size_t(reported) + 1);
    // The store is closed and the singletons dropped before the folder is switched and its files
    // are deleted.
    Prefs::Close();
    Net_ST::Reset();
    engine::Paths::SetDataDir("");
    engine::Device::ResetUniqueIdentifierCache();
    testing_support::RemoveTree(dir);
}

}  // namespace
