// The stored more-games list: a count, then five fields per game; and the picture variants.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/promo_lists.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const MoreGame& g : ReadMoreGames(text)) (void)PictureVariant(g.picture, "_a");
    (void)PictureVariant(text, "_l");
    return 0;
}
