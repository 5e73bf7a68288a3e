/*
 * Shows several popups, a screen curtain, a counting label and a drag area on one test screen. The
 * builder makes the panels and buttons and fills the references of FlowPopupsScreen; the buttons
 * then call that component through a checked Ref. Its Open method creates and stacks the popups,
 * and their results come back through the registered "CallBack" method to the log and the status
 * label. The screen's Start opens the policy popup, so the popup parent has to be set by then.
 * Counter and drag area work on their own components, apart from the popups.
 */
#include "gallery/flow_popups.hpp"

#include <string>

#include "engine/log.hpp"
#include "engine/world.hpp"
#include "ui/localization_label_extension.hpp"
#include "ui/popup_five_star.hpp"
#include "ui/popup_policy.hpp"
#include "ui/popup_tutorial.hpp"
#include "ui/stm.hpp"
#include "ui/ui_myset.hpp"
#include "ui/ui_play_sound_extension.hpp"
#include "ui/zoom_scroll.hpp"
#include "widgets/build.hpp"
#include "widgets/button.hpp"
#include "widgets/events.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"

using namespace widgets;
using engine::SceneObject;

namespace {

const Color kBackground = Color::FromHex(0x24313FFF);
const Color kLightText = Color::FromHex(0xC9D6E3FF);

// The drag area's units: ZOOM_SCROLL moves in scene units (0.0027 a pixel), shown here at 400
// pixels a unit.
constexpr float kDragUnit = 400;
constexpr int kCountTo = 1000;
constexpr float kCountSeconds = 1.5f;

using build::Child;
UISprite* Sprite(SceneObject* o, const std::string& sprite, int w, int h, int depth) {
    return build::AtlasSprite(o, sprite, w, h, depth, true);
}

// Adds a label that grows with its text. Pass translate = false for text that code replaces at run
// time, as the status line and the counter do; otherwise a LocalizationLabelExtension is put
// beside the label.
UILabel* Label(SceneObject* o, const std::string& text, int size, Color color, int depth, bool translate = true) {
    auto* l = o->AddComponent<UILabel>();
    l->SetFontSize(size);
    l->SetOverflowMethod(UILabel::Overflow::ResizeFreely);
    l->SetColor(color);
    l->SetDepth(depth);
    l->SetText(text);
    if (translate) o->AddComponent<LocalizationLabelExtension>();
    return l;
}

// The opener of the popups: shows the last result it received.
class FlowPopupsScreen : public engine::Component, public DelegateTarget {
public:
    engine::Ref<SceneObject> popupParent;
    engine::Ref<UILabel> status;
    engine::Ref<UI_MYSET> counter;

    FlowPopupsScreen() {
        // Registered by name because the popups get the target and the text "CallBack", not a
        // function pointer. An empty argument list becomes an empty result.
        RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
    }
    void CallBack(const std::string& result) {
        engine::Log::Info("CallBack: " + result);
        if (status) status->SetText(result);
    }
    // A flow popup over the others, as the menus open them: the parent's depth + 10.
    SceneObject* Open(const std::string& name) {
        // Popups may stack here: nothing checks whether one is already open. Returns null if the
        // template could not be created.
        SceneObject* popup = engine::Templates::Instantiate("Prefabs/Ui_Popup/" + name, popupParent.get());
        if (!popup) return nullptr;
        auto* panel = popup->GetComponent<UIPanel>();
        auto* parentPanel = popupParent ? popupParent->GetComponent<UIPanel>() : nullptr;
        // The new popup is already among the children, so with the parent at 10 the first gets
        // depth 20 and a second one over it 30. Just the popup's own panel is changed; panels
        // nested in it keep their depths.
        if (panel && parentPanel) panel->SetDepth(parentPanel->depth() + 10 * popupParent->transform().childCount());
        popup->SetActive(true);
        return popup;
    }
    void OpenPolicy() {
        // The two last strings are the results for agreeing and for refusing; both arrive in the
        // same CallBack, which tells them apart by text alone.
        if (SceneObject* o = Open("PopupPolicy"))
            o->GetComponent<ScriptPopupPolicy>()->Init_Callback(this, "CallBack", "ok_약관동의", "ok_약관거부");
    }
    // The page counts from 0: the button for page 1 passes 0 and the one for page 9 passes 8.
    void OpenTutorial(int startPage) {
        if (SceneObject* o = Open("PopupTutorial"))
            o->GetComponent<ScriptPopupTutorial>()->Init_Callback(this, "CallBack", "ok_튜토리얼종료", startPage);
    }
    void OpenFiveStar() {
        if (SceneObject* o = Open("PopupFiveStar"))
            o->GetComponent<ScriptPopupFiveStar>()->Init_Callback(this, "CallBack", "ok_별점평가종료");
    }
    // Covers the screen, then uncovers it.
    void CurtainOutAndIn() {
        // The callback keeps this Ref rather than this, so if the parent is destroyed while the
        // curtain closes, the second half is left out.
        engine::Ref<SceneObject> parent = popupParent;
        // The opening call sits in the closing call's callback, so that it starts after the screen
        // is covered; made side by side, the two would run against each other.
        STM::I().PopupEyecatch(&popupParent->transform(), true, [parent] {
            if (parent) STM::I().PopupEyecatch(&parent->transform(), false, nullptr);
        });
    }
    void CountUp() {
        // Counts to 1000 in 1.5 seconds with an ease-out curve, quick at first and slow near the
        // end. The curve is passed as a plain int.
        if (counter) counter->UTIL_숫자추적(int(Ease::EaseOutCubic), kCountTo, kCountSeconds);
    }

