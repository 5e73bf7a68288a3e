#pragma once
// A text field: selected by a click, it takes the engine's text input (with the IME's
// composition) and keys while it has the focus, and shows its value, or a default text while
// it is empty and not selected, on a label with a blinking caret.
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.hpp"
#include "widgets/events.hpp"
#include "widgets/label.hpp"

namespace widgets {

class UIInput : public engine::Component, public UIEventHandler {
public:
    enum class InputType { Standard, AutoCorrect, Password };
    // Username lowercases; Name capitalises each word; Email is a rough filter.
    enum class Validation { None, Integer, Float, Alphanumeric, Username, Name, Filename, Email };

    // The input whose onSubmit or onChange is running.
    static inline UIInput* current = nullptr;
    // The input that has the keyboard, or null.
    static UIInput* selection();

    engine::Ref<UILabel> label;  // null: the first label below this object
    InputType inputType = InputType::Standard;
    Validation validation = Validation::None;
    int characterLimit = 0;  // code points; 0: no limit
    bool hideInput = false;  // phones hide the system's input box; the desktop has none
    Color activeTextColor = Color::White();
    Color caretColor = Color(1, 1, 1, 0.8f);
    std::vector<EventDelegate> onSubmit;  // Return on a single-line input
    std::vector<EventDelegate> onChange;  // every change of the value

    UIInput();
    ~UIInput() override;

    // UTF-8. Setting validates, cuts to the limit and runs onChange when it differs.
    const std::string& value() const { return value_; }
    void SetValue(std::string_view text);
    // Shown while the value is empty and the input is not selected; the label's own text unless set.
    const std::string& defaultText();
    void SetDefaultText(std::string text);
    // The colour of the default text: the label's colour unless set.
    Color defaultColor();
    void SetDefaultColor(Color c);

    bool isSelected() const;
    void SetSelected(bool selected);
    // Several lines (Return breaks the line) when the label is not limited to one line.
    bool isMultiline();
    // Caret position in code points.
    int caret() const { return int(caret_); }
    void Submit();

    // text as if typed character by character into an empty field with this validation.
    static std::string Validate(std::string_view text, Validation validation);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnClick() override;
    void OnSelect(bool selected) override;

private:
    void Init();
    void Select(bool on, bool fromCamera);
    void Insert(std::u32string_view typed);
    void Edit(std::u32string text, size_t caret);
    void HandleKeys();
    void UpdateLabel();
    void PlaceCaret(size_t displayByte);
    void HideCaret();

    std::u32string text_;
    std::string value_;
    size_t caret_ = 0;
    bool initialized_ = false;
    bool defaultTextSet_ = false, defaultColorSet_ = false;
    std::string defaultText_;
    Color defaultColor_ = Color::White();
    std::string composition_;
    engine::Ref<engine::SceneObject> caretObject_;
    float blink_ = 0;
};

}  // namespace widgets
