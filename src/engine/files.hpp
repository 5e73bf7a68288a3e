#pragma once
// Replacing a file whole: the bytes go to a new file beside it, reach the disk, and are renamed
// into place, so a reader or a crash never meets half a file and a failed write keeps the old one.
#include <cstdint>
#include <span>
#include <string>

namespace engine {

// False with the reason in error (when given); the folder must exist.
bool WriteFileReplacing(const std::string& file, std::span<const uint8_t> data, std::string* error = nullptr);

}  // namespace engine
