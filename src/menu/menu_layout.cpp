/*
 * Builds the widget trees of list popups in code and manages their rows. List makes the clipped
 * panel with its table, NewRow adds a row through a RowBuilder, ClearRows removes the added ones,
 * and Relayout fits table and scroll view to the result. Find and SetText reach a row's parts by
 * child path, so the object names given here must match the paths used with them. The two
 * functions in namespace menu place one popup in front of another.
 */
#include "menu/menu_layout.hpp"

#include "engine/log.hpp"
#include "ui/stm.hpp"
#include "widgets/sprite.hpp"
#include "widgets/events.hpp"
#include "widgets/panel.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/table.hpp"

using engine::SceneObject;
using namespace widgets;

namespace menu::layout {

// The row member of the result stays null here. For 400 x 600 the clip region is {-200, -300, 400,
// 600}, centred on the panel.
VerticalList List(SceneObject* parent, const std::string& name, Vec2 centre, int width, int height, int rowWidth,
                  int rowHeight, int panelDepth) {
    VerticalList list;
    list.panel = SceneObject::Create(name, parent);
    list.panel->transform().SetLocalPosition(engine::Vec3(centre));
    auto* panel = list.panel->AddComponent<UIPanel>();
    panel->clipping = Clipping::SoftClip;
    panel->baseClipRegion = {-float(width) / 2, -float(height) / 2, float(width), float(height)};
    panel->clipSoftness = {4, 4};
    panel->SetDepth(panelDepth);
    auto* view = list.panel->AddComponent<UIScrollView>();
    view->movement = UIScrollView::Movement::Vertical;

    // With rows of 380 x 100 in a height of 600 the table sits at (-190, 250), half a row below
    // the top edge.
    list.table = SceneObject::Create("Table", list.panel);
    // The table lays cells out from their left edge.
    list.table->transform().SetLocalPosition({-float(rowWidth) / 2, float(height) / 2 - float(rowHeight) / 2, 0});
    auto* table = list.table->AddComponent<UITable>();
    table->columns = 1;
    table->padding = {0, 3};
    return list;
}

UILabel* PlainLabel(SceneObject* o, int size, Color color, int w, int h, int depth, UILabel::Alignment align) {
    auto* l = o->AddComponent<UILabel>();
    l->SetFontSize(size);
    l->SetOverflowMethod(UILabel::Overflow::ShrinkContent);
    l->SetAlignment(align);
    l->SetDimensions(w, h);
    l->SetColor(color);
    l->SetDepth(depth);
    l->SetSupportEncoding(false);
    return l;
}

bool SetItemIcon(UISprite* icon, int itemRow) {
    if (!icon || itemRow < 0) return false;
    // Atlas and sprite name are settled before the icon is touched, so a failed lookup leaves the
    // old picture; an exception ends as false with a warning.
    try {
        STM& stm = STM::I();
        const std::string& atlasName = stm.Table_Text("item", 2, itemRow);
        const std::string& spriteName = stm.Table_Text("item", 3, itemRow);
        auto atlas = UIAtlas::Load(atlasName);
        // The common atlas also steps in when the named one loads but lacks the sprite.
        if (!atlas || !atlas->GetSprite(spriteName)) atlas = UIAtlas::Load("Common");
        if (!atlas) return false;
        icon->SetAtlas(atlas);
        icon->SetSpriteName(spriteName);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Warning("item icon of row " + std::to_string(itemRow) + ": " + e.what());
        return false;
    }
}

std::string ItemName(int itemRow) {
    try {
        return STM::I().Trans(STM::I().Table_Text("item", 4, itemRow));
    } catch (const std::exception&) {
        return {};
    }
}

// The table goes first, since the scroll view's start depends on where the rows now lie. Null
// objects and missing components are skipped.
void Relayout(SceneObject* table, SceneObject* panel) {
    if (auto* t = table ? table->GetComponent<UITable>() : nullptr) t->Reposition();
    if (auto* v = panel ? panel->GetComponent<UIScrollView>() : nullptr) v->ResetPosition();
}

SceneObject* NewRow(const RowBuilder& build, SceneObject* table, const std::string& name) {
    if (!build || !table) return nullptr;
    SceneObject* row = build(table);
    if (!row) return nullptr;
    row->SetName(name);
    row->transform().SetLocalScale({1, 1, 1});
    row->SetActive(true);
    return row;
}

void ClearRows(SceneObject* table) {
    if (!table) return;
    auto& t = table->transform();
    // Counting down keeps the remaining indexes right whether Destroy detaches a child at once or
    // later. Stopping at 1 spares the template row, so a table with one child or none is left
    // alone.
    for (int i = t.childCount() - 1; i >= 1; --i) SceneObject::Destroy(&t.GetChild(i)->object());
}

SceneObject* Find(SceneObject* root, const std::string& path) {
    if (!root) return nullptr;
    engine::Transform* t = root->transform().Find(path);
    return t ? &t->object() : nullptr;
}

void SetText(SceneObject* root, const std::string& path, const std::string& text) {
    SceneObject* o = Find(root, path);
    if (auto* l = o ? o->GetComponent<UILabel>() : nullptr) l->SetText(text);
}

}  // namespace menu::layout

