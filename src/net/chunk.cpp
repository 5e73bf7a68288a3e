/*
 * Folds the bytes, last to first, into a keyed 32-bit value; the running sum b only picks each
 * shift, from 0 to 30.
 */
#include "net/chunk.hpp"

namespace net {

uint16_t Chunk8(std::string_view text, uint32_t serverChunk, uint16_t chunkKey) {
    if (text.empty()) return 0;
    uint32_t a = serverChunk ^ uint32_t(chunkKey);
    uint32_t b = a;
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        const uint32_t c = static_cast<unsigned char>(*it);
        b += c;
        a ^= c << (b % 31);
    }
    return uint16_t(((a << 1) ^ (a >> 1)) & 0xFFFFu);
}

}  // namespace net
