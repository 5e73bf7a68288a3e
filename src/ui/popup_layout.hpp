#pragma once
// The look every popup template shares, so the templates read as layout: a root with its
// panel and tween player, the shaded backdrop with its fade, the frame that pops in, labels that
// translate themselves, and buttons from the "Common" atlas.
#include <string>

#include "engine/object.hpp"
#include "widgets/label.hpp"
#include "widgets/sprite.hpp"

namespace widgets {
class UIPlayTween;
}

namespace ui {

class FourStatePopup;
class ListQuestionPopup;
class UIPopupButton;

namespace layout {

constexpr float kFadeSeconds = 0.25f;
// A shade over the whole screen of any phone shape (the design height is 1280). Kept below two
// million square pixels: the software renderer drops larger quads.
constexpr int kCoverWidth = 1000, kCoverHeight = 1800;
constexpr float kShadowAlpha = 0.65f;

const widgets::Color kTitleColor = widgets::Color::FromHex(0x5A3E2BFF);
const widgets::Color kTextColor = widgets::Color::FromHex(0x4E4034FF);

engine::SceneObject* Child(engine::SceneObject* parent, const std::string& name, widgets::Vec2 at = {});

// A popup root: a panel (its depth is the factory's) and a tween player for every tween below
// it, played backwards by Close.
engine::SceneObject* Root(const std::string& name, engine::SceneObject* parent, widgets::UIPlayTween** player);

// The shaded backdrop over the whole screen: fades in with the opening, its fade's end calls
// the popup's Closed, and a tap on it runs its click list (the template binds Close there).
engine::SceneObject* Backdrop(engine::SceneObject* root, FourStatePopup* popup);

// What every dialog template starts with, on a root from Root that carries the popup: the popup
// plays the root's tweens, the backdrop closes it. Returns the body (as Body).
engine::SceneObject* Shell(engine::SceneObject* root, widgets::UIPlayTween* player, FourStatePopup* popup);

// The dialog body: scales up with the opening fade; the frame under it takes touches so that
// they do not reach the backdrop.
engine::SceneObject* Body(engine::SceneObject* root);
widgets::UISprite* Frame(engine::SceneObject* body, int width, int height);

widgets::UISprite* Sprite(engine::SceneObject* o, const std::string& sprite, int w, int h, int depth, bool sliced);

// A label with the localisation component: the texts it is given are translated for display.
widgets::UILabel* Label(engine::SceneObject* o, const std::string& text, int size, widgets::Color color, int w, int h,
                        int depth);

// A button of the popup: a sliced atlas sprite with a translated caption, admitted by the
// popup's gate.
engine::SceneObject* Button(engine::SceneObject* parent, const std::string& name, const std::string& sprite,
                            const std::string& caption, widgets::Vec2 at, int w, int h, FourStatePopup* popup);
// The same button anchored to the frame: left and right at the frame's centre plus the offsets,
// the bottom at the frame's bottom plus bottom.
engine::SceneObject* AnchoredButton(engine::SceneObject* parent, engine::SceneObject* frame, const std::string& name,
                                    const std::string& sprite, const std::string& caption, int left, int right,
                                    int bottom, int height, FourStatePopup* popup);
// A horizontal list of pictures: a clipping panel with a scroll view over a table, and the row
// template "Item_0" with its picture "poster"; an inset behind it shows where the list lies.
struct PictureList {
    engine::SceneObject* container = nullptr;  // the inset and the panel
    engine::SceneObject* panel = nullptr;      // the clipping panel and its scroll view
    engine::SceneObject* table = nullptr;
    engine::SceneObject* row = nullptr;
};
PictureList List(engine::SceneObject* parent, const std::string& name, widgets::Vec2 centre, int width, int height,
                 int rowWidth, int rowHeight);
// One row of such a list under the table: a touch box that drags the view, and "poster".
engine::SceneObject* PictureRow(engine::SceneObject* table, const std::string& name, int rowWidth, int rowHeight);

// The foot of the quit and pause questions, following the frame's bottom edge: the question
// text (width wide) over Cancel and OK (okSprite), both of which close the popup.
void QuestionFoot(engine::SceneObject* body, engine::SceneObject* frame, int width, ListQuestionPopup* popup,
                  const std::string& okSprite);

// Binds the popup method to the button's clicks (as an editor binding).
void Bind(engine::SceneObject* button, FourStatePopup* popup, const std::string& method);

}  // namespace layout
}  // namespace ui
