// The dialogue popup on talk tables of our own: the tap guard, typing by whole characters and
// tags, the clicks, the portraits' lives and places, the ends of a conversation.
#include "community_fixture.hpp"
#include "engine/audio.hpp"
#include "menu/popup_talking.hpp"
#include "sprite/af_sprite_ani.hpp"

using namespace community_test;

namespace {

using Row = std::vector<std::string>;
// Fills the eleven cells in the order of kHeader. The ID is "0" in every row, so the tests tell
// rows apart by position, counted from 1 after the header. Without a Korean text the Korean cell
// repeats the default one.
Row TalkRow(const std::string& actor, const std::string& x, const std::string& view, const std::string& text,
            const std::string& ko = "", const std::string& emotion = "") {
    return {"0", actor, "talk/guide", emotion, "idle", x, view, "", text, ko.empty() ? text : ko, text};
}
const Row kHeader = {"ID", "ACTOR_NAME", "SPB_NAME", "EMOTION", "EMOTION_END", "X_POS", "VIEW", "FX",
                     "MESSAGES_DEFAULT", "MESSAGES_KO", "MESSAGES_JA"};

// Quotes every cell and doubles the quotes inside it, so commas and quotes in a line of talk stay
// in their cell: a"b is written as "a""b". Rows end in CRLF.
std::string Csv(const std::vector<Row>& rows) {
    std::string out;
    for (const Row& r : rows) {
        for (size_t i = 0; i < r.size(); ++i) {
            out += (i ? ",\"" : "\"");
            for (char c : r[i]) out += c == '"' ? std::string("\"\"") : std::string(1, c);
            out += '"';
        }
        out += "\r\n";
    }
    return out;
}

// Reads the length of each character from its first byte, then checks that enough bytes follow and
// that each is a continuation byte. "안" is EC 95 88: EC >> 4 is 14, so three bytes are due, and a
// text cut after two of them fails on i + n > size.
bool ValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

class TalkingTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        // The tests name these rows by number, so a new row belongs at the end. Row 5 follows #END
        // on purpose: its speaker, Cai, shows up in the name label if a conversation runs past its
        // end.
        WriteTable("talk_t", Csv({kHeader,
                                  TalkRow("Ari", "-50", "1", "Hello", "안녕하세요"),  // 1
                                  TalkRow("#sound", "0", "0", ""),                   // 2
                                  TalkRow("Ben", "50", "0", "[ff0000]Red[-] and open [x"),  // 3
                                  TalkRow("#END", "0", "0", ""),                     // 4
                                  TalkRow("Cai", "0", "0", "the next conversation"),  // 5
                                  TalkRow("Cai", "abc", "1.5", "bad numbers")}));    // 6
        // kHeader has no English column, so the tests see the default text, "Hello" in row 1. The
        // Korean tests switch the language before they call Talk().
        SetLanguage("en");
    }
    // Sets popup, which the other helpers read, so it comes first in each test. The last argument
    // is the code that the opener is expected to receive when the talk closes.
    ScriptPopupTalking* Talk(int startRow, const std::string& table = "talk_t") {
        popup = Open<ScriptPopupTalking>("PopupTalking");
        popup->InitTalking(table, startRow, opener, "CallBack", "ok_대화끝");
        return popup;
    }
    std::string Shown() const { return popup->m_label_text->text(); }
    // The extra 0.05 s puts the clock clearly past the guard. A failing ASSERT in a helper leaves
    // only the helper, and the test itself goes on.
    void PastTheGuard() {
        driver->Seconds(ScriptPopupTalking::kGuardSeconds + 0.05);
        ASSERT_FALSE(popup->m_PROTECT_BUTTON);
    }
    void UntilTyped() {
        ASSERT_TRUE(driver->Until([&] { return !popup->m_Typer_text->IsTyping(); }, 2000));
    }
    // Counts over the whole play log, so a test has to clear the log before the line it wants to
    // measure.
    static int Clicks() {
        int n = 0;
        for (const auto& r : engine::Audio::PlayLog()) n += r.clip == "talk_click" ? 1 : 0;
        return n;
    }
    ScriptPopupTalking* popup = nullptr;
};

TEST_F(TalkingTest, TapsInTheFirstSecondDoNothingThenTheSkipButtonShows) {
    Talk(1);
    // 0.5 s lies inside the guard; the further 0.6 s below makes 1.1 s, which lies past it.
    driver->Seconds(0.5);
    EXPECT_FALSE(popup->m_SkipButton->activeSelf());
    popup->KeyTalk();
    // A line this short may have finished by itself, so both states pass. The row staying at 1 is
    // what shows that the tap did not move the talk on.
    EXPECT_TRUE(popup->m_Typer_text->IsTyping() || Shown() == "Hello");
    EXPECT_EQ(popup->m_findRow, 1);
    driver->Seconds(0.6);
    EXPECT_TRUE(popup->m_SkipButton->activeSelf());
}

