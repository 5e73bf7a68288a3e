/*
 * Reads the sections of one .spb file in the order they are stored and fills the maps that the
 * player and the frame builder look things up in. SpbReader walks the bytes and keeps the first
 * failure; later reads then return zeros and move nothing, so Parsing can run on to its next check
 * without losing the original error. Order matters: modules and animations come first because the
 * name table refers back to animations by id, and the texture size, which the frame builder
 * divides by, comes last. The animation maps hold plain pointers, while animations_ owns the
 * records.
 */
#include "sprite/af_sprite_data.hpp"

#include <cstring>

#include "engine/resources.hpp"

namespace {

constexpr const char* kVesperin = "vesperin/";
// Ten 4-byte fields: a leading value, the id, left, top, width, height, two pivot values and 8
// skipped bytes.
constexpr int kModuleBytes = 40;
constexpr int kK1Bytes = 12;
constexpr int kK2Bytes = 16;
// The smallest records, so that a count can be checked against the bytes left.
constexpr int kMinAnimationBytes = 16;
// A layer with no ticks still stores its module reference and its tick count, 4 bytes each.
constexpr int kMinLayerBytes = 8;
// An empty text still takes one byte for its length.
constexpr int kMinStringBytes = 1;
constexpr int kMinIdStringBytes = 4 + kMinStringBytes;
constexpr int kMaxVarintBytes = 5;
constexpr int kTagLimit = 999999;  // a tag beyond ±this is a module sequence

// Little-endian cursor over untrusted bytes. The first failure is kept and every later read
// returns zeros, so the parser checks ok() where it matters and reports the first error.
class SpbReader {
public:
    // The span does not own the bytes, so they must outlive the reader.
    explicit SpbReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    size_t offset() const { return pos_; }
    // Cannot wrap below zero, because pos_ moves forward only after a check that the bytes are
    // there.
    size_t left() const { return bytes_.size() - pos_; }

    void Fail(const std::string& what, size_t at) {
        // error_ doubles as the state flag: once it holds text, ok() is false and further failures
        // are ignored.
        if (ok()) error_ = what + " at offset " + std::to_string(at);
    }

    void Skip(size_t n, const char* field) {
        if (!ok()) return;
        if (n > left()) return Fail(std::string("the data ends inside ") + field, pos_);
        pos_ += n;
    }

    int32_t I32(const char* field) {
        if (!ok()) return 0;
        if (left() < 4) {
            Fail(std::string("the data ends inside ") + field, pos_);
            return 0;
        }
        // Assembled byte by byte, so the host's byte order does not matter: 01 02 00 00 gives 513.
        // The casts keep the shift by 24 out of a signed int's sign bit.
        uint32_t v = uint32_t(bytes_[pos_]) | uint32_t(bytes_[pos_ + 1]) << 8 | uint32_t(bytes_[pos_ + 2]) << 16 |
                     uint32_t(bytes_[pos_ + 3]) << 24;
        pos_ += 4;
        int32_t s;
        std::memcpy(&s, &v, 4);
        return s;
    }
    uint32_t U32(const char* field) { return uint32_t(I32(field)); }
    // Fixed point with 1024 as one unit: 1536 reads as 1.5 and -512 as -0.5.
    float Fixed(const char* field) { return float(I32(field)) / 1024.f; }

    // A count of records of at least minBytes each that must fit in the bytes left.
    int Count(const char* field, size_t minBytes) {
        // Remembered before the read, so that an error points at the count itself and not at the
        // bytes after it.
        const size_t at = pos_;
        int32_t n = I32(field);
        if (!ok()) return 0;
        if (n < 0) {
            Fail(std::string(field) + " " + std::to_string(n) + " is negative", at);
            return 0;
        }
        // Bounds what callers allocate from the count: 1000 plain ticks need 44000 bytes, and with
        // fewer left the count is refused before the resize.
        if (size_t(n) * minBytes > left()) {
            Fail(std::string(field) + " " + std::to_string(n) + " needs more bytes than the " +
                     std::to_string(left()) + " left",
                 at);
            return 0;
        }
        return n;
    }

