/*
 * Checks how a resource path finds a file, where the user's data and cache folders end up, and how
 * pictures are encoded and decoded. The path tests write real files into a temporary directory,
 * point the static Paths settings at it and read the files back through Resources, so those
 * settings are shared state that has to be put back afterwards. Gradient makes pictures with
 * predictable pixels, which EncodePng turns into file bytes for the codec and image loading tests.
 * LogCapture lets a test tell a reported failure from a silent one.
 */
#include "engine/resources.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/log.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using engine::Image;
using engine::LogCapture;
using engine::Paths;
using engine::Resources;
using testing_support::TempDir;

namespace {

// The parent folder is made first because an output stream creates files but not folders. Binary
// mode keeps line feeds unchanged on any platform, and the temporary stream closes at the end of
// its statement, so the file is complete when a test loads it.
void WriteFile(const std::string& file, const std::string& content) {
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

// An assets folder with a file beside it that a path escaping the folder would reach.
class ResourcesTest : public ::testing::Test {
protected:
    // gtest calls this after the members are constructed, so root and kSettings are ready.
    // BallProductOld.json shows that a longer name is not taken for a shorter one, and Folder.d
    // that a folder is not found by adding an extension.
    void SetUp() override {
        Paths::SetAssetsDir(root / "assets");
        WriteFile(root / "secret.txt", "outside");
        WriteFile(root / "assets/ClientSettings/BuildSettings.data", kSettings);
        WriteFile(root / "assets/Json/BallProduct.json", "{\"ball\": 1}");
        WriteFile(root / "assets/Json/BallProductOld.json", "old");
        WriteFile(root / "assets/Text/note", "exact");
        WriteFile(root / "assets/Text/note.txt", "with extension");
        WriteFile(root / "assets/Text/lang.u8csv", "\xED\x95\x9C,ko\n");
        fs::create_directories(root / "assets/Folder.d");
    }
    // Paths is set through static functions, so without this the folders of one test would still
    // be in force in the next.
    void TearDown() override {
        Paths::SetAssetsDir("");
        Paths::SetGeneratedAssetsDir("");
    }

    TempDir root;
    // The length is given because the data holds a zero byte: 3 bytes plus the 8 letters of
    // settings make 11, while the bare literal would stop after 2.
    const std::string kSettings{"\x08\x01\x00settings", 11};
};

TEST_F(ResourcesTest, PathsResolveExactlyOrByAddingTheExtension) {
    struct Case {
        const char* path;
        std::optional<std::string> content;
    } cases[] = {
        {"ClientSettings/BuildSettings.data", kSettings},
        {"ClientSettings/BuildSettings", kSettings},
        {"Json/BallProduct", "{\"ball\": 1}"},
        {"Text/note", "exact"},  // the exact name wins over note.txt
        {"Text/lang", "\xED\x95\x9C,ko\n"},
        {"Json/Ball", std::nullopt},  // a prefix of a name is no match
        {"Json/Missing", std::nullopt},
        {"Missing/BallProduct", std::nullopt},
        {"Json", std::nullopt},  // folders are not resources
        {"Folder", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Resources::LoadText(c.path), c.content);
        auto bytes = Resources::LoadBytes(c.path);
        // Stops the test on a mismatch, since the lines below dereference c.content whenever bytes
        // has a value.
        ASSERT_EQ(bytes.has_value(), c.content.has_value());
        if (bytes) {
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *c.content);
        }
        EXPECT_EQ(Resources::Exists(c.path), c.content.has_value());
    }
}

TEST_F(ResourcesTest, PathsLeavingTheAssetsFolderAreRefusedAndLogged) {
    const std::string absolute = root / "secret.txt";
    // The second path reaches secret.txt only through an added extension, and the third enters a
    // real folder first: Json/.. is the assets folder and one more .. is root. A file exists at
    // the end of each, so a plain miss cannot explain the refusal.
    for (const std::string& path : {std::string("../secret.txt"), std::string("../secret"),
                                    std::string("Json/../../secret.txt"), absolute}) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_EQ(Resources::LoadText(path), std::nullopt);
        EXPECT_EQ(Resources::LoadBytes(path), std::nullopt);
        EXPECT_FALSE(Resources::Exists(path));
        // One message for each of the three calls above; the capture is new for every path.
        EXPECT_EQ(log.Count("outside the assets folder"), 3);
    }
    LogCapture log;
    EXPECT_FALSE(Resources::Exists(""));
    EXPECT_TRUE(log.Contains("Resources: empty path"));
}

