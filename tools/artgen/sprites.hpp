#pragma once
// The atlases the art generator draws, one function each.
#include <vector>

#include "atlas.hpp"

namespace artgen {

std::vector<SpriteArt> CommonAtlas();
// Currency and item icons, written as UiAtlas/korvi and KorviAtlas/korvi.
std::vector<SpriteArt> KorviAtlas();

}  // namespace artgen
