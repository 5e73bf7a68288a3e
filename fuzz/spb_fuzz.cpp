// libFuzzer target of the .spb sprite-animation reader: any bytes must parse or fail with an
// error, never crash, read out of bounds or allocate beyond what the bytes can hold.
#include <cstddef>
#include <cstdint>
#include <span>

#include "sprite/af_sprite_data.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AF_SPRITE_DATA d;
    d.isEmpty = false;
    if (d.Parsing(std::span<const uint8_t>(data, size))) {
        // A file that parses is whole: every name points at an animation of the file.
        for (const auto& [name, animation] : d.animations_name.items())
            if (d.FindAnimation(animation->ID) != animation) __builtin_trap();
        if (d.img_Width <= 0 || d.img_Height <= 0) __builtin_trap();
    }
    return 0;
}
