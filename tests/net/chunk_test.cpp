#include <gtest/gtest.h>

#include <string>

#include "net/chunk.hpp"

namespace {

struct ChunkCase {
    std::string text;
    uint32_t serverChunk;
    uint16_t key;
    uint16_t expected;
};

// Values computed by a separate implementation of the shared scheme.
TEST(Chunk8, MatchesTheServersScheme) {
    const ChunkCase cases[] = {
        {"", 7919, 4711, 0},
        {"a", 7919, 0, 12969},
        {"ab", 7919, 12, 56375},
        {"ba", 7919, 12, 42519},  // bytes are taken from the last to the first
        {"안녕하세요", 7919, 4711, 51704},
        {"\xe9", 7919, 12, 12983},  // bytes count as unsigned
        {"\xff\x80\x7f", 7919, 65535, 45483},
        {"notice1||en", 5381, 12, 26050},
        {"|a|b", 0, 0, 28512},
        {std::string(1000, 'x'), 7919, 31337, 64483},
    };
    for (const auto& c : cases)
        EXPECT_EQ(net::Chunk8(c.text, c.serverChunk, c.key), c.expected)
            << c.text.substr(0, 16) << " / " << c.serverChunk << " / " << c.key;
}

}  // namespace
