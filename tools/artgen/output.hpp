#pragma once
// Writing what the art tools make: a canvas as a PNG and 16-bit mono PCM as a WAV, each with its
// folders created. False, with a message on stderr, when the file cannot be written.
#include <cstdint>
#include <string>
#include <vector>

#include "canvas.hpp"

namespace artgen {

bool WritePng(const Canvas& canvas, const std::string& path);
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate);

}  // namespace artgen
