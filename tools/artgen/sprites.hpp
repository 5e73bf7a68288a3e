#pragma once
// The atlases the art generator draws, one function each.
#include <string>
#include <vector>

#include "atlas.hpp"

namespace artgen {

std::vector<SpriteArt> CommonAtlas();
// Currency and item icons, written as UiAtlas/korvi and KorviAtlas/korvi.
std::vector<SpriteArt> KorviAtlas();
// The reward popup's coin sounds, Sound/coin_create.wav and Sound/coin_hit.wav under out.
bool WriteShopSounds(const std::string& out);

}  // namespace artgen