TEST_F(ResourcesTest, BuildMadeAssetsAreFoundAfterTheShippedOnes) {
    Paths::SetGeneratedAssetsDir(root / "generated");
    WriteFile(root / "generated/UiAtlas/Common.json", "generated");
    WriteFile(root / "generated/Json/BallProduct.json", "shadowed");
    EXPECT_EQ(Resources::LoadText("UiAtlas/Common"), "generated");
    EXPECT_EQ(Resources::LoadText("Json/BallProduct"), "{\"ball\": 1}") << "the shipped file wins";
    // Taken from either folder, this path resolves to the Common.json written above, so the file
    // exists and the step up with .. is what must be refused.
    EXPECT_FALSE(Resources::LoadText("../generated/UiAtlas/Common.json")) << "no escape through either root";
}

TEST_F(ResourcesTest, StreamingAssetsLiveInTheAssetsFolder) {
    EXPECT_EQ(Paths::StreamingAssetsDir(), root / "assets/StreamingAssets");
}

// Each row sets the environment, reads a folder and expects it at the given place, created.
TEST(PathsTest, UserFoldersFollowTheXdgVariablesThenHome) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* xdgData;
        const char* xdgCache;
        std::string expectedData;
        std::string expectedCache;
    } cases[] = {
        {"xdg set", "/xdg/data", "/xdg/cache", "/xdg/data/volley", "/xdg/cache/volley"},
        {"xdg unset", nullptr, nullptr, "/home/.local/share/volley", "/home/.cache/volley"},
        {"xdg relative is ignored", "relative", "relative", "/home/.local/share/volley", "/home/.cache/volley"},
    };
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset to the default so the data folder is resolved again.
        Paths::SetDataDir("");
        setenv("HOME", (dir / "home").c_str(), 1);
        // Null removes the variable, and a relative value is passed unchanged to show that it is
        // ignored. An absolute one is moved below the temporary directory, so no folder is made at
        // the real root: /xdg/data becomes dir.path() followed by /xdg/data.
        auto setOrUnset = [&](const char* variable, const char* value) {
            if (value)
                setenv(variable, value[0] == '/' ? (dir.path() + value).c_str() : value, 1);
            else
                unsetenv(variable);
        };
        setOrUnset("XDG_DATA_HOME", c.xdgData);
        setOrUnset("XDG_CACHE_HOME", c.xdgCache);
        EXPECT_EQ(Paths::DataDir(), dir.path() + c.expectedData);
        EXPECT_TRUE(fs::is_directory(dir.path() + c.expectedData));
        EXPECT_EQ(Paths::TemporaryCacheDir(), dir.path() + c.expectedCache);
        EXPECT_TRUE(fs::is_directory(dir.path() + c.expectedCache));
    }
    Paths::SetDataDir(dir / "chosen");
    EXPECT_EQ(Paths::DataDir(), dir / "chosen");
    EXPECT_TRUE(fs::is_directory(dir / "chosen"));
    setenv("HOME", savedHome.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    // Comes after the environment is restored, so that a later lookup cannot pick up this test's
    // HOME.
    Paths::SetDataDir("");
}

// Pixels go in row by row, four bytes each. At x = 4, y = 2 they are 160, 180, 6 and 95, so a
// swapped channel or axis would show. The casts wrap larger values: y = 3 gives 270, stored as 14.
Image Gradient(int width, int height) {
    Image image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.rgba.insert(image.rgba.end(), {uint8_t(x * 40), uint8_t(y * 90), uint8_t(x + y), uint8_t(255 - x * y * 20)});
    return image;
}

TEST(ImageTest, PngRoundTripKeepsEveryPixelAndAlpha) {
    const Image image = Gradient(5, 3);
    std::vector<uint8_t> png = engine::EncodePng(image);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin(), png.begin() + 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(engine::DecodeImage(png), image);
}

