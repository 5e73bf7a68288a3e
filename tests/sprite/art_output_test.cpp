// The art tools' writers: a folder they cannot make is refused with false (a build tool ends
// with a message, not an uncaught exception), and a WAV's header says what its samples are.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "artgen/output.hpp"

namespace {

namespace fs = std::filesystem;

class ArtOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("art_output_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ArtOutputTest, AFolderThatCannotBeMadeIsRefusedWithoutThrowing) {
    // A plain file where the folder should be.
    std::ofstream(dir / "taken") << "x";
    const std::string under = (dir / "taken" / "sub" / "out").string();
    const artgen::Canvas canvas(4, 4);
    struct Case {
        const char* what;
        std::function<bool()> write;
    } cases[] = {
        {"png", [&] { return artgen::WritePng(canvas, under + ".png"); }},
        {"wav", [&] { return artgen::WriteWav(under + ".wav", {1, 2, 3}, 22050); }},
    };
    for (const Case& c : cases) {
        bool ok = true;
        EXPECT_NO_THROW(ok = c.write()) << c.what;
        EXPECT_FALSE(ok) << c.what;
    }
    // Where the folder can be made, both write.
    EXPECT_TRUE(artgen::WritePng(canvas, (dir / "a" / "b.png").string()));
    EXPECT_TRUE(fs::file_size(dir / "a" / "b.png") > 0);
}

TEST_F(ArtOutputTest, AWavHeaderDescribesSixteenBitMonoAtItsRate) {
    const std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768};
    const fs::path path = dir / "s" / "x.wav";
    ASSERT_TRUE(artgen::WriteWav(path.string(), samples, 22050));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 44u + samples.size() * 2);
    auto u16 = [&](size_t at) { return unsigned(bytes[at]) | unsigned(bytes[at + 1]) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1u);      // PCM
    EXPECT_EQ(u16(22), 1u);      // one channel
    EXPECT_EQ(u32(24), 22050u);  // sample rate
    EXPECT_EQ(u32(28), 44100u);  // bytes a second
    EXPECT_EQ(u16(32), 2u);      // bytes a frame
    EXPECT_EQ(u16(34), 16u);     // bits a sample
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(u32(40), samples.size() * 2);
    int16_t last;
    std::memcpy(&last, &bytes[44 + 8], 2);
    EXPECT_EQ(last, -32768);
}

}  // namespace