TEST_F(TalkingTest, ATapWhileTypingCompletesTheLineAndTheNextGoesOnASoundRowTakesOneTap) {
    Talk(1);
    driver->Seconds(ScriptPopupTalking::kGuardSeconds + 0.05);
    // "Hello" may be complete once the guard is over, and a tap would then go to the next row. A
    // fresh, longer text makes sure that the tap lands while typing.
    popup->m_Typer_text->SetText("A longer line that is still typing");
    driver->Frames(3);
    ASSERT_TRUE(popup->m_Typer_text->IsTyping());
    popup->KeyTalk();
    EXPECT_EQ(Shown(), "A longer line that is still typing");
    EXPECT_FALSE(popup->m_Typer_text->IsTyping());
    popup->KeyTalk();  // row 2, "#sound" in lower case: nothing changes
    EXPECT_EQ(popup->m_findRow, 2);
    EXPECT_EQ(popup->m_label_name->text(), "Ari");
    EXPECT_EQ(Shown(), "A longer line that is still typing");
    popup->KeyTalk();
    EXPECT_EQ(popup->m_findRow, 3);
    EXPECT_EQ(popup->m_label_name->text(), "Ben");
}

TEST_F(TalkingTest, ALineOfNCharactersClicksNPlusOneTimesAndKoreanIsNeverCut) {
    SetLanguage("ko");
    engine::Audio::ClearPlayLog();
    Talk(1);
    std::vector<std::string> shown;
    ASSERT_TRUE(driver->Until([&] {
        // Keeps the text of each poll, the last one included, so that partly typed states can be
        // checked afterwards.
        shown.push_back(Shown());
        return !popup->m_Typer_text->IsTyping();
    }, 2000));
    EXPECT_EQ(Shown(), "안녕하세요");
    // Five characters and one more click make 6. The text is 15 bytes long, so counting by bytes
    // would give a different number.
    EXPECT_EQ(Clicks(), 5 + 1);
    for (const std::string& s : shown) EXPECT_TRUE(ValidUtf8(s)) << s;
}

TEST_F(TalkingTest, ATagShowsWholeAndAnOpenBracketIsAPlainCharacter) {
    Talk(3);
    std::vector<std::string> shown;
    ASSERT_TRUE(driver->Until([&] {
        shown.push_back(Shown());
        return !popup->m_Typer_text->IsTyping();
    }, 2000));
    EXPECT_EQ(Shown(), "[ff0000]Red[-] and open [x");
    for (const std::string& s : shown) {
        // "[ff0000]" is 8 characters, "Red" brings it to 11 and "[-]" to 14. Shorter texts are the
        // ones in which a tag could be caught half typed.
        if (s.size() >= 14) continue;  // the open '[' near the end is typed as it comes
        const size_t open = s.rfind('[');
        EXPECT_TRUE(open == std::string::npos || s.find(']', open) != std::string::npos) << s;
    }
}

TEST_F(TalkingTest, APortraitAtMinusFiftyOfASixHundredPanelStandsAtMinusOneFiftyMirrored) {
    Talk(1);
    ASSERT_EQ(popup->m_panel_text->width(), 600);
    const auto& face = popup->m_PORTRAIT_LIST.at("Ari");
    // X_POS is a percentage of half the panel width: 600 / 2 * -50 / 100 = -150.
    EXPECT_EQ(face.TARGET_X_PER, -150);
    EXPECT_FLOAT_EQ(face.FACE->transform().localPosition().x, -150);
    EXPECT_LT(face.FACE->transform().localScale().x, 0);
}

