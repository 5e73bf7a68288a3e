/*
 * Builds the shared parts of the community popups as trees of scene objects. TitledBody makes the
 * frame that a popup's content hangs on, while TextBox and VerticalList add a child to the parent
 * they are given. Each returns what the caller goes on to fill, and keeps no state of its own.
 * Positions count from the parent's centre with y upwards.
 */
#include "menu/community_layout.hpp"

#include "ui/popup_base.hpp"
#include "widgets/input.hpp"
#include "widgets/panel.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/table.hpp"

using engine::SceneObject;
using namespace widgets;

namespace menu::layout {

namespace ul = ui::layout;

SceneObject* TitledBody(SceneObject* root, UIPlayTween* player, ui::FourStatePopup* popup, const std::string& title,
                        int width, int height, UISprite** frameOut) {
    SceneObject* body = ul::Shell(root, player, popup);
    UISprite* frame = ul::Frame(body, width, height);
    if (frameOut) *frameOut = frame;
    SceneObject* t = ul::Child(body, "Title", {0, float(height) / 2 - 52});
    // The title ends 80 inside the frame's edge. The close button, 56 wide and centred 44 inside
    // that edge, begins 72 inside, so 8 remain between them.
    ul::Label(t, title, 40, ul::kTitleColor, width - 160, 56, 3);
    SceneObject* close = ul::Child(body, "BtnClose", {float(width) / 2 - 44, float(height) / 2 - 44});
    ul::Sprite(close, "icon_close", 56, 56, 4, false);
    close->AddComponent<UIBoxCollider>();
    // The button shares the popup's own gate.
    close->AddComponent<ui::UIPopupButton>()->gate = popup->Gate();
    ul::Bind(close, popup, "Close");
    return body;
}

SceneObject* TextBox(SceneObject* parent, const std::string& name, Vec2 at, int width, int height,
                     const std::string& hint, int maxChars) {
    SceneObject* box = ul::Child(parent, name, at);
    ul::Sprite(box, "input", width, height, 2, true);
    box->AddComponent<UIBoxCollider>();
    SceneObject* textObject = ul::Child(box, "Text");
    UILabel* label = PlainLabel(textObject, 28, ul::kTextColor, width - 40, height - 20, 3, UILabel::Alignment::Left);
    label->SetOverflowMethod(UILabel::Overflow::ClampContent);
    auto* input = box->AddComponent<UIInput>();
    input->label = label;
    input->characterLimit = maxChars;
    input->activeTextColor = ul::kTextColor;
    input->caretColor = ul::kTextColor;
    input->SetDefaultColor(Color::FromHex(0xA0968AFF));
    input->SetDefaultText(hint);
    return box;
}

RowList VerticalList(SceneObject* parent, Vec2 centre, int width, int height) {
    SceneObject* container = ul::Child(parent, "List", centre);
    SceneObject* inset = ul::Child(container, "Inset");
    // The inset is 16 larger than the list, which shows as a rim of 8 on each side.
    ul::Sprite(inset, "panel_white", width + 16, height + 16, 2, true)->SetColor(Color::FromHex(0xEFE4D0FF));
    RowList list;
    list.panel = ul::Child(container, "Panel");
    auto* panel = list.panel->AddComponent<UIPanel>();
    panel->clipping = Clipping::SoftClip;
    panel->baseClipRegion = {-float(width) / 2, -float(height) / 2, float(width), float(height)};
    panel->clipSoftness = {0, 0};
    panel->SetDepth(1);
    auto* view = list.panel->AddComponent<UIScrollView>();
    view->movement = UIScrollView::Movement::Vertical;
    view->disableDragIfFits = true;
    // The table starts at the top left corner of the list, {-300, 400} for one of 600 x 800, so
    // the first row appears at the top.
    list.table = ul::Child(list.panel, "Table", {-float(width) / 2, float(height) / 2});
    auto* table = list.table->AddComponent<UITable>();
    table->columns = 1;
    table->padding = {0, 4};
    return list;
}

}  // namespace menu::layout