    // A length-prefixed UTF-8 text: 7 bits per byte, least significant group first.
    std::string String(const char* field) {
        if (!ok()) return {};
        const size_t at = pos_;
        uint64_t length = 0;
        // The high bit of a byte says that another follows. AC 02 gives 0x2C + (2 << 7) = 44 + 256
        // = 300.
        for (int i = 0;; ++i) {
            if (i == kMaxVarintBytes) {
                Fail(std::string("the length of ") + field + " runs past 5 bytes", at);
                return {};
            }
            if (left() == 0) {
                Fail(std::string("the data ends inside the length of ") + field, at);
                return {};
            }
            uint8_t b = bytes_[pos_++];
            length |= uint64_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Five groups of 7 bits can carry 35 bits, hence the 64-bit length and this separate upper
        // bound.
        if (length >= (uint64_t(1) << 31)) {
            Fail(std::string("the length of ") + field + " " + std::to_string(length) + " is not below 2^31", at);
            return {};
        }
        if (length > left()) {
            Fail(std::string("the length of ") + field + " " + std::to_string(length) + " needs more bytes than the " +
                     std::to_string(left()) + " left",
                 at);
            return {};
        }
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), size_t(length));
        pos_ += size_t(length);
        return s;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    std::string error_;
};

// For example 0x00FF7F80 decodes to r 255, g 0, b 128, a 128.
SpriteColor32 DecodeColor(uint32_t v) {
    // Alpha in the low byte; the colour channels are stored inverted.
    return {uint8_t(255 - ((v >> 24) & 0xFF)), uint8_t(255 - ((v >> 16) & 0xFF)), uint8_t(255 - ((v >> 8) & 0xFF)),
            uint8_t(v & 0xFF)};
}

// A texture name from the file stays inside the animation's folder.
bool IsSafeTextureName(const std::string& name) {
    if (!name.empty() && (name.front() == '/' || name.front() == '\\')) return false;
    // A length-prefixed text can contain a zero byte, at which a C string would end early.
    if (name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // Checks the name segment by segment: "a/../b" is refused at its second segment, while "a..b"
    // is one segment and passes. The <= also admits the empty segment after a trailing slash.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

AF_SPRITE_DATA::AF_SPRITE_DATA(const std::string& filePath) {
    // A missing resource returns with no error set, so failed() tells a bad file from an absent
    // one.
    auto bytes = engine::Resources::LoadBytes(kVesperin + filePath);
    if (!bytes) return;
    isEmpty = false;
    Parsing(*bytes);
}

AF_SPRITE_DATA::ANIMATION* AF_SPRITE_DATA::FindAnimation(int id) const {
    auto* a = animations_id.Find(id);
    // Find gives the address of the stored pointer, hence the dereference. The result belongs to
    // this record and must not outlive it.
    return a ? *a : nullptr;
}

AF_SPRITE_DATA::ANIMATION* AF_SPRITE_DATA::FindAnimation(const std::string& name) const {
    auto* a = animations_name.Find(name);
    return a ? *a : nullptr;
}

bool AF_SPRITE_DATA::Parsing(std::span<const uint8_t> bytes) {
    error_.clear();
    if (bytes.size() > size_t(kMaxFileBytes)) {
        error_ = "the file has " + std::to_string(bytes.size()) + " bytes, over the limit of 16 MiB";
        return false;
    }
    SpbReader r(bytes);
    // Routes errors found by the parser itself through the reader, so an earlier read failure
    // still wins, then copies the text to error_.
    auto fail = [&](const std::string& what, size_t at) {
        r.Fail(what, at);
        error_ = r.error();
        return false;
    };

    r.Skip(12, "the header");
    const int modules = r.Count("module count", kModuleBytes);
    // A failed read ends the loop without returning. The sections below then read nothing, and the
    // check before the texture size is tested reports the error.
    for (int i = 0; i < modules && r.ok(); ++i) {
        const size_t at = r.offset();
        r.I32("a module record");
        MODULE m;
        const int id = r.I32("a module id");
        m.L = r.I32("a module's left");
        m.T = r.I32("a module's top");
        // Left plus width is summed in 64 bits, because two large values from the file could
        // overflow an int. Left 10 and width 32 give right 42.
        m.R = int(int64_t(m.L) + r.I32("a module's width"));
        m.B = int(int64_t(m.T) + r.I32("a module's height"));
        m.CX = r.I32("a module's pivot x");
        m.CY = r.I32("a module's pivot y");
        r.Skip(8, "a module record");
        // ok() is tested first, since a record cut short yields zeros and could be reported as a
        // duplicate id instead of as missing data.
        if (r.ok() && !module_list.Add(id, m)) return fail("module id " + std::to_string(id) + " is given twice", at);
    }
    // Same order as module_list, so a position from IndexOf is also an index into this array;
    // Check_FrameAni relies on that.
    for (const auto& [id, m] : module_list.items()) module_array.push_back(id);

    r.Skip(4, "a separator");
    // Count returns 0 on failure, which makes the skip harmless.
    r.Skip(size_t(r.Count("count K1", kK1Bytes)) * kK1Bytes, "table K1");
    r.Skip(4, "a separator");
    r.Skip(size_t(r.Count("count K2", kK2Bytes)) * kK2Bytes, "table K2");
    r.Skip(4, "a separator");

    const int count = r.Count("animation count", kMinAnimationBytes);
    for (int a = 0; a < count && r.ok(); ++a) {
        const size_t at = r.offset();
        r.I32("an animation record");
        // Allocated on its own so that the pointers in the maps stay valid when animations_ grows.
        auto ani = std::make_unique<ANIMATION>();
        ani->ID = r.I32("an animation id");
        ani->FPS = r.I32("an animation's frames per second");
        const int layers = r.Count("layer count", kMinLayerBytes);
        // Leaves before the id is registered, so the map does not keep a pointer to a record about
        // to be destroyed.
        if (!r.ok()) break;
        if (!animations_id.Add(ani->ID, ani.get()))
            return fail("animation id " + std::to_string(ani->ID) + " is given twice", at);
        ani->LAYER_ARRAY.resize(size_t(layers));
        for (LAYER& layer : ani->LAYER_ARRAY) {
            const int32_t ref = r.I32("a layer's module reference");
            // The flag is added on top of the module id: 141077 is 131072 + 10005, a twist layer
            // showing module 10005.
            layer.IS_TWIST = ref >= kTwistFlag;
            layer.MODULE_INDEX = ref % kTwistFlag;  // truncating: a negative reference stays negative
            // Twist ticks carry four corner offsets more, 8 values of 4 bytes, so the count is
            // checked against 76 bytes instead of 44.
            const size_t tickBytes = layer.IS_TWIST ? kTwistTickBytes : kPlainTickBytes;
            const int ticks = r.Count("tick count", tickBytes);
            if (!r.ok()) break;
            layer.TICK_ARRAY.resize(size_t(ticks));
            for (TICK& t : layer.TICK_ARRAY) {
                t.TICK_TYPE = uint8_t(r.I32("a tick's kind") & 0xFF);
                t.FRAME = r.I32("a tick's frame");
                t.POS.x = r.Fixed("a tick's position");
                t.POS.y = r.Fixed("a tick's position");
                t.SCALE.x = r.Fixed("a tick's scale");
                t.SCALE.y = r.Fixed("a tick's scale");
                t.ROT = r.Fixed("a tick's rotation");
                t.BLEND = r.I32("a tick's blend");
                t.COLOR = DecodeColor(r.U32("a tick's colour"));
                t.TagFRAME = r.I32("a tick's tag");
                const int32_t flags = r.I32("a tick's flags");
                // Three independent bits: a value of 5 links to the next key and flips y.
                t.LINKNEXT = flags & 1;
                t.FLIP_X = flags & 2;
                t.FLIP_Y = flags & 4;
                // One such tag marks the whole animation, which makes the frame builder refill
                // texture coordinates on each build.
                if (t.TagFRAME < -kTagLimit || t.TagFRAME > kTagLimit) ani->IS_FRAME_ANI = true;
                if (layer.IS_TWIST) {
                    for (engine::Vec2* corner : {&t.LT, &t.RT, &t.LB, &t.RB}) {
                        corner->x = r.Fixed("a tick's corner");
                        corner->y = r.Fixed("a tick's corner");
                    }
                }
                // The highest key frame over the layers. It starts at 0, so negative frames cannot
                // pull it below that.
                ani->MAX_FRAME = std::max(ani->MAX_FRAME, t.FRAME);
            }
            if (!r.ok()) break;
        }
        // The breaks above leave just the layer loop, so a record already in animations_id still
        // gets its owner here.
        animations_.push_back(std::move(ani));
    }

    r.Skip(4, "a separator");
    r.I32("the field before the texture name");
    const size_t nameAt = r.offset();
    img_Name = r.String("the texture name");
    if (r.ok() && !IsSafeTextureName(img_Name))
        return fail("the texture name \"" + img_Name + "\" leaves the animation's folder", nameAt);

    r.Skip(4, "a separator");
    const int scripts = r.Count("script count", 2 * kMinStringBytes);
    for (int i = 0; i < scripts && r.ok(); ++i) {
        const size_t at = r.offset();
        std::string key = r.String("a script key");
        std::string value = r.String("a script value");
        if (r.ok() && !script_name.Add(key, std::move(value)))
            return fail("script key \"" + key + "\" is given twice", at);
    }

    r.Skip(4, "a separator");
    // Both tables have the same shape and are read only to get past them; their texts vary in
    // length, so they cannot be skipped as a block.
    for (const char* table : {"count K3", "count K4"}) {
        const int n = r.Count(table, kMinIdStringBytes);
        for (int i = 0; i < n && r.ok(); ++i) {
            r.I32("an entry's number");
            r.String("an entry's text");
        }
    }

    const int names = r.Count("name count", kMinIdStringBytes);
    for (int i = 0; i < names && r.ok(); ++i) {
        const size_t at = r.offset();
        const int id = r.I32("a name entry's animation id");
        std::string name = r.String("an animation name");
        if (!r.ok()) break;
        ANIMATION* ani = FindAnimation(id);
        if (!ani) return fail("name entry \"" + name + "\" names animation " + std::to_string(id) + ", which the file does not hold", at);
        // An animation with several names is found by each of them, but DESC keeps the last.
        ani->DESC = name;
        animations_name.Add(name, ani);  // a name given twice belongs to the first
    }

    r.Skip(4, "a separator");
    const size_t sizeAt = r.offset();
    const int width = r.I32("the texture width");
    const int height = r.I32("the texture height");
    // Catches a read failure from any section above, since the loops stop without returning.
    if (!r.ok()) {
        error_ = r.error();
        return false;
    }
    if (width <= 0 || height <= 0)
        return fail("the texture size " + std::to_string(width) + "x" + std::to_string(height) + " is not positive", sizeAt);
    img_Width = float(width);
    img_Height = float(height);
    return true;
}
