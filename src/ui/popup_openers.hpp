#pragma once
// Screens open one another by template path. A room that needs more than the made popup (its
// result code, a label for flying rewards, the loading parent) registers an opener hook for its
// path beside its template; the openers call the hook on the new popup. A path with no template
// yet opens a plain notice that the screen comes later.
#include <functional>
#include <string>

#include "engine/object.hpp"

namespace ui {

struct PopupOpenArgs {
    engine::Component* opener = nullptr;  // receives the results by name
    std::string method = "CallBack";
    std::string code;                         // the popup's result code, when it has one
    engine::SceneObject* popupParent = nullptr;
    engine::SceneObject* flyTarget = nullptr;  // where bought items fly (the gem counter)
};
using PopupOpenHook = std::function<void(engine::SceneObject* popup, const PopupOpenArgs& args)>;

void RegisterPopupOpener(const std::string& templatePath, PopupOpenHook hook);
// Runs the hook of the path on the popup; false when the path has none.
bool RunPopupOpener(const std::string& templatePath, engine::SceneObject* popup, const PopupOpenArgs& args);
// The notice for a screen that is not built yet, under parent; its OK reports code to the opener
// (nothing when code is empty).
engine::SceneObject* PopupLater(engine::Component* opener, engine::Transform* parent, const std::string& templatePath,
                                const std::string& code = "");

}  // namespace ui
