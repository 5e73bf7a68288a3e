/*
 * Checks what Device reports about the machine and what it agrees to open: the language from the
 * locale variables, the identifier kept in a device_id file, the network reachability and the URL
 * schemes. These answers hang on process-wide state (environment, data folder, cached identifier,
 * override and opener), so a test sets that state first and then asks. The fixtures restore or
 * clear it in TearDown, so that one test does not decide the result of the next. Refusals and
 * damaged files show up through LogCapture, which is created before the call it watches.
 */
#include "engine/device.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/log.hpp"
#include "engine/resources.hpp"
#include "support/temp_dir.hpp"

using engine::Device;
using engine::LogCapture;
using engine::NetworkReachability;
using engine::SystemLanguage;
using testing_support::ReadAll;
using testing_support::TempDir;

namespace {

// The length is compared first, then each character: 32 lowercase hex digits pass, while 31 digits
// or an uppercase A fail.
bool IsUniqueId(const std::string& id) {
    return id.size() == 32 &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Sets the four locale variables for each case and puts the originals back afterwards.
class LocaleTest : public ::testing::Test {
protected:
    static constexpr std::array<const char*, 4> kVariables = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

    void SetUp() override {
        // The text is copied because a later setenv or unsetenv may invalidate the pointer from
        // getenv. A variable that was not set leaves its entry empty, and TearDown then removes it
        // instead of setting it to "".
        for (size_t i = 0; i < kVariables.size(); ++i)
            if (const char* value = getenv(kVariables[i])) saved_[i] = value;
    }
    void TearDown() override {
        for (size_t i = 0; i < kVariables.size(); ++i)
            if (saved_[i])
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
    }

    // values follows the order of kVariables, so values[3] is LANG. nullptr removes a variable
    // while "" sets it to an empty value; the precedence test needs both.
    void SetOnly(std::array<const char*, 4> values) {
        for (size_t i = 0; i < kVariables.size(); ++i)
            if (values[i])
                setenv(kVariables[i], values[i], 1);
            else
                unsetenv(kVariables[i]);
    }

private:
    std::array<std::optional<std::string>, 4> saved_;
};

TEST_F(LocaleTest, LocaleNamesMapToTheSixteenLanguages) {
    // The encoding after a dot, the modifier after @ and the case of the letters do not matter.
    // For zh the region or script decides: zh_TW is traditional, a bare zh simplified. Languages
    // outside the list, such as nl_NL, and the C and POSIX locales come out as English.
    struct Case {
        const char* locale;
        const char* language;
    } cases[] = {
        {"ko_KR.UTF-8", "Korean"},
        {"KO_kr", "Korean"},
        {"en_US.UTF-8", "English"},
        {"ja_JP.eucJP", "Japanese"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_SG", "ChineseSimplified"},
        {"zh_Hans", "ChineseSimplified"},
        {"zh", "ChineseSimplified"},
        {"zh_TW.Big5", "ChineseTraditional"},
        {"zh_HK.UTF-8", "ChineseTraditional"},
        {"zh-Hant-HK", "ChineseTraditional"},
        {"pt_BR.UTF-8", "Portuguese"},
        {"es_ES@euro", "Spanish"},
        {"de_DE", "German"},
        {"ru_RU.KOI8-R", "Russian"},
        {"ar_EG", "Arabic"},
        {"fr_CA", "French"},
        {"id_ID", "Indonesian"},
        {"it_IT", "Italian"},
        {"vi_VN", "Vietnamese"},
        {"hi_IN", "Hindi"},
        {"th_TH.TIS-620", "Thai"},
        {"C", "English"},
        {"C.UTF-8", "English"},
        {"POSIX", "English"},
        {"nl_NL", "English"},
        {"tr_TR", "English"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        SetOnly({nullptr, nullptr, nullptr, c.locale});
        EXPECT_EQ(engine::ToString(Device::systemLanguage()), c.language);
    }
    // No row above ends in Unknown, since unsupported names fall back to English, so its text is
    // asked for directly.
    EXPECT_EQ(engine::ToString(SystemLanguage::Unknown), "Unknown");
}

TEST_F(LocaleTest, TheFirstVariableThatIsSetDecides) {
    // Each row expects another language, so the answer tells which variable was read. In the first
    // row LANGUAGE holds a list and its first entry wins: ja:en gives Japanese although LC_ALL
    // says ko_KR.
    struct Case {
        std::array<const char*, 4> values;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        SystemLanguage expected;
    } cases[] = {
        {{"ja:en", "ko_KR", "fr_FR", "de_DE"}, SystemLanguage::Japanese},
        {{"", "ko_KR", "fr_FR", "de_DE"}, SystemLanguage::Korean},  // empty counts as unset
        {{nullptr, nullptr, "fr_FR", "de_DE"}, SystemLanguage::French},
        {{nullptr, nullptr, nullptr, "de_DE"}, SystemLanguage::German},
        {{nullptr, nullptr, nullptr, nullptr}, SystemLanguage::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::ToString(c.expected));
        SetOnly(c.values);
        EXPECT_EQ(Device::systemLanguage(), c.expected);
    }
}

// Each test runs against its own data folder; a reset of the cache stands for a restart.
class UniqueIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::SetDataDir(dir.path());
        Device::ResetUniqueIdentifierCache();
    }
    // Without this reset the next test in the process could be given the identifier made here.
    void TearDown() override {
        Device::ResetUniqueIdentifierCache();
        engine::Paths::SetDataDir("");
    }

    TempDir dir;
};

TEST_F(UniqueIdTest, IsMadeOnceAndReadBackAfterARestart) {
    LogCapture log;
    const std::string id = Device::deviceUniqueIdentifier();
    EXPECT_TRUE(IsUniqueId(id)) << id;
    EXPECT_EQ(ReadAll(dir / "device_id"), id);

    Device::ResetUniqueIdentifierCache();
    EXPECT_EQ(Device::deviceUniqueIdentifier(), id);
    EXPECT_FALSE(log.Contains("damaged"));

    // Another data folder is another device.
    TempDir other;
    engine::Paths::SetDataDir(other.path());
    Device::ResetUniqueIdentifierCache();
    EXPECT_NE(Device::deviceUniqueIdentifier(), id);
}

TEST_F(UniqueIdTest, AGoodFileIsKeptAndADamagedOneReplaced) {
    // The short and long rows miss the length by one, with 31 and 33 digits. The last three rows
    // have the right length of 32, so there the characters alone must give the damage away.
    struct Case {
        const char* name;
        std::string stored;
        bool good;
    } cases[] = {
        {"good", "0123456789abcdef0123456789abcdef", true},
        {"good with a newline", "fedcba98765432100123456789abcdef\n", true},
        {"empty", "", false},
        {"short", "0123456789abcdef0123456789abcde", false},
        {"long", "0123456789abcdef0123456789abcdef0", false},
        {"uppercase", "0123456789ABCDEF0123456789ABCDEF", false},
        {"not hex", "0123456789abcdefg123456789abcdef", false},
        {"space inside", "0123456789abcdef 123456789abcdef", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before Device reads it. Binary mode keeps the newline byte as it is, and trunc removes
        // what the previous row left.
        std::ofstream(dir / "device_id", std::ios::binary | std::ios::trunc) << c.stored;
        Device::ResetUniqueIdentifierCache();
        LogCapture log;
        const std::string id = Device::deviceUniqueIdentifier();
        EXPECT_TRUE(IsUniqueId(id)) << id;
        EXPECT_EQ(log.Contains("damaged device_id"), !c.good);
        if (c.good) {
            EXPECT_EQ(id, c.stored.substr(0, 32));
        } else {
            EXPECT_EQ(ReadAll(dir / "device_id"), id);
        }
        // A second restart shows that the replacement was stored, rather than a new identifier
        // being made on each start.
        Device::ResetUniqueIdentifierCache();
        EXPECT_EQ(Device::deviceUniqueIdentifier(), id);
    }
}

TEST(ReachabilityTest, TheOverrideWinsUntilRemoved) {
    for (auto reachability :
         {NetworkReachability::NotReachable, NetworkReachability::ViaCarrier, NetworkReachability::ViaLocalArea}) {
        Device::SetReachabilityOverride(reachability);
        EXPECT_EQ(Device::internetReachability(), reachability);
    }
    Device::SetReachabilityOverride(std::nullopt);
    // A desktop has no carrier network: the measured answer is never ViaCarrier.
    EXPECT_NE(Device::internetReachability(), NetworkReachability::ViaCarrier);
}

class OpenUrlTest : public ::testing::Test {
protected:
    // Stands in for the system's opener, so no browser starts and the test sees which URLs got
    // through. The lambda holds this, so TearDown must remove it before the fixture is gone.
    void SetUp() override {
        Device::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override { Device::SetUrlOpener({}); }

    std::vector<std::string> opened;
};

TEST_F(OpenUrlTest, OnlyWebAndMailSchemesAreOpened) {
    // The scheme is compared whole and without regard to case, so https+evil is not taken for
    // https. It must start with a letter and hold no slash: 1http and example.com/a:b count as
    // having none. Control characters are refused even behind an accepted scheme, while the space
    // in the mailto row passes. The length 22 keeps the zero byte and the x after it; without it
    // the string would end after 20 characters.
    struct Case {
        std::string url;
        const char* refusal;  // nullptr: opened
    } cases[] = {
        {"https://example.com/path?q=1&r=2", nullptr},
        {"http://example.com", nullptr},
        {"HTTPS://EXAMPLE.COM", nullptr},
        {"mailto:help@example.com?subject=a b", nullptr},
        {"MailTo:help@example.com", nullptr},
        {"ftp://example.com/file", "OpenURL refused: ftp"},
        {"file:///etc/passwd", "OpenURL refused: file"},
        {"javascript:alert(1)", "OpenURL refused: javascript"},
        {"market://details?id=x", "OpenURL refused: market"},
        {"https+evil://example.com", "OpenURL refused: https+evil"},
        {"example.com/a:b", "OpenURL refused: (no scheme)"},
        {"--help", "OpenURL refused: (no scheme)"},
        {"1http://example.com", "OpenURL refused: (no scheme)"},
        {"", "OpenURL refused: (no scheme)"},
        {"https://example.com/\nrm -rf", "OpenURL refused: control character"},
        {"https://example.com/\x7f", "OpenURL refused: control character"},
        {std::string("https://example.com/\0x", 22), "OpenURL refused: control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        LogCapture log;
        EXPECT_EQ(Device::OpenURL(c.url), c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(log.Contains(c.refusal));
        } else {
            EXPECT_EQ(opened, std::vector<std::string>{c.url});
            EXPECT_FALSE(log.Contains("OpenURL refused"));
        }
    }
}

TEST_F(OpenUrlTest, AFailedOpenIsReported) {
    // The URL itself is acceptable, so the false comes from the opener and OpenURL hands it on.
    Device::SetUrlOpener([](const std::string&) { return false; });
    EXPECT_FALSE(Device::OpenURL("https://example.com"));
}

}  // namespace
