#pragma once
// ScriptFlyItem: an item icon (template "FlyItem") that flies from a start point to a target
// point, fades out and then runs its completion delegate.
#include <string>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "widgets/events.hpp"

class ScriptFlyItem : public engine::Component {
public:
    engine::Vec3 m_pos_end;                     // world target point
    engine::Ref<engine::SceneObject> m_BtnEnd;  // the icon: an atlas sprite with an alpha tween
    widgets::EventDelegate m_end_ED;
    float m_updateDT = 0;

    // The icon is the item's ("item" table: column 2 the atlas, column 3 the sprite); an id
    // missing from the table keeps the template's icon. The sender is not used.
    void init_fly(engine::Component* sender, engine::Vec3 startPos, engine::Vec3 endPos, const std::string& itemId,
                  widgets::EventDelegate endDelegate);

    void Start() override;
    void Update() override;

private:
    bool ended_ = false;
};

namespace ui {
void RegisterFlyItemTemplate();
}
