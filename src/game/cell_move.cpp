/*
 * Coroutine that steps a transform towards a cell frame by frame, for distance over speed seconds,
 * then sets the exact goal.
 */
#include "game/cell_move.hpp"

#include "engine/time.hpp"
#include "game/global_defines.hpp"

namespace field {

engine::Task MoveToCell(engine::Transform& t, int mapX, int mapY, float speed) {
    using engine::Vec3;
    Vec3 goal{CellX(mapX), CellY(mapY), 0};
    Vec3 d = goal - t.localPosition();
    float left = d.magnitude() / speed;
    // A piece already on its cell has distance 0, which must not be divided by.
    Vec3 dir = d.magnitude() > 0 ? d / d.magnitude() : Vec3{};
    while (left > 0) {
        float dt = engine::Time::deltaTime();
        t.SetLocalPosition(t.localPosition() + dir * (dt * speed));
        left -= dt;
        co_await engine::NextFrame();
    }
    t.SetLocalPosition(goal);
}

}  // namespace field
