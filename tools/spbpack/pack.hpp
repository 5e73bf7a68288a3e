#pragma once
// One animation file packed: every module drawn and packed into one texture, the module
// rectangles and pivots filled in, and the .spb bytes and PNG written beside each other.
#include <string>

#include "../artgen/atlas.hpp"
#include "spb_file.hpp"

namespace spbpack {

struct Packed {
    SpbFile file;
    artgen::Canvas texture{1, 1};
};

// Draws and packs the modules of file; the texture is named after the key's last part + ".png".
// Throws ArtError or SourceError.
Packed Pack(SpbFile file, const std::string& key);

// Writes <outDir>/<key>.spb and .png; false (with a message on stderr) on failure.
bool WritePacked(const Packed& packed, const std::string& outDir, const std::string& key);

}  // namespace spbpack
