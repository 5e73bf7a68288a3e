#pragma once
// Sound files made in memory, so that sound tests need no asset.
#include <cstdint>
#include <cstring>
#include <vector>

namespace testing_support {

// A PCM WAV file of silence.
inline std::vector<uint8_t> MakeWav(int rate, int channels, int bits, int frames) {
    const uint32_t data = uint32_t(frames * channels * bits / 8);
    std::vector<uint8_t> out;
    auto put = [&](const void* p, size_t n) { out.insert(out.end(), (const uint8_t*)p, (const uint8_t*)p + n); };
    auto u32 = [&](uint32_t v) { put(&v, 4); };
    auto u16 = [&](uint16_t v) { put(&v, 2); };
    put("RIFF", 4);
    u32(36 + data);
    put("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * channels * bits / 8));
    u16(uint16_t(channels * bits / 8));
    u16(uint16_t(bits));
    put("data", 4);
    u32(data);
    out.resize(out.size() + data, bits == 8 ? 128 : 0);
    return out;
}

}  // namespace testing_support
