#pragma once
// ZOOM_SCROLL: drags the object it sits on by touch or mouse, against the finger (0.0027 units a
// pixel), inside a soft area (x -0.5..0.5, y -0.6..0: each frame the target is pulled back by a
// tenth of its excess), easing a fifth of the way to the target each frame. A press that lands on
// a UI widget (the UI camera's hit test) or on a 2D collider of the Default layer under the main
// camera starts no drag. Two touches only tell a spread from a pinch. Main thread only.
#include <string>

#include "engine/input.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"

namespace engine {
class Camera;
}
namespace widgets {
class UICamera;
}

class ZOOM_SCROLL : public engine::Component {
public:
    static constexpr float MOVE_RANGE_X = 0.5f, MOVE_RANGE_Y = 0.3f, CENTER_Y_POS = -0.3f;
    static constexpr int m_GUIOBJ_LAYER = 32, m_ROOMOBJ_LAYER = 1;
    static constexpr float kDragScale = 0.0027f;

    engine::Ref<widgets::UICamera> m_guiCam;
    engine::Ref<engine::Camera> m_mainCam;
    engine::Vec3 m_StartPos;
    engine::Vec2 m_StartClickPos;
    engine::Vec3 m_TargetPos;
    float initTouchDist = 0;
    std::string TouchStatus = "Idle";
    bool m_MouseActive = false;

    void Start() override;
    void Update() override { Update_ClickObject(); }

    void Update_ClickObject();
    // The object under the pointer through the camera: the UI camera stands for the UI layer
    // (32); through a scene camera, a 2D ray along its view (the 3D cast finds nothing here).
    engine::SceneObject* GetClickedObject(engine::Camera* camera, int layerMask) const;
    engine::SceneObject* GetClickedObject(widgets::UICamera* camera) const;
    void MouseEvent_Single(engine::Vec2 screenPos, engine::TouchPhase phase);
};
