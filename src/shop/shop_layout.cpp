/*
 * Builds the rows, lists and labels of the shop screens in code and finds their parts again by
 * path. The names given to child objects are what Find, LabelAt, SpriteAt and SetText search for,
 * so renaming a child breaks its look-up silently. RegisterRowTemplates has to run before a row is
 * created from its template name. The rows come out with empty server labels, to be filled in
 * afterwards.
 */
#include "shop/shop_layout.hpp"

#include "engine/world.hpp"
#include "ui/popup_base.hpp"
#include "ui/popup_layout.hpp"
#include "widgets/panel.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/table.hpp"

using engine::SceneObject;
using namespace widgets;
namespace L = ui::layout;

namespace shop::layout {

namespace {

const Color kRowFill = Color::FromHex(0xFFFDF6FF);
const Color kBadgeFill = Color::FromHex(0xE5484DFF);
const Color kPriceFill = Color::FromHex(0xFFE7A8FF);

SceneObject* BuildItemRow(SceneObject* parent) {
    SceneObject* row = SceneObject::Create("Item_", parent);
    L::Sprite(row, "panel_white", kRowWidth, kRowHeight - 8, 2, true)->SetColor(kRowFill);
    // The collider lets the row receive touches and UIDragScrollView passes drags on to the list;
    // without them a drag starting on a row would not scroll.
    row->AddComponent<UIBoxCollider>();
    row->AddComponent<UIDragScrollView>();

    SceneObject* icon = L::Child(row, "Sprite_아이콘", {-kRowWidth / 2.f + 70, 0});
    L::Sprite(icon, "white", 96, 96, 4, false);

    SceneObject* info = L::Child(row, "Sprite_정보백판", {-20, 0});
    L::Sprite(info, "panel_white", 300, 80, 3, true)->SetColor(Color::FromHex(0xF3EAD8FF));
    ServerLabel(L::Child(info, "Label_아이템이름"), 30, L::kTitleColor, 280, 64, 5);

    PriceTag(row, "Sprite_금액백판", {kRowWidth / 2.f - 100, 0}, 160);

    // The badge overlaps the icon's upper right corner, so its depths of 6 and 7 must stay above
    // the icon's 4.
    SceneObject* owned = L::Child(row, "Sprite_보유백판", {-kRowWidth / 2.f + 112, 38});
    L::Sprite(owned, "circle_white", 48, 48, 6, false)->SetColor(kBadgeFill);
    ServerLabel(L::Child(owned, "Label_개수"), 24, Color::White(), 44, 32, 7);
    return row;
}

SceneObject* BuildPackageRow(SceneObject* parent) {
    SceneObject* row = SceneObject::Create("Item_", parent);
    L::Sprite(row, "panel_white", kRowWidth, kRowHeight + 32, 2, true)->SetColor(Color::FromHex(0xFFF1D6FF));
    row->AddComponent<UIBoxCollider>();
    row->AddComponent<UIDragScrollView>();
    // The picture: the row object carries it, as the screens expect.
    SceneObject* picture = L::Child(row, "Picture", {-kRowWidth / 2.f + 80, 0});
    auto* texture = picture->AddComponent<UITexture>();
    // A small plain texture fills the picture's place at first, and it remains when no picture is
    // put over it.
    texture->SetTexture(engine::Texture::Create(2, 2, engine::Color(0.85f, 0.75f, 0.55f, 1)));
    texture->SetDimensions(128, 128);
    texture->SetDepth(4);

    SceneObject* info = L::Child(row, "Sprite_정보백판", {10, 0});
    L::Sprite(info, "panel_white", 260, 128, 3, true)->SetColor(Color::FromHex(0xFFF9EEFF));
    ServerLabel(L::Child(info, "Label_상품이름", {0, 34}), 30, L::kTitleColor, 240, 44, 5);
    L::Label(L::Child(info, "Label_마감날짜", {0, -24}), "", 22, Color::FromHex(0xB5452EFF), 240, 60, 5);

    SceneObject* sale = L::Child(row, "Sprite_할인률", {-kRowWidth / 2.f + 46, 52});
    L::Sprite(sale, "badge", 84, 44, 6, true)->SetColor(kBadgeFill);
    ServerLabel(L::Child(sale, "Label_퍼센트"), 24, Color::White(), 76, 32, 7);

    PriceTag(row, "Sprite_금액백판", {kRowWidth / 2.f - 90, 0}, 150);
    return row;
}

}  // namespace

VerticalList List(SceneObject* parent, const std::string& name, Vec2 centre, int width, int height, int rowWidth) {
    VerticalList list;
    SceneObject* holder = L::Child(parent, name, centre);
    SceneObject* inset = L::Child(holder, "Inset");
    L::Sprite(inset, "panel_white", width + 16, height + 16, 2, true)->SetColor(Color::FromHex(0xEFE4D0FF));
    list.panel = L::Child(holder, "Panel");
    auto* panel = list.panel->AddComponent<UIPanel>();
    panel->clipping = Clipping::SoftClip;
    // The region is given as lower left corner and size: a list of 620 by 660 has {-310, -330,
    // 620, 660}, centred on the panel.
    panel->baseClipRegion = {-float(width) / 2, -float(height) / 2, float(width), float(height)};
    panel->clipSoftness = {4, 4};
    panel->SetDepth(1);
    auto* view = list.panel->AddComponent<UIScrollView>();
    view->movement = UIScrollView::Movement::Vertical;
    // The table starts at the top left and adds rows downward. At a height of 660 it begins at y =
    // 326, 4 below the top edge, and half of rowWidth to the left centres the column.
    list.table = L::Child(list.panel, "Table", {-float(rowWidth) / 2, float(height) / 2 - 4});
    auto* table = list.table->AddComponent<UITable>();
    table->columns = 1;
    table->padding = {0, 4};
    return list;
}

UILabel* ServerLabel(SceneObject* o, int size, Color color, int w, int h, int depth, UILabel::Alignment align) {
    auto* l = o->AddComponent<UILabel>();
    l->SetFontSize(size);
    // A long text is shrunk to stay within w by h and does not run over its neighbours.
    l->SetOverflowMethod(UILabel::Overflow::ShrinkContent);
    l->SetAlignment(align);
    l->SetDimensions(w, h);
    l->SetColor(color);
    l->SetDepth(depth);
    // Server text is shown as it is: with encoding on, bracketed codes such as [FF0000] in a name
    // would be taken as colour markup and vanish from the text.
    l->SetSupportEncoding(false);
    return l;
}

// A null root or an unknown path gives null, and the helpers below pass this on, so SetText on a
// missing label does nothing.
SceneObject* Find(SceneObject* root, const std::string& path) {
    if (!root) return nullptr;
    engine::Transform* t = root->transform().Find(path);
    return t ? &t->object() : nullptr;
}

UILabel* LabelAt(SceneObject* root, const std::string& path) {
    SceneObject* o = Find(root, path);
    return o ? o->GetComponent<UILabel>() : nullptr;
}

UISprite* SpriteAt(SceneObject* root, const std::string& path) {
    SceneObject* o = Find(root, path);
    return o ? o->GetComponent<UISprite>() : nullptr;
}

void SetText(SceneObject* root, const std::string& path, const std::string& text) {
    if (UILabel* l = LabelAt(root, path)) l->SetText(text);
}

// The button takes the popup's own gate, so the row follows the same touch gating as the popup.
// The popup must not be null, and the row needs the collider its builder adds.
void MakeRowButton(SceneObject* row, ui::FourStatePopup* popup) {
    auto* button = row->AddComponent<ui::UIPopupButton>();
    button->gate = popup->Gate();
    button->tweenTarget = row;
}

SceneObject* PriceTag(SceneObject* parent, const std::string& name, Vec2 at, int width) {
    SceneObject* tag = L::Child(parent, name, at);
    L::Sprite(tag, "panel_white", width, 64, 3, true)->SetColor(kPriceFill);
    L::Sprite(L::Child(tag, "Sprite_아이콘", {-width / 2.f + 30, 0}), "icon_gem", 44, 44, 5, false);
    // The label gets what the icon leaves: at width 160 the icon ends at x = -28, and the label,
    // 90 wide around 20, spans -25 to 65.
    ServerLabel(L::Child(tag, "Label_금액", {20, 0}), 30, L::kTitleColor, width - 70, 44, 5);
    return tag;
}

void Above(SceneObject* popup, SceneObject* opener) {
    auto* own = popup ? popup->GetComponent<UIPanel>() : nullptr;
    auto* under = opener ? opener->GetComponent<UIPanel>() : nullptr;
    if (!own || !under) return;
    // Computed once, before the loop changes the popup's own depth. With the opener at 5 and popup
    // panels at 0 and 1, delta is 15 and they become 15 and 16, so their order is kept.
    const int delta = under->depth() + 10 - own->depth();
    // The true includes inactive panels, which would otherwise appear at their old depth when
    // switched on later.
    for (auto* panel : popup->GetComponentsInChildren<UIPanel>(true)) panel->SetDepth(panel->depth() + delta);
}

void RegisterRowTemplates() {
    engine::Templates::Register(kItemRow, BuildItemRow);
    engine::Templates::Register(kPackageRow, BuildPackageRow);
}

}  // namespace shop::layout
