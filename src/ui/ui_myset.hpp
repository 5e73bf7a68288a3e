#pragma once
// UI_MYSET: the per-object utility that screen objects carry. Its UTIL_ operations are bound to
// buttons and tween events (show, hide, destroy, load a scene, follow another object along x or
// y, count a number label up); each frame it keeps its panel one depth above a base panel, runs
// the eased follow or count-up, hides the object once the sprite animation beside it has stopped
// and copies a camera's rotation. A follow whose target has gone, or a count-up without a label,
// stops and leaves the object as it is. Main thread only.
#include <string>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "widgets/easing.hpp"
#include "widgets/events.hpp"

namespace engine {
class Camera;
}
namespace widgets {
class UILabel;
class UIPanel;
}  // namespace widgets

class UI_MYSET : public engine::Component, public widgets::DelegateTarget {
public:
    std::string m_target_scene;
    std::string m_sprite_apple;
    engine::Ref<engine::Camera> m_camera;
    engine::Ref<engine::SceneObject> m_target;
    bool m_isX_tracking = false, m_isY_tracking = false, m_isNum_tracking = false;
    engine::Ref<widgets::UIPanel> m_basePanel;
    bool m_isSelfDelete = false;
    bool m_isSelfUnView_AF = false;
    bool m_isCam_tracking_X = false, m_isCam_tracking_Y = false, m_isCam_tracking_Z = false;
    engine::Vec3 m_obj_angle, m_cam_angle;
    widgets::EasingFunction m_easing = widgets::GetEasingFunction(widgets::Ease::Linear);
    engine::Vec3 m_moveOrigin;
    float m_move_timeNow = 0, m_move_timeMax = 0;
    engine::Ref<widgets::UILabel> m_easingLabel;
    int m_easingLabel_endNum = 0;

    UI_MYSET();

    void UTIL_Enable();
    void UTIL_Disable();
    void UTIL_씬이동();
    void UTIL_삭제(engine::SceneObject* target);
    void SetEasing(int easingFunction, float maxTime);
    void UTIL_X추적(engine::SceneObject* target);
    void UTIL_Y추적(engine::SceneObject* target);
    void UTIL_숫자추적(int easingFunction, int endNum, float maxTime);

    // The creation step runs at the first frame, after the builder has set the fields.
    void Start() override;
    void Update() override;

private:
    bool Follow(bool alongX);
    bool CountUp();
    void FollowCamera();
    // The curve's progress, 1 when the duration is 0.
    float Progress() const;
};
