// Text fields: focus by click, typed text with a character limit, validation, password display,
// editing keys, submit, the IME composition and the caret.
#include <gtest/gtest.h>

#include <string>

#include "engine/input.hpp"
#include "support/frame_driver.hpp"
#include "widgets/events.hpp"
#include "widgets/input.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"

using namespace widgets;
using engine::Input;
using engine::KeyCode;
using engine::SceneObject;

namespace {

// The label wears this grey before the input is attached, so a check can tell when the field has
// gone back from its active text colour to the hint colour.
const Color kHint(0.5f, 0.5f, 0.5f, 1);

// One scene serves the whole suite: a 300 by 60 text field at the middle of the screen and a bare
// collider below it that takes focus away. The constructor ends with a frame, so a test starts
// with an unselected, empty field.
class InputTest : public ::testing::Test {
protected:
    InputTest() {
        SceneObject* root = SceneObject::Create("UI Root");
        root->AddComponent<UIRoot>();
        root->AddComponent<UIPanel>();
        root->AddComponent<UICamera>();
        SceneObject* field = SceneObject::Create("field", root);
        field->AddComponent<UIWidget>()->SetDimensions(300, 60);
        field->AddComponent<UIBoxCollider>();
        SceneObject* text = SceneObject::Create("text", field);
        label = text->AddComponent<UILabel>();
        label->SetDimensions(300, 60);
        label->SetPivot(Pivot::Left);
        // With a left pivot the label extends rightwards from its position, so -150 makes its 300
        // units cover the same span as the centred field.
        text->transform().SetLocalPosition({-150, 0, 0});
        // Text and colour go in before the first frame because the field takes them over as its
        // default text and hint colour.
        label->SetText("Type here");
        label->SetColor(kHint);
        // One line makes Return submit; the multi-line test lifts this limit with 0.
        label->SetMaxLineCount(1);
        input = field->AddComponent<UIInput>();
        input->label = label;
        input->onChange.emplace_back([this] { ++changes; });
        input->onSubmit.emplace_back([this] {
            // UIInput::current is read inside the callback, since it is null again once the submit
            // is over. The semicolon keeps two submits apart, as in "hello;hello;".
            submitted += UIInput::current->value() + ";";
        });
        SceneObject* other = SceneObject::Create("elsewhere", root);
        // Screen coordinates put the root's centre at (360, 640), so y = -300 is hit by a tap at
        // (360, 340).
        other->transform().SetLocalPosition({0, -300, 0});
        other->AddComponent<UIWidget>();
        other->AddComponent<UIBoxCollider>();
        driver.Frame();
    }
    void Select() { driver.Tap({360, 640}); }
    // Injected text reaches the selected field in the next frame, so values may be checked as soon
    // as this returns. One call counts as one change, however many characters it carries.
    void Type(const std::string& text) {
        Input::InjectText(text);
        driver.Frame();
    }
    // Looked up anew on each call by its name under the label. The result is null if there is no
    // such child, so a test asserts that before it reads the position.
    SceneObject* caret() {
        engine::Transform* t = label->transform().Find("Caret");
        return t ? &t->object() : nullptr;
    }

