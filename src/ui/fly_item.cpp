/*
 * Moves an icon towards a target while tweens on the icon play. The template builds the object,
 * init_fly places it and picks its sprite, Start plays the tweens and Update steps the position.
 * The flight ends when the alpha tween is no longer active, not when the target is reached; Update
 * then runs the delegate and destroys the object.
 */
#include "ui/fly_item.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/log.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/panel.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/sprite.hpp"
#include "widgets/tween.hpp"

using engine::SceneObject;
using namespace widgets;

void ScriptFlyItem::init_fly(engine::Component*, engine::Vec3 startPos, engine::Vec3 endPos, const std::string& itemId,
                             EventDelegate endDelegate) {
    transform().SetPosition(startPos);
    m_pos_end = endPos;
    m_end_ED = std::move(endDelegate);
    auto* icon = m_BtnEnd ? m_BtnEnd->GetComponent<UISprite>() : nullptr;
    if (!icon) return;
    try {
        STM& stm = STM::I();
        int row = stm.Table_FindRow("item", 0, itemId);
        const std::string& atlasName = stm.Table_Text("item", 2, row);
        const std::string& spriteName = stm.Table_Text("item", 3, row);
        if (auto atlas = UIAtlas::Load(atlasName)) {
            icon->SetAtlas(atlas);
            icon->SetSpriteName(spriteName);
        }
    } catch (const std::exception& e) {
        // A failed lookup costs only the picture: position, target and delegate are already set,
        // so the flight goes on.
        engine::Log::Warning("ScriptFlyItem.init_fly : " + itemId + " : " + e.what());
    }
}

void ScriptFlyItem::Start() {
    // The template leaves the fade disabled and Update takes a disabled fade for the end of the
    // flight, so it has to be started before the first Update.
    if (auto* player = GetComponent<UIPlayTween>()) player->Play(true);
}

void ScriptFlyItem::Update() {
    if (ended_) return;
    auto* fade = m_BtnEnd ? m_BtnEnd->GetComponent<TweenAlpha>() : nullptr;
    if (!fade || !fade->isActiveAndEnabled()) {
        // Set before the delegate runs, so a further Update cannot run it twice.
        ended_ = true;
        if (m_end_ED.isValid()) m_end_ED.Execute();
        SceneObject::Destroy(&object());
        return;
    }
    m_updateDT += std::min(engine::Time::unscaledDeltaTime(), 0.1f);
    // One call makes at most one step, however much time has gathered. Two frames of 0.016 s give
    // 0.032, which allows a step and leaves 0.022.
    if (m_updateDT <= 0.02f) return;
    m_updateDT -= 0.01f;
    engine::Vec3 p = transform().position();
    // Each step covers a fortieth of what is left, so the icon slows down: 4 units away it moves
    // 0.1, then 0.0975. A step under 0.0001 is made ten times larger, a quarter of the rest, to
    // shorten the tail.
    float dx = (m_pos_end.x - p.x) / 40;
    if (std::fabs(dx) < 0.0001f) dx *= 10;
    p.x += dx;
    float dy = (m_pos_end.y - p.y) / 40;
    if (std::fabs(dy) < 0.0001f) dy *= 10;
    p.y += dy;
    transform().SetPosition(p);
}

namespace ui {

namespace {

SceneObject* BuildFlyItem(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = layout::Root("FlyItem", parent, &player);
    auto* fly = root->AddComponent<ScriptFlyItem>();

    SceneObject* icon = layout::Child(root, "Icon");
    layout::Sprite(icon, "icon_star", 72, 72, 1, false);
    // Pops up, flies, and fades out near the target; the end of the fade ends the flight.
    auto* pop = UITweener::Begin<TweenScale>(icon, 0.2f);
    pop->from = {0.6f, 0.6f, 1};
    pop->to = {1, 1, 1};
    pop->method = UITweener::Method::EaseOut;
    pop->SetEnabled(false);
    auto* fade = UITweener::Begin<TweenAlpha>(icon, 0.3f, 0.7f);
    fade->from = 1;
    fade->to = 0;
    fade->SetEnabled(false);
    fly->m_BtnEnd = icon;
    return root;
}

}  // namespace

void RegisterFlyItemTemplate() { engine::Templates::Register("Prefabs/Ui_Popup/FlyItem", BuildFlyItem); }

}  // namespace ui
