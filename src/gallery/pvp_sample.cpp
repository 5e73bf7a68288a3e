/*
 * Builds a scene around one ScriptPVPbutton component on the root. The builder creates the labels,
 * animations and panels first-hand and stores them in the component's public m_ fields, so the
 * component can change them later without searching the scene. Clicks go the other way: a handler
 * tests its reference to the component and then calls one of its Sample_ methods. The waiting
 * animation, the battle panel and the opponent's emotion start inactive, and nothing in the
 * builder turns them on.
 */
#include "gallery/pvp_sample.hpp"

#include <functional>
#include <string>

#include "engine/world.hpp"
#include "net/script_offline_guard.hpp"
#include "net/script_pvp_button.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "ui/popup_layout.hpp"
#include "widgets/button.hpp"
#include "widgets/events.hpp"
#include "widgets/panel.hpp"

using namespace widgets;
using engine::SceneObject;
namespace layout = ui::layout;

namespace {

const Color kBackground = Color::FromHex(0x2B2F45FF);
const Color kLightText = Color::FromHex(0xE8EEF4FF);
constexpr const char* kWaitingFile = "pvp/waiting.spb";
constexpr const char* kEmotionFile = "pvp/emotion.spb";
constexpr int kEmotions = 4;

// A label for what the opponent wrote: never translated, brackets shown as typed.
UILabel* PlainLabel(SceneObject* o, int size, Color color, int w, int h, int depth) {
    auto* l = o->AddComponent<UILabel>();
    l->SetFontSize(size);
    l->SetOverflowMethod(UILabel::Overflow::ShrinkContent);
    l->SetAlignment(UILabel::Alignment::Center);
    l->SetDimensions(w, h);
    l->SetColor(color);
    l->SetDepth(depth);
    l->SetSupportEncoding(false);
    return l;
}

// Scales the object itself, so give the animation an object of its own when siblings or a parent
// must keep their size. The file is set before the animation id because the id picks an animation
// out of that file.
AF_SPRITE_ANI* Animation(SceneObject* o, const std::string& file, int id, float scale, int depth, bool loop) {
    o->transform().SetLocalScale({scale, scale, 1});
    auto* ani = o->AddComponent<AF_SPRITE_ANI>();
    ani->m_isUIWidget = true;
    ani->m_isLoop = loop;
    ani->SetUIWidget(true);
    ani->SetDepth(depth);
    ani->SetSprite(file);
    ani->SetAnimation(id);
    return ani;
}

// A server button: a sliced sprite, a translated caption and the offline guard.
SceneObject* Button(SceneObject* parent, const std::string& name, const std::string& caption, const std::string& sprite,
                    Vec2 at, int w, int h, std::function<void()> onClick) {
    SceneObject* o = layout::Child(parent, name, at);
    layout::Sprite(o, sprite, w, h, 3, true);
    o->AddComponent<UIBoxCollider>();
    auto* button = o->AddComponent<UIButton>();
    // An empty handler is left out of the list. The emotion buttons pass one because their handler
    // needs the button object, which exists only once this function has returned.
    if (onClick) button->onClick.emplace_back(std::move(onClick));
    // An empty caption makes no label, which leaves the face of the button free for a picture. The
    // label is kept inside the sprite: a button of 420 by 96 gets a text box of 396 by 76.
    if (!caption.empty()) layout::Label(layout::Child(o, "Label", {0, 3}), caption, 30, Color::White(), w - 24, h - 20, 4);
    o->AddComponent<ScriptOfflineGuard>();
    return o;
}

void BuildPvpSample() {
    // Comes before the first Button call, so that the icon template is registered by the time a
    // guard is added.
    ScriptOfflineGuard::RegisterIconTemplate();
    SceneObject* root = SceneObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UICamera>();
    root->AddComponent<UIPanel>()->SetDepth(0);
    layout::Sprite(layout::Child(root, "Background"), "white", layout::kCoverWidth, layout::kCoverHeight, 0, false)
        ->SetColor(kBackground);
    layout::Label(layout::Child(root, "Title", {0, 540}), "PVP 예제", 48, kLightText, 640, 70, 2);

    auto* pvp = root->AddComponent<ScriptPVPbutton>();
    engine::Ref<ScriptPVPbutton> owner = pvp;
    // Turns a member function into a click handler. The lambdas copy the reference and the method
    // pointer, since they run long after this function's locals are gone, and a click does nothing
    // once the reference is empty.
    auto call = [owner](void (ScriptPVPbutton::*method)()) {
        return [owner, method] {
            if (owner) (owner.get()->*method)();
        };
    };

    // The player's side on the left, the opponent's on the right.
    SceneObject* board = layout::Child(root, "Board", {0, 330});
    layout::Sprite(board, "panel", 660, 260, 1, true);
    layout::Label(layout::Child(board, "MeCaption", {-165, 85}), "나", 30, layout::kTitleColor, 280, 44, 2);
    layout::Label(layout::Child(board, "EnemyCaption", {165, 85}), "상대", 30, layout::kTitleColor, 280, 44, 2);
    auto place = [board](const std::string& name, Vec2 at) { return layout::Child(board, name, at); };
    // The m_Text_ fields take the scene object, and the label is then added to that same object.
    // The player's own score uses the ordinary layout label; the three texts about the opponent go
    // through PlainLabel.
    pvp->m_Text_Elo_me = place("EloMe", {-165, 20});
    layout::Label(pvp->m_Text_Elo_me.get(), "", 44, layout::kTextColor, 280, 60, 2);
    pvp->m_Text_Elo_enemy = place("EloEnemy", {165, 20});
    PlainLabel(pvp->m_Text_Elo_enemy.get(), 44, layout::kTextColor, 280, 60, 2);
    pvp->m_Text_Nick_enemy = place("NickEnemy", {165, -40});
    PlainLabel(pvp->m_Text_Nick_enemy.get(), 32, layout::kTitleColor, 280, 44, 2);
    pvp->m_Text_MoreInfo_enemy = place("MoreInfoEnemy", {165, -90});
    PlainLabel(pvp->m_Text_MoreInfo_enemy.get(), 26, layout::kTextColor, 280, 40, 2);

    SceneObject* waiting = layout::Child(root, "Waiting", {0, 140});
    Animation(waiting, kWaitingFile, 1, 1.f, 3, true);
    // Hidden only after the animation is fully set up; the component gets the object, so it can
    // switch the whole animation on and off.
    waiting->SetActive(false);
    pvp->m_Ani_pvp = waiting;

    Button(root, "PvpToggle", "PVP", "button_blue", {0, 40}, 420, 96, call(&ScriptPVPbutton::Sample_PVP_TOGGLE));

    SceneObject* battle = layout::Child(root, "BattlePanel", {0, -300});
    battle->SetActive(false);
    pvp->m_Panel_Battle = battle;
    layout::Sprite(battle, "panel", 680, 470, 1, true);
    // Centres are 160 apart from -240, giving -240, -80, 80 and 240; at 140 wide the buttons leave
    // gaps of 20.
    for (int n = 0; n < kEmotions; ++n) {
        const std::string name = "emotion," + std::to_string(n);
        SceneObject* b = Button(battle, name, "", "button_white", {-240.f + 160.f * float(n), 110}, 140, 110, {});
        engine::Ref<SceneObject> self = b;
        // The handler passes the button object and no index, so the number in its name, as in
        // "emotion,2", travels with it. The button is held by reference and not by the loop's
        // pointer variable, which changes with each pass.
        b->GetComponent<UIButton>()->onClick.emplace_back([owner, self] {
            if (owner) owner->Sample_PVP_EMOTION(self.get());
        });
        // The face is a child, so its scale of 0.55 leaves the button and its collider at full
        // size. Button n shows animation kEmotionBase + n, so kEmotions must not exceed the run of
        // ids in the file.
        Animation(layout::Child(b, "Face", {0, -8}), kEmotionFile, ScriptPVPbutton::kEmotionBase + n, 0.55f, 4, true);
    }
    Button(battle, "SendMessage", "메세지", "button_green", {-165, -10}, 300, 84, call(&ScriptPVPbutton::Sample_SEND_MESSAGE));
    Button(battle, "SendData", "데이터", "button_green", {165, -10}, 300, 84, call(&ScriptPVPbutton::Sample_SEND_DATA));
    struct EndButton {
        const char* name;
        const char* caption;
        const char* sprite;
        void (ScriptPVPbutton::*method)();
    } ends[] = {{"Win", "승리", "button_blue", &ScriptPVPbutton::Sample_PVP_WIN},
                {"Lost", "패배", "button_red", &ScriptPVPbutton::Sample_PVP_LOST},
                {"Draw", "무승부", "button_yellow", &ScriptPVPbutton::Sample_PVP_DRAW},
                {"Cancel", "취소", "button_grey", &ScriptPVPbutton::Sample_PVP_CANCEL}};
    // The count is written out and has to follow the size of ends. The spacing is again 160, but
    // these buttons are 150 wide, so the gaps are 10.
    for (int i = 0; i < 4; ++i)
        Button(battle, ends[i].name, ends[i].caption, ends[i].sprite, {-240.f + 160.f * float(i), -130}, 150, 84,
               call(ends[i].method));

    // The opponent's emotion, over the opponent's side of the board.
    SceneObject* emotion = layout::Child(battle, "Emotion", {270, 800});
    // The position is relative to the battle panel at -300, so 800 there is 500 under the root, 40
    // above the top edge of the board (330 + 130 = 460). Moving the panel moves this too. It does
    // not loop, unlike the faces on the buttons.
    Animation(emotion, kEmotionFile, ScriptPVPbutton::kEmotionBase, 0.8f, 5, false);
    emotion->SetActive(false);
    pvp->m_Ani_Emotion = emotion;

    pvp->m_PopupParent = layout::Child(root, "PopupParent");
}

}  // namespace

// Only stores the builder under the scene's name; the objects are made when that scene is loaded.
void RegisterPvpSample() { engine::Scenes::Register("PvpSample", BuildPvpSample); }