    void Start() override { OpenPolicy(); }
};

// Depths are local to the panel: the picture at 1, the caption at 2 above it. The click handler is
// moved into the button, which then owns it.
void Button(SceneObject* parent, const std::string& caption, Vec2 at, const std::string& sprite,
            std::function<void()> onClick) {
    SceneObject* o = Child(parent, "Button " + caption, at);
    Sprite(o, sprite, 300, 80, 1);
    o->AddComponent<UIBoxCollider>();
    auto* button = o->AddComponent<UIButton>();
    button->onClick.emplace_back(std::move(onClick));
    o->AddComponent<UIPlaySound>();
    o->AddComponent<UIPlaySoundExtension>();
    Label(Child(o, "Label", {0, 3}), caption, 28, Color::White(), 2)->SetEffectStyle(UILabel::Effect::Shadow);
}

void BuildFlowPopups() {
    STM::I();
    SceneObject* root = SceneObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UICamera>();
    auto* screen = root->AddComponent<FlowPopupsScreen>();
    // Handed to the click handlers, which test it before use, so none of them reaches a destroyed
    // screen.
    engine::Ref<FlowPopupsScreen> owner(screen);

    SceneObject* background = Child(root, "Background", {});
    background->AddComponent<UIPanel>()->SetDepth(0);
    Sprite(background, "white", 720, 1280, 0)->SetColor(kBackground);
    UILabel* title = Label(Child(background, "Title", {0, 590}), "흐름 팝업", 48, Color::White(), 2);
    title->SetEffectStyle(UILabel::Effect::Outline);
    title->SetEffectColor(Color::FromHex(0x10171FFF));
    // Untranslated, so that the result strings appear exactly as received.
    screen->status = Label(Child(background, "Status", {0, 530}), "-", 28, Color::FromHex(0xFFD54FFF), 2, false);

    SceneObject* controls = Child(root, "Controls", {});
    // Panel depths order the layers: background 0, drag area 1, controls 2, popup parent 10, and
    // popups from 20 up.
    controls->AddComponent<UIPanel>()->SetDepth(2);
    // Wraps a member function without parameters as a click handler. OpenTutorial takes a page,
    // which is why its two buttons have lambdas of their own.
    auto call = [owner](void (FlowPopupsScreen::*f)()) {
        return [owner, f] {
            if (owner) (owner.get()->*f)();
        };
    };
    Button(controls, "약관 동의", {-165, 430}, "button_blue", call(&FlowPopupsScreen::OpenPolicy));
    Button(controls, "별점 평가", {165, 430}, "button_blue", call(&FlowPopupsScreen::OpenFiveStar));
    Button(controls, "튜토리얼 1쪽부터", {-165, 330}, "button_green", [owner] {
        if (owner) owner->OpenTutorial(0);
    });
    Button(controls, "튜토리얼 9쪽부터", {165, 330}, "button_green", [owner] {
        if (owner) owner->OpenTutorial(8);
    });
    Button(controls, "커튼 닫고 열기", {-165, 230}, "button_red", call(&FlowPopupsScreen::CurtainOutAndIn));
    Button(controls, "숫자 올리기", {165, 230}, "button_red", call(&FlowPopupsScreen::CountUp));

    SceneObject* count = Child(controls, "Count", {0, 130});
    UILabel* countLabel = Label(count, "0", 64, Color::White(), 2, false);
    countLabel->SetEffectStyle(UILabel::Effect::Outline);
    countLabel->SetEffectColor(Color::FromHex(0x10171FFF));
    screen->counter = count->AddComponent<UI_MYSET>();

    // The drag area: its frame shows where the soft edge pulls the picture back to.
    SceneObject* area = Child(root, "Drag Area", {0, -200});
    area->AddComponent<UIPanel>()->SetDepth(1);
    Label(Child(area, "Hint", {0, 110}), "빈 곳을 끌어 보세요", 26, kLightText, 2);
    // The frame is the range of the ball's centre plus half a ball, 60 pixels, on each side. It
    // measures 400 + 120 by 240 + 120, centred 120 pixels down, so the centre may range over -0.5
    // to 0.5 across and -0.6 to 0 in height, in scene units.
    SceneObject* bounds = Child(area, "Bounds", {0, -0.3f * kDragUnit});
    Sprite(bounds, "panel_white", int(kDragUnit + 120), int(0.6f * kDragUnit + 120), 0)
        ->SetColor(Color::FromHex(0x37474FFF));
    SceneObject* space = Child(area, "Space", {});
    // This scale lets the picture's local position stay in scene units: a move of 0.5 shows as 200
    // pixels.
    space->transform().SetLocalScale({kDragUnit, kDragUnit, 1});
    SceneObject* picture = Child(space, "Picture", {});
    UISprite* ball = Sprite(picture, "circle_white", 120, 120, 1);
    ball->SetType(UIBasicSprite::Type::Simple);
    ball->SetColor(Color::FromHex(0xFF7043FF));
    // Cancels the parent's scale, 400 * 1/400 = 1, so the 120 pixel sprite keeps its size. Change
    // the two scales together.
    picture->transform().SetLocalScale({1 / kDragUnit, 1 / kDragUnit, 1});
    auto* drag = picture->AddComponent<ZOOM_SCROLL>();
    drag->m_guiCam = root->GetComponent<UICamera>();

    SceneObject* parent = Child(root, "Popup Parent", {});
    parent->AddComponent<UIPanel>()->SetDepth(10);
    // Set last, yet in time: the buttons read it through the screen when clicked, not while they
    // are being made.
    screen->popupParent = parent;
}

}  // namespace

void RegisterFlowPopups() { engine::Scenes::Register("FlowPopups", BuildFlowPopups); }
