#pragma once
// The atlases the art generator draws, one function each.
#include <vector>

#include "atlas.hpp"

namespace artgen {

std::vector<SpriteArt> CommonAtlas();

}  // namespace artgen