// A 24-bit BMP with an odd width has padded rows and no alpha: both must be undone.
TEST(ImageTest, OtherFormatsDecodeToRgba) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(surface, nullptr);
    // Three pixels of 3 bytes need 9, so a larger pitch proves that the rows are padded.
    ASSERT_GT(surface->pitch, 9);
    Image expected{3, 2, {}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Rows start pitch bytes apart, not 9, so the second row has to be reached through the
            // pitch.
            uint8_t* pixel = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 3;
            pixel[0] = uint8_t(10 + x);
            pixel[1] = uint8_t(100 + y);
            pixel[2] = uint8_t(200 + x * y);
            expected.rgba.insert(expected.rgba.end(), {pixel[0], pixel[1], pixel[2], 255});
        }
    // SDL_RWFromMem writes into a fixed buffer that cannot grow, so it starts out larger than
    // needed and is cut to the written length below.
    std::vector<uint8_t> bmp(4096);
    SDL_RWops* rw = SDL_RWFromMem(bmp.data(), static_cast<int>(bmp.size()));
    // The final 0 leaves the stream open, because SDL_RWtell still has to read the end position
    // from it.
    ASSERT_EQ(SDL_SaveBMP_RW(surface, rw, 0), 0);
    bmp.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(surface);

    EXPECT_EQ(engine::DecodeImage(bmp), expected);
}

TEST(ImageTest, BadInputIsLoggedNotCrashed) {
    LogCapture log;
    const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_EQ(engine::DecodeImage(junk), std::nullopt);
    EXPECT_EQ(engine::DecodeImage({}), std::nullopt);
    // A 2 by 2 picture needs 2 * 2 * 4 = 16 bytes; 15 is one short, so encoding yields an empty
    // vector.
    EXPECT_TRUE(engine::EncodePng(Image{2, 2, std::vector<uint8_t>(15)}).empty());
    EXPECT_TRUE(engine::EncodePng(Image{}).empty());
    EXPECT_EQ(log.Count("DecodeImage"), 2);
    EXPECT_EQ(log.Count("EncodePng"), 2);
}

TEST_F(ResourcesTest, LoadImageDecodesAnAsset) {
    const Image image = Gradient(4, 4);
    std::vector<uint8_t> png = engine::EncodePng(image);
    WriteFile(root / "assets/Textures/gradient.png", std::string(png.begin(), png.end()));
    EXPECT_EQ(Resources::LoadImage("Textures/gradient"), image);
    EXPECT_EQ(Resources::LoadImage("Textures/none"), std::nullopt);
}

// A sprite animation's data and its texture share a name: each load takes the file of its kind,
// whichever folder holds it.
TEST_F(ResourcesTest, BytesAndImagesEachTakeTheirKindAcrossBothFolders) {
    Paths::SetGeneratedAssetsDir(root / "generated");
    const Image image = Gradient(2, 2);
    const std::vector<uint8_t> png = engine::EncodePng(image);
    const std::string pngText(png.begin(), png.end());
    WriteFile(root / "assets/vesperin/bg/stage.png", pngText);
    WriteFile(root / "generated/vesperin/bg/stage.spb", "spb");
    WriteFile(root / "generated/vesperin/ui/box.png", pngText);
    WriteFile(root / "assets/vesperin/ui/box.bytes", "bytes");
    WriteFile(root / "assets/vesperin/ui/icon.png", pngText);
    WriteFile(root / "generated/vesperin/ui/data.spb", "only data");

    struct Case {
        const char* path;
        std::optional<std::string> bytes;
        bool image;
    } cases[] = {
        {"vesperin/bg/stage", "spb", true},     // data in the build folder, picture in the shipped one
        {"vesperin/ui/box", "bytes", true},     // and the other way round
        {"vesperin/ui/icon", pngText, true},    // bytes of a picture when there is nothing else
        {"vesperin/ui/data", "only data", false},
        {"vesperin/bg/stage.png", pngText, true},  // an exact name is what it names
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto bytes = Resources::LoadBytes(c.path);
        ASSERT_EQ(bytes.has_value(), c.bytes.has_value());
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *c.bytes);
        // Made after LoadBytes, so it records only what LoadImage reports.
        LogCapture log;
        auto loaded = Resources::LoadImage(c.path);
        EXPECT_EQ(loaded.has_value(), c.image);
        if (loaded) {
            EXPECT_EQ(*loaded, image);
        }
        EXPECT_FALSE(log.Contains("DecodeImage")) << "a data file is never decoded as a picture";
    }
}

}  // namespace
