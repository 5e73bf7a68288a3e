/*
 * Builds a still page of widgets with no component class of its own: what happens afterwards comes
 * from small handlers and tweens attached during the build. The language list hangs under the
 * background and clips its rows, while the controls sit on a separate panel in front. Buttons and
 * the slider report by writing to labels they hold by reference. Positions are fixed numbers
 * around the centre of a 720 by 1280 screen, so moving one group means checking its neighbours.
 */
#include "gallery/widget_gallery.hpp"

#include <cmath>
#include <string>

#include "engine/world.hpp"
#include "widgets/build.hpp"
#include "widgets/button.hpp"
#include "widgets/events.hpp"
#include "widgets/grid.hpp"
#include "widgets/input.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/slider.hpp"
#include "widgets/sprite.hpp"
#include "widgets/toggle.hpp"
#include "widgets/tween.hpp"

using namespace widgets;
using engine::SceneObject;

namespace {

const Color kBackground = Color::FromHex(0x24313FFF);
const Color kDarkText = Color::FromHex(0x263238FF);
const Color kLightText = Color::FromHex(0xC9D6E3FF);

using build::Child;

UISprite* Sprite(SceneObject* o, const std::string& sprite, int w, int h, int depth, bool sliced = false) {
    return build::AtlasSprite(o, sprite, w, h, depth, sliced);
}

UILabel* Label(SceneObject* o, const std::string& text, int size, Color color, int depth, Pivot pivot = Pivot::Center) {
    return build::FreeLabel(o, text, size, color, depth, pivot);
}

// A line in each of the game's languages, with its code: Arabic mixes in a number and a Latin
// word, Hindi has a vowel sign written before its consonant, Thai stacks its marks.
const char* const kLanguages[][2] = {
    {"공을 던져 블록을 모두 깨세요!", "ko"},
    {"Launch the balls, break every block!", "en"},
    {"ボールを投げてブロックを壊そう！", "ja"},
    {"发射小球，打碎所有方块！", "zh-Hans"},
    {"發射小球，打碎所有方塊！", "zh-Hant"},
    {"Lance as bolas e quebre os blocos!", "pt"},
    {"¡Lanza las bolas y rompe los bloques!", "es"},
    {"Wirf die Bälle, zerbrich die Blöcke!", "de"},
    {"Бросай шары и разбей все блоки!", "ru"},
    {"اربح 250 جوهرة في Volley اليوم!", "ar"},
    {"Lance les balles, casse les blocs !", "fr"},
    {"Luncurkan bola, hancurkan balok!", "id"},
    {"Lancia le palle, rompi i blocchi!", "it"},
    {"Phóng bóng và phá vỡ mọi khối gạch!", "vi"},
    {"गेंदें फेंकें और सिक्के जीतें!", "hi"},
    {"ยิงลูกบอลให้โดนบล็อกทุกก้อน", "th"},
};
// Used in turn by row number, so the remainder in BuildList must match the number of names.
const char* const kIcons[] = {"icon_star", "icon_gem", "icon_gold", "icon_heart"};

// The list: a clipping panel with a scroll view over a grid of rows that drag it.
void BuildList(SceneObject* root) {
    // The frame belongs to the background's panel, outside the clipping one, so it stays whole and
    // still while the rows scroll. It is larger than the clip region by 22 at each side and 18 at
    // top and bottom.
    SceneObject* frame = Child(root, "List Frame", {0, 210});
    Sprite(frame, "panel", 664, 536, 1, true);

    SceneObject* list = Child(root, "Languages", {0, 210});
    auto* panel = list->AddComponent<UIPanel>();
    panel->SetDepth(1);
    panel->clipping = Clipping::SoftClip;
    panel->baseClipRegion = {-310, -250, 620, 500};
    panel->clipSoftness = {4, 4};
    auto* view = list->AddComponent<UIScrollView>();
    view->movement = UIScrollView::Movement::Vertical;

    // Rows are 62 high, 70 apart; the first one's top is at the clip region's top.
    SceneObject* gridObject = Child(list, "Grid", {0, 219});
    auto* grid = gridObject->AddComponent<UIGrid>();
    grid->arrangement = UIGrid::Arrangement::Vertical;
    grid->cellWidth = 600;
    grid->cellHeight = 70;

    // Drives both the alternating row colour and the icon: row 5 is tinted and shows icon 5 % 4 =
    // 1, the gem.
    int index = 0;
    for (const auto& [line, code] : kLanguages) {
        SceneObject* row = Child(gridObject, "Row " + std::string(code), {});
        Sprite(row, "panel_white", 600, 62, 1, true)->SetColor(index % 2 ? Color::FromHex(0xE3EDF8FF) : Color::White());
        // A drag must start on something that can be touched, so each row has a collider as well
        // as the part that passes the drag on.
        row->AddComponent<UIBoxCollider>();
        row->AddComponent<UIDragScrollView>();
        Sprite(Child(row, "Icon", {-268, 0}), kIcons[index % 4], 44, 44, 2);
        // A box of its own, so that the Arabic line aligns to its start, the right.
        UILabel* text = Label(Child(row, "Line", {-234, 0}), line, 28, kDarkText, 3, Pivot::Left);
        // Gives the text a fixed box of 420 by 40 and shrinks a line that does not fit. The box
        // ends at -234 + 420 = 186, which keeps it clear of the code at the right edge.
        text->SetOverflowMethod(UILabel::Overflow::ShrinkContent);
        text->SetDimensions(420, 40);
        Label(Child(row, "Code", {282, 0}), code, 20, Color::FromHex(0x78909CFF), 3, Pivot::Right);
        ++index;
    }
}

// A button with a label; a click shows its name on the status line.
void Button(SceneObject* parent, const std::string& text, const std::string& sprite, Vec2 at, engine::Ref<UILabel> status) {
    SceneObject* o = Child(parent, "Button " + text, at);
    Sprite(o, sprite, 200, 84, 1, true);
    o->AddComponent<UIBoxCollider>();
    auto* button = o->AddComponent<UIButton>();
    // Copies the text and the label reference, since the parameters are gone by the time of a
    // click.
    button->onClick.emplace_back([status, text] {
        if (status) status->SetText("Pressed: " + text);
    });
    Label(Child(o, "Label", {0, 3}), text, 32, Color::White(), 2)->SetEffectStyle(UILabel::Effect::Shadow);
}

// A checkbox (group 0) or a radio button (group > 0) with its caption to the right.
void Toggle(SceneObject* parent, const std::string& text, Vec2 at, int group, bool on) {
    SceneObject* o = Child(parent, "Toggle " + text, at);
    // The group number alone decides the look: a round button with a small dot of 24, or a box
    // whose check mark covers its full 48.
    bool radio = group > 0;
    Sprite(o, radio ? "radio" : "checkbox", 48, 48, 1);
    o->AddComponent<UIBoxCollider>();
    UISprite* mark = Sprite(Child(o, "Mark", {}), radio ? "radio_dot" : "checkmark", radio ? 24 : 48, radio ? 24 : 48, 2);
    auto* toggle = o->AddComponent<UIToggle>();
    // Toggles with the same group above 0 exclude one another, so just one of them should start
    // on: in group 1 that is "Easy". Group 0 means independent, which lets "Sound" and "Music"
    // take any state.
    toggle->group = group;
    toggle->activeSprite = mark;
    toggle->startsActive = on;
    toggle->instantTween = true;
    Label(Child(o, "Caption", {34, 0}), text, 28, Color::White(), 2, Pivot::Left);
}

void BuildControls(SceneObject* root) {
    SceneObject* controls = Child(root, "Controls", {});
    controls->AddComponent<UIPanel>()->SetDepth(2);

    engine::Ref<UILabel> status = Label(Child(controls, "Status", {0, -200}), "Tap a button", 24, kLightText, 1);
    Button(controls, "Play", "button_blue", {-220, -130}, status);
    Button(controls, "Shop", "button_green", {0, -130}, status);
    Button(controls, "Close", "button_red", {220, -130}, status);

    Toggle(controls, "Sound", {-310, -270}, 0, true);
    Toggle(controls, "Music", {-130, -270}, 0, false);
    Toggle(controls, "Easy", {60, -270}, 1, true);
    Toggle(controls, "Hard", {210, -270}, 1, false);

    // Slider: a track, a fill that follows the value from the left, a thumb and a readout.
    SceneObject* sliderObject = Child(controls, "Slider", {-50, -370});
    UISprite* track = Sprite(sliderObject, "slider_track", 420, 20, 1, true);
    auto* box = sliderObject->AddComponent<UIBoxCollider>();
    // Automatic sizing is turned off so that the box below keeps its own size. It is 60 high
    // around a track of 20, which makes the slider easier to hit with a finger.
    box->autoResize = false;
    box->box = {-210, -30, 420, 60};
    // Has the same size and centre as the track, so at full value it covers the track exactly.
    UISprite* fill = Sprite(Child(sliderObject, "Fill", {}), "slider_fill", 420, 20, 2, true);
    fill->SetColor(Color::FromHex(0x2EB85CFF));
    SceneObject* thumb = Child(sliderObject, "Thumb", {});
    Sprite(thumb, "slider_thumb", 44, 44, 3);
    engine::Ref<UILabel> readout = Label(Child(controls, "Slider Value", {250, -370}), "50%", 28, Color::White(), 1);
    auto* slider = sliderObject->AddComponent<UISlider>();
    slider->backgroundWidget = track;
    slider->foregroundWidget = fill;
    slider->thumb = thumb;
    // The handler is stored in the slider it reads, so it holds a reference that can be tested and
    // not a bare pointer.
    engine::Ref<UISlider> sliderRef = slider;
    slider->onChange.emplace_back([sliderRef, readout] {
        // Rounds to the nearest percent: 0.456 shows as 46%, where a plain cast would give 45%.
        if (sliderRef && readout) readout->SetText(std::to_string(int(std::lround(sliderRef->value() * 100))) + "%");
    });
    // Set last, once the fill, the thumb and the handler are in place. The readout already starts
    // as "50%", so a different starting value needs that text changed too.
    slider->SetValue(0.5f);

    // Input field: typed text (up to 20 characters) on a label inside the box.
    SceneObject* inputObject = Child(controls, "Input", {-60, -470});
    Sprite(inputObject, "input", 480, 64, 1, true);
    inputObject->AddComponent<UIBoxCollider>();
    // Starts at -222, 18 units inside the left edge of the 480 wide box.
    UILabel* inputLabel = Label(Child(inputObject, "Text", {-222, 0}), "Type here", 28, kDarkText, 2, Pivot::Left);
    auto* input = inputObject->AddComponent<UIInput>();
    input->label = inputLabel;
    input->characterLimit = 20;
    input->activeTextColor = kDarkText;
    input->caretColor = kDarkText;
    // The grey is for the prompt, so it can be told from typed text, which uses the dark colour
    // above.
    input->SetDefaultColor(Color::FromHex(0x90A4AEFF));

    // Tweens that loop for ever: a turning star, a beating heart, a swaying gem.
    Label(Child(controls, "Tweens", {-310, -570}), "Tweens", 28, kLightText, 1, Pivot::Left);
    SceneObject* star = Child(controls, "Star", {-60, -570});
    Sprite(star, "icon_star", 64, 64, 1);
    auto* spin = TweenRotation::Begin(star, 4, -360);
    // Begin takes the duration and the target, and the start is set here. From 0 to -360 is one
    // full turn in 4 seconds; both ends look the same, so the loop restarts without a visible
    // jump.
    spin->from = 0;
    spin->style = UITweener::Style::Loop;
    SceneObject* heart = Child(controls, "Heart", {60, -570});
    Sprite(heart, "icon_heart", 64, 64, 1);
    auto* beat = TweenScale::Begin(heart, 0.6f, {1.25f, 1.25f, 1});
    beat->from = {1, 1, 1};
    // PingPong runs back to the start instead of jumping there, so the heart grows from 1 to 1.25
    // and shrinks again.
    beat->style = UITweener::Style::PingPong;
    beat->method = UITweener::Method::EaseInOut;
    SceneObject* gem = Child(controls, "Gem", {200, -570});
    Sprite(gem, "icon_gem", 64, 64, 1);
    auto* sway = TweenPosition::Begin(gem, 1.5f, {280, -570, 0});
    // The ends are 160 and 280, so the swing is centred on 220 and not on the 200 the gem was
    // placed at. Both ends repeat the height of -570, which must follow if the row is moved.
    sway->from = {160, -570, 0};
    sway->style = UITweener::Style::PingPong;
    sway->method = UITweener::Method::EaseInOut;
}

void BuildWidgetGallery() {
    SceneObject* root = SceneObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UICamera>();

    SceneObject* background = Child(root, "Background", {});
    background->AddComponent<UIPanel>()->SetDepth(0);
    Sprite(background, "white", 720, 1280, 0)->SetColor(kBackground);
    UILabel* title = Label(Child(background, "Title", {0, 572}), "Widget Gallery", 52, Color::White(), 2);
    title->SetEffectStyle(UILabel::Effect::Outline);
    title->SetEffectColor(Color::FromHex(0x10171FFF));
    Label(Child(background, "Subtitle", {0, 518}), "16 languages, controls and tweens", 24, kLightText, 2);

    // The list goes under the background and the controls under the root, where BuildControls
    // gives them a panel at depth 2, in front of the list's at 1.
    BuildList(background);
    BuildControls(root);
}

}  // namespace

// The scene is built anew from this function when it is loaded by name; registering creates no
// objects.
void RegisterWidgetGallery() { engine::Scenes::Register("WidgetGallery", BuildWidgetGallery); }