namespace menu {
void PlaceNextTo(SceneObject* popup, SceneObject* opener) {
    if (!popup || !opener) return;
    popup->SetActive(true);
    // The parent comes first: scale and position are local, and the opener's values fit only once
    // both share a parent.
    popup->transform().SetParent(opener->transform().parent(), false);
    popup->transform().SetLocalScale(opener->transform().localScale());
    engine::Vec3 at = opener->transform().localPosition();
    at.z -= 1;
    popup->transform().SetLocalPosition(at);
    if (auto* mine = opener->GetComponent<UIPanel>()) SetPopupDepth(popup, mine->depth());
}

void SetPopupDepth(SceneObject* popup, int depth) {
    auto* own = popup ? popup->GetComponent<UIPanel>() : nullptr;
    if (!own) return;
    // The shift is taken once, before the loop changes any depth: a popup at 10 with a list at 12,
    // sent to 30, ends at 30 and 32.
    const int delta = depth - own->depth();
    for (auto* panel : popup->GetComponentsInChildren<UIPanel>(true)) panel->SetDepth(panel->depth() + delta);
}
}  // namespace menu

namespace menu::layout {

namespace {
const Color kRowFill = Color::FromHex(0xFFF8EAFF);
const Color kBoxFill = Color::FromHex(0xFDE7A8FF);
UISprite* CommonSprite(SceneObject* o, const std::string& sprite, int w, int h, int depth, bool sliced) {
    auto* s = o->AddComponent<UISprite>();
    s->SetAtlas("Common");
    s->SetSpriteName(sprite);
    if (sliced) s->SetType(UIBasicSprite::Type::Sliced);
    s->SetDimensions(w, h);
    s->SetDepth(depth);
    return s;
}
SceneObject* At(SceneObject* parent, const std::string& name, Vec2 at) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->transform().SetLocalPosition(engine::Vec3(at));
    return o;
}
}  // namespace

SceneObject* RewardBox(SceneObject* parent, Vec2 at, int depth, int width) {
    SceneObject* box = At(parent, "Sprite_보상박스", at);
    CommonSprite(box, "panel_white", width, 64, depth, true)->SetColor(kBoxFill);
    // The icon at the left end, the count filling the rest.
    const int iconSize = width < 120 ? 36 : 44;
    // For width 86 the icon is 36 wide at x = -19 and the count 34 wide at x = 18, so the count
    // spans 1 to 35 and 8 units stay free on the right.
    const float iconX = -float(width) / 2 + 6 + float(iconSize) / 2;
    SceneObject* icon = At(box, "Sprite_아이콘", {iconX, 0});
    CommonSprite(icon, "icon_gem", iconSize, iconSize, depth + 1, false);
    const int countWidth = width - iconSize - 16;
    SceneObject* count = At(box, "Label_갯수", {iconX + float(iconSize) / 2 + 2 + float(countWidth) / 2, 0});
    PlainLabel(count, width < 120 ? 24 : 28, Color::FromHex(0x5A3E2BFF), countWidth, 44, depth + 1);
    return box;
}

SceneObject* RankRow(SceneObject* parent, int rowWidth, int rowHeight, int boxWidth) {
    SceneObject* row = SceneObject::Create("Row", parent);
    auto* w = row->AddComponent<UIWidget>();
    w->SetDimensions(rowWidth, rowHeight);
    row->AddComponent<UIBoxCollider>();
    row->AddComponent<UIDragScrollView>();
    // The number spans 5 to 75 units from the row's left edge, inside the 80 that the body leaves
    // free.
    SceneObject* rank = At(row, "Label_순위", {-float(rowWidth) / 2 + 40, 0});
    PlainLabel(rank, 34, Color::White(), 70, rowHeight - 10, 6);
    SceneObject* bodyBox = At(row, "Sprite_본문박스", {});
    UISprite* body = CommonSprite(bodyBox, "panel_white", rowWidth - 80, rowHeight - 8, 4, true);
    body->SetColor(Color::FromHex(0xFFF3DCFF));
    body->leftAnchor.Set(row, 0, 80);
    body->rightAnchor.Set(row, 1, 0);
    body->bottomAnchor.Set(row, 0, 4);
    body->topAnchor.Set(row, 1, -4);
    // The body needs its anchored size by now, because the score below is anchored to its edges.
    body->UpdateAnchors();
    SceneObject* nick = At(bodyBox, "Label_닉네임", {-60, 0});
    PlainLabel(nick, 30, Color::White(), 260, rowHeight - 16, 6, UILabel::Alignment::Left);
    SceneObject* score = At(bodyBox, "Label_점수", {110, 0});
    UILabel* points = PlainLabel(score, 30, Color::White(), 120, rowHeight - 16, 6, UILabel::Alignment::Right);
    // The score follows the body's right edge, which moves when the reward box is shown.
    points->leftAnchor.Set(bodyBox, 1, -150);
    points->rightAnchor.Set(bodyBox, 1, -16);
    points->bottomAnchor.Set(bodyBox, 0, 8);
    points->topAnchor.Set(bodyBox, 1, -8);
    points->UpdateAnchors();
    // In a row of 500 with a box of 86 the centre is at 205 and the box covers 162 to 248, over
    // the body's right end; depth 7 puts it above the body and its texts.
    RewardBox(row, {float(rowWidth) / 2 - float(boxWidth) / 2 - 2, 0}, 7, boxWidth);
    (void)kRowFill;
    return row;
}

// Depth 3 keeps the line behind a ranking row's body, which is at 4.
SceneObject* Line(SceneObject* parent, const std::string& name, Vec2 at, int width) {
    SceneObject* o = At(parent, name, at);
    CommonSprite(o, "white", width, 3, 3, false)->SetColor(Color::FromHex(0xC9B79CFF));
    return o;
}

}  // namespace menu::layout
