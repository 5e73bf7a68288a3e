// The editor data of "MainScene": the menu's layout and references, and the play half as the
// play code builds it, under the roots the scene controller switches.
#include "menu/main_scene.hpp"

#include <functional>
#include <memory>
#include <string>

#include "engine/device.hpp"
#include "engine/world.hpp"
#include "game/game_manager.hpp"
#include "game/game_scene.hpp"
#include "menu/menu_hud.hpp"
#include "menu/menu_templates.hpp"
#include "menu/scene_main.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "ui/localization_label_extension.hpp"
#include "ui/popup_layout.hpp"
#include "ui/scene_controller.hpp"
#include "ui/stm.hpp"
#include "ui/ui_play_sound_extension.hpp"
#include "widgets/button.hpp"
#include "widgets/events.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/play_sound.hpp"
#include "widgets/sprite.hpp"
#include "widgets/tween.hpp"

using namespace widgets;
using engine::Ref;
using engine::SceneObject;

namespace menu {
namespace {

const Color kText = Color::FromHex(0x4E4034FF);
const Color kLight = Color::White();

SceneObject* Child(SceneObject* parent, const std::string& name, Vec2 at = {}) { return ui::layout::Child(parent, name, at); }

UISprite* Sprite(SceneObject* o, const std::string& name, int w, int h, int depth, Color color = Color::White()) {
    UISprite* s = ui::layout::Sprite(o, name, w, h, depth, true);
    s->SetColor(color);
    return s;
}

// The label grows with its text unless the caller changes that, as Button does. translate stays
// off for what is filled in while running, such as counts, the nickname and notices.
UILabel* Label(SceneObject* o, const std::string& text, int size, Color color, int depth, bool translate) {
    auto* l = o->AddComponent<UILabel>();
    l->SetFontSize(size);
    l->SetOverflowMethod(UILabel::Overflow::ResizeFreely);
    l->SetColor(color);
    l->SetDepth(depth);
    l->SetText(text);
    if (translate) o->AddComponent<LocalizationLabelExtension>();
    return l;
}

// A menu button: an atlas face, a translated caption and the bound operation.
SceneObject* Button(SceneObject* parent, const std::string& name, const std::string& caption, Vec2 at, int w, int h,
                    const std::string& face, std::function<void()> click, int captionSize = 28) {
    SceneObject* o = Child(parent, name, at);
    Sprite(o, face, w, h, 4);
    o->AddComponent<UIBoxCollider>();
    auto* button = o->AddComponent<UIButton>();
    button->onClick.emplace_back(std::move(click));
    o->AddComponent<UIPlaySound>();
    o->AddComponent<UIPlaySoundExtension>();
    UILabel* label = Label(Child(o, "Label", {0, 2}), caption, captionSize, kLight, 6, true);
    label->SetEffectStyle(UILabel::Effect::Shadow);
    // A long translation shrinks to the face instead of running past it.
    label->SetOverflowMethod(UILabel::Overflow::ShrinkContent);
    // Leaves 10 at each side and 4 above and below: a face of 210 x 76 gives the caption 190 x 68.
    // The size comes after the overflow method because the label was made to resize freely.
    label->SetDimensions(w - 20, h - 8);
    return o;
}

// A click bound to a SceneMain operation: nothing once the menu has gone.
std::function<void()> On(SceneMain* scene, void (SceneMain::*op)()) {
    // The closure outlives this call inside a button, so it holds a Ref that tests false once the
    // object is gone, not the bare pointer.
    Ref<SceneMain> ref(scene);
    return [ref, op] {
        if (ref) (ref.get()->*op)();
    };
}

AF_SPRITE_ANI* Animation(SceneObject* o, const std::string& file, int id, int depth, bool loop = true) {
    auto* ani = o->AddComponent<AF_SPRITE_ANI>();
    ani->m_isUIWidget = true;
    ani->m_isLoop = loop;
    ani->SetUIWidget(true);
    ani->SetDepth(depth);
    ani->SetSprite(file);
    // An id of 0 is not set at all: the menu picture and the gauge pass 0 and stay on what
    // SetSprite leaves. The file has to be set before an animation in it is chosen.
    if (id) ani->SetAnimation(id);
    return ani;
}

// What BuildMainScene needs from the menu half: the root and the background go to the scene
// controller as separate references, and the scene is wrapped in a Ref for its restart callback.
struct MenuHalf {
    SceneObject* root = nullptr;
    SceneObject* background = nullptr;
    SceneMain* scene = nullptr;
};

// Builds the tree from top to bottom and stores the parts that change later in the fields of
// SceneMain, ScriptwidgetMoney, ScriptTop and WidgetChat. A field left unset here stays without
// its widget, so a new part needs both its object and its assignment.
MenuHalf BuildMenuHalf() {
    MenuHalf half;
    SceneObject* root = SceneObject::Create("Menu UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UICamera>();
    root->AddComponent<UIPanel>()->SetDepth(0);
    half.root = root;

    // The background: the paper and the menu's looping picture.
    SceneObject* back = Child(root, "Background");
    Sprite(back, "white", ui::layout::kCoverWidth, ui::layout::kCoverHeight, 0, Color::FromHex(0xFFF3DCFF));
    Animation(Child(back, "Picture", {0, 80}), "bg/menu_0.spb", 0, 1);
    half.background = back;

    SceneObject* sceneObject = Child(root, "SceneMain");
    // Created before any button, because On needs the component to bind a click to it.
    auto* scene = sceneObject->AddComponent<SceneMain>();
    half.scene = scene;

    // Wallet row.
    SceneObject* top = Child(root, "Top", {0, 590});
    Sprite(top, "panel_white", 700, 80, 2, Color::FromHex(0xFFFFFFC0));
    // One component serves two places: it sits on the wallet row but also gets the labels and
    // animations of both free boxes further down.
    auto* money = top->AddComponent<ScriptwidgetMoney>();
    // Makes an icon and its count around x and returns the label to keep. For Gem at -250 the icon
    // is centred at -300 and the count at -240.
    auto counter = [&](const std::string& name, const std::string& icon, float x) {
        SceneObject* o = Child(top, name, {x, 0});
        Sprite(Child(o, "Icon", {-50, 0}), icon, 44, 44, 5);
        return Label(Child(o, "Count", {10, 0}), "0", 30, kText, 5, false);
    };
    money->m_Label_Gem = counter("Gem", "icon_star", -250);
    // SceneMain gets the object that carries the gem count, while the money component gets the
    // label itself.
    scene->m_Gem = &money->m_Label_Gem->object();
    money->m_Label_Gold = counter("Gold", "icon_gold", -70);
    money->m_Label_Heart = counter("Heart", "icon_heart", 110);
    SceneObject* timer = Child(top, "HeartTimer", {270, 0});
    // Minutes and seconds are labels of their own so that each can be set alone. The colon between
    // them never changes, so no reference to it is kept.
    money->m_Label_Heart_Min = Label(Child(timer, "Min", {-22, 0}), "0", 26, kText, 5, false);
    Label(Child(timer, "Colon"), ":", 26, kText, 5, false);
    money->m_Label_Heart_Sec = Label(Child(timer, "Sec", {22, 0}), "00", 26, kText, 5, false);

    // Nickname, last stage, equipped ball.
    SceneObject* who = Child(root, "Who", {-200, 500});
    scene->m_nickname = Label(Child(who, "Nick"), "", 32, kText, 5, false);
    // The nickname is player text, so markup in it is shown as typed.
    scene->m_nickname->SetSupportEncoding(false);
    SceneObject* stage = Child(root, "StageNow", {200, 500});
    scene->m_stage_now = Label(stage, "", 28, kText, 5, false);
    stage->SetActive(false);
    SceneObject* ball = Child(root, "EquipBall", {0, 380});
    auto* ballTexture = ball->AddComponent<UITexture>();
    ballTexture->SetDimensions(90, 90);
    ballTexture->SetDepth(5);
    scene->m_equipBall = ballTexture;

    // Server notice strip: slides in when a notice arrives; its text scrolls.
    // Parked above the screen until a notice comes.
    SceneObject* strip = Child(root, "TopMessage", {0, 700});
    UISprite* stripBack = Sprite(strip, "white", 700, 50, 6, Color::FromHex(0x3A2E25D0));
    UILabel* stripText = Label(Child(strip, "Label"), "", 26, kLight, 7, false);
    stripText->SetSupportEncoding(false);
    // The slide is only prepared here. Its ends are fixed at 700 and 450, then the strip is put
    // back at 700 and the tween disabled, so nothing moves when the scene starts.
    auto* slide = TweenPosition::Begin(strip, 0.4f, {0, 450, 0});
    slide->from = {0, 700, 0};
    slide->to = {0, 450, 0};
    strip->transform().SetLocalPosition({0, 700, 0});
    slide->SetEnabled(false);
    auto* scroll = strip->AddComponent<ScriptTop>();
    scroll->m_Scroll_back = stripBack;
    scroll->m_Scroll_label = stripText;
    scene->m_top_message = strip;

    // Free boxes: the timed one (second hearts) and the point one with its gauge.
    SceneObject* timed = Child(root, "RewardBox_Time", {-230, 230});
    scene->m_RewardBox_Time = Animation(timed, "ui/reward_box.spb", ScriptwidgetMoney::kTimedEmpty, 8);
    timed->AddComponent<UIWidget>()->SetDimensions(150, 150);
    timed->AddComponent<UIBoxCollider>();
    timed->AddComponent<UIButton>()->onClick.emplace_back(On(scene, &SceneMain::Show_Gacha_Time));
    // The same animation is held by SceneMain and by the money component, so a change made through
    // one is seen by the other. The point box below is shared in the same way.
    money->m_BoxAni = scene->m_RewardBox_Time;
    SceneObject* badge = Child(timed, "Count", {55, 55});
    Sprite(badge, "badge", 44, 44, 9);
    money->m_Label_Heart2 = Label(Child(badge, "Label"), "0", 24, kLight, 10, false);
    // The whole badge is handed over, not just its label, so the face and the number can be
    // switched together. The timer below is passed on in the same manner.
    money->m_num_panel = badge;
    SceneObject* timedTimer = Child(timed, "Timer", {0, -90});
    money->m_Label_Heart2_Min = Label(Child(timedTimer, "Min", {-20, 0}), "0", 24, kText, 10, false);
    Label(Child(timedTimer, "Colon"), ":", 24, kText, 10, false);
    money->m_Label_Heart2_Sec = Label(Child(timedTimer, "Sec", {20, 0}), "00", 24, kText, 10, false);
    money->m_time_panel = timedTimer;

    SceneObject* point = Child(root, "RewardBox_Per", {230, 230});
    scene->m_RewardBox_Per = Animation(point, "ui/reward_box.spb", ScriptwidgetMoney::kPointFilling, 8);
    point->AddComponent<UIWidget>()->SetDimensions(150, 150);
    point->AddComponent<UIBoxCollider>();
    point->AddComponent<UIButton>()->onClick.emplace_back(On(scene, &SceneMain::Show_Gacha_Per));
    money->m_Box2Ani_box = scene->m_RewardBox_Per;
    SceneObject* gauge = Child(point, "Gauge", {0, -90});
    // Made without a loop and paused right after, so the gauge does not run by itself but stays
    // where it is put.
    money->m_Box2Ani_per = Animation(gauge, "ui/reward_gauge.spb", 0, 9, false);
    money->m_Box2Ani_per->m_isPause = true;
    money->m_Box2Ani_text = Label(Child(point, "Percent", {0, -130}), "", 24, kText, 10, false);

    // Play.
    Button(root, "Play", "게임 시작", {0, 40}, 360, 130, "button_green", On(scene, &SceneMain::Show_Tutorial), 44);

    // The menu's buttons, three a row.
    struct Entry {
        const char* name;
        const char* caption;
        const char* face;
        // A pointer to member lets the table name the operation while On supplies the object. It
        // accepts only operations without arguments or result.
        void (SceneMain::*op)();
    };
    const Entry entries[] = {
        {"Ranking", "랭킹", "button_blue", &SceneMain::Show_Ranking},
        {"Mail", "우편함", "button_blue", &SceneMain::Show_Mail},
        {"Inven", "인벤토리", "button_blue", &SceneMain::Show_Inven},
        {"Shop", "상점", "button_yellow", &SceneMain::Show_Shop},
        {"BallShop", "공 상점", "button_yellow", &SceneMain::Show_BallShop},
        {"Coupon", "쿠폰", "button_yellow", &SceneMain::Show_Coupon},
        {"Option", "옵션", "button_grey", &SceneMain::Show_Option},
        {"Social", "게임 서비스", "button_grey", &SceneMain::Show_Social},
        {"Message", "공유하기", "button_grey", &SceneMain::Show_Message},
        {"SandMail", "신고및 건의", "button_grey", &SceneMain::Show_SandMail},
        {"LeaveAccount", "계정 탈퇴", "button_red", &SceneMain::Show_LeaveAccount},
    };
    SceneObject* grid = Child(root, "Buttons", {0, -130});
    // Declared outside the loop because the media button takes the next free cell. After the
    // eleven entries i is 11, which is column 2 of row 3, at {225, -264}. A new entry moves that
    // button along by itself.
    int i = 0;
    for (const Entry& e : entries) {
        // The column is i % 3 around the centre and the row is the whole-number quotient i / 3.
        // BallShop, with i = 4, lands in the middle of the second row at {0, -88}.
        const float x = float((i % 3) - 1) * 225, y = -float(i / 3) * 88;
        Button(grid, e.name, e.caption, {x, y}, 210, 76, e.face, On(scene, e.op), 24);
        ++i;
    }
    // The media button shows the channel its next press opens.
    SceneObject* media = Button(grid, "Media", "", {float((i % 3) - 1) * 225, -float(i / 3) * 88}, 210, 80,
                                "button_white", On(scene, &SceneMain::Click_Media));
    // Button makes light captions, which would vanish on this white face. The lookup relies on the
    // child name "Label" that Button gives.
    media->transform().Find("Label")->object().GetComponent<UILabel>()->SetColor(kText);
    media->transform().Find("Label")->object().GetComponent<UILabel>()->SetText("SNS");
    // The two channel names lie on the same spot, above the caption, so they are meant to be shown
    // one at a time. Both start hidden and SceneMain holds them to switch.
    SceneObject* fb = Child(media, "Facebook");
    Label(fb, "Facebook", 26, Color::FromHex(0x3B5998FF), 7, false);
    SceneObject* yt = Child(media, "YouTube");
    Label(yt, "YouTube", 26, Color::FromHex(0xE53935FF), 7, false);
    fb->SetActive(false);
    yt->SetActive(false);
    scene->m_Media_FB = fb;
    scene->m_Media_YT = yt;

    // The chat ticker.
    SceneObject* chat = Child(root, "Chat", {0, -560});
    Sprite(chat, "panel_white", 700, 60, 3, Color::FromHex(0xFFFFFFC0));
    auto* chatWidget = chat->AddComponent<WidgetChat>();
    chatWidget->m_chat_text = Label(Child(chat, "Text", {-40, 0}), "", 24, kText, 5, false);
    // The click goes to WidgetChat and not to SceneMain, so On does not fit; the Ref gives the
    // same protection against a ticker that is gone.
    Ref<WidgetChat> chatRef(chatWidget);
    Button(chat, "ChatButton", "채팅", {290, 0}, 110, 50, "button_blue", [chatRef] {
        if (chatRef) chatRef->Show_Chat();
    }, 24);

    // Developer buttons: Test builds only.
    if (engine::Device::isDebugBuild()) {
        SceneObject* dev = Child(root, "Developer", {0, -497});
        Button(dev, "Test", "테스트", {-225, 0}, 200, 56, "button_red", On(scene, &SceneMain::Show_Test), 22);
        Button(dev, "OffLineSet", "값 저장 시험", {0, 0}, 200, 56, "button_red", On(scene, &SceneMain::Show_Test_OffLine_SET), 22);
        Button(dev, "BigBannerReset", "배너 초기화", {225, 0}, 200, 56, "button_red", On(scene, &SceneMain::Show_BigBanner_reset), 22);
    }

    SceneObject* popups = Child(root, "PopupParent");
    // Depth 100 against 0 for the root's panel puts popups over the whole menu, whatever depths
    // the widgets inside have.
    popups->AddComponent<UIPanel>()->SetDepth(100);
    scene->m_PopupParent = popups;
    // Done last because the ticker needs the popup parent, which does not exist yet where the
    // ticker itself is built.
    chatWidget->Init(popups);
    return half;
}

// Builds both halves in one scene and leaves only the menu switched on. The controller is made
// last, since it needs the finished roots of both.
void BuildMainScene() {
    STM::I();
    // Comes before the menu is built, so the popup paths are known by the time a button can open
    // one.
    RegisterMenuPopupTemplates();
    MenuHalf menuHalf = BuildMenuHalf();

    SceneObject* inGame = SceneObject::Create("InGameObject");
    GameHalf game = BuildGameHalf(inGame);
    // The play half is built while its root is active and switched off afterwards. The camera and
    // the UI root are switched off one by one as well, because the controller holds them as
    // separate references.
    game.camera->SetActive(false);
    game.uiRoot->SetActive(false);
    inGame->SetActive(false);

    SceneObject* controllerObject = SceneObject::Create("SceneController");
    auto* controller = controllerObject->AddComponent<SceneController>();
    controller->m_MainSceneUIRoot = menuHalf.root;
    controller->m_Background = menuHalf.background;
    controller->m_InGameSceneUIRoot = game.uiRoot;
    controller->m_GameCamera = game.camera;
    controller->m_InGameObject = inGame;
    Ref<SceneMain> scene(menuHalf.scene);
    // Runs on the controller's call, perhaps long after this function has returned, so it keeps a
    // Ref and does nothing when the menu is gone.
    controller->m_MainMenuSceneInit = [scene] {
        if (scene) scene->SceneInit();
    };
    // The first showing starts the play root through its own Start; later ones through SceneInit.
    Ref<GameManager> gm(game.manager);
    // std::function may copy its closure, and a flag held by value would be copied with it and be
    // constant inside the lambda. The shared pointer gives all copies one flag, new for each build
    // of the scene.
    auto shown = std::make_shared<bool>(false);
    controller->m_GameManagerSceneInit = [gm, shown] {
        if (!*shown) {
            *shown = true;
            // Calling SceneInit here too would set the play root up twice on its first showing.
            return;
        }
        if (gm) gm->SceneInit();
    };
}

}  // namespace

// Only stores the builder under its name; nothing is created until the scene is asked for.
void RegisterMainScene() { engine::Scenes::Register("MainScene", BuildMainScene); }

}  // namespace menu
