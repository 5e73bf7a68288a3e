/*
 * Fills a scroll list from a table of animation files, one row to an entry, and keeps references
 * to the parts that change in a SpriteGalleryScreen on the root. BuildRow appends to that
 * component's rows and wires the tap to Cycle by the row's index. Update compares what each
 * animation is playing with the text shown and so picks up a tap without being told. Labels that
 * follow the language are stored with their lang keys, and Translate sets them at the start and
 * after each switch.
 */
#include "gallery/sprite_gallery.hpp"

#include <string>

#include "engine/world.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "sprite/af_uiwidget.hpp"
#include "ui/stm.hpp"
#include "widgets/build.hpp"
#include "widgets/button.hpp"
#include "widgets/events.hpp"
#include "widgets/grid.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/sprite.hpp"

using namespace widgets;
using engine::SceneObject;

namespace {

const Color kBackground = Color::FromHex(0x24313FFF);
const Color kRowLight = Color::FromHex(0xE3EDF8FF);
const Color kDarkText = Color::FromHex(0x263238FF);
const Color kLightText = Color::FromHex(0xC9D6E3FF);

// Height and gap make a pitch of 158, so 18 rows need 2836 units and the list has to scroll. The
// 530 in kListTop is the top of the list's clip region (-580 + 1110), so the two must change
// together; the first centre comes out at 530 - 75 - 2 = 453.
constexpr int kRowHeight = 150;
constexpr int kRowGap = 8;
// The first row's centre, in the list's space: its top at the top of the clip region.
constexpr int kListTop = 530 - kRowHeight / 2 - 2;

// Every shipped file, with its title (a key of the lang table) and the scale that fits its
// picture into a row.
struct Entry {
    const char* file;
    const char* title;
    float scale;
};
// The order here is the order of the rows. A new file needs a line here and its title in the lang
// table.
const Entry kEntries[] = {
    {"ci/logo.spb", "로고", 0.4f},
    {"ui/eyecatch.spb", "화면 전환 커튼", 0.09f},
    {"ui/tutorial.spb", "튜토리얼 페이지", 0.45f},
    {"bg/menu_0.spb", "메뉴 배경 1", 0.1f},
    {"bg/menu_1.spb", "메뉴 배경 2", 0.1f},
    {"bg/menu_2.spb", "메뉴 배경 3", 0.1f},
    {"ui/reward_box.spb", "무료 상자", 0.8f},
    {"ui/reward_gauge.spb", "포인트 게이지", 0.6f},
    {"ui/attendance_check.spb", "출석 도장", 0.8f},
    {"shop/gacha_box.spb", "뽑기 상자", 0.55f},
    {"shop/coin.spb", "날아가는 코인", 1.4f},
    {"shop/money.spb", "재화 아이콘", 1.2f},
    {"ui/star.spb", "보상 별", 1.1f},
    {"af.spb", "인벤토리 아이콘", 1.1f},
    {"pvp/emotion.spb", "PVP 감정 표현", 0.75f},
    {"pvp/waiting.spb", "PVP 대기", 1.2f},
    {"talk/guide.spb", "안내 캐릭터", 0.7f},
    {"ui/press_any.spb", "터치 안내", 1.0f},
};

using build::Child;
UISprite* Sprite(SceneObject* o, const std::string& sprite, int w, int h, int depth) {
    return build::AtlasSprite(o, sprite, w, h, depth, true);
}
// Starts with an empty text: the caller sets it, or Translate or Update does so later.
UILabel* Label(SceneObject* o, int size, Color color, int depth, Pivot pivot) {
    return build::FreeLabel(o, "", size, color, depth, pivot);
}

// Shows its labels in the chosen language and each row's animation by id and name.
class SpriteGalleryScreen : public engine::Component {
public:
    // What one row needs after it is built. The key is kept next to its label because the label
    // itself holds just the translated text, from which the other language could not be found.
    struct Row {
        engine::Ref<AF_SPRITE_ANI> ani;
        engine::Ref<UILabel> title, playing;
        std::string titleKey;
    };
    // The tap handlers hold indexes into this, so rows may be appended but not removed or
    // reordered while the buttons exist.
    std::vector<Row> rows;
    std::vector<std::pair<engine::Ref<UILabel>, std::string>> texts;  // label, lang key
    engine::Ref<UILabel> languageButton;

