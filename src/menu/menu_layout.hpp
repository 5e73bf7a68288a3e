#pragma once
// Template pieces the ranking and mail popups share: a vertical scroll list with its row
// template, labels for texts that players wrote (no translation, no markup), item icons from
// the item table, and the re-layout of a list.
#include <functional>
#include <string>

#include "engine/object.hpp"
#include "widgets/label.hpp"
#include "widgets/sprite.hpp"

namespace menu::layout {

struct VerticalList {
    engine::SceneObject* panel = nullptr;  // clipping panel and scroll view
    engine::SceneObject* table = nullptr;  // its first child is the row template
    engine::SceneObject* row = nullptr;
};
// A clipping list centred at `centre`; the row template is a widget of rowWidth x rowHeight with
// a touch box that drags the list.
VerticalList List(engine::SceneObject* parent, const std::string& name, widgets::Vec2 centre, int width, int height,
                  int rowWidth, int rowHeight, int panelDepth);

// A label whose text is shown as given: nicknames, titles, mail texts, numbers.
widgets::UILabel* PlainLabel(engine::SceneObject* o, int size, widgets::Color color, int w, int h, int depth,
                             widgets::UILabel::Alignment align = widgets::UILabel::Alignment::Center);

// The icon of an item-table row: the atlas named in column 2 and the sprite in column 3; when
// that atlas is not shipped, the same sprite from the common atlas. False when the row has none.
bool SetItemIcon(widgets::UISprite* icon, int itemRow);
// Column 4 of the row, translated; empty when there is none.
std::string ItemName(int itemRow);

// Repositions the table and puts the scroll view back at its start.
void Relayout(engine::SceneObject* table, engine::SceneObject* panel);

// Rows are built by the template's row builder (the engine copies no object trees); the table
// keeps one hidden instance as its first child, as the row template.
using RowBuilder = std::function<engine::SceneObject*(engine::SceneObject* parent)>;
// A new row under the table, at the table's scale, named and shown.
engine::SceneObject* NewRow(const RowBuilder& build, engine::SceneObject* table, const std::string& name);
// Destroys every child of the table but the first.
void ClearRows(engine::SceneObject* table);

// The label (or any widget) of a named child path such as "Sprite_본문박스/Label_닉네임".
engine::SceneObject* Find(engine::SceneObject* root, const std::string& path);
void SetText(engine::SceneObject* root, const std::string& path, const std::string& text);

// A reward box width wide: a small panel with the item icon "Sprite_아이콘" (the gem until set)
// and the count "Label_갯수".
engine::SceneObject* RewardBox(engine::SceneObject* parent, widgets::Vec2 at, int depth, int width = 150);
// A ranking row of rowWidth: "Label_순위", "Sprite_본문박스" with "Label_닉네임" and "Label_점수",
// and the reward box "Sprite_보상박스" (boxWidth wide) at its right end. The two-tab popup's
// body leaves 91 units for the box.
engine::SceneObject* RankRow(engine::SceneObject* parent, int rowWidth, int rowHeight, int boxWidth = 86);
// A thin separator.
engine::SceneObject* Line(engine::SceneObject* parent, const std::string& name, widgets::Vec2 at, int width);

}  // namespace menu::layout

namespace menu {
// Shows a popup made by another popup at its opener's place: the opener's parent, local scale
// and panel depth, one step nearer (z − 1).
void PlaceNextTo(engine::SceneObject* popup, engine::SceneObject* opener);
// Gives the popup's own panel the depth and moves its nested panels (lists) along.
void SetPopupDepth(engine::SceneObject* popup, int depth);
}  // namespace menu
