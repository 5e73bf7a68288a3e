#pragma once
// ScriptPopupEyeCatch: the scene-transition curtain (template "PopupEyeCatch"). A fade-out covers
// the screen, a fade-in uncovers it; at the end the curtain loads its scene or runs its action.
// Here the curtain is a plain fade; its sprite animations come with the flow popups.
#include <functional>
#include <string>

#include "engine/object.hpp"
#include "ui/banner_cover.hpp"
#include "widgets/tween.hpp"

class ScriptPopupEyeCatch : public engine::Component {
public:
    engine::Ref<engine::SceneObject> m_sprite;      // the curtain
    engine::Ref<engine::SceneObject> m_frame_back;  // covers the screen; shown for a fade-in only
    std::function<void()> m_callback;
    std::string m_moveScene;
    bool m_isOut = false;
    bool m_pause = false;

    void Init(bool _isOut, const std::string& _moveScene);
    void Init(bool _isOut, std::function<void()> callback);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Select(bool isOut);
    engine::Ref<widgets::TweenAlpha> fade_;
    ui::BannerCover banner_;
    friend engine::SceneObject* BuildEyeCatch(engine::SceneObject*);
};

namespace ui {
void RegisterPopupEyeCatchTemplate();
}
