// The result protocol and life cycle of the common dialogs, driven by taps and the back key as
// a player would: which result each button, the backdrop and the back key report, and that a
// dialog reports at most once and only once its opening fade has ended.
#include <functional>
#include <string>
#include <vector>

#include "ui/popup_layout.hpp"
#include "ui/popup_ok.hpp"
#include "ui/popup_text.hpp"
#include "ui/popup_yes_no.hpp"
#include "widgets/play_tween.hpp"
#include "ui_fixture.hpp"
#include "widgets/input.hpp"

using namespace ui_test;
using engine::KeyCode;

namespace {

// Button centres, from the layout of the templates (dialogs open at the screen's centre).
const Vec2 kOkSingle{0, -114}, kOkPair{135, -114}, kCancelPair{-135, -114};
// The text dialog has its own layout: its OK button sits at -76, above the -114 of the plain
// dialogs, so the two points cannot be swapped.
const Vec2 kTextOk{0, -76};
// In EXIT mode the close button is scaled to zero, yet the same point is tapped there to show that
// nothing answers. In OTHERS mode the button is visible and the tap must close the dialog.
const Vec2 kExitOk{135, -203}, kExitCancel{-135, -203}, kExitClose{262, 227};
const Vec2 kPauseOk{135, -208}, kPauseCancel{-135, -208}, kPauseClose{262, 232};
// A point above the dialog frames, so the tap lands on the backdrop. The older dialog's frame, for
// example, is 380 high and reaches only 190 from its centre.
const Vec2 kBackdrop{0, 520};
// A point inside the frame but away from the buttons. It tells a tap on the dialog's body from one
// on the backdrop behind it.
const Vec2 kFrame{-200, 40};

// Outcomes are read from opener->results, where the opener notes the strings reported to it. The
// members are public because the free functions below, which are used as table entries, reach them
// through a PopupTest reference.
class PopupTest : public UiTest {
public:
    using Open = std::function<SceneObject*(PopupTest&)>;

