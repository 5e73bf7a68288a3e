#pragma once
// The look of the shop screens, so their templates read as layout: a vertical scrolling list,
// the item and package rows with the child names the screens look up, the currency counter, and
// labels for server texts (markup off).
#include <string>

#include "engine/object.hpp"
#include "widgets/label.hpp"
#include "widgets/sprite.hpp"

namespace ui {
class FourStatePopup;
}

namespace shop::layout {

// Row templates, instantiated by the screens for every row.
inline constexpr const char* kItemRow = "Prefabs/Ui_Popup/Shop_RowItem";
inline constexpr const char* kPackageRow = "Prefabs/Ui_Popup/Shop_RowEvent";
inline constexpr int kRowWidth = 600, kRowHeight = 128;

struct VerticalList {
    engine::SceneObject* panel = nullptr;  // the clipping panel with its scroll view
    engine::SceneObject* table = nullptr;
};
// A clipping panel of width x height centred at centre (depth: the popup's + 1), a vertical
// scroll view and a one-column table whose first row starts at the top.
VerticalList List(engine::SceneObject* parent, const std::string& name, widgets::Vec2 centre, int width, int height,
                  int rowWidth);

// A label for a server text: translated labels are for the game's own texts only.
widgets::UILabel* ServerLabel(engine::SceneObject* o, int size, widgets::Color color, int w, int h, int depth,
                              widgets::UILabel::Alignment align = widgets::UILabel::Alignment::Center);
// The child at the slash-separated path, or null.
engine::SceneObject* Find(engine::SceneObject* root, const std::string& path);
widgets::UILabel* LabelAt(engine::SceneObject* root, const std::string& path);
widgets::UISprite* SpriteAt(engine::SceneObject* root, const std::string& path);
void SetText(engine::SceneObject* root, const std::string& path, const std::string& text);

// The row's whole face is a button admitted by the popup's gate; returns its click list owner.
void MakeRowButton(engine::SceneObject* row, ui::FourStatePopup* popup);

// A group of a currency icon and its amount label: the group named name, the icon "Sprite_아이콘",
// the label "Label_금액".
engine::SceneObject* PriceTag(engine::SceneObject* parent, const std::string& name, widgets::Vec2 at, int width);

// Puts a popup opened over another above it: every panel of popup moves by the opener's panel
// depth + 10 (the dialogs' placement).
void Above(engine::SceneObject* popup, engine::SceneObject* opener);

void RegisterRowTemplates();

}  // namespace shop::layout
