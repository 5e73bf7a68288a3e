#pragma once
// Draws a module's picture from its description in the source ("star 96 FFD54F").
#include <stdexcept>
#include <string>

#include "../artgen/canvas.hpp"

namespace spbpack {

struct ArtError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws ArtError for an unknown shape or bad sizes and colours.
artgen::Canvas DrawArt(const std::string& spec);

}  // namespace spbpack