    // Opens, waits for the fade, acts, and waits for the dialog to go (or a while, when it stays).
    std::vector<std::string> Run(const Open& open, const std::function<void(PopupTest&)>& act, bool closes = true) {
        // The reference tests false once the object has been destroyed, which is how the closing
        // is noticed. A raw pointer would dangle at that moment.
        engine::Ref<SceneObject> popup = open(*this);
        // A fatal ASSERT cannot be used in a function that returns a value, so the failure is
        // recorded here and the next line leaves early.
        EXPECT_TRUE(popup);
        if (!popup) return {};
        EXPECT_TRUE(UntilReady(popup.get()));
        act(*this);
        if (closes) {
            EXPECT_TRUE(UntilGone(popup)) << "the dialog did not close";
        } else {
            // Forty frames give a closing fade time to end, so a dialog that wrongly began to
            // close is caught, not just one that vanishes at once.
            driver.Frames(40);
            EXPECT_TRUE(popup) << "the dialog closed";
        }
        // The results are not cleared here. A caller that runs several dialogs against the same
        // opener must clear them first, or earlier reports show up again.
        return opener->results;
    }
    void Tap(Vec2 p) { driver.Tap(At(p.x, p.y)); }
    void Back() {
        driver.Key(KeyCode::Escape);
        driver.Frame();
    }
};

// The point is captured by value, so the action can be stored in a table and run later. The
// fixture comes in as an argument because the action has none of its own.
std::function<void(PopupTest&)> TapAt(Vec2 p) {
    return [p](PopupTest& t) { t.driver.Tap(PopupTest::At(p.x, p.y)); };
}
// The latch hands over a back press one frame after the key is released, so a further frame is run
// before the dialog can react.
void BackKey(PopupTest& t) {
    t.driver.Key(KeyCode::Escape);
    t.driver.Frame();
}

SceneObject* OkWithResult(PopupTest& t) {
    return STM::I().PopupOk(t.opener, &t.parentObject->transform(), "오류", "실패", "CallBack", "ok_확인");
}
// With an empty method name there is nothing to call on the opener, so the dialog closes and the
// results stay empty.
SceneObject* OkWithoutResult(PopupTest& t) {
    return STM::I().PopupOk(t.opener, &t.parentObject->transform(), "오류", "실패", "", "");
}
SceneObject* YesNo(PopupTest& t) {
    return STM::I().PopupYesNo(t.opener, &t.parentObject->transform(), "상점", "별이 부족합니다", "CallBack",
                               "ok_상점으로", "CallBack", "ok_상점가기취소");
}
// The cancel side has a result code but no method name. The code alone reports nothing: Cancel and
// the back key then just close the dialog.
SceneObject* YesOnly(PopupTest& t) {
    return STM::I().PopupYesNo(t.opener, &t.parentObject->transform(), "상점", "별이 부족합니다", "CallBack",
                               "ok_상점으로", "", "ok_상점가기취소");
}
SceneObject* Exit(PopupTest& t) {
    return STM::I().PopupExit(t.opener, &t.parentObject->transform(), "게임 종료", "게임을 종료 하시겠습니까?",
                              "CallBack", "ok_게임종료", "CallBack", "ok_게임종료취소",
                              ScriptPopupExit::POPUP_TYPE::EXIT);
}
// Both sides carry the same code, so a test with this dialog shows that a result arrived but not
// whether it came by the OK or the cancel side.
SceneObject* ExitOthers(PopupTest& t) {
    return STM::I().PopupExit(t.opener, &t.parentObject->transform(), "추천 게임", "---", "CallBack",
                              "ok_추천게임창닫음", "CallBack", "ok_추천게임창닫음",
                              ScriptPopupExit::POPUP_TYPE::OTHERS);
}
SceneObject* Pause(PopupTest& t) {
    return STM::I().PopupPause(t.opener, &t.parentObject->transform(), "일시 정지", "게임을 종료 하시겠습니까?",
                               "CallBack", "ok_홈으로", "CallBack", "ok_일시정지취소",
                               ScriptPopupPause::POPUP_TYPE::EXIT);
}
// Takes the same arguments as Pause but goes through the other factory method, so the two should
// report alike.
SceneObject* PauseHasMain(PopupTest& t) {
    return STM::I().PopupPauseHasMain(t.opener, &t.parentObject->transform(), "일시 정지", "게임을 종료 하시겠습니까?",
                                      "CallBack", "ok_홈으로", "CallBack", "ok_일시정지취소",
                                      ScriptPopupPause::POPUP_TYPE::EXIT);
}

struct Case {
    const char* name;
    SceneObject* (*open)(PopupTest&);
    std::function<void(PopupTest&)> act;
    std::vector<std::string> expected;
    // Set to false for taps that must leave the dialog open. Run then waits a while and expects it
    // still there instead of waiting for it to go.
    bool closes = true;
};

// An empty expected list has two meanings here, told apart by the last field: the dialog closed
// silently, or it did not react at all.
TEST_F(PopupTest, EachDialogReportsTheResultOfEveryButtonTheBackdropAndTheBackKey) {
    const std::vector<Case> cases = {
        {"ok: OK", OkWithResult, TapAt(kOkSingle), {"ok_확인"}},
        {"ok: backdrop", OkWithResult, TapAt(kBackdrop), {"ok_확인"}},
        {"ok: back key clicks OK", OkWithResult, BackKey, {"ok_확인"}},
        {"ok: the frame itself does nothing", OkWithResult, TapAt(kFrame), {}, false},
        {"ok without a method: OK only closes", OkWithoutResult, TapAt(kOkSingle), {}},
        {"ok without a method: backdrop only closes", OkWithoutResult, TapAt(kBackdrop), {}},
        {"yes/no: OK", YesNo, TapAt(kOkPair), {"ok_상점으로"}},
        {"yes/no: Cancel", YesNo, TapAt(kCancelPair), {"ok_상점가기취소"}},
        {"yes/no: backdrop", YesNo, TapAt(kBackdrop), {"ok_상점가기취소"}},
        // Never a confirmation by the back key: it cancels.
        {"yes/no: back key cancels", YesNo, BackKey, {"ok_상점가기취소"}},
        {"yes only: Cancel only closes", YesOnly, TapAt(kCancelPair), {}},
        {"yes only: back key only closes", YesOnly, BackKey, {}},
        {"exit: OK", Exit, TapAt(kExitOk), {"ok_게임종료"}},
        {"exit: Cancel", Exit, TapAt(kExitCancel), {"ok_게임종료취소"}},
        {"exit: backdrop", Exit, TapAt(kBackdrop), {"ok_게임종료취소"}},
        {"exit: the hidden close button cannot be tapped", Exit, TapAt(kExitClose), {}, false},
        {"exit: back key presses the hidden close button", Exit, BackKey, {"ok_게임종료취소"}},
        {"recommended games: close button", ExitOthers, TapAt(kExitClose), {"ok_추천게임창닫음"}},
        {"recommended games: back key", ExitOthers, BackKey, {"ok_추천게임창닫음"}},
        {"pause: OK", Pause, TapAt(kPauseOk), {"ok_홈으로"}},
        {"pause: Cancel", Pause, TapAt(kPauseCancel), {"ok_일시정지취소"}},
        {"pause: close button", Pause, TapAt(kPauseClose), {"ok_일시정지취소"}},
        {"pause: backdrop", Pause, TapAt(kBackdrop), {"ok_일시정지취소"}},
        {"pause: back key", Pause, BackKey, {"ok_일시정지취소"}},
        {"pause over the pause holder: OK", PauseHasMain, TapAt(kPauseOk), {"ok_홈으로"}},
        {"pause over the pause holder: back key", PauseHasMain, BackKey, {"ok_일시정지취소"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One opener serves the whole table, so the reports of the previous case have to go first.
        opener->results.clear();
        std::vector<std::string> results = Run(c.open, c.act, c.closes);
        EXPECT_EQ(results, c.expected);
        // Whatever stayed open goes before the next case.
        for (const char* name : {"PopupOk", "PopupYesNo", "PopupExit", "PopupPause", "PopupPause_hasMain"})
            if (SceneObject* o = SceneObject::Find(name)) SceneObject::Destroy(o);
        // Gives the destroyed dialogs a frame to go before the next case opens its own under the
        // same names.
        driver.Frame();
    }
}

// The first tap starts the closing, so the second tap on OK and the one on Cancel both meet a
// dialog that has already reported. A second entry, of either code, would fail the comparison.
TEST_F(PopupTest, ADoubleTapReportsOnce) {
    engine::Ref<SceneObject> popup = YesNo(*this);
    ASSERT_TRUE(UntilReady(popup.get()));
    Tap(kOkPair);
    Tap(kOkPair);
    Tap(kCancelPair);
    EXPECT_TRUE(UntilGone(popup));
    EXPECT_EQ(opener->results, std::vector<std::string>{"ok_상점으로"});
}

TEST_F(PopupTest, TheBackKeyAndATapInTheSameMomentReportOnce) {
    engine::Ref<SceneObject> popup = OkWithResult(*this);
    ASSERT_TRUE(UntilReady(popup.get()));
    // The key is injected by hand because driver.Key would finish the press before the tap began.
    // Here key and finger go down together and come up together, so two routes to the same OK
    // button compete.
    engine::Input::InjectKeyDown(KeyCode::Escape);
    driver.Press(At(kOkSingle.x, kOkSingle.y));
    engine::Input::InjectKeyUp(KeyCode::Escape);
    driver.Release(At(kOkSingle.x, kOkSingle.y));
    // The back press is handed over a frame later than its release. These frames let it arrive
    // after the tap, where a second report would show.
    driver.Frames(2);
    EXPECT_TRUE(UntilGone(popup));
    EXPECT_EQ(opener->results, std::vector<std::string>{"ok_확인"});
}

TEST_F(PopupTest, TapsAndTheBackKeyDuringTheOpeningFadeDoNothing) {
    engine::Ref<SceneObject> popup = YesNo(*this);
    // The yes/no dialog made by the factory carries a ScriptPopupOk component, not
    // ScriptPopupYesNo, which belongs to the older dialog tested at the end.
    auto* dialog = popup->GetComponent<ScriptPopupOk>();
    driver.Frame();
    Tap(kOkPair);
    Tap(kBackdrop);
    driver.Key(KeyCode::Escape);
    // Proves that the input above really fell within the opening fade. Had the dialog been ready
    // by then, the rest of the test would say nothing about early taps.
    EXPECT_EQ(dialog->m_UI_SATATE, ScriptPopupOk::UI_STATE::CREATED);
    ASSERT_TRUE(UntilReady(popup.get()));
    // Further frames after the fade show that the early input was dropped and not kept for later.
    // A stored tap or back press would report or close the dialog here.
    driver.Frames(5);
    EXPECT_TRUE(opener->results.empty());
    EXPECT_TRUE(popup);
    // Still usable once the fade has ended.
    Tap(kCancelPair);
    EXPECT_TRUE(UntilGone(popup));
    EXPECT_EQ(opener->results, std::vector<std::string>{"ok_상점가기취소"});
}

TEST_F(PopupTest, TapsDuringTheClosingFadeDoNothingAndTheDialogGoesWhenItHasFadedOut) {
    engine::Ref<SceneObject> popup = YesNo(*this);
    auto* dialog = popup->GetComponent<ScriptPopupOk>();
    ASSERT_TRUE(UntilReady(popup.get()));
    Tap(kOkPair);
    // The state changes with the tap itself, before the fade has run. That is what shuts out the
    // two taps that follow.
    EXPECT_EQ(dialog->m_UI_SATATE, ScriptPopupOk::UI_STATE::CLOSE_ANI);
    Tap(kCancelPair);
    Tap(kBackdrop);
    auto* shadow = dialog->m_sprite_shadow->GetComponent<widgets::UIWidget>();
    // The order of the two conditions matters: shadow is a raw pointer into the dialog and may be
    // read only while the popup still exists.
    EXPECT_TRUE(driver.Until([&] { return !popup || shadow->alpha() < 0.1f; }));
    EXPECT_TRUE(UntilGone(popup));
    EXPECT_EQ(opener->results, std::vector<std::string>{"ok_상점으로"});
}

TEST_F(PopupTest, AResultForAnOpenerThatHasGoneIsDropped) {
    engine::Ref<SceneObject> popup = YesNo(*this);
    ASSERT_TRUE(UntilReady(popup.get()));
    // The dialog still holds its opener when OK is tapped. The results went with the opener, so
    // all that can be checked is that the dialog closes normally.
    SceneObject::Destroy(&opener->object());
    driver.Frame();
    Tap(kOkPair);
    EXPECT_TRUE(UntilGone(popup));
}

// --- the text dialog ---

struct TextCase {
    // Handed to the dialog as its initial text, not entered as key strokes. The next test covers
    // real typing.
    const char* typed;
    const char* expected;
};

// The bar is always written, even before an empty text, and a bar inside the text is not escaped.
// A receiver must therefore split at the first bar only: "ok_닉네임변경|a|b" is the code and the text
// "a|b".
TEST_F(PopupTest, TheTextDialogReportsTheCodeABarAndTheEnteredText) {
    const TextCase cases[] = {
        {"abc", "ok_닉네임변경|abc"},
        {"", "ok_닉네임변경|"},
        {"a|b", "ok_닉네임변경|a|b"},
        {"한글 닉네임", "ok_닉네임변경|한글 닉네임"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.typed);
        opener->results.clear();
        engine::Ref<SceneObject> popup = STM::I().PopupText(opener, parent(), "CallBack", "ok_닉네임변경",
                                                            "닉네임 변경", c.typed, "닉네임을 입력하세요", false);
        ASSERT_TRUE(UntilReady(popup.get()));
        Tap(kTextOk);
        EXPECT_TRUE(UntilGone(popup));
        EXPECT_EQ(opener->results, std::vector<std::string>{c.expected});
    }
}

TEST_F(PopupTest, TheTextDialogReportsWhatThePlayerTyped) {
    engine::Ref<SceneObject> popup = STM::I().PopupText(opener, parent(), "CallBack", "ok_닉네임변경", "닉네임 변경",
                                                        "", "닉네임을 입력하세요", false);
    ASSERT_TRUE(UntilReady(popup.get()));
    auto* input = popup->GetComponentInChildren<widgets::UIInput>();
    Tap({0, 8});
    // Injected text goes to the selected input, so without the selection the typed word would be
    // lost and the final comparison would mislead.
    ASSERT_TRUE(input->isSelected());
    engine::Input::InjectText("volley");
    // The input needs a frame to take up the text before OK reads its value.
    driver.Frame();
    Tap(kTextOk);
    EXPECT_TRUE(UntilGone(popup));
    EXPECT_EQ(opener->results, std::vector<std::string>{"ok_닉네임변경|volley"});
}

TEST_F(PopupTest, TheTextDialogClosesWithoutAResultOnTheBackdropAndTheBackKey) {
    // Both entries are wrapped in the same std::function type, since a braced list in a range for
    // cannot be deduced from a function object and a plain function.
    for (auto act : {std::function<void(PopupTest&)>(TapAt(kBackdrop)), std::function<void(PopupTest&)>(BackKey)}) {
        opener->results.clear();
        auto open = [](PopupTest& t) {
            return STM::I().PopupText(t.opener, t.parent(), "CallBack", "ok_닉네임변경", "닉네임 변경", "abc", "",
                                      false);
        };
        EXPECT_TRUE(Run(open, act).empty());
    }
}

// A line count of 0 stands for no limit and is expected in multi-line mode. The frame keeps its
// height of 280 in both modes.
TEST_F(PopupTest, TheTextDialogSetsItsInputLinesAndFrame) {
    for (bool multiLine : {false, true}) {
        SceneObject* popup = STM::I().PopupText(opener, parent(), "CallBack", "ok_닉네임변경", "닉네임 변경", "abc",
                                                "닉네임을 입력하세요", multiLine);
        auto* dialog = popup->GetComponent<ScriptPopupText>();
        EXPECT_EQ(dialog->m_textlabel->maxLineCount(), multiLine ? 0 : 1);
        EXPECT_EQ(dialog->m_bodyFramel->height(), 280);
        auto* input = dialog->m_textInput->GetComponent<widgets::UIInput>();
        EXPECT_EQ(input->value(), "abc");
        EXPECT_EQ(input->defaultText(), "닉네임을 입력하세요");
        SceneObject::Destroy(popup);
        driver.Frame();
    }
}

// --- the exit and pause layouts ---

TEST_F(PopupTest, TheExitModesShowTheirButtonsAndLists) {
    SceneObject* quit = Exit(*this);
    auto* exit = quit->GetComponent<ScriptPopupExit>();
    // The close button is hidden by a zero scale instead of being switched off. It offers no area
    // to tap, while the back key can still press it, as the table of results expects.
    EXPECT_EQ(exit->m_BtnClose->transform().localScale().x, 0);
    EXPECT_TRUE(exit->m_BtnOk->activeSelf());
    EXPECT_TRUE(exit->m_BtnCancel->activeSelf());
    EXPECT_FALSE(exit->m_3_item_panel->activeInHierarchy());
    // Kept for the comparison with the taller list layout, which is opened while this dialog still
    // exists.
    const int shortHeight = exit->m_frame->height();

    SceneObject* games = ExitOthers(*this);
    auto* others = games->GetComponent<ScriptPopupExit>();
    EXPECT_EQ(others->m_BtnClose->transform().localScale().x, 1);
    EXPECT_FALSE(others->m_BtnOk->activeSelf());
    EXPECT_FALSE(others->m_BtnCancel->activeSelf());
    EXPECT_FALSE(others->m_textLabel->activeSelf());
    EXPECT_TRUE(others->m_3_item_panel->activeInHierarchy());
    // The quit question is shorter by the icon list.
    const int listHeight = int(others->m_3_item_panel->GetComponent<widgets::UIPanel>()->baseClipRegion.height);
    // The two modes differ by exactly the clip height of the list panel, so changing that panel in
    // the template has to move the frame height with it.
    EXPECT_EQ(others->m_frame->height() - shortHeight, listHeight);
}

TEST_F(PopupTest, ThePauseInItsOtherModeCentresOkAndGrows) {
    SceneObject* normal = Pause(*this);
    auto* pause = normal->GetComponent<ScriptPopupPause>();
    const int height = pause->m_frame->height();
    SceneObject* other = STM::I().PopupPause(opener, parent(), "일시 정지", "", "CallBack", "ok_홈으로", "CallBack",
                                             "ok_일시정지취소", ScriptPopupPause::POPUP_TYPE::OTHERS);
    auto* centred = other->GetComponent<ScriptPopupPause>();
    // Positions are read after a frame, once the layout has had the chance to move the OK button.
    driver.Frame();
    EXPECT_EQ(centred->m_frame->height(), height + 400);
    EXPECT_FALSE(centred->m_BtnCancel->activeSelf());
    EXPECT_FALSE(centred->m_textLabel->activeSelf());
    EXPECT_NEAR(centred->m_BtnOk->transform().localPosition().x, 0, 1);
    // In its normal mode the button keeps its place on the right, near x = 135, which shows that
    // the centring belongs to the other mode.
    EXPECT_GT(pause->m_BtnOk->transform().localPosition().x, 100);
}

// --- the older two-button dialog, on a two-button template of our own ---

SceneObject* OlderYesNo(SceneObject* parent) {
    // Builds the dialog by hand from the layout helpers, without the factory. Root fills in the
    // tween player, which must be passed on to the component, and the caller still has to run one
    // of the init methods.
    widgets::UIPlayTween* player = nullptr;
    SceneObject* root = ui::layout::Root("OlderYesNo", parent, &player);
    // Depth 20 is what the factory would give a dialog on this parent, whose panel is at 10.
    root->GetComponent<widgets::UIPanel>()->SetDepth(20);
    auto* popup = root->AddComponent<ScriptPopupYesNo>();
    popup->m_playTween = player;
    // The backdrop and both buttons are bound to the same method by name. Telling OK from Cancel
    // is left to the component, which is why the button fields have to be set.
    ui::layout::Bind(ui::layout::Backdrop(root, popup), popup, "Close");
    SceneObject* body = ui::layout::Body(root);
    ui::layout::Frame(body, 600, 380);
    popup->m_BtnCancel = ui::layout::Button(body, "BtnCancel", "button_grey", "취소", kCancelPair, 230, 88, popup);
    popup->m_BtnOk = ui::layout::Button(body, "BtnOk", "button_blue", "확인", kOkPair, 230, 88, popup);
    ui::layout::Bind(popup->m_BtnCancel.get(), popup, "Close");
    ui::layout::Bind(popup->m_BtnOk.get(), popup, "Close");
    return root;
}

// Unlike the factory's dialogs, this one does not treat the back key as Cancel: it closes and
// reports nothing, with one button or two.
TEST_F(PopupTest, TheOlderYesNoDialogReportsItsButtonsAndClosesOnTheBackKeyWithoutAResult) {
    auto twoButtons = [](PopupTest& t) {
        SceneObject* o = OlderYesNo(t.parentObject);
        // The argument order differs from the factory's: the two method and result pairs come
        // first, then the title and the text.
        o->GetComponent<ScriptPopupYesNo>()->init_yes_no(t.opener, "CallBack", "ok_예", "CallBack", "ok_아니오", "t",
                                                         "x");
        return o;
    };
    auto oneButton = [](PopupTest& t) {
        SceneObject* o = OlderYesNo(t.parentObject);
        auto* popup = o->GetComponent<ScriptPopupYesNo>();
        popup->init_ok(t.opener, "CallBack", "ok_확인", "t", "x");
        // With a single button there is no cancel side, so a tap on the backdrop counts as OK in
        // the table below.
        EXPECT_FALSE(popup->m_BtnCancel->activeSelf());
        return o;
    };
    struct OlderCase {
        std::function<SceneObject*(PopupTest&)> open;
        std::function<void(PopupTest&)> act;
        std::vector<std::string> expected;
    };
    const std::vector<OlderCase> cases = {
        {twoButtons, TapAt(kOkPair), {"ok_예"}},
        {twoButtons, TapAt(kCancelPair), {"ok_아니오"}},
        {twoButtons, TapAt(kBackdrop), {"ok_아니오"}},
        {twoButtons, BackKey, {}},
        {oneButton, TapAt(kOkPair), {"ok_확인"}},
        {oneButton, TapAt(kBackdrop), {"ok_확인"}},
        {oneButton, BackKey, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // The rows have no names, so a failure is identified by its index from zero: 3, for
        // example, is the back key on two buttons.
        SCOPED_TRACE(i);
        opener->results.clear();
        EXPECT_EQ(Run(cases[i].open, cases[i].act), cases[i].expected);
    }
}

}  // namespace
