/*
 * Splits a drag into a target and a chase: touches move m_TargetPos, and each frame the object
 * closes part of the gap to it. A new press decides through the two hit tests whether any of this
 * runs, and m_MouseActive holds that decision until the next press, so the object goes on gliding
 * after the finger lifts.
 */
#include "ui/zoom_scroll.hpp"

#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "widgets/events.hpp"

using engine::Vec2;
using engine::Vec3;

void ZOOM_SCROLL::Start() {
    m_StartPos = transform().localPosition();
    TouchStatus = "Idle";
}

engine::SceneObject* ZOOM_SCROLL::GetClickedObject(engine::Camera* camera, int layerMask) const {
    if (!camera) return nullptr;
    const Vec2 mouse = engine::Input::mousePosition();
    const engine::Ray ray = camera->ScreenPointToRay({mouse.x, mouse.y, 0});
    // layerMask is a set of bits, not a layer index: the value 1 selects layer 0.
    const auto hit = engine::Physics2D::Raycast({ray.origin.x, ray.origin.y}, {ray.direction.x, ray.direction.y},
                                                engine::Physics2D::kInfinity, uint32_t(layerMask));
    return hit ? &hit.collider->object() : nullptr;
}

engine::SceneObject* ZOOM_SCROLL::GetClickedObject(widgets::UICamera* camera) const {
    if (!camera) return nullptr;
    return widgets::UICamera::Raycast(engine::Input::mousePosition());
}

void ZOOM_SCROLL::Update_ClickObject() {
    if (engine::Input::GetMouseButtonDown(0)) {
        // After a refused press the whole step is skipped, which also stops a glide still under
        // way.
        m_MouseActive =
            !GetClickedObject(m_mainCam.get(), m_ROOMOBJ_LAYER) && !GetClickedObject(m_guiCam.get());
        if (!m_MouseActive) return;
    } else if (!m_MouseActive) {
        return;
    }

    // The mouse counts as the first touch while held, so one road serves both.
    const int touches = engine::Input::touchCount();
    if (touches == 2) {
        // initTouchDist holds the previous frame's distance: 100 and then 120 reads as
        // "Magnifying", and an equal distance leaves the status alone.
        const float d = (engine::Input::GetTouch(0).position - engine::Input::GetTouch(1).position).magnitude();
        if (d > initTouchDist) TouchStatus = "Magnifying";
        if (d < initTouchDist) TouchStatus = "Reducing";
        initTouchDist = d;
    } else if (touches == 1) {
        const engine::Touch t = engine::Input::GetTouch(0);
        MouseEvent_Single(t.position, t.phase);
    }

    // The soft edge.
    if (m_TargetPos.x > MOVE_RANGE_X) m_TargetPos.x += (m_TargetPos.x - MOVE_RANGE_X) * -0.1f;
    // At -0.7 the excess is -0.2, so the target moves to -0.68 this frame and nears the edge in
    // ever smaller steps.
    if (m_TargetPos.x < -MOVE_RANGE_X) m_TargetPos.x += (m_TargetPos.x + MOVE_RANGE_X) * -0.1f;
    if (m_TargetPos.y > 0) m_TargetPos.y += m_TargetPos.y * -0.1f;
    // The 0.6 is the lower edge, CENTER_Y_POS - MOVE_RANGE_Y, with its sign turned; it has to
    // change with those constants.
    if (m_TargetPos.y < CENTER_Y_POS - MOVE_RANGE_Y) m_TargetPos.y += (m_TargetPos.y + 0.6f) * -0.1f;

    const Vec3 p = transform().localPosition();
    // The fifth is per frame, not per second: a gap of 1 becomes 0.8, then 0.64, so a higher frame
    // rate closes it sooner.
    transform().SetLocalPosition(p + (m_TargetPos - p) * 0.2f);
}

void ZOOM_SCROLL::MouseEvent_Single(Vec2 screenPos, engine::TouchPhase phase) {
    if (phase == engine::TouchPhase::Began) {
        m_StartPos = transform().localPosition();
        m_StartClickPos = screenPos;
    } else if (phase == engine::TouchPhase::Moved) {
        // Measured from where the press began, not from the last frame, so steps don't add up
        // errors. A finger 100 pixels to the right puts the target 0.27 to the left of the start.
        m_TargetPos = {m_StartPos.x + (m_StartClickPos.x - screenPos.x) * kDragScale,
                       m_StartPos.y + (m_StartClickPos.y - screenPos.y) * kDragScale, m_StartPos.z};
    }
}