    testing_support::FrameDriver driver;
    UILabel* label = nullptr;
    UIInput* input = nullptr;
    int changes = 0;
    std::string submitted;
};

TEST_F(InputTest, ClickSelectsAndTheDefaultTextShowsOnlyWhileEmptyAndUnselected) {
    EXPECT_EQ(input->defaultText(), "Type here");
    EXPECT_EQ(label->text(), "Type here");
    EXPECT_FALSE(input->isSelected());
    EXPECT_FALSE(Input::textInputActive());

    Select();
    EXPECT_TRUE(input->isSelected());
    EXPECT_EQ(UIInput::selection(), input);
    EXPECT_TRUE(Input::textInputActive());
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(label->color(), input->activeTextColor);

    driver.Tap({360, 340});  // elsewhere
    EXPECT_FALSE(input->isSelected());
    EXPECT_EQ(UIInput::selection(), nullptr);
    EXPECT_FALSE(Input::textInputActive());
    EXPECT_EQ(label->text(), "Type here");
    EXPECT_EQ(label->color(), kHint);

    // An unselected field with a value shows the value, not the hint. The single change counted
    // below also shows that selecting and deselecting reported none.
    input->SetValue("hi [b]");
    EXPECT_EQ(label->text(), "hi [b]");
    EXPECT_FALSE(label->supportEncoding());  // typed brackets show as typed
    EXPECT_EQ(changes, 1);
}

TEST_F(InputTest, CharacterLimitCountsCharactersNotBytes) {
    // A limit of 0 means no limit. The Korean letters take three bytes and the emoji four, so a
    // byte count would cut "가나다라마바" (18 bytes) after one letter instead of five.
    struct Case {
        const char* typed;
        int limit;
        const char* expected;
    } cases[] = {
        {"가나다라마바", 5, "가나다라마"},
        {"abcdefg", 5, "abcde"},
        {"가a나b다c", 4, "가a나b"},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 2, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
        {"unlimited text", 0, "unlimited text"},
    };
    Select();
    for (const Case& c : cases) {
        input->SetValue("");
        input->characterLimit = c.limit;
        Type(c.typed);
        EXPECT_EQ(input->value(), c.expected) << c.typed;
    }

    // At the limit a deleted character makes room for exactly one more.
    input->SetValue("");
    input->characterLimit = 5;
    Type("가나다라마");
    Type("바");
    EXPECT_EQ(input->value(), "가나다라마");
    driver.Key(KeyCode::Backspace);
    // Four characters are left after the Backspace, so 바 fills the fifth place and 사 is dropped.
    Type("바사");
    EXPECT_EQ(input->value(), "가나다라바");
    // A value set from code is cut to the limit as typed text is.
    input->SetValue("abcdefgh");
    EXPECT_EQ(input->value(), "abcde");
}

TEST_F(InputTest, ValidationFiltersAndFixesTypedCharacters) {
    using V = UIInput::Validation;
    // Each row shows a rule by what is lost. Integer takes a minus only in front, so "-12-3a4"
    // becomes "-1234". Float takes one point, so "-1.5.2x" becomes "-1.52". Name capitalises the
    // first letter of a word, lowers the rest, merges double spaces and drops an apostrophe that
    // starts a word but keeps one inside it. Email lowers letters, drops a repeated @ or dot, and
    // lets neither come first.
    struct Case {
        V validation;
        const char* typed;
        const char* expected;
    } cases[] = {
        {V::None, "Any [b]thing 가!", "Any [b]thing 가!"},
        {V::Integer, "-12-3a4", "-1234"},
        {V::Integer, "12-", "12"},
        {V::Float, "-1.5.2x", "-1.52"},
        {V::Float, ".5", ".5"},
        {V::Alphanumeric, "ab c_1!가", "abc1"},
        {V::Username, "John_Doe99", "johndoe99"},
        {V::Name, "jOHN  o'neil smith", "John O'neil Smith"},
        {V::Name, "'lead 'em's", "Lead Em's"},
        {V::Name, "kim 민수", "Kim 민수"},
        {V::Filename, "my:file/name?.txt", "myfilename.txt"},
        {V::Email, "John.Doe@@Mail..com", "john.doe@mail.com"},
        {V::Email, "@.x", "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(UIInput::Validate(c.typed, c.validation), c.expected) << c.typed;

    // Typing goes through the same filter, at the caret.
    input->validation = V::Name;
    Select();
    Type("min");
    // With the caret at the start, "kim " lands before "Min". Its first letter is raised, and its
    // last space stays because a word follows.
    driver.Key(KeyCode::Home);
    Type("kim ");
    EXPECT_EQ(input->value(), "Kim Min");
}

TEST_F(InputTest, PasswordShowsOneStarPerCharacter) {
    // Only the label is masked. The value keeps the typed text, and the stars stay after focus is
    // lost because the field is not empty. Two Latin and two Korean letters give four stars,
    // though they take eight bytes.
    input->inputType = UIInput::InputType::Password;
    Select();
    Type("ab가나");
    EXPECT_EQ(input->value(), "ab가나");
    EXPECT_EQ(label->text(), "****");
    driver.Tap({360, 340});
    EXPECT_EQ(label->text(), "****");
}

TEST_F(InputTest, EditingKeysMoveTheCaretAndDelete) {
    Select();
    Type("abc");
    // The caret goes from 3 to 2, so Backspace removes the b before it and leaves the caret at 1,
    // between a and c.
    driver.Key(KeyCode::Left);
    driver.Key(KeyCode::Backspace);
    EXPECT_EQ(input->value(), "ac");
    EXPECT_EQ(input->caret(), 1);
    driver.Key(KeyCode::Home);
    driver.Key(KeyCode::Delete);
    EXPECT_EQ(input->value(), "c");
    driver.Key(KeyCode::Backspace);  // nothing before the caret
    driver.Key(KeyCode::End);
    Type("d");
    driver.Key(KeyCode::Left);
    Type("가");
    EXPECT_EQ(input->value(), "c가d");
    driver.Key(KeyCode::Right);
    driver.Key(KeyCode::Delete);  // nothing after the caret
    driver.Key(KeyCode::Backspace);
    EXPECT_EQ(input->value(), "c가");
    // The six are "abc", Backspace, Delete, "d", "가" and the last Backspace. The Backspace at the
    // start and the Delete at the end had nothing to remove and are not counted.
    EXPECT_EQ(changes, 6);  // caret moves change nothing
}

TEST_F(InputTest, ReturnSubmitsASingleLineAndBreaksAMultiLine) {
    Select();
    Type("hello");
    driver.Key(KeyCode::Return);
    EXPECT_EQ(submitted, "hello;");
    EXPECT_EQ(input->value(), "hello");
    EXPECT_EQ(UIInput::current, nullptr);

    // Submitting kept both the value and the focus, so the next Return adds a line break to
    // "hello" and "world" follows it.
    label->SetMaxLineCount(0);
    driver.Key(KeyCode::Return);
    Type("world");
    EXPECT_EQ(submitted, "hello;");
    EXPECT_EQ(input->value(), "hello\nworld");
}

TEST_F(InputTest, CompositionShowsAtTheCaretUntilCommitted) {
    Select();
    Type("ab");
    driver.Key(KeyCode::Left);
    // A composition belongs to the display alone: the label shows it between a and b while the
    // value stays "ab".
    Input::InjectComposition("ㅎ");
    driver.Frame();
    EXPECT_EQ(label->text(), "aㅎb");
    EXPECT_EQ(input->value(), "ab");
    Input::InjectComposition("하");
    driver.Frame();
    driver.Key(KeyCode::Backspace);  // the IME's own key while composing
    EXPECT_EQ(label->text(), "a하b");
    EXPECT_EQ(input->value(), "ab");

    // The committed text takes the place of the composition. The caret ends at 2, after "a한",
    // because it counts characters and not bytes.
    Type("한");
    EXPECT_EQ(input->value(), "a한b");
    EXPECT_EQ(label->text(), "a한b");
    EXPECT_EQ(input->caret(), 2);
}

TEST_F(InputTest, CaretFollowsTheTextAndBlinks) {
    Select();
    ASSERT_NE(caret(), nullptr);
    auto x = [this] { return caret()->transform().localPosition().x; };
    float start = x();
    // Trailing spaces have no visible glyph, yet they must push the caret along.
    Type("ab  ");
    float afterSpaces = x();
    EXPECT_GT(afterSpaces, start + 10);
    Type("W");
    EXPECT_GT(x(), afterSpaces);
    driver.Key(KeyCode::Home);
    EXPECT_FLOAT_EQ(x(), start);

    auto* widget = caret()->GetComponent<UIWidget>();
    int shown = 0, hidden = 0;
    // Sixty frames cover visible and hidden phases. Asking for more than 20 of each leaves room
    // for the point in the blink at which the count begins.
    for (int i = 0; i < 60; ++i) {
        driver.Frame();
        (widget->alpha() > 0 ? shown : hidden)++;
    }
    EXPECT_GT(shown, 20);
    EXPECT_GT(hidden, 20);

    driver.Tap({360, 340});
    // Losing focus deactivates the caret object but leaves it under the label, so the lookup still
    // finds it.
    EXPECT_FALSE(caret()->activeSelf());
}

TEST_F(InputTest, InArabicTheCaretStartsAtTheRightAndMovesLeftAsLettersAreTyped) {
    Select();
    auto x = [this] { return caret()->transform().localPosition().x; };
    Type("سل");
    const float two = x();
    Type("م");
    const float three = x();
    // The line and the caret share the label's own space. Its pivot is on the left, so x runs from
    // 0 to 300 and the right edge is 300. The tolerance of 1.01 allows for rounding to a whole
    // pixel.
    const TextLine& line = label->layout().lines[0];
    EXPECT_LT(three, two) << "each letter goes to the left of the one before";
    EXPECT_NEAR(three, line.x, 1.01f) << "after the last letter: the line's left end";
    EXPECT_NEAR(line.x + line.width, 300, 1.01f) << "the paragraph aligns to its start, the right";
    driver.Key(KeyCode::Home);
    EXPECT_NEAR(x(), line.x + line.width, 1.01f) << "before the first letter: the right end";
}

}  // namespace
