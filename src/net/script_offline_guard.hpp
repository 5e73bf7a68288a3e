#pragma once
// ScriptOfflineGuard: put on a button whose action needs the game server. While Net_ST cannot
// reach the server (the forced-offline minute included) the button is translucent, takes no
// clicks and shows the offline icon in front of it; when the server is back, all three are
// undone. The icon is the button's sibling, so the button's own dimming never touches it; the
// guard moves, scales, shows and hides it by hand. Main thread, polled once per frame.
#include "engine/object.hpp"
#include "engine/world.hpp"

class ScriptOfflineGuard : public engine::Component {
public:
    static constexpr const char* kIconTemplate = "Prefabs/Ui_Common/OfflineIcon";
    static constexpr float kOfflineAlpha = 0.2f;

    engine::TemplateRef m_Icon{kIconTemplate};
    engine::Ref<engine::SceneObject> m_InstantIcon;
    bool m_isOnline = true;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The icon template: a sprite of the Common atlas.
    static void RegisterIconTemplate();
};
