/*
 * Keeps one hook per template path, runs it on a popup that has just been made, and opens a plain
 * notice for screens that come later.
 */
#include "ui/popup_openers.hpp"

#include <map>

#include "engine/log.hpp"
#include "ui/stm.hpp"

namespace ui {
namespace {
// The map is created on the first call, so a registration works however early in start-up it runs.
std::map<std::string, PopupOpenHook>& Hooks() {
    static std::map<std::string, PopupOpenHook> hooks;
    return hooks;
}
}  // namespace

// Registering a path again replaces its earlier hook.
void RegisterPopupOpener(const std::string& templatePath, PopupOpenHook hook) { Hooks()[templatePath] = std::move(hook); }

bool RunPopupOpener(const std::string& templatePath, engine::SceneObject* popup, const PopupOpenArgs& args) {
    auto it = Hooks().find(templatePath);
    // An empty hook counts as none, since calling an empty std::function throws.
    if (it == Hooks().end() || !it->second || !popup) return false;
    it->second(popup, args);
    return true;
}

engine::SceneObject* PopupLater(engine::Component* opener, engine::Transform* parent, const std::string& templatePath,
                                const std::string& code) {
    engine::Log::Warning("화면 준비중: " + templatePath);
    // An empty code also empties the method name, so OK on the notice has nothing to call.
    return STM::I().PopupOk(opener, parent, "준비 중", "이 화면은 다음 업데이트에서 열립니다.", code.empty() ? "" : "CallBack",
                            code);
}

}  // namespace ui
