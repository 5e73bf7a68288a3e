// The play screen's UI root: the HUD, the booster and upgrade panels with their help sheets, the
// continue and game-over screens, the pause panel and the popup host.
#include "game/play_screen.hpp"

#include "engine/audio.hpp"
#include "game/ball_manager.hpp"
#include "game/play_fx.hpp"
#include "game/play_ui.hpp"
#include "ui/popup_layout.hpp"
#include "widgets/button.hpp"
#include "widgets/events.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/play_sound.hpp"

using namespace widgets;
using engine::Ref;
using engine::SceneObject;
namespace layout = ui::layout;

namespace {

const Color kDark = Color::FromHex(0x263238FF);
const Color kLight = Color::FromHex(0xF4F1EAFF);
const Color kGold = Color::FromHex(0xFFC53DFF);
// Black at 70 percent opacity, so the field still shows faintly behind an open panel.
const Color kDim = Color(0, 0, 0, 0.7f);

// Draws from the "Play" atlas, which holds the booster, upgrade, help and HUD icons used here. The
// sprite is returned so that a caller can tint it or keep it for later changes.
UISprite* PlaySprite(SceneObject* o, const std::string& sprite, int w, int h, int depth) {
    auto* s = o->AddComponent<UISprite>();
    s->SetAtlas("Play");
    s->SetSpriteName(sprite);
    s->SetDimensions(w, h);
    s->SetDepth(depth);
    return s;
}

// A label that shows its text as given (numbers, composed titles).
UILabel* Plain(SceneObject* o, const std::string& text, int size, Color color, int w, int h, int depth) {
    auto* l = o->AddComponent<UILabel>();
    l->SetFontSize(size);
    // Shrinks the text into the w by h box, so a balance or level that gains digits stays inside
    // its frame.
    l->SetOverflowMethod(UILabel::Overflow::ShrinkContent);
    l->SetAlignment(UILabel::Alignment::Center);
    l->SetDimensions(w, h);
    l->SetColor(color);
    l->SetDepth(depth);
    l->SetText(text);
    return l;
}

std::shared_ptr<engine::AudioClip> ClickClip() { return engine::AudioClip::Load("Sound/click"); }

// A tappable area with a click sound; the tint follows `tint` (null: no tint, for buttons
// whose colour the play state sets).
SceneObject* Tap(SceneObject* o, std::function<void()> onClick, bool tint = true) {
    // The collider is what receives the touch; without it the button below would get no clicks.
    o->AddComponent<UIBoxCollider>();
    auto* b = o->AddComponent<UIButton>();
    // The button's colour changes go to an empty child that draws nothing, so they cannot
    // overwrite the white or grey that ButtonUI puts on the icon.
    if (!tint) b->tweenTarget = layout::Child(o, "NoTint");
    b->onClick.emplace_back(std::move(onClick));
    o->AddComponent<UIPlaySound>()->audioClip = ClickClip();
    return o;
}

// The caption box is 24 narrower and 16 lower than the button, which leaves a margin for the
// rounded edge: a 240 by 100 button gets a 216 by 84 label. The label sits one depth above the
// sprite so that it is drawn over it.
SceneObject* TextButton(SceneObject* parent, const std::string& name, const std::string& sprite, const std::string& caption,
                        Vec2 at, int w, int h, std::function<void()> onClick) {
    SceneObject* o = layout::Child(parent, name, at);
    layout::Sprite(o, sprite, w, h, 4, true);
    Tap(o, std::move(onClick));
    UILabel* l = layout::Label(layout::Child(o, "Label", {0, 3}), caption, 34, Color::White(), w - 24, h - 16, 5);
    l->SetEffectStyle(UILabel::Effect::Shadow);
    l->SetEffectColor(Color(0, 0, 0, 0.35f));
    return o;
}

// A full-screen shade that takes every touch below what lies over it.
void Shade(SceneObject* parent, Color c = kDim) {
    // The shade has depth 0 and the content of its panel starts at 1, so the content is drawn
    // above it and gets its own touches first.
    SceneObject* o = layout::Child(parent, "Shade");
    layout::Sprite(o, "white", layout::kCoverWidth, layout::kCoverHeight, 0, false)->SetColor(c);
    o->AddComponent<UIBoxCollider>();
}

// Gives the object its own UIPanel, whose depth orders whole groups of widgets: 10 for the UI
// root, 30 for the shop panels, 35 for their help sheets, 40 for the continue and game-over
// screens and 60 for the popup host. A new panel has to fit into this ladder.
SceneObject* PanelRoot(SceneObject* parent, const std::string& name, int depth) {
    SceneObject* o = layout::Child(parent, name);
    o->AddComponent<UIPanel>()->SetDepth(depth);
    return o;
}

// A paged help sheet of four pages: a tap goes to the next page (closing after the last), the
// arrows page round, the dots pick a page.
UpgradeSubUI* HelpSheet(SceneObject* parent, const std::string& title, const std::vector<std::pair<std::string, std::string>>& pages,
                        const std::vector<std::string>& icons, int depth) {
    // The sheet hides its other pages on activation before the panel gathers the widgets
    // (the panel would keep those it gathered from pages hidden in the same activation).
    SceneObject* root = layout::Child(parent, "Help");
    root->SetActive(false);
    // Goes on before the UIPanel, because the order described above depends on the sheet waking
    // first.
    auto* sheet = root->AddComponent<UpgradeSubUI>();
    root->AddComponent<UIPanel>()->SetDepth(depth);
    Shade(root);
    // The click handlers hold a Ref and test it, so a tap that comes after the sheet is destroyed
    // does nothing.
    Ref<UpgradeSubUI> ref(sheet);
    SceneObject* body = layout::Child(root, "Body");
    layout::Sprite(body, "panel", 600, 640, 1, true);
    // The whole body is the "next page" button. The arrows, dots and close button have higher
    // depths than the body, so a tap on one of them goes to that control instead.
    Tap(body, [ref] {
        if (ref) ref->ClickOneTime();
    });
    layout::Label(layout::Child(body, "Title", {0, 270}), title, 40, layout::kTitleColor, 520, 56, 2);
    // The icon is read with the page's index, so icons needs at least as many entries as pages;
    // SlotPanel passes one for each slot.
    for (size_t i = 0; i < pages.size(); ++i) {
        SceneObject* page = layout::Child(body, "Page_" + std::to_string(i));
        PlaySprite(layout::Child(page, "Icon", {0, 120}), icons[i], 150, 150, 3);
        layout::Label(layout::Child(page, "Name", {0, 10}), pages[i].first, 38, layout::kTitleColor, 520, 52, 3);
        UILabel* text = layout::Label(layout::Child(page, "Text", {0, -110}), pages[i].second, 30, layout::kTextColor, 500, 170, 3);
        text->SetOverflowMethod(UILabel::Overflow::ShrinkContent);
        // The order of Infos is the page order: ShowStep, the arrows and the dots all use the
        // index in this list.
        sheet->Infos.push_back(page);
    }
    SceneObject* left = layout::Child(body, "Left", {-250, 0});
    layout::Sprite(left, "icon_arrow", 64, 64, 4, false)->SetColor(layout::kTitleColor);
    // Both arrows use the same image; half a turn makes this one point the other way.
    left->transform().SetLocalRotation(180);
    Tap(left, [ref] {
        if (ref) ref->ClickLeft();
    });
    SceneObject* right = layout::Child(body, "Right", {250, 0});
    layout::Sprite(right, "icon_arrow", 64, 64, 4, false)->SetColor(layout::kTitleColor);
    Tap(right, [ref] {
        if (ref) ref->ClickRight();
    });
    for (int i = 0; i < int(pages.size()); ++i) {
        // Centres four dots around x 0 with 50 between them: i = 0, 1, 2, 3 gives -75, -25, 25,
        // 75. The 1.5 is half of the last index, so another page count needs another offset.
        SceneObject* dot = layout::Child(body, "Dot_" + std::to_string(i), {float(i - 1.5f) * 50, -270});
        PlaySprite(dot, "help_dot", 40, 40, 4)->SetColor(layout::kTitleColor);
        // The index is captured by value, since the loop variable is gone by the time the dot is
        // tapped.
        Tap(dot, [ref, i] {
            if (ref) ref->Click(i);
        });
    }
    SceneObject* close = layout::Child(body, "Close", {270, 290});
    layout::Sprite(close, "icon_close", 64, 64, 5, false);
    Tap(close, [ref] {
        if (ref) ref->Close();
    });
    root->SetActive(false);
    return sheet;
}

// One cell of a shop grid: the icon's sprite name in the "Play" atlas and the caption under it.
struct Slot {
    std::string icon, name;
};

// The frame of a panel with its title, the star balance, the help and close buttons, and a 2x2
// grid of slots; returns the slot objects and the labels to fill.
struct PanelParts {
    SceneObject* root = nullptr;
    UILabel* star = nullptr;
    std::vector<SceneObject*> slots;
    // Both lists run parallel to slots. Levels stays empty when the panel is built without level
    // labels.
    std::vector<UILabel*> prices, levels;
    SceneObject* close = nullptr;
    SceneObject* info = nullptr;
};

PanelParts ShopPanel(SceneObject* parent, const std::string& name, const std::string& title, const std::vector<Slot>& slots,
                     bool withLevels, int depth) {
    PanelParts p;
    p.root = PanelRoot(parent, name, depth);
    // Built hidden: its components wake on the first opening.
    p.root->SetActive(false);
    Shade(p.root);
    SceneObject* body = layout::Child(p.root, "Body", {0, 20});
    layout::Frame(body, 640, 820);
    layout::Label(layout::Child(body, "Title", {0, 350}), title, 44, layout::kTitleColor, 460, 60, 2);
    SceneObject* wallet = layout::Child(body, "Wallet", {-60, 270});
    layout::Sprite(wallet, "panel_white", 240, 64, 2, true);
    layout::Sprite(layout::Child(wallet, "Star", {-80, 0}), "icon_star", 48, 48, 3, false);
    // The balance's x follows its digits from here.
    p.star = Plain(layout::Child(wallet, "Count", {0, 0}), "0", 36, kDark, 110, 48, 3);
    p.info = layout::Child(body, "Info", {200, 270});
    layout::Sprite(p.info, "button_blue", 130, 64, 2, true);
    layout::Label(layout::Child(p.info, "Label", {0, 2}), "도움말", 28, Color::White(), 110, 44, 3);
    p.close = layout::Child(body, "Close", {290, 380});
    layout::Sprite(p.close, "icon_close", 72, 72, 5, false);
    for (size_t i = 0; i < slots.size(); ++i) {
        // Odd indexes go to the right column and the first two to the upper row: slot 0 lands at
        // (-145, 80), slot 1 at (145, 80), slot 2 at (-145, -210) and slot 3 at (145, -210). A
        // fifth slot would fall on top of the third.
        const float x = i % 2 ? 145.f : -145.f, y = i < 2 ? 80.f : -210.f;
        SceneObject* slot = layout::Child(body, "Slot_" + std::to_string(i), {x, y});
        layout::Sprite(slot, "panel_white", 270, 270, 2, true);
        PlaySprite(layout::Child(slot, "Icon", {0, 50}), slots[i].icon, 110, 110, 3);
        layout::Label(layout::Child(slot, "Name", {0, -30}), slots[i].name, 28, kDark, 250, 40, 3);
        SceneObject* price = layout::Child(slot, "Price", {0, -88});
        layout::Sprite(price, "button_green", 200, 56, 3, true);
        layout::Sprite(layout::Child(price, "Star", {-66, 0}), "icon_star", 38, 38, 4, false);
        // Moved 16 to the right to leave room for the star at -66. The "0" is a placeholder until
        // the panel's UIRefresh writes the real price.
        p.prices.push_back(Plain(layout::Child(price, "Label", {16, 2}), "0", 30, Color::White(), 130, 40, 4));
        if (withLevels) p.levels.push_back(Plain(layout::Child(slot, "Level", {-80, 110}), "Lv.0", 24, kDark, 100, 30, 4));
        p.slots.push_back(slot);
    }
    return p;
}

// What sets the booster panel and the upgrade panel apart: the panel and slot components, the
// texts, the level labels (upgrades only) and the help sheet's field.
struct SlotPanelSpec {
    std::string name, title;
    std::vector<Slot> slots;
    std::vector<std::pair<std::string, std::string>> help;  // a page per slot, in slot order
};

// The panel with its close button, four slots of SlotKind wired to the panel and the close,
// and its help sheet behind the help button. Returns the panel; the root is built hidden.
template <class Panel, class SlotKind>
Panel* SlotPanel(SceneObject* ui, PopupParent* host, const SlotPanelSpec& spec, Ref<SceneObject> Panel::*helpField) {
    // Found at compile time from whether the panel class has a Levels member. The same constant
    // decides whether ShopPanel makes the labels and whether the copy loop below is compiled, so a
    // panel class without Levels still builds.
    constexpr bool kLevels = requires(Panel& x) { x.Levels; };
    PanelParts p = ShopPanel(ui, spec.name, spec.title, spec.slots, kLevels, 30);
    auto* panel = p.root->AddComponent<Panel>();
    panel->nowStar = p.star;
    for (UILabel* l : p.prices) panel->Prices.push_back(l);
    if constexpr (kLevels)
        for (UILabel* l : p.levels) panel->Levels.push_back(l);
    // The slots reach the popup host through this field when the player has too few stars.
    panel->PopPa = host;
    // Sits on the panel's root, so its Update, which listens for the back key, runs only while the
    // panel is open. The close button and a finished booster purchase both go through this one
    // component.
    auto* close = p.root->AddComponent<PopupClose>();
    close->target = p.root;
    Ref<PopupClose> closeRef(close);
    Tap(p.close, [closeRef] {
        if (closeRef) closeRef->DoYourJob();
    });
    // Kinds count from 1 while the lists count from 0, so the first slot gets kind 1 and its
    // DoYourJob goes back to index 0 for the price. The order of spec.slots therefore decides what
    // a slot sells, not just where it stands.
    for (int k = 1; k <= int(p.slots.size()); ++k) {
        auto* slot = p.slots[size_t(k - 1)]->AddComponent<SlotKind>();
        slot->kind = k;
        slot->close = close;
        slot->UImama = panel;
        Ref<SlotKind> ref(slot);
        Tap(p.slots[size_t(k - 1)], [ref] {
            if (ref) ref->DoYourJob();
        });
    }
    // The help pages show the same icons as the slots, so slot order and help order must agree.
    std::vector<std::string> icons;
    for (const Slot& s : spec.slots) icons.push_back(s.icon);
    // A child of the panel's root, so it disappears with the panel, and at depth 35 it covers the
    // panel's 30.
    UpgradeSubUI* help = HelpSheet(p.root, spec.title, spec.help, icons, 35);
    // The member pointer lets one template fill ItemInfo in the booster panel and UpgradeInfo in
    // the upgrade panel. InfoClick shows this object and OnDisable hides it.
    panel->*helpField = &help->object();
    Ref<Panel> ref(panel);
    Tap(p.info, [ref] {
        if (ref) ref->InfoClick();
    });
    p.root->SetActive(false);
    return panel;
}

// The n-th entry becomes kind n, which ItemSlot casts to g_UseItem, so entries must keep the order
// of that enum. The help list follows the same order.
void BuildBoosterPanel(SceneObject* ui, PopupParent* host, PlayHud& hud) {
    const SlotPanelSpec spec{"ItemUseUI",
                             "부스터",
                             {{"booster_1", "블록 5개 부수기"}, {"booster_2", "공 2배"}, {"booster_3", "한 줄 올리기"}, {"booster_4", "모두 부수기"}},
                             {{"블록 5개 부수기", "무작위로 블록 5개를 부숩니다."},
                              {"공 2배", "다음 발사에 공이 2배가 됩니다."},
                              {"한 줄 올리기", "맨 아래 줄을 부수고 블록을 한 줄 올립니다."},
                              {"모두 부수기", "모든 블록을 부수고 다음 줄로 넘어갑니다."}}};
    ItemUseUI* panel = SlotPanel<ItemUseUI, ItemSlot>(ui, host, spec, &ItemUseUI::ItemInfo);
    hud.itemPanel = &panel->object();
    hud.itemUse = panel;
}

// The order must match the level and cap tables in UpgradeUI and UpgradeSlot: balls, then the beam
// X, beam Y and cross levels. Swapping two entries here would raise a level other than the one
// named on the slot.
void BuildUpgradePanel(SceneObject* ui, PopupParent* host, PlayHud& hud) {
    const SlotPanelSpec spec{"UpgradeUI",
                             "업그레이드",
                             {{"upgrade_1", "공 추가"}, {"upgrade_2", "가로 빔"}, {"upgrade_3", "세로 빔"}, {"upgrade_4", "십자 빔"}},
                             {{"공 추가", "공이 하나 늘어납니다. 새 게임에도 남습니다."},
                              {"가로 빔", "가로 빔의 공격력이 올라갑니다."},
                              {"세로 빔", "세로 빔의 공격력이 올라갑니다."},
                              {"십자 빔", "십자 빔의 공격력이 올라갑니다."}}};
    UpgradeUI* panel = SlotPanel<UpgradeUI, UpgradeSlot>(ui, host, spec, &UpgradeUI::UpgradeInfo);
    hud.upgradePanel = &panel->object();
    hud.upgrade = panel;
}

void BuildContinue(SceneObject* ui, PopupParent* host, PlayHud& hud) {
    // The offer hides the star button on activation before the panel gathers the widgets.
    SceneObject* root = layout::Child(ui, "ContinueUI");
    root->SetActive(false);
    auto* c = root->AddComponent<ContinueUI>();
    root->AddComponent<UIPanel>()->SetDepth(40);
    Shade(root);
    c->PopPa = host;
    SceneObject* body = layout::Child(root, "Body", {0, 40});
    layout::Frame(body, 600, 640);
    // Stays empty until ContinueUI::OnEnable writes the title with the number of chances left.
    c->titleLabel = Plain(layout::Child(body, "Title", {0, 250}), "", 44, layout::kTitleColor, 520, 60, 2);
    Ref<ContinueUI> ref(c);
    SceneObject* count = layout::Child(body, "Count", {0, 60});
    layout::Sprite(count, "circle_white", 220, 220, 2, false)->SetColor(Color::FromHex(0xFFE8B0FF));
    // A tap on the number shortens the wait by a second.
    Tap(count, [ref] {
        if (ref) ref->CountFast();
    });
    c->retryLabel = Plain(layout::Child(count, "Seconds"), "10", 120, Color::FromHex(0xE5484DFF), 200, 150, 3);
    SceneObject* buttons = layout::Child(body, "Buttons", {0, -190});
    // The x positions -100 here and 100 for the watch button are set again by ContinueUI::OnEnable
    // at each opening, so a change of layout must be made in both places.
    SceneObject* star = layout::Child(buttons, "Star", {-100, 0});
    layout::Sprite(star, "button_yellow", 190, 120, 3, true);
    Tap(star, [ref] {
        if (ref) ref->StarReattack();
    });
    layout::Sprite(layout::Child(star, "Icon", {-45, 0}), "icon_star", 56, 56, 4, false);
    c->starPrice = Plain(layout::Child(star, "Price", {30, 2}), "0", 40, Color::White(), 90, 56, 4);
    SceneObject* watch = layout::Child(buttons, "Watch", {100, 0});
    layout::Sprite(watch, "button_blue", 190, 120, 3, true);
    Tap(watch, [ref] {
        if (ref) ref->ReAttack();
    });
    PlaySprite(layout::Child(watch, "Icon"), "icon_video", 72, 72, 4);
    // OnEnable needs both objects to show them, hide the star button or move the watch button to
    // the centre.
    c->starButton = star;
    c->watchButton = watch;
    root->SetActive(false);
    hud.continueUI = c;
}

void BuildGameOver(SceneObject* ui, PopupParent* host, PlayHud& hud) {
    SceneObject* root = PanelRoot(ui, "GameOverUI", 40);
    // Hidden before GameOverUI is added, because its OnEnable counts a played game and starts the
    // score handling, which must not happen while the screen is being built.
    root->SetActive(false);
    Shade(root);
    auto* g = root->AddComponent<GameOverUI>();
    g->PopPa = host;
    SceneObject* body = layout::Child(root, "Body", {0, 40});
    layout::Frame(body, 600, 600);
    layout::Label(layout::Child(body, "Title", {0, 230}), "게임 오버", 52, layout::kTitleColor, 520, 70, 2);
    layout::Label(layout::Child(body, "StageTitle", {0, 110}), "스테이지", 34, layout::kTextColor, 400, 50, 2);
    g->finalScore = Plain(layout::Child(body, "Stage", {0, 20}), "0", 96, Color::FromHex(0xE8A317FF), 400, 120, 2);
    Ref<GameOverUI> ref(g);
    TextButton(body, "Retry", "button_green", "다시 하기", {-135, -170}, 240, 100, [ref] {
        if (ref) ref->ResetGame();
    });
    TextButton(body, "Home", "button_blue", "홈으로", {135, -170}, 240, 100, [ref] {
        if (ref) ref->GoToHome();
    });
    root->SetActive(false);
    hud.gameOverUI = g;
}

// A HUD button: a round back with an icon; the icon's colour shows whether it works.
UISprite* HudButton(SceneObject* parent, const std::string& name, Vec2 at, const std::string& icon, int size,
                    std::function<void()> onClick, SceneObject** out = nullptr) {
    // The tint is turned off because the icon's colour carries the enabled state. The icon takes
    // five eighths of the button, in whole numbers: 80 gives 50 and 100 gives 62.
    SceneObject* o = layout::Child(parent, name, at);
    layout::Sprite(o, "circle_white", size, size, 2, false)->SetColor(Color(1, 1, 1, 0.16f));
    Tap(o, std::move(onClick), false);
    if (out) *out = o;
    // Returns the icon, not the button. ButtonUI::ButtonSetActive looks for the collider on the
    // icon's parent, so the icon must stay a direct child of the object that Tap made clickable.
    return PlaySprite(layout::Child(o, "Icon"), icon, size * 5 / 8, size * 5 / 8, 3);
}

}  // namespace

