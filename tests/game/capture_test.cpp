// A field mid-volley drawn headless: the balls between the floor and the blocks, the labels.
#include "engine/render/renderer.hpp"
#include "game_fixture.hpp"

using namespace engine;
using namespace GlobalDefines;

namespace {

Color At(const Image& img, Vec2 screen) {
    // Screen y grows upwards while image rows run downwards, hence the flip: in an image 1280
    // high, y 0 is row 1279 and y 1279 is row 0. Points outside the image read the nearest edge
    // pixel.
    int x = std::clamp(int(screen.x), 0, img.width - 1), y = std::clamp(img.height - 1 - int(screen.y), 0, img.height - 1);
    // Rows are packed with four bytes a pixel: at width 720, x 2 in row 1 starts at byte (720 + 2)
    // * 4 = 2888.
    const uint8_t* px = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    return Color::FromBytes(px[0], px[1], px[2]);
}

Vec2 OnScreen(Vec3 world) {
    Vec3 s = Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
}

// Near-white pixels in a square of the given half size: the label text (block colours and the
// field are darker).
int WhitePixels(const Image& img, Vec2 centre, int half) {
    int n = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            Color c = At(img, centre + Vec2{float(dx), float(dy)});
            // The condition adds 0 or 1. A half size of 20 looks at 41 * 41 = 1681 pixels.
            n += c.r > 0.94f && c.g > 0.94f && c.b > 0.94f;
        }
    return n;
}

TEST_F(GameTest, CaptureMidVolleyShowsBallsAndLabels) {
    Start(7, true);
    ClearField();
    blocks().CreateNewBlock(0, 1, 2, 12, false);
    blocks().CreateNewBlock(0, 5, 3, 7, false);
    SetBalls(10);
    ASSERT_TRUE(Fire({360, 1000}));
    driver->Seconds(0.5);
    ASSERT_EQ(balls().gameState, SHOOT);
    Renderer& r = *driver->engine().renderer();
    r.Render();
    const Image img = r.ReadPixels();
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 1280);

    // Sampled from the same picture, so the checks below need no fixed colour.
    const Color background = At(img, OnScreen(blocks().blockParent->transform().position() + Vec3{-2.2f, -2.8f, 0}));
    const float floorY = OnScreen(balls().ballParent->transform().position()).y;
    float lowestBlock = 1280;
    for (auto* b : blocks().ActiveBlocks()) lowestBlock = std::min(lowestBlock, OnScreen(b->transform().position()).y - 50);

    int drawn = 0;
    for (Broker* ball : ShownBalls()) {
        Vec2 p = OnScreen(ball->transform().position());
        // Balls outside this band are skipped: there a floor or block pixel could pass for a ball.
        if (p.y <= floorY || p.y >= lowestBlock) continue;
        EXPECT_NE(At(img, p), background) << "ball at " << p.x << "," << p.y;
        ++drawn;
    }
    // Without this minimum the loop would pass with no ball checked.
    EXPECT_GE(drawn, 3) << "balls in flight between the floor and the blocks";

    for (auto* b : blocks().ActiveBlocks()) {
        Vec2 centre = OnScreen(b->transform().position());
        EXPECT_NE(At(img, centre + Vec2{-40, 40}), background) << "block body";
        EXPECT_GT(WhitePixels(img, centre, 20), 10) << "label of " << b->glood;
    }
    // An empty cell has neither.
    Vec2 empty = OnScreen(blocks().blockParent->transform().position() + Vec3{field::CellX(6) / 128, field::CellY(1) / 128, 0});
    // Column 6, row 1 holds neither of the two blocks made above.
    EXPECT_EQ(WhitePixels(img, empty, 20), 0);
    // The score label shows the stage.
    EXPECT_EQ(blocks().scoreText->text, "1");
}

}  // namespace
