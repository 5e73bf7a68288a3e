#pragma once
// The packer's readable source of one animation file (JSON; see sources/README.md) read into
// the model. Module rectangles are filled later, when the art is packed.
#include <stdexcept>
#include <string>

#include "spb_file.hpp"

namespace spbpack {

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws SourceError naming the place of the first problem.
SpbFile ParseSource(const std::string& json, const std::string& name);

// The resource key of a source path relative to the sources folder ("ui/eyecatch.json" gives
// "ui/eyecatch"); throws when a folder or the name holds a "." (keys are cut at the first ".").
std::string KeyOfSource(const std::string& relativePath);

}  // namespace spbpack
