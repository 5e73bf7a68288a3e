// The .spb reader: a file spelled byte by byte here (not by the packer, so that a slip shared by
// the packer and the reader shows), corrupt files failing with an error that names the field,
// every truncation of every shipped file, and the packer's output read back equal to its source.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/resources.hpp"
#include "spbpack/pack.hpp"
#include "spbpack/spb_source.hpp"
#include "sprite/af_sprite_data.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Little-endian pieces of a file, written the way the format's tables lay them out.
struct Spell {
    // The file so far. Each method appends here and returns the same object, so a chain of calls
    // reads in file order.
    Bytes b;
    Spell& i32(int32_t v) {
        // The cast to unsigned gives negative values their two's complement bytes: -5 is written
        // as FB FF FF FF.
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
        return *this;
    }
    Spell& raw(std::initializer_list<uint8_t> bytes) {
        b.insert(b.end(), bytes);
        return *this;
    }
    Spell& zeros(int n) {
        b.insert(b.end(), size_t(n), 0);
        return *this;
    }
    // A short text: one length byte (below 128), then the UTF-8 bytes.
    Spell& str(const std::string& s) {
        b.push_back(uint8_t(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // A plain tick record: kind, frame, position, scale, rotation, blend, colour bytes, tag, flags.
    Spell& tick(int frame, int px, int py, int sx, int sy, int rot, std::initializer_list<uint8_t> colour, int tag, int flags) {
        // Eight integers, four colour bytes and two more integers make 44 bytes. A twist layer
        // adds eight corner values of 4 bytes, which gives 76. The leading 7 is read back as
        // TICK_TYPE. In the colour, alpha comes first and is stored as it is, while the other
        // three are inverted: 0xFF reads as 0 and 0x00 as 255.
        i32(7).i32(frame).i32(px).i32(py).i32(sx).i32(sy).i32(rot).i32(0).raw(colour).i32(tag).i32(flags);
        return *this;
    }
};

// Two modules, three animations (one twist layer among them), two script values, two names.
Bytes SpelledFile() {
    Spell s;
    // The header's 12 bytes put the module count at offset 12, which the corruption test relies
    // on.
    s.zeros(12);                                                                       // header
    s.i32(2);                                                                          // M
    // A module record is 40 bytes, with the id in its second integer, then left, top, width,
    // height and the pivot. Left 8 with width 32 reads back as right 40, and top 16 with height 24
    // as bottom 40.
    s.i32(0).i32(10005).i32(8).i32(16).i32(32).i32(24).i32(4).i32(6).zeros(8);         // module 10005
    s.i32(0).i32(10006).i32(40).i32(16).i32(8).i32(8).i32(0).i32(0).zeros(8);          // module 10006
    // K1 and K2 each hold one record, of 12 and 16 bytes. A reader that steps over them by a wrong
    // size would lose its place before the animation count.
    s.zeros(4).i32(1).zeros(12);                                                       // K1 = 1
    s.zeros(4).i32(1).zeros(16);                                                       // K2 = 1
    s.zeros(4).i32(3);                                                                 // A
    // Animation 7, 12 fps: a twist layer, then a plain one that must start after 76-byte ticks.
    s.i32(0).i32(7).i32(12).i32(2);
    // Adding 131072 to the module id marks the layer as a twist layer. The reader must give back
    // the plain id 10005 together with the flag.
    s.i32(131072 + 10005).i32(1);
    // Numbers are in units of 1/1024: 1536 is 1.5, -2048 is -2, 512 is 0.5 and -46080 is -45
    // degrees. The three flag bits set the link and both flips.
    s.tick(3, 1536, -2048, 1024, 512, -46080, {0xFF, 0x00, 0x00, 0x00}, 1002003, 0b111);
    for (int c = 1; c <= 8; ++c) s.i32(c * 1024);                                      // LT, RT, LB, RB
    s.i32(10006).i32(2);
    s.tick(0, 0, 0, 1024, 1024, 0, {0x80, 0xFF, 0xFF, 0xFF}, 999999, 0);
    s.tick(9, 0, 0, 1024, 1024, 0, {0xFF, 0x00, 0x00, 0x00}, -1000000, 1);
    // Animation 8: every tick at frame 0, a negative module reference.
    s.i32(0).i32(8).i32(20).i32(1);
    s.i32(-5).i32(1);
    s.tick(0, 0, 0, 1024, 1024, 0, {0xFF, 0, 0, 0}, 0, 1);
    // Animation 9: no layers, and no name entry below.
    s.i32(0).i32(9).i32(30).i32(0);
    s.zeros(4).i32(0).str("anim.png");
    s.zeros(4).i32(2).str("backsize").str("1080,1920").str("backcolor").str("1,2,3");
    s.zeros(4).i32(1).i32(0).str("k3").i32(1).i32(0).str("k4");                         // K3, K4
    // Animation 8 is named twice, and its second name already belongs to animation 7. This tests
    // both directions of the lookup: which name an animation keeps and which animation a name
    // finds. Animation 9 gets no entry.
    s.i32(3).i32(7).str("walk").i32(8).str("still").i32(8).str("walk");                 // A2
    // Width and height are the last eight bytes of the file, so a file cut short anywhere is also
    // missing part of them.
    s.zeros(4).i32(64).i32(32);
    return s.b;
}

// Feeds the bytes straight to the reader. isEmpty is cleared by hand because no file is looked up
// by key here. Pointers returned by the Find methods must not outlive the data object they came
// from.
AF_SPRITE_DATA Parse(const Bytes& bytes) {
    AF_SPRITE_DATA d;
    d.isEmpty = false;
    d.Parsing(bytes);
    return d;
}

TEST(SpbFormatTest, ASpelledFileReadsFieldByField) {
    const AF_SPRITE_DATA d = Parse(SpelledFile());
    ASSERT_FALSE(d.failed()) << d.error();

    EXPECT_EQ(d.module_array, (std::vector<int>{10005, 10006}));
    const auto* m = d.module_list.Find(10005);
    ASSERT_NE(m, nullptr);
    // The struct holds edges, not sizes: left, top, right, bottom, then the pivot.
    EXPECT_EQ(*m, (AF_SPRITE_DATA::MODULE{8, 16, 40, 40, 4, 6}));

    ASSERT_EQ(d.animations_id.size(), 3u);
    const auto* walk = d.FindAnimation(7);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->FPS, 12);
    EXPECT_EQ(walk->DESC, "walk");
    // The highest tick frame over all layers: 3 in the twist layer, 9 in the plain one.
    EXPECT_EQ(walk->MAX_FRAME, 9);
    // Tags 1002003 and -1000000 in this animation both lie beyond six digits, and one such tag is
    // enough to set the flag.
    EXPECT_TRUE(walk->IS_FRAME_ANI);
    ASSERT_EQ(walk->LAYER_ARRAY.size(), 2u);

    const auto& twist = walk->LAYER_ARRAY[0];
    EXPECT_TRUE(twist.IS_TWIST);
    EXPECT_EQ(twist.MODULE_INDEX, 10005);
    const auto& t = twist.TICK_ARRAY.at(0);
    EXPECT_EQ(t.TICK_TYPE, 7);
    EXPECT_EQ(t.FRAME, 3);
    EXPECT_EQ(t.POS, (engine::Vec2{1.5f, -2.f}));
    EXPECT_EQ(t.SCALE, (engine::Vec2{1.f, 0.5f}));
    EXPECT_EQ(t.ROT, -45.f);
    EXPECT_EQ(t.COLOR, (SpriteColor32{255, 255, 255, 255}));
    EXPECT_EQ(t.TagFRAME, 1002003);
    EXPECT_TRUE(t.LINKNEXT && t.FLIP_X && t.FLIP_Y);
    // The corner values 1 to 8 were written as x, y pairs in the order LT, RT, LB, RB, so the
    // first pair is LT and the last is RB.
    EXPECT_EQ(t.LT, (engine::Vec2{1, 2}));
    EXPECT_EQ(t.RB, (engine::Vec2{7, 8}));

    // The plain layer after the twist layer's 76-byte tick.
    const auto& plain = walk->LAYER_ARRAY[1];
    EXPECT_FALSE(plain.IS_TWIST);
    EXPECT_EQ(plain.MODULE_INDEX, 10006);
    ASSERT_EQ(plain.TICK_ARRAY.size(), 2u);
    // Stored as 80 FF FF FF: alpha 128 is taken as it is, and the inverted colour bytes give
    // black.
    EXPECT_EQ(plain.TICK_ARRAY[0].COLOR, (SpriteColor32{0, 0, 0, 128}));
    EXPECT_FALSE(plain.TICK_ARRAY[0].LINKNEXT);
    EXPECT_EQ(plain.TICK_ARRAY[0].LT, (engine::Vec2{})) << "plain layers carry no corners";

    const auto* still = d.FindAnimation(8);
    EXPECT_EQ(still->MAX_FRAME, 0);
    EXPECT_FALSE(still->IS_FRAME_ANI);
    EXPECT_EQ(still->LAYER_ARRAY[0].MODULE_INDEX, -5) << "the remainder truncates";
    EXPECT_EQ(still->DESC, "walk") << "the last name entry for it";
    EXPECT_EQ(d.FindAnimation("walk"), walk) << "a name given twice belongs to the first";
    EXPECT_EQ(d.FindAnimation("still"), still);

    const auto* unnamed = d.FindAnimation(9);
    EXPECT_EQ(unnamed->DESC, "");
    // Three name entries hold only two different names, and the unnamed animation adds none.
    EXPECT_EQ(d.animations_name.size(), 2u);

    EXPECT_EQ(d.img_Name, "anim.png");
    EXPECT_EQ(d.img_Width, 64.f);
    EXPECT_EQ(d.img_Height, 32.f);
    ASSERT_EQ(d.script_name.size(), 2u);
    EXPECT_EQ(d.script_name.items()[0], (std::pair<std::string, std::string>{"backsize", "1080,1920"}));
    EXPECT_EQ(*d.script_name.Find("backcolor"), "1,2,3");
}

// The sign does not matter: the flag appears once the size of the tag reaches 1000000, so 999999
// and -999999 are the last values without it.
TEST(SpbFormatTest, TagsBeyondSixDigitsMarkModuleSequences) {
    struct Case {
        int tag;
        bool frameAni;
    } cases[] = {{1002003, true}, {999999, false}, {-999999, false}, {-1000000, true}, {1000000, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Spell s;
        // The smallest frame around a single tick: a header, then no modules, no K1 and no K2
        // records.
        s.zeros(12).i32(0).zeros(4).i32(0).zeros(4).i32(0).zeros(4);
        // One animation with id 1 at 20 fps, holding one layer with one tick. Its module 10000 is
        // not in the file, and the file still loads: module references are not checked while
        // parsing.
        s.i32(1).i32(0).i32(1).i32(20).i32(1).i32(10000).i32(1);
        s.tick(0, 0, 0, 1024, 1024, 0, {0xFF, 0, 0, 0}, c.tag, 1);
        s.zeros(4).i32(0).str("").zeros(4).i32(0).zeros(4).i32(0).i32(0).i32(0).zeros(4).i32(1).i32(1);
        const AF_SPRITE_DATA d = Parse(s.b);
        ASSERT_FALSE(d.failed()) << d.error();
        EXPECT_EQ(d.FindAnimation(1)->IS_FRAME_ANI, c.frameAni);
    }
}

TEST(SpbFormatTest, AFileWithoutAnimationsLoads) {
    Spell s;
    // All counts are 0, but each section still has its fixed bytes, and the reader has to step
    // through them to reach the texture size.
    s.zeros(12).i32(0).zeros(4).i32(0).zeros(4).i32(0).zeros(4).i32(0);
    s.zeros(4).i32(0).str("x.png").zeros(4).i32(0).zeros(4).i32(0).i32(0).i32(0).zeros(4).i32(8).i32(8);
    const AF_SPRITE_DATA d = Parse(s.b);
    EXPECT_FALSE(d.failed()) << d.error();
    EXPECT_EQ(d.animationCount(), 0u);
}

// Patches of the spelled file: each must fail with an error naming what is wrong and where.
TEST(SpbFormatTest, CorruptFilesFailWithTheFieldAndOffset) {
    // Every case starts from a file that is known to parse, so the patched field is the only
    // reason to fail.
    const Bytes good = SpelledFile();
    // Takes the bytes by value, so the good file stays as it was. Four bytes are overwritten in
    // place, which keeps all later offsets valid.
    auto put = [](Bytes b, size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
        return b;
    };
    // Returns the offset of the first character of the first match. The length byte of a text lies
    // one before that.
    auto find = [&](const std::string& text) {
        auto it = std::search(good.begin(), good.end(), text.begin(), text.end());
        EXPECT_NE(it, good.end()) << text;
        return size_t(it - good.begin());
    };
    // The second id follows the 12-byte header, the 4-byte count, the first 40-byte record and the
    // 4 bytes that open the second one, at offset 60.
    const size_t moduleCount = 12, secondModuleId = 12 + 4 + 40 + 4;
    // Adds up the header, the count, two modules of 40 bytes, K1 (4 + 4 + 12), K2 (4 + 4 + 16) and
    // 4 bytes before the count itself, which gives offset 144. Changing anything ahead of the
    // animations in SpelledFile means changing this sum.
    const size_t animationCount = 12 + 4 + 80 + 4 + 4 + 12 + 4 + 4 + 16 + 4;
    // Skips the animation count, the 16-byte start of the first animation and the layer's module
    // reference, which leads to offset 168.
    const size_t firstLayerTicks = animationCount + 4 + 16 + 4;
    const size_t textureName = find("anim.png") - 1;
    const size_t size = good.size() - 8;
    // Goes back from the first name over its length byte, its 4-byte id and the 4-byte count: 1 +
    // 4 + 4 = 9.
    const size_t nameCount = find("walk") - 9;

    Bytes longVarint = good;
    longVarint.erase(longVarint.begin() + long(textureName));
    // Seven bits of each byte count, so this still spells 8, the true length of the name. Only the
    // sixth byte is wrong, which shows that the reader limits the number of bytes and not just the
    // value.
    longVarint.insert(longVarint.begin() + long(textureName), {0x88, 0x80, 0x80, 0x80, 0x80, 0x00});
    Bytes hugeVarint = good;
    hugeVarint.erase(hugeVarint.begin() + long(textureName));
    // The fifth byte carries the bits from 28 up, and 8 << 28 is 2^31, the first length that is
    // too large. The number of bytes is within the limit here.
    hugeVarint.insert(hugeVarint.begin() + long(textureName), {0x80, 0x80, 0x80, 0x80, 0x08});
    Bytes pastEnd = good;
    // 0x7F claims 127 bytes, while only 75 follow in the whole file.
    pastEnd[find("1,2,3") - 1] = 0x7F;
    // One byte more than the limit is the smallest size that must be refused.
    Bytes over16MiB(size_t(AF_SPRITE_DATA::kMaxFileBytes) + 1, 0);

    // The error texts are fragments to be found inside the full message. In "texture size 0x32"
    // the x separates width 0 from height 32; it is not a hexadecimal number.
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"negative module count", put(good, moduleCount, -1), "module count -1 is negative at offset 12"},
        {"huge module count", put(good, moduleCount, 0x7FFFFFFF), "module count 2147483647 needs more bytes"},
        {"huge tick count", put(good, firstLayerTicks, 50000000), "tick count 50000000 needs more bytes"},
        {"negative animation count", put(good, animationCount, -3), "animation count -3 is negative"},
        {"huge name count", put(good, nameCount, 1 << 30), "name count"},
        {"length past five bytes", longVarint, "runs past 5 bytes"},
        {"length of 2^31", hugeVarint, "is not below 2^31"},
        {"length past the end", pastEnd, "needs more bytes than the"},
        {"two modules with one id", put(good, secondModuleId, 10005), "module id 10005 is given twice"},
        {"a texture width of 0", put(good, size, 0), "texture size 0x32 is not positive"},
        {"a negative height", put(good, size + 4, -32), "texture size 64x-32 is not positive"},
        {"over 16 MiB", over16MiB, "over the limit of 16 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AF_SPRITE_DATA d = Parse(c.bytes);
        EXPECT_TRUE(d.failed());
        EXPECT_NE(d.error().find(c.error), std::string::npos) << d.error();
    }
}

// These files are well formed and every length fits, but their contents contradict each other or
// point outside the folder. The reader must refuse them on meaning alone.
TEST(SpbFormatTest, DuplicatesAndUnknownNamesAndEscapingTexturesAreRefused) {
    const Bytes good = SpelledFile();
    auto replace = [&](const std::string& from, const std::string& to) {
        Bytes b = good;
        auto it = std::search(b.begin(), b.end(), from.begin(), from.end());
        EXPECT_NE(it, b.end());
        const long at = long(it - b.begin());
        // Removes the length byte together with the old text and writes both anew. With a stale
        // length the file would fail for another reason than the one under test. The new text must
        // stay below 128 bytes.
        b.erase(b.begin() + at - 1, b.begin() + at + long(from.size()));
        b.insert(b.begin() + at - 1, uint8_t(to.size()));
        b.insert(b.begin() + at, to.begin(), to.end());
        return b;
    };
    Bytes twoIds = good;  // animation 8 becomes a second animation 7
    // The first 12 bytes of animation 8: a zero, the id and the rate of 20. Searching for all
    // three avoids hitting some other 8 in the file.
    const Bytes eight{0, 0, 0, 0, 8, 0, 0, 0, 20, 0, 0, 0};
    auto it = std::search(twoIds.begin(), twoIds.end(), eight.begin(), eight.end());
    ASSERT_NE(it, twoIds.end());
    // Byte 4 is the low byte of the little-endian id, so one write turns 8 into 7.
    it[4] = 7;
    Bytes unknownName = good;  // the name entry of animation 8 names 99
    // The whole name entry, with id 8, length 5 and the text, so that the match cannot be the
    // animation record. Its first byte is the low byte of the id.
    const Bytes entry{8, 0, 0, 0, 5, 's', 't', 'i', 'l', 'l'};
    it = std::search(unknownName.begin(), unknownName.end(), entry.begin(), entry.end());
    ASSERT_NE(it, unknownName.end());
    it[0] = 99;

    // The last texture case begins inside a subfolder and then climbs two levels, so a check of
    // the first characters alone would let it through.
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"two animations with one id", twoIds, "animation id 7 is given twice"},
        {"a name for no animation", unknownName, "names animation 99, which the file does not hold"},
        {"two script values with one key", replace("backcolor", "backsize"), "script key \"backsize\" is given twice"},
        {"an absolute texture", replace("anim.png", "/etc/a.png"), "leaves the animation's folder"},
        {"a texture above the folder", replace("anim.png", "../a.png"), "leaves the animation's folder"},
        {"a texture through ..", replace("anim.png", "x/../../a"), "leaves the animation's folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AF_SPRITE_DATA d = Parse(c.bytes);
        EXPECT_TRUE(d.failed());
        EXPECT_NE(d.error().find(c.error), std::string::npos) << d.error();
    }
    // Only a path part that is exactly two dots leads upwards. A plain search for ".." would
    // refuse this name as well.
    EXPECT_FALSE(Parse(replace("anim.png", "sub/a..b.png")).failed()) << "dots inside a name are fine";
}

// The shipped animation files, as the build wrote them.
std::vector<fs::path> ShippedFiles() {
    std::vector<fs::path> out;
    const fs::path dir = fs::path(engine::Paths::GeneratedAssetsDir()) / "vesperin";
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().extension() == ".spb") out.push_back(e.path());
    // Directory iteration has no fixed order, so sorting keeps the order of checks and reports the
    // same on every machine.
    std::sort(out.begin(), out.end());
    return out;
}

