#pragma once
// The 16-bit check value that the client and the game server put on request and reply lines,
// keyed by the build constant ServerChunk and the key the server sends when a connection opens.
#include <cstdint>
#include <string_view>

namespace net {

// Over the UTF-8 bytes of text; the empty text gives 0.
uint16_t Chunk8(std::string_view text, uint32_t serverChunk, uint16_t chunkKey);

}  // namespace net
