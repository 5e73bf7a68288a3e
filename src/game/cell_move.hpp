#pragma once
// The slide of a field piece (block, pickup, item) into its cell after a wave or a roll-up.
#include "engine/object.hpp"
#include "engine/task.hpp"

namespace field {

// Moves t straight to the centre of cell (mapX, mapY) at speed units a second and lands exactly
// on it, so that frame-time rounding never leaves a piece off its cell.
engine::Task MoveToCell(engine::Transform& t, int mapX, int mapY, float speed);

}  // namespace field