Bytes ReadFile(const fs::path& p) {
    // Binary mode keeps the bytes unchanged on platforms that translate line ends. A file that
    // cannot be opened gives an empty result.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SpbFormatTest, EveryTruncationOfEveryShippedFileFailsCleanly) {
    const auto files = ShippedFiles();
    // Without a minimum count, an empty or misplaced folder would pass with nothing tested.
    ASSERT_GE(files.size(), 18u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const Bytes bytes = ReadFile(file);
        // The complete file must parse first, or the failures of its shortened copies would prove
        // nothing.
        ASSERT_FALSE(Parse(bytes).failed()) << Parse(bytes).error();
        // Tries each length from 0 to one byte short of the file. Each try copies and parses the
        // start again, so the work grows with the square of the file size.
        for (size_t n = 0; n < bytes.size(); ++n) {
            const AF_SPRITE_DATA d = Parse(Bytes(bytes.begin(), bytes.begin() + long(n)));
            ASSERT_TRUE(d.failed()) << n << " bytes";
            ASSERT_NE(d.error().find(" at offset "), std::string::npos) << n << " bytes: " << d.error();
        }
    }
}

// Each source, packed as the build packs it, equals what the reader finds in the shipped file.
TEST(SpbFormatTest, ThePackersOutputReadsBackEqualToItsSource) {
    const fs::path sources = fs::path(VOLLEY_SOURCE_DIR) / "tools/spbpack/sources";
    int checked = 0;
    for (const auto& e : fs::recursive_directory_iterator(sources)) {
        if (e.path().extension() != ".json") continue;
        // The generic form uses forward slashes on every platform, which is the form the keys
        // have.
        const std::string rel = fs::relative(e.path(), sources).generic_string();
        SCOPED_TRACE(rel);
        const std::string key = spbpack::KeyOfSource(rel);
        std::ifstream in(e.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The comparison uses the file structure that comes out of packing, so its numbers are
        // already in the units that are written to disk.
        const spbpack::SpbFile src = spbpack::Pack(spbpack::ParseSource(text, rel), key).file;

        // Loads the shipped file by key instead of the structure packed above, so a shipped file
        // that no longer matches its source fails here.
        AF_SPRITE_DATA d(key);
        ASSERT_FALSE(d.isEmpty);
        ASSERT_FALSE(d.failed()) << d.error();
        EXPECT_EQ(d.img_Name, src.texture);
        EXPECT_EQ(d.img_Width, float(src.textureWidth));
        EXPECT_EQ(d.img_Height, float(src.textureHeight));
        ASSERT_EQ(d.module_array.size(), src.modules.size());
        for (size_t i = 0; i < src.modules.size(); ++i) {
            const spbpack::Module& m = src.modules[i];
            EXPECT_EQ(d.module_array[i], m.id);
            // The source gives a size and the reader keeps edges, so the expected right and bottom
            // are sums.
            EXPECT_EQ(*d.module_list.Find(m.id), (AF_SPRITE_DATA::MODULE{m.left, m.top, m.left + m.width, m.top + m.height,
                                                                           m.pivotX, m.pivotY}));
        }
        ASSERT_EQ(d.script_name.size(), src.scripts.size());
        for (size_t i = 0; i < src.scripts.size(); ++i) EXPECT_EQ(d.script_name.items()[i], src.scripts[i]);
        ASSERT_EQ(d.animations_id.size(), src.animations.size());
        for (size_t a = 0; a < src.animations.size(); ++a) {
            const spbpack::Animation& sa = src.animations[a];
            // Items keep file order, so equal positions compare the same animation, and the id
            // check below confirms it.
            const auto* ra = d.animations_id.items()[a].second;
            EXPECT_EQ(ra->ID, sa.id);
            EXPECT_EQ(ra->DESC, sa.name);
            EXPECT_EQ(ra->FPS, sa.fps);
            ASSERT_EQ(ra->LAYER_ARRAY.size(), sa.layers.size());
            for (size_t l = 0; l < sa.layers.size(); ++l) {
                const auto& rl = ra->LAYER_ARRAY[l];
                EXPECT_EQ(rl.MODULE_INDEX, sa.layers[l].module);
                EXPECT_EQ(rl.IS_TWIST, sa.layers[l].twist);
                ASSERT_EQ(rl.TICK_ARRAY.size(), sa.layers[l].ticks.size());
                for (size_t t = 0; t < rl.TICK_ARRAY.size(); ++t) {
                    const auto& rt = rl.TICK_ARRAY[t];
                    const spbpack::Tick& st = sa.layers[l].ticks[t];
                    // The same 1/1024 units as in the spelled file. Dividing by a power of two is
                    // exact for values of this kind, which is why plain equality works below.
                    auto fx = [](int32_t v) { return float(v) / 1024.f; };
                    EXPECT_EQ(rt.FRAME, st.frame);
                    EXPECT_EQ(rt.POS, (engine::Vec2{fx(st.posX), fx(st.posY)}));
                    EXPECT_EQ(rt.SCALE, (engine::Vec2{fx(st.scaleX), fx(st.scaleY)}));
                    EXPECT_EQ(rt.ROT, fx(st.rot));
                    EXPECT_EQ(rt.COLOR, (SpriteColor32{st.r, st.g, st.b, st.a}));
                    EXPECT_EQ(rt.TagFRAME, st.tag);
                    EXPECT_EQ(rt.LINKNEXT, st.link);
                    EXPECT_EQ(rt.FLIP_X, st.flipX);
                    EXPECT_EQ(rt.FLIP_Y, st.flipY);
                    // Corners are x, y pairs in the order LT, RT, LB, RB, so LT is at 0 and 1 and
                    // RB at 6 and 7. In a plain layer the reader leaves them at 0, so the source
                    // values must be 0 too.
                    EXPECT_EQ(rt.LT, (engine::Vec2{fx(st.corners[0]), fx(st.corners[1])}));
                    EXPECT_EQ(rt.RB, (engine::Vec2{fx(st.corners[6]), fx(st.corners[7])}));
                }
            }
        }
        ++checked;
    }
    // The loop skips whatever is not a source, so this count shows that it really found the set.
    EXPECT_GE(checked, 18);
}

// A sprite path may carry an extension, and a dot earlier in the key would be taken for its start:
// "ui/eye.catch" would be cut to "ui/eye". The packer therefore refuses a dot in a folder or a
// name, and any extension other than .json.
TEST(SpbFormatTest, ThePackerRefusesKeysThatADotWouldCut) {
    EXPECT_EQ(spbpack::KeyOfSource("ui/eyecatch.json"), "ui/eyecatch");
    EXPECT_EQ(spbpack::KeyOfSource("af.json"), "af");
    for (const char* bad : {"ab.cd/anim.json", "ui/eye.catch.json", "ui/eyecatch.txt"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(spbpack::KeyOfSource(bad), spbpack::SourceError);
    }
}

// The shipped set holds what the screens play.
TEST(SpbFormatTest, ShippedFilesHoldTheAnimationsTheScreensPlay) {
    // The lists are minimum sets: a file may hold more than is named here. Where all three are
    // empty, the file only has to load and hold at least one animation.
    struct Case {
        const char* key;
        std::vector<int> ids;
        std::vector<std::string> names;
        std::vector<std::string> scripts;
    } cases[] = {
        {"ci/logo", {}, {"logo"}, {}},
        {"ui/eyecatch", {40001, 40002, 40003, 40004}, {}, {}},
        {"ui/tutorial", {}, {"page_1", "page_2", "page_3", "page_4", "page_5"}, {}},
        {"bg/menu_0", {}, {}, {}},
        {"bg/menu_1", {}, {"back"}, {"backsize"}},
        {"bg/menu_2", {}, {}, {"backcolor"}},
        {"ui/reward_box", {40009, 40010, 40012}, {}, {}},
        {"ui/reward_gauge", {40009, 40010, 40012}, {}, {}},
        {"ui/attendance_check", {40003}, {}, {}},
        {"shop/gacha_box", {40008}, {"gacha_ani_loop"}, {}},
        {"shop/coin", {40001, 40005}, {}, {}},
        {"shop/money", {}, {}, {}},
        {"ui/star", {}, {}, {}},
        {"af", {}, {"af_box"}, {}},
        {"pvp/emotion", {40001, 40002, 40003, 40004}, {}, {}},
        {"pvp/waiting", {}, {}, {}},
        {"talk/guide", {}, {"idle", "talk"}, {}},
        {"ui/press_any", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        AF_SPRITE_DATA d(c.key);
        ASSERT_FALSE(d.isEmpty);
        ASSERT_FALSE(d.failed()) << d.error();
        EXPECT_GE(d.animationCount(), 1u);
        for (int id : c.ids) EXPECT_NE(d.FindAnimation(id), nullptr) << id;
        for (const auto& n : c.names) EXPECT_NE(d.FindAnimation(n), nullptr) << n;
        for (const auto& s : c.scripts) EXPECT_TRUE(d.script_name.Contains(s)) << s;
    }
    AF_SPRITE_DATA gacha("shop/gacha_box");
    EXPECT_EQ(gacha.animations_name.items().front().first, "gacha_ani_loop") << "the box starts on its loop";
    AF_SPRITE_DATA gauge("ui/reward_gauge");
    const auto* filling = gauge.FindAnimation(40012);
    // A time equal to the length wraps to 0, so the length has to be greater than 1.0 and not
    // equal to it. The casts matter: in whole numbers 31 / 30 would be 1 and the check would fail.
    EXPECT_GT(float(filling->MAX_FRAME) / float(filling->FPS), 1.0f) << "a full gauge (time 1.0) must not wrap";
    AF_SPRITE_DATA menu1("bg/menu_1");
    EXPECT_EQ(*menu1.script_name.Find("backsize"), "1080,1920");
}

}  // namespace
