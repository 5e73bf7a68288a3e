/*
 * Gives each of five popups a button and shows the answer the opener receives. The quit,
 * recommended-games and pause popups are requested from STM with this screen as target, while the
 * options popup is created straight from its template. Answers come back as text to the registered
 * "CallBack" method, which logs them and puts them on the status label. The builder registers the
 * templates first and sets the popup parent last; the screen needs both before its Start opens the
 * options.
 */
#include "gallery/popups_sample.hpp"

#include <string>

#include "engine/log.hpp"
#include "engine/world.hpp"
#include "menu/menu_layout.hpp"
#include "menu/menu_templates.hpp"
#include "menu/popup_option.hpp"
#include "ui/localization_label_extension.hpp"
#include "ui/stm.hpp"
#include "widgets/button.hpp"
#include "widgets/events.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"

using namespace widgets;
using engine::SceneObject;

namespace {

const Color kBackground = Color::FromHex(0x24313FFF);

SceneObject* Child(SceneObject* parent, const std::string& name, Vec2 at) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->transform().SetLocalPosition(Vec3(at));
    return o;
}

// With translate left on, the label also gets a LocalizationLabelExtension. The status line turns
// it off, as it shows raw result strings.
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

// Acts as the opener in the popups' callbacks. It changes nothing but the status text when an
// answer comes.
class PopupsScreen : public engine::Component, public DelegateTarget {
public:
    engine::Ref<SceneObject> popupParent;
    engine::Ref<UILabel> status;

    PopupsScreen() {
        // The popups know the method by this name alone, so it must stay the same as the
        // "CallBack" strings below. Without an argument the result is empty.
        RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
    }
    void CallBack(const std::string& result) {
        engine::Log::Info("CallBack: " + result);
        if (status) status->SetText(result);
    }
    // Follows popupParent without a test, so the parent has to be set and alive whenever a popup
    // is opened.
    engine::Transform* parent() { return &popupParent->transform(); }
    void Exit() {
        // The arguments hold two pairs of method and result, first for confirming and then for
        // cancelling. Both go to the same method, and the text shows which was chosen: "ok_게임종료"
        // or "ok_게임종료취소".
        STM::I().PopupExit(this, parent(), "게임 종료", "게임을 종료 하시겠습니까?", "CallBack", "ok_게임종료", "CallBack",
                           "ok_게임종료취소", ScriptPopupExit::POPUP_TYPE::EXIT);
    }
    void Recommended() {
        // Both pairs carry the same result, since either way out of this popup just means that it
        // was closed.
        STM::I().PopupExit(this, parent(), "추천 게임", "---", "CallBack", "ok_추천게임창닫음", "CallBack",
                           "ok_추천게임창닫음", ScriptPopupExit::POPUP_TYPE::OTHERS);
    }
    void Pause() {
        // Same two-pair scheme: the first result stands for going home, the second for cancelling
        // the pause.
        STM::I().PopupPause(this, parent(), "일시 정지", "게임을 종료 하시겠습니까?", "CallBack", "ok_홈으로", "CallBack",
                            "ok_일시정지취소", ScriptPopupPause::POPUP_TYPE::EXIT);
    }
    void PauseHasMain() {
        // Uses the same texts and results as Pause, so the status line cannot tell which of the
        // two was open.
        STM::I().PopupPauseHasMain(this, parent(), "일시 정지", "게임을 종료 하시겠습니까?", "CallBack", "ok_홈으로",
                                   "CallBack", "ok_일시정지취소", ScriptPopupPause::POPUP_TYPE::EXIT);
    }
    void Options() {
        // No callback is set on this popup, so opening and closing it leaves the status line as it
        // was. Null means the template could not be created.
        SceneObject* popup = engine::Templates::Instantiate(ScriptPopupOption::kTemplate, popupParent.get());
        if (!popup) return;
        popup->SetActive(true);
        // The popup already counts as a child, so the first gets 20 + 10 = 30 and one opened over
        // it 40. That is above the popup parent's own 10 and the controls' 2.
        menu::SetPopupDepth(popup, 20 + 10 * popupParent->transform().childCount());
    }
    void Start() override { Options(); }
};

// Picture at depth 1 and caption at 2 within the controls' panel. The caption is translated, while
// the object's name keeps the text as passed.
void Button(SceneObject* parent, const std::string& caption, Vec2 at, const std::string& sprite,
            std::function<void()> onClick) {
    SceneObject* o = Child(parent, "Button " + caption, at);
    auto* s = o->AddComponent<UISprite>();
    s->SetAtlas("Common");
    s->SetSpriteName(sprite);
    s->SetType(UIBasicSprite::Type::Sliced);
    s->SetDimensions(300, 80);
    s->SetDepth(1);
    o->AddComponent<UIBoxCollider>();
    o->AddComponent<UIButton>()->onClick.emplace_back(std::move(onClick));
    Label(Child(o, "Label", {0, 3}), caption, 28, Color::White(), 2)->SetEffectStyle(UILabel::Effect::Shadow);
}

void BuildPopupsSample() {
    STM::I();
    // Has to precede any Instantiate of a menu popup, and the first comes as soon as the screen
    // starts.
    menu::RegisterMenuPopupTemplates();
    SceneObject* root = SceneObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UICamera>();
    auto* screen = root->AddComponent<PopupsScreen>();
    // Copied into the click handlers, which then notice when the screen has been destroyed.
    engine::Ref<PopupsScreen> owner(screen);

    SceneObject* background = Child(root, "Background", {});
    background->AddComponent<UIPanel>()->SetDepth(0);
    auto* sky = background->AddComponent<UISprite>();
    sky->SetAtlas("Common");
    sky->SetSpriteName("white");
    sky->SetDimensions(720, 1280);
    sky->SetColor(kBackground);
    Label(Child(background, "Title", {0, 590}), "옵션", 48, Color::White(), 2);
    screen->status = Label(Child(background, "Status", {0, 530}), "-", 28, Color::FromHex(0xFFD54FFF), 2, false);

    SceneObject* controls = Child(root, "Controls", {});
    controls->AddComponent<UIPanel>()->SetDepth(2);
    // Makes a click handler from a member function without parameters: call(&PopupsScreen::Exit)
    // gives a lambda that runs Exit if the screen still exists.
    auto call = [owner](void (PopupsScreen::*f)()) {
        return [owner, f] {
            if (owner) (owner.get()->*f)();
        };
    };
    Button(controls, "게임 종료", {-165, 400}, "button_blue", call(&PopupsScreen::Exit));
    Button(controls, "추천 게임", {165, 400}, "button_blue", call(&PopupsScreen::Recommended));
    Button(controls, "일시 정지", {-165, 300}, "button_green", call(&PopupsScreen::Pause));
    Button(controls, "일시 정지 (홈)", {165, 300}, "button_green", call(&PopupsScreen::PauseHasMain));
    Button(controls, "옵션", {0, 200}, "button_red", call(&PopupsScreen::Options));

    SceneObject* parent = Child(root, "Popup Parent", {});
    parent->AddComponent<UIPanel>()->SetDepth(10);
    // The buttons above were made before this is set, which is fine because they read it at the
    // click.
    screen->popupParent = parent;
}

}  // namespace

void RegisterPopupsSample() { engine::Scenes::Register("PopupsSample", BuildPopupsSample); }
