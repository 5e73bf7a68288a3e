#pragma once
// The packer's model of one .spb file, in the file's own units (fixed-point values as the
// stored integers, 1/1024), and the writer that lays it out byte for byte.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace spbpack {

constexpr int kFixedOne = 1024;
constexpr int kTwistFlag = 131072;

struct Tick {
    int kind = 0;
    int frame = 0;
    int32_t posX = 0, posY = 0;
    int32_t scaleX = kFixedOne, scaleY = kFixedOne;
    int32_t rot = 0;
    int blend = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    int tag = 0;
    bool link = true, flipX = false, flipY = false;
    int32_t corners[8] = {};  // LT x, y; RT x, y; LB x, y; RB x, y
};

struct Layer {
    int module = 0;
    bool twist = false;
    std::vector<Tick> ticks;
};

struct Animation {
    int id = 0;
    std::string name;  // empty: no name entry
    int fps = 20;
    std::vector<Layer> layers;
};

struct Module {
    int id = 0;
    std::string art;  // what the packer draws for it
    int left = 0, top = 0, width = 0, height = 0;
    int pivotX = 0, pivotY = 0;
    bool pivotGiven = false;  // else the centre of the drawn art
};

struct SpbFile {
    std::vector<Module> modules;
    std::vector<Animation> animations;
    std::vector<std::pair<std::string, std::string>> scripts;
    std::string texture;  // file name beside the .spb
    int textureWidth = 0, textureHeight = 0;
};

// The bytes of the file; the uninterpreted fields are zeros.
std::vector<uint8_t> WriteSpb(const SpbFile& file);

// Little-endian pieces, shared with tests that spell files by hand.
void PutI32(std::vector<uint8_t>& out, int32_t v);
void PutString(std::vector<uint8_t>& out, const std::string& s);
uint32_t EncodeColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

}  // namespace spbpack