// The order of the steps matters. The popup host comes first because the panels store it, the two
// shop panels come before the bottom row whose openers point at them, and the continue and
// game-over screens must both exist before they are linked.
PlayHud BuildPlayScreen() {
    PlayHud hud;
    SceneObject* ui = SceneObject::Create("UI Root");
    ui->AddComponent<UIRoot>();
    ui->AddComponent<UICamera>();
    ui->AddComponent<UIPanel>()->SetDepth(10);
    hud.root = ui;
    // The full-screen widget the background reads the screen shape from.
    SceneObject* screen = layout::Child(ui, "Screen");
    hud.screenWidget = screen->AddComponent<UIWidget>();
    // A starting size only; ScreenFit then keeps the widget at the size of the screen.
    hud.screenWidget->SetDimensions(720, 1280);
    screen->AddComponent<ScreenFit>();

    // Depth 60 puts dialogs above every panel built here, so a "not enough stars" dialog covers
    // the shop panel that asked for it.
    SceneObject* hostObject = PanelRoot(ui, "PopupParent", 60);
    auto* host = hostObject->AddComponent<PopupParent>();
    hud.host = host;
    Ref<PopupParent> hostRef(host);

    // HUD: the top row and the bottom row, outside the touch band.
    SceneObject* top = layout::Child(ui, "Top", {0, 590});
    SceneObject* pauseObject = layout::Child(ui, "PauseUI");
    // Hidden before PauseUI is added: its OnEnable opens the pause dialog and stops the balls,
    // which should happen only when the player pauses.
    pauseObject->SetActive(false);
    auto* pause = pauseObject->AddComponent<PauseUI>();
    pause->popPa = host;
    pauseObject->SetActive(false);
    // The host hides this object when the dialog is cancelled, and PauseUI::OnDisable then puts
    // the earlier game state back.
    host->pausePopup = pause;
    // The button component lives on the row and the tapped object only forwards to it, so its
    // Update and application events do not depend on the icon's collider.
    auto* pauseButton = top->AddComponent<PauseButton>();
    pauseButton->Popup = pauseObject;
    pauseButton->UImama = pause;
    Ref<PauseButton> pauseRef(pauseButton);
    HudButton(top, "Pause", {-315, 0}, "icon_pause", 80, [pauseRef] {
        if (pauseRef) pauseRef->DoYourJob();
    });
    SceneObject* fastObject = nullptr;
    auto* fast = top->AddComponent<FastButton>();
    // The list also sets the number of speeds: FastButton cycles through as many steps as there
    // are icons, and speed n shows entry n - 1.
    fast->icons = {"icon_speed_1", "icon_speed_2", "icon_speed_3"};
    Ref<FastButton> fastRef(fast);
    fast->childIcon = HudButton(top, "Fast", {-225, 0}, "icon_speed_1", 80, [fastRef] {
        if (fastRef) fastRef->DoYourJob();
    }, &fastObject);
    SceneObject* starObject = layout::Child(top, "Stars", {-100, 0});
    layout::Sprite(layout::Child(starObject, "Icon", {292, 0}), "icon_star", 48, 48, 3, false);
    auto* starUI = starObject->AddComponent<StarUI>();
    starUI->PopPa = host;
    // StarUI::Refresh moves this label from the same base of 330 as the number of digits grows, so
    // the two values belong together.
    starUI->starText = Plain(layout::Child(starObject, "Count", {330, 0}), "0", 36, kGold, 100, 48, 3);
    Ref<StarUI> starRef(starUI);
    Tap(starObject, [starRef] {
        if (starRef) starRef->OpenShop();
    }, false);
    if (auto* box = starObject->GetComponent<UIBoxCollider>()) {
        // The holder has no sprite of its own to take a size from, so the touch box is set by
        // hand. It starts at x 260, is 130 wide and covers the star icon at 292.
        box->autoResize = false;
        box->box = {260, -32, 130, 64};
    }
    // Handed to the shop when the host opens it.
    host->m_StarLabel = starObject;

    BuildBoosterPanel(ui, host, hud);
    BuildUpgradePanel(ui, host, hud);
    BuildContinue(ui, host, hud);
    BuildGameOver(ui, host, hud);
    // When the offer runs out, ContinueUI shows this object and then hides itself.
    hud.continueUI->gameOverUI = &hud.gameOverUI->object();
    // Lets the host clear the countdown's pause flags when a dialog or the shop closes.
    host->conPopup = hud.continueUI;

    SceneObject* bottom = layout::Child(ui, "Bottom", {0, -580});
    auto* states = bottom->AddComponent<ButtonUI>();
    auto* openItems = bottom->AddComponent<PopupButton>();
    // The panel must already be built here, or the button would keep an empty target.
    openItems->Popup = hud.itemPanel;
    Ref<PopupButton> itemsRef(openItems);
    // ButtonUI receives the icon and greys it out while balls are in flight; the tap itself goes
    // to the PopupButton, which checks the game state again.
    states->ItemButton = HudButton(bottom, "Booster", {-260, 0}, "icon_booster", 100, [itemsRef] {
        if (itemsRef) itemsRef->DoYourJob();
    });
    auto* recall = bottom->AddComponent<ReturnButton>();
    Ref<ReturnButton> recallRef(recall);
    states->ReturnButton = HudButton(bottom, "Recall", {0, 0}, "icon_recall", 100, [recallRef] {
        if (recallRef) recallRef->DoYourJob();
    });
    // The booster's PopupButton sits on the bottom row itself, so the upgrade opener gets a holder
    // of its own.
    SceneObject* upgradeHolder = layout::Child(bottom, "UpgradeOpener");
    auto* openUpgrades = upgradeHolder->AddComponent<PopupButton>();
    openUpgrades->Popup = hud.upgradePanel;
    Ref<PopupButton> upgradesRef(openUpgrades);
    states->UpgradeButton = HudButton(bottom, "Upgrade", {260, 0}, "icon_upgrade", 100, [upgradesRef] {
        if (upgradesRef) upgradesRef->DoYourJob();
    });
    (void)fastObject;

    // The touch band's hover zone.
    SceneObject* zone = layout::Child(ui, "InputZone");
    zone->AddComponent<UIBoxCollider>()->autoResize = false;
    zone->AddComponent<InputZone>()->green = true;
    // Below every panel: a collider at the root panel's lowest depth.
    return hud;
}
