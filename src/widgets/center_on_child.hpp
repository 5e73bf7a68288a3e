#pragma once
// Put on the grid or table under a scroll view: when a drag ends, the child nearest to the
// centre of the panel's clip region springs to that centre.
#include <functional>

#include "engine/object.hpp"

namespace widgets {

class UIScrollView;

class UICenterOnChild : public engine::Component {
public:
    float springStrength = 8;
    // A drag longer than this (pixels) moves on to the neighbouring child even when the nearest
    // is still the one centred before; 0 switches it off.
    float nextPageThreshold = 0;
    // Once per centring, when the child has arrived.
    std::function<void()> onFinished;

    engine::SceneObject* centeredObject() const { return centered_.get(); }
    // Centres the child nearest to the panel's centre (along the axes the view moves on).
    void Recenter();
    // Springs the view so that target sits at the centre of the clip region.
    void CenterOn(engine::Transform* target);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    UIScrollView* view();
    engine::Ref<UIScrollView> view_;
    engine::Ref<engine::SceneObject> centered_;
};

}  // namespace widgets
