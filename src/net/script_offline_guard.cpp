/*
 * Keeps a button and its offline icon in step with the connection. Start makes the icon hidden,
 * Update copies the button's place and scale to it every frame, and the button's look changes only
 * when the connection state flips. OnEnable and OnDisable cover the button itself being shown or
 * hidden while offline, which is no flip.
 */
#include "net/script_offline_guard.hpp"

#include "net/net_st.hpp"
#include "widgets/button.hpp"
#include "widgets/sprite.hpp"

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr int kIconSize = 64;

// The widget the icon goes in front of: an animation widget when the button has one, else its
// sprite.
widgets::UIWidget* ButtonWidget(SceneObject& button) {
    widgets::UIWidget* sprite = nullptr;
    // The first widget that is not a UISprite wins at once, wherever it stands; otherwise the
    // first sprite found is used, and null means the button has no widget.
    for (widgets::UIWidget* w : button.GetComponents<widgets::UIWidget>()) {
        if (!dynamic_cast<widgets::UISprite*>(w)) return w;
        if (!sprite) sprite = w;
    }
    return sprite;
}

bool Offline() { return !Net_ST::I().IsConnect(); }

}  // namespace

void ScriptOfflineGuard::RegisterIconTemplate() {
    engine::Templates::Register(kIconTemplate, [](SceneObject* parent) {
        SceneObject* icon = SceneObject::Create("OfflineIcon", parent);
        auto* sprite = icon->AddComponent<widgets::UISprite>();
        sprite->SetAtlas("Common");
        sprite->SetSpriteName("icon_offline");
        sprite->SetDimensions(kIconSize, kIconSize);
        return icon;
    });
}

void ScriptOfflineGuard::Start() {
    SceneObject* icon = m_Icon.Instantiate(object().parent());
    if (!icon) return;
    icon->SetActive(false);
    m_InstantIcon = icon;
    auto* iconWidget = icon->GetComponent<widgets::UISprite>();
    // One above the button's own depth, so a button at depth 5 gets its icon at 6.
    if (widgets::UIWidget* own = ButtonWidget(object()); own && iconWidget) iconWidget->SetDepth(own->depth() + 1);
}

void ScriptOfflineGuard::Update() {
    SceneObject* icon = m_InstantIcon.get();
    if (icon) {
        engine::Transform& t = object().transform();
        icon->transform().SetLocalScale(t.localScale());
        icon->transform().SetLocalPosition(t.localPosition() + Vec3{0, 0, -1});
    }
    const bool online = !Offline();
    // m_isOnline starts true, so a button that starts offline is dimmed on its first Update, and
    // one that starts online is left untouched.
    if (online == m_isOnline) return;
    m_isOnline = online;
    if (auto* button = object().GetComponent<widgets::UIButton>()) {
        // Only the alpha is replaced; the button keeps its own red, green and blue.
        engine::Color c = button->defaultColor();
        c.a = online ? 1.f : kOfflineAlpha;
        button->SetDefaultColor(c);
        button->SetEnabled(online);
    }
    if (icon) icon->SetActive(!online);
}

void ScriptOfflineGuard::OnEnable() {
    if (SceneObject* icon = m_InstantIcon.get(); icon && Offline()) icon->SetActive(true);
}

void ScriptOfflineGuard::OnDisable() {
    // The button went away, so its icon goes too.
    if (SceneObject* icon = m_InstantIcon.get(); icon && Offline()) icon->SetActive(false);
}

void ScriptOfflineGuard::OnDestroy() {
    // As a sibling the icon does not go down with the button, so it has to be destroyed here.
    if (SceneObject* icon = m_InstantIcon.get()) SceneObject::Destroy(icon);
}