TEST_F(TalkingTest, ViewZeroRefreshesEveryLineViewTwoStaysTwoLinesThenGoes) {
    // Ari's VIEW of 2 carries the portrait through b1 and b2, the two lines after its own, and b3
    // removes it.
    WriteTable("talk_v", Csv({kHeader, TalkRow("Ari", "-50", "2", "a1"), TalkRow("Ben", "50", "0", "b1"),
                              TalkRow("Ben", "50", "0", "b2"), TalkRow("Ben", "50", "0", "b3")}));
    Talk(1, "talk_v");
    PastTheGuard();
    auto ari = popup->m_PORTRAIT_LIST.at("Ari").FACE;
    // Ends the typing first; otherwise the tap would only complete the line and the row would not
    // change.
    popup->m_Typer_text->SetEndTypeing();
    popup->KeyTalk();  // b1: Ari has one more line
    auto ben = popup->m_PORTRAIT_LIST.at("Ben").FACE;
    driver->Seconds(1);
    EXPECT_LT(ari->m_Color.r, 0.99f);  // dimmed while Ben speaks
    EXPECT_EQ(ari->m_depthUIWidget, 99);
    // Dimmed by hand, so that a red of 1 after the next line can only come from the refresh. The
    // portrait object itself stays the same one.
    ben->m_Color = engine::Color(0.5f, 0.5f, 0.5f, 1);
    popup->m_Typer_text->SetEndTypeing();
    popup->KeyTalk();  // b2: VIEW 0 rebuilds Ben's portrait at full brightness
    EXPECT_EQ(popup->m_PORTRAIT_LIST.at("Ben").FACE.get(), ben.get());
    EXPECT_FLOAT_EQ(ben->m_Color.r, 1);
    EXPECT_TRUE(popup->m_PORTRAIT_LIST.count("Ari"));
    popup->m_Typer_text->SetEndTypeing();
    popup->KeyTalk();  // b3: Ari's two lines are over
    EXPECT_FALSE(popup->m_PORTRAIT_LIST.count("Ari"));
    // The list drops Ari at once, while the object is given one frame to go; the reference held
    // here then tests false.
    driver->Frame();
    EXPECT_FALSE(ari);
}

TEST_F(TalkingTest, CellsThatAreNotIntegersReadZeroAndAreLogged) {
    // Starts before Talk(), since the cells are read while the row is being shown.
    engine::LogCapture log;
    Talk(6);
    const auto& face = popup->m_PORTRAIT_LIST.at("Cai");
    EXPECT_EQ(face.TARGET_X_PER, 0);
    EXPECT_EQ(face.VIEW_LIFE, 0);
    // Columns count from 0, which makes X_POS 5 and VIEW 6. "1.5" reads as 0 and is not cut to 1.
    EXPECT_TRUE(log.Contains("column 5 is not an integer"));
    EXPECT_TRUE(log.Contains("column 6 is not an integer"));
}

TEST_F(TalkingTest, TheEndMarkClosesAndTheOpenerHearsTheCode) {
    Talk(3);
    PastTheGuard();
    UntilTyped();
    popup->KeyTalk();  // row 4: #END
    EXPECT_EQ(popup->State(), ScriptPopupTalking::STATE::CLOSE_ANI);
    EXPECT_EQ(opener->results, std::vector<std::string>{"ok_대화끝"});
}

TEST_F(TalkingTest, AnEndRefusedDuringTheGuardWaitsForTheNextTapAndNeverRunsIntoTheNextConversation) {
    Talk(4);  // starts on #END, inside the guard second: closing is refused
    EXPECT_EQ(popup->State(), ScriptPopupTalking::STATE::CREATED);
    PastTheGuard();
    popup->KeyTalk();
    EXPECT_EQ(popup->State(), ScriptPopupTalking::STATE::CLOSE_ANI);
    // Row 5 would have put Cai in the label. The single entry in results also shows that the
    // refused close reported nothing of its own.
    EXPECT_NE(popup->m_label_name->text(), "Cai");
    EXPECT_EQ(opener->results, std::vector<std::string>{"ok_대화끝"});
}

TEST_F(TalkingTest, AStartRowPastTheTableClosesAtOnce) {
    // The table has six rows. This close goes through without waiting for the guard, unlike the
    // one asked for by #END.
    Talk(40);
    EXPECT_EQ(popup->State(), ScriptPopupTalking::STATE::CLOSE_ANI);
    EXPECT_EQ(opener->results, std::vector<std::string>{"ok_대화끝"});
}

TEST_F(TalkingTest, TheShippedTableTalksToItsEnd) {
    SetLanguage("ko");
    Talk(1, "talk_1");
    PastTheGuard();
    // The limit of 20 taps turns a talk that never ends into a failed check below instead of an
    // endless loop.
    for (int i = 0; i < 20 && popup->State() != ScriptPopupTalking::STATE::CLOSE_ANI; ++i) {
        UntilTyped();
        popup->KeyTalk();
    }
    EXPECT_EQ(popup->State(), ScriptPopupTalking::STATE::CLOSE_ANI);
    EXPECT_EQ(popup->m_label_name->text(), "Guide");
}

}  // namespace
