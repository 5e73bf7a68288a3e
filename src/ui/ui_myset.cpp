/*
 * Turns one-shot commands into motion spread over frames: a command stores a target, a curve and a
 * time, and Update spends them frame by frame. The follows along x and y and the count-up share
 * one curve (m_easing) and one clock (m_move_timeNow counting down from m_move_timeMax), so
 * starting one restarts the clock for the others. SetEasing has to run before a follow that needs
 * its own curve or duration, while the count-up brings both with it.
 */
#include "ui/ui_myset.hpp"

#include <cmath>

#include "engine/device.hpp"
#include "engine/render/camera.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"

using engine::SceneObject;

UI_MYSET::UI_MYSET() {
    // Registered by name with the argument list ignored; the operations that take a target or
    // numbers are not registered here.
    RegisterMethod("UTIL_Enable", [this](const std::vector<std::string>&) { UTIL_Enable(); });
    RegisterMethod("UTIL_Disable", [this](const std::vector<std::string>&) { UTIL_Disable(); });
    RegisterMethod("UTIL_씬이동", [this](const std::vector<std::string>&) { UTIL_씬이동(); });
}

void UI_MYSET::UTIL_Enable() { object().SetActive(true); }
void UI_MYSET::UTIL_Disable() { object().SetActive(false); }

void UI_MYSET::UTIL_씬이동() {
    if (!m_target_scene.empty()) engine::Scenes::LoadScene(m_target_scene);
}

void UI_MYSET::UTIL_삭제(SceneObject* target) {
    if (target) SceneObject::Destroy(target);
}

void UI_MYSET::SetEasing(int easingFunction, float maxTime) {
    m_easing = widgets::GetEasingFunction(easingFunction);
    m_move_timeNow = m_move_timeMax = maxTime;
}

// Reuses the curve and duration already set and notes the starting place, from which Follow
// computes each step afresh.
void UI_MYSET::UTIL_X추적(SceneObject* target) {
    m_target = target;
    m_isX_tracking = true;
    m_move_timeNow = m_move_timeMax;
    m_moveOrigin = transform().localPosition();
}

void UI_MYSET::UTIL_Y추적(SceneObject* target) {
    m_target = target;
    m_isY_tracking = true;
    m_move_timeNow = m_move_timeMax;
    m_moveOrigin = transform().localPosition();
}

void UI_MYSET::UTIL_숫자추적(int easingFunction, int endNum, float maxTime) {
    m_easing = widgets::GetEasingFunction(easingFunction);
    m_easingLabel_endNum = endNum;
    m_isNum_tracking = true;
    m_easingLabel = GetComponent<widgets::UILabel>();
    m_move_timeNow = m_move_timeMax = maxTime;
}

void UI_MYSET::Start() {
    if (m_isSelfDelete) SceneObject::Destroy(&object());
    if (!m_sprite_apple.empty()) {
        if (engine::Device::platform() == engine::RuntimePlatform::IPhonePlayer)
            if (auto* sprite = GetComponent<widgets::UISprite>()) {
                sprite->SetSpriteName(m_sprite_apple);
                sprite->MakePixelPerfect();
            }
        // Cleared on every platform, so the swap is tried once even if Start runs again.
        m_sprite_apple.clear();
    }
}

float UI_MYSET::Progress() const {
    // A duration of 0 is over at once (and never 0/0).
    if (!(m_move_timeMax > 0)) return 1;
    // The clock runs down while progress runs up: with a duration of 2 and 0.5 left, this gives
    // 0.75.
    return (m_move_timeMax - m_move_timeNow) / m_move_timeMax;
}

// Returns true while the ease is running; false makes Update end its frame there.
bool UI_MYSET::Follow(bool alongX) {
    SceneObject* target = m_target.get();
    if (!target) {
        // The target has gone: the object stays where it is.
        m_isX_tracking = m_isY_tracking = false;
        return false;
    }
    m_move_timeNow -= engine::Time::deltaTime();
    const engine::Vec3 goal = target->transform().localPosition();
    // Time is up: the object takes the target's whole local position, not just the eased axis. The
    // tracking flag stays set, so later frames keep it on the target.
    if (m_move_timeNow < 0 || !(m_move_timeMax > 0)) {
        m_move_timeNow = 0;
        transform().SetLocalPosition(goal);
        return false;
    }
    engine::Vec3 p = transform().localPosition();
    if (alongX)
        p.x = m_easing(m_moveOrigin.x, goal.x, Progress());
    else
        p.y = m_easing(m_moveOrigin.y, goal.y, Progress());
    transform().SetLocalPosition(p);
    return true;
}

bool UI_MYSET::CountUp() {
    widgets::UILabel* label = m_easingLabel.get();
    if (!label) {
        m_isNum_tracking = false;
        return false;
    }
    m_move_timeNow -= engine::Time::deltaTime();
    if (m_move_timeNow < 0 || !(m_move_timeMax > 0)) {
        m_move_timeNow = 0;
        label->SetText(std::to_string(m_easingLabel_endNum));
        return false;
    }
    // Counts from 0 and cuts the fraction off: towards 100 over 2 seconds with a linear curve, 0.5
    // seconds in shows 25. The last step above writes the end number itself, so rounding can't
    // leave it one short.
    const float value = m_easing(0, float(m_easingLabel_endNum), Progress());
    label->SetText(std::to_string(int(std::trunc(value))));
    return true;
}

void UI_MYSET::FollowCamera() {
    engine::Camera* cam = m_camera.get();
    if (!cam) return;
    // Rotations here are about z alone; x and y stay 0.
    m_obj_angle = {0, 0, transform().rotation()};
    m_cam_angle = {0, 0, cam->transform().rotation()};
    if (m_isCam_tracking_X) m_obj_angle.x = m_cam_angle.x;
    if (m_isCam_tracking_Y) m_obj_angle.y = m_cam_angle.y;
    if (m_isCam_tracking_Z) m_obj_angle.z = m_cam_angle.z;
    // Only the z angle reaches the transform; with just the x or y flag set, the object's own
    // rotation is written back.
    transform().SetRotation(m_obj_angle.z);
}

// The order matters because a step that returns false skips those below it: the panel depth comes
// first and is kept up regardless, the camera rotation comes last.
void UI_MYSET::Update() {
    if (widgets::UIPanel* base = m_basePanel.get())
        if (auto* mine = GetComponent<widgets::UIPanel>()) mine->SetDepth(base->depth() + 1);
    if (m_isSelfUnView_AF) {
        auto* ani = GetComponent<AF_SPRITE_ANI>();
        if (!ani) {
            // Without an animation to wait for, the flag is dropped so that the next frame gets
            // past this check.
            m_isSelfUnView_AF = false;
            return;
        }
        if (ani->m_isPause) object().SetActive(false);
    }
    if (m_isX_tracking && !Follow(true)) return;
    if (m_isY_tracking && !Follow(false)) return;
    if (m_isNum_tracking && !CountUp()) return;
    if (m_isCam_tracking_X || m_isCam_tracking_Y || m_isCam_tracking_Z) FollowCamera();
}
