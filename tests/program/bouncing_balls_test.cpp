// The bouncing-ball scene, run headless: what a person would see, and the seed deciding the run.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/render/renderer.hpp"
#include "scenes.hpp"
#include "support/frame_driver.hpp"

using namespace engine;

namespace {

Color PixelAt(const Image& image, int x, int yFromTop) {
    const uint8_t* p = &image.rgba[size_t(yFromTop * image.width + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

bool IsBackground(Color c) { return c.r < 0.15f && c.g < 0.2f && c.b < 0.3f; }

class CiSceneTest : public ::testing::Test {
protected:
    static engine::EngineOptions Headless() {
        engine::EngineOptions o;
        o.video = engine::EngineOptions::Video::Headless;
        return o;
    }
    void SetUp() override {
        RegisterScenes();
        ASSERT_TRUE(Scenes::BuildNow("BouncingBalls"));
    }
    testing_support::FrameDriver driver{Headless()};
};

TEST_F(CiSceneTest, ShowsTheTitleTheBoxAndMovingBalls) {
    driver.engine().CaptureAt(30, driver.tempDir() + "/a.png");
    driver.Frames(30);
    Image first = Renderer::Current()->ReadPixels();
    driver.Frames(30);
    driver.engine().CaptureAt(61, driver.tempDir() + "/b.png");
    driver.Frame();
    Image second = Renderer::Current()->ReadPixels();
    ASSERT_EQ(first.width, 720);
    ASSERT_EQ(first.height, 1280);

    // The title is drawn in warm yellow near the top.
    int title = 0;
    for (int y = 60; y < 220; ++y)
        for (int x = 150; x < 570; ++x) {
            Color c = PixelAt(first, x, y);
            if (c.r > 0.8f && c.g > 0.6f && c.b < 0.5f) ++title;
        }
    EXPECT_GT(title, 1000);

    // The box's walls are light; its inside is the dark background where no ball is.
    EXPECT_GT(PixelAt(first, 360, 1112).r, 0.85f) << "bottom wall";
    EXPECT_GT(PixelAt(first, 39, 700).r, 0.85f) << "left wall";
    EXPECT_TRUE(IsBackground(PixelAt(first, 360, 1200))) << "outside the box";

    // Coloured balls are inside the box and they move.
    int coloured = 0, changed = 0;
    for (int y = 310; y < 1095; y += 3)
        for (int x = 55; x < 665; x += 3) {
            Color a = PixelAt(first, x, y), b = PixelAt(second, x, y);
            if (!IsBackground(a)) ++coloured;
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.3f) ++changed;
        }
    EXPECT_GT(coloured, 300);
    EXPECT_GT(changed, 100);
}

// A run is repeatable: the same seed gives the same frame, another seed another one.
TEST(CiSceneRunTest, TheSeedDecidesTheRun) {
    RegisterScenes();
    auto run = [](uint64_t seed) {
        engine::EngineOptions o;
        o.video = engine::EngineOptions::Video::Headless;
        o.seed = seed;
        testing_support::FrameDriver driver(o);
        Scenes::BuildNow("BouncingBalls");
        driver.engine().CaptureAt(45, driver.tempDir() + "/shot.png");
        driver.Frames(45);
        return Renderer::Current()->ReadPixels();
    };
    Image a = run(7), b = run(7), c = run(8);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
}

}  // namespace