    void Translate() {
        for (auto& [label, key] : texts)
            if (label) label->SetText(STM::I().Trans(key));
        for (Row& r : rows)
            if (r.title) r.title->SetText(STM::I().Trans(r.titleKey));
        // Names the language a tap would switch to, not the current one: with Lang_X at 0 it reads
        // "English".
        if (languageButton) languageButton->SetText(STM::I().Lang_X() == 0 ? "English" : "한국어");
    }
    void ToggleLanguage() {
        // Swaps 0 and 1; another value would go to 0.
        STM::I().SetLang_X(STM::I().Lang_X() == 0 ? 1 : 0);
        Translate();
    }
    // The next animation of the row's file, after the last.
    void Cycle(Row& r) {
        AF_SPRITE_ANI* ani = r.ani.get();
        // The test for an empty list also protects the remainder below from a division by zero.
        if (!ani || ani->Get_AniIDs().empty()) return;
        const auto& ids = ani->Get_AniIDs();
        size_t i = 0;
        while (i < ids.size() && ids[i] != ani->GetAnimationID()) ++i;
        // With ids 1, 4, 7 and 7 playing, i is 2 and (2 + 1) % 3 = 0 leads back to 1. If the
        // current id is not in the list, i ends at 3 and 4 % 3 = 1 picks the second entry.
        ani->SetAnimation(ids[(i + 1) % ids.size()]);
    }
    void Start() override { Translate(); }
    void Update() override {
        for (Row& r : rows) {
            if (!r.ani || !r.playing) continue;
            // Gives the id, then two spaces and the name if there is one, or a dash when nothing
            // is loaded.
            std::string text = r.ani->IsEmpty() ? "-" : std::to_string(r.ani->GetAnimationID());
            if (!r.ani->GetAnimationName().empty()) text += "  " + r.ani->GetAnimationName();
            // This runs each frame, so the label is written to only when its text has changed.
            if (r.playing->text() != text) r.playing->SetText(text);
        }
    }
};

void BuildRow(SceneObject* grid, SpriteGalleryScreen* screen, const Entry& e, int index) {
    SceneObject* row = Child(grid, std::string("Row ") + e.file, {});
    Sprite(row, "panel_white", 640, kRowHeight, 1)->SetColor(index % 2 ? kRowLight : Color::White());
    // The collider takes the touches for both uses of the row: dragging the list and tapping for
    // the next animation.
    row->AddComponent<UIBoxCollider>();
    row->AddComponent<UIDragScrollView>();

    // The animation sits on a small panel of its own so that its picture, which may be far
    // larger than the row, is clipped to the row's picture box as well as by the list.
    SceneObject* box = Child(row, "Picture", {-230, 0});
    auto* boxPanel = box->AddComponent<UIPanel>();
    boxPanel->SetDepth(2);
    boxPanel->clipping = Clipping::SoftClip;
    // Relative to the box's centre: 170 wide and 138 high, from -69 to 69, which leaves 6 units of
    // the row free above and below.
    boxPanel->baseClipRegion = {-85, -float(kRowHeight) / 2 + 6, 170, float(kRowHeight) - 12};
    boxPanel->clipSoftness = {0, 0};
    Sprite(box, "white", 170, kRowHeight - 12, 0)->SetColor(Color::FromHex(0x37474FFF));
    SceneObject* holder = Child(box, "Animation", {});
    // The scale goes on a child of the box, so it shrinks the picture and not the clip region or
    // the dark backdrop.
    holder->transform().SetLocalScale({e.scale, e.scale, 1});
    auto* ani = holder->AddComponent<AF_SPRITE_ANI>();
    ani->m_isUIWidget = true;
    ani->SetUIWidget(true);
    ani->SetDepth(1);
    ani->SetSprite(e.file);

    SpriteGalleryScreen::Row r;
    r.ani = ani;
    r.titleKey = e.title;
    r.title = Label(Child(row, "Title", {-120, 30}), 32, kDarkText, 3, Pivot::Left);
    Label(Child(row, "File", {-120, -12}), 22, Color::FromHex(0x607D8BFF), 3, Pivot::Left)->SetText(e.file);
    r.playing = Label(Child(row, "Playing", {-120, -46}), 24, Color::FromHex(0x1E88E5FF), 3, Pivot::Left);
    screen->rows.push_back(r);

    auto* button = row->AddComponent<UIButton>();
    button->tweenTarget = row;
    engine::Ref<SpriteGalleryScreen> owner = screen;
    // An index and not a reference to the row, because later calls append to the vector and may
    // move its elements.
    const size_t at = screen->rows.size() - 1;
    button->onClick.emplace_back([owner, at] {
        if (owner) owner->Cycle(owner->rows[at]);
    });
}

void BuildSpriteGallery() {
    SceneObject* root = SceneObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UICamera>();
    // Added before the rest, since the rows, the texts and the language button register themselves
    // with it.
    auto* screen = root->AddComponent<SpriteGalleryScreen>();

    SceneObject* background = Child(root, "Background", {});
    background->AddComponent<UIPanel>()->SetDepth(0);
    Sprite(background, "white", 720, 1280, 0)->SetColor(kBackground);
    UILabel* title = Label(Child(background, "Title", {0, 590}), 48, Color::White(), 2, Pivot::Center);
    title->SetEffectStyle(UILabel::Effect::Outline);
    title->SetEffectColor(Color::FromHex(0x10171FFF));
    screen->texts.emplace_back(title, "스프라이트 애니메이션");
    UILabel* hint = Label(Child(background, "Hint", {0, 538}), 24, kLightText, 2, Pivot::Center);
    screen->texts.emplace_back(hint, "줄을 누르면 다음 애니메이션");

    // The language switch: Korean and English.
    SceneObject* lang = Child(root, "Language", {0, 482});
    // Its own panel, above the list's at 1 and the picture boxes' at 2.
    lang->AddComponent<UIPanel>()->SetDepth(5);
    Sprite(lang, "button_blue", 150, 52, 1);
    lang->AddComponent<UIBoxCollider>();
    UILabel* langLabel = Label(Child(lang, "Label", {0, 2}), 24, Color::White(), 2, Pivot::Center);
    screen->languageButton = langLabel;
    engine::Ref<SpriteGalleryScreen> owner = screen;
    lang->AddComponent<UIButton>()->onClick.emplace_back([owner] {
        if (owner) owner->ToggleLanguage();
    });

    SceneObject* list = Child(root, "List", {0, -90});
    auto* panel = list->AddComponent<UIPanel>();
    panel->SetDepth(1);
    panel->clipping = Clipping::SoftClip;
    // With the list at -90 the region's top lies at 440 on screen, 16 below the lower edge of the
    // language button (482 - 26).
    panel->baseClipRegion = {-330, -580, 660, 1110};
    panel->clipSoftness = {0, 8};
    auto* view = list->AddComponent<UIScrollView>();
    view->movement = UIScrollView::Movement::Vertical;

    SceneObject* gridObject = Child(list, "Grid", {0, float(kListTop)});
    auto* grid = gridObject->AddComponent<UIGrid>();
    grid->arrangement = UIGrid::Arrangement::Vertical;
    grid->cellWidth = 640;
    // Centres fall at 453, 295, 137 and so on, down the list.
    grid->cellHeight = kRowHeight + kRowGap;
    int index = 0;
    for (const Entry& e : kEntries) BuildRow(gridObject, screen, e, index++);
}

}  // namespace

void RegisterSpriteGallery() { engine::Scenes::Register("SpriteGallery", BuildSpriteGallery); }
