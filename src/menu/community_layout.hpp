#pragma once
// Pieces the community popup templates share on top of the common popup look: a titled frame
// with a close button in its corner, a text box, a plain label (player text, markup off) and a
// scrolled table of rows.
#include <string>

#include "engine/object.hpp"
#include "menu/menu_layout.hpp"
#include "net/msg_type.hpp"
#include "ui/popup_layout.hpp"
#include "widgets/label.hpp"

namespace ui {
class FourStatePopup;
}

namespace menu {
// The transport-state reports and connection events that every sender of a request also gets:
// they answer nothing.
inline bool IsSocketReport(MSG_TYPE t) {
    const int n = int(t);
    return (n >= int(MSG_TYPE::SOCKET_DISCONNECT) && n <= int(MSG_TYPE::SOCKET_MSGWAITING)) ||
           t == MSG_TYPE::SERVER_CONNECT || t == MSG_TYPE::SERVER_NOTFOUND;
}
}  // namespace menu

namespace menu::layout {

// The body of a popup: the frame (width × height), its title at the top and a close button in
// the top right corner bound to Close. Returns the body; frame receives the frame's sprite.
engine::SceneObject* TitledBody(engine::SceneObject* root, widgets::UIPlayTween* player, ui::FourStatePopup* popup,
                                const std::string& title, int width, int height, widgets::UISprite** frame = nullptr);

// A text box with its hint; the entered text shows as typed (markup off).
engine::SceneObject* TextBox(engine::SceneObject* parent, const std::string& name, widgets::Vec2 at, int width,
                             int height, const std::string& hint, int maxChars = 0);

// Labels for text from players or the server (not translated, markup shown as typed) are
// menu_layout.hpp's PlainLabel.
// A vertical list: an inset, a clipping panel with a scroll view and a one-column table.
struct RowList {
    engine::SceneObject* panel = nullptr;
    engine::SceneObject* table = nullptr;
};
RowList VerticalList(engine::SceneObject* parent, widgets::Vec2 centre, int width, int height);

}  // namespace menu::layout
