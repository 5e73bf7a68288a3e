/*
 * Lays out an SpbFile as one run of bytes, appended front to back. Each list is preceded by its
 * count and nothing records an offset, so a reader has to walk the fields in exactly this order.
 * Adding, dropping or resizing one shifts everything behind it.
 */
#include "spb_file.hpp"

namespace spbpack {

// Shifting the unsigned copy keeps negatives well defined: -2 is stored as FE FF FF FF.
void PutI32(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(u >> (8 * i)));
}

// The byte length comes first, seven bits at a time from the low end, with the high bit set while
// more follow: 300 becomes AC 02. The do-while still writes one zero byte for length 0.
void PutString(std::vector<uint8_t>& out, const std::string& s) {
    uint32_t n = uint32_t(s.size());
    do {
        uint8_t b = n & 0x7F;
        n >>= 7;
        out.push_back(n ? uint8_t(b | 0x80) : b);
    } while (n);
    out.insert(out.end(), s.begin(), s.end());
}

// Red, green and blue are stored inverted and alpha is not: opaque red gives 0x00FFFFFF, opaque
// white 0x000000FF.
uint32_t EncodeColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(a) | uint32_t(255 - b) << 8 | uint32_t(255 - g) << 16 | uint32_t(255 - r) << 24;
}

std::vector<uint8_t> WriteSpb(const SpbFile& f) {
    std::vector<uint8_t> out;
    auto zeros = [&](int n) { out.insert(out.end(), size_t(n), uint8_t(0)); };
    zeros(12);
    PutI32(out, int32_t(f.modules.size()));
    for (const Module& m : f.modules) {
        PutI32(out, 0);
        for (int v : {m.id, m.left, m.top, m.width, m.height, m.pivotX, m.pivotY}) PutI32(out, v);
        zeros(8);
    }
    zeros(4);
    PutI32(out, 0);  // K1
    zeros(4);
    PutI32(out, 0);  // K2
    zeros(4);
    PutI32(out, int32_t(f.animations.size()));
    for (const Animation& a : f.animations) {
        PutI32(out, 0);
        PutI32(out, a.id);
        PutI32(out, a.fps);
        PutI32(out, int32_t(a.layers.size()));
        for (const Layer& l : a.layers) {
            // The flag shares the module's integer: module 5 with twist is stored as 131077.
            PutI32(out, l.module + (l.twist ? kTwistFlag : 0));
            PutI32(out, int32_t(l.ticks.size()));
            for (const Tick& t : l.ticks) {
                for (int32_t v : {t.kind, t.frame, t.posX, t.posY, t.scaleX, t.scaleY, t.rot, t.blend}) PutI32(out, v);
                PutI32(out, int32_t(EncodeColor(t.r, t.g, t.b, t.a)));
                PutI32(out, t.tag);
                PutI32(out, (t.link ? 1 : 0) | (t.flipX ? 2 : 0) | (t.flipY ? 4 : 0));
                // A tick takes 11 integers, or 19 in a twist layer, so the flag above decides how
                // far a reader must step.
                if (l.twist)
                    for (int32_t c : t.corners) PutI32(out, c);
            }
        }
    }
    zeros(4);
    PutI32(out, 0);
    PutString(out, f.texture);
    zeros(4);
    PutI32(out, int32_t(f.scripts.size()));
    for (const auto& [k, v] : f.scripts) {
        PutString(out, k);
        PutString(out, v);
    }
    zeros(4);
    PutI32(out, 0);  // K3
    PutI32(out, 0);  // K4
    // Counted beforehand because the loop below skips unnamed animations, and the count must match
    // the entries written.
    int named = 0;
    for (const Animation& a : f.animations) named += a.name.empty() ? 0 : 1;
    PutI32(out, named);
    for (const Animation& a : f.animations) {
        if (a.name.empty()) continue;
        PutI32(out, a.id);
        PutString(out, a.name);
    }
    zeros(4);
    PutI32(out, f.textureWidth);
    PutI32(out, f.textureHeight);
    return out;
}

}  // namespace spbpack
