// The program in a real window, under Xvfb, aimed with the mouse through xdotool: the window's
// own capture shows the frame letterboxed and the aim line toward the pointer.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/resources.hpp"
#include "program/process.hpp"
#include "support/temp_dir.hpp"

using namespace program_test;
using namespace std::chrono_literals;
using testing_support::ReadAll;
using testing_support::TempDir;

namespace {

// Xvfb on a display number it finds free itself; stopped with the test.
class Xvfb {
public:
    Xvfb() : server_({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}) {
        if (server_.WaitForOutput("\n", 30s, Process::Stream::Out)) {
            display_ = ":" + server_.out().substr(0, server_.out().find('\n'));
        } else {
            server_.Wait(10s);
            why_ = server_.exitCode() == 127 ? "Xvfb is not installed (scripts/setup installs it)"
                                             : "Xvfb did not start: " + server_.err();
        }
    }
    ~Xvfb() {
        server_.Signal(SIGTERM);
        server_.Wait(10s);
    }
    const std::string& display() const { return display_; }
    const std::string& why() const { return why_; }

private:
    Process server_;
    std::string display_, why_;
};

constexpr int kWindow = 600;  // square: a 9:16 frame gets bars left and right
constexpr float kScale = kWindow / 1280.f;
constexpr float kLeft = (kWindow - 720 * kScale) / 2;  // the width of each bar

struct Point {
    float x, y;
};
// Design pixels (origin bottom left) to the window's pixels.
Point InWindow(Point design) { return {kLeft + design.x * kScale, (1280 - design.y) * kScale}; }

const uint8_t* Pixel(const engine::Image& image, int x, int y) { return &image.rgba[size_t(y * image.width + x) * 4]; }
bool Black(const uint8_t* p) { return p[0] <= 2 && p[1] <= 2 && p[2] <= 2; }
// An aim dot: white while the aim moves, orange once it holds still; the field is dark blue.
bool Dot(const uint8_t* p) { return p[0] > 180 && p[1] > 120; }

// How much of the way from the ball toward the pointer has aim dots on it: the share of short
// stretches with a dot close beside the line.
float AimAlong(const engine::Image& image, Point ball, Point pointer) {
    Point from = InWindow(ball), to = InWindow(pointer);
    float dx = to.x - from.x, dy = to.y - from.y, length = std::hypot(dx, dy);
    dx /= length;
    dy /= length;
    int stretches = 0, dotted = 0;
    for (float t = 40; t < 180; t += 10) {
        bool dot = false;
        for (float s = t; s < t + 10 && !dot; s += 1)
            for (float side = -3; side <= 3 && !dot; side += 1) {
                int x = int(std::lround(from.x + dx * s - dy * side)), y = int(std::lround(from.y + dy * s + dx * side));
                dot = x >= 0 && y >= 0 && x < image.width && y < image.height && Dot(Pixel(image, x, y));
            }
        ++stretches;
        dotted += dot;
    }
    return float(dotted) / float(stretches);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.why().empty()) GTEST_SKIP() << x.why();
    }
    Result Xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return RunToEnd(args, {{"DISPLAY", x.display()}}, {}, 30s);
    }
    void Xdotool(std::vector<std::string> args, std::string& out) {
        Result r = Xdotool(std::move(args));
        ASSERT_TRUE(r.inTime) << "xdotool did not answer";
        ASSERT_EQ(r.exitCode, 0) << r.err;
        out = r.out;
    }
    std::optional<engine::Image> Png(const std::string& name) {
        std::string bytes = ReadAll(dir / name);
        if (bytes.empty()) return std::nullopt;
        return engine::DecodeImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    }
    Xvfb x;
    TempDir dir;
};

TEST_F(WindowTest, TheFrameIsLetterboxedAndTheAimFollowsThePointer) {
    // Frames run in real time in a window. The program is stopped while the mouse moves, so
    // each capture comes well after the drag whatever the machine's load: 120 frames are at
    // least two seconds for this test to send the stop once the previous capture is written.
    Process volley({VOLLEY_PROGRAM, "--scene", "Game", "--data-dir", dir / "data", "--capture-at",
                    "120:" + dir / "ready.png", "--capture-at", "240:" + dir / "left.png", "--capture-at",
                    "360:" + dir / "right.png"},
                   {{"DISPLAY", x.display()}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
    ASSERT_TRUE(volley.started());
    std::string found, ignored;
    ASSERT_NO_FATAL_FAILURE(Xdotool({"search", "--sync", "--onlyvisible", "--pid", std::to_string(volley.pid())}, found))
        << volley.err();
    std::string window = found.substr(0, found.find('\n'));
    ASSERT_NO_FATAL_FAILURE(
        Xdotool({"windowsize", "--sync", window, std::to_string(kWindow), std::to_string(kWindow)}, ignored));

    auto captured = [&](int frame) {
        return volley.WaitForOutput("Captured frame " + std::to_string(frame) + " ", 60s, Process::Stream::Err);
    };
    auto moveTo = [&](Point design) {
        Point p = InWindow(design);
        return std::vector<std::string>{"mousemove", "--window", window, std::to_string(int(p.x)),
                                        std::to_string(int(p.y))};
    };
    // Press in the field above the ball, then drag up and to the left; held, the aim stays.
    const Point ball{360, 231}, left{200, 700}, right{520, 700};
    ASSERT_TRUE(captured(120)) << volley.err();
    volley.Signal(SIGSTOP);
    std::vector<std::string> drag = moveTo({360, 300});
    drag.push_back("mousedown");
    drag.push_back("1");
    for (Point p : {Point{300, 500}, left}) {
        std::vector<std::string> move = moveTo(p);
        drag.insert(drag.end(), move.begin(), move.end());
    }
    ASSERT_NO_FATAL_FAILURE(Xdotool(drag, ignored));
    volley.Signal(SIGCONT);
    ASSERT_TRUE(captured(240)) << volley.err();
    // Still held, over to the right.
    volley.Signal(SIGSTOP);
    ASSERT_NO_FATAL_FAILURE(Xdotool(moveTo(right), ignored));
    volley.Signal(SIGCONT);
    ASSERT_TRUE(captured(360)) << volley.err();
    volley.Signal(SIGTERM);  // SDL makes it a quit, as closing the window does
    ASSERT_TRUE(volley.Wait(30s)) << volley.err();
    EXPECT_EQ(volley.exitCode(), 0) << volley.err();

    std::optional<engine::Image> atLeft = Png("left.png"), atRight = Png("right.png");
    ASSERT_TRUE(atLeft && atRight);
    for (const engine::Image* image : {&*atLeft, &*atRight}) {
        ASSERT_EQ(image->width, kWindow);
        ASSERT_EQ(image->height, kWindow);
        // Black bars beside the frame, the frame's own colours inside them.
        int barPixels = 0, framePixels = 0, rows = 0;
        for (int y = 0; y < kWindow; y += 4, ++rows) {
            for (int x : {0, int(kLeft) - 3, kWindow - int(kLeft) + 2, kWindow - 1}) barPixels += Black(Pixel(*image, x, y));
            for (int x : {int(kLeft) + 3, kWindow / 2, kWindow - int(kLeft) - 4}) framePixels += !Black(Pixel(*image, x, y));
        }
        EXPECT_EQ(barPixels, 4 * rows);
        EXPECT_EQ(framePixels, 3 * rows);
    }
    EXPECT_GT(AimAlong(*atLeft, ball, left), 0.8f);
    EXPECT_LT(AimAlong(*atLeft, ball, right), 0.2f);
    EXPECT_GT(AimAlong(*atRight, ball, right), 0.8f);
    EXPECT_LT(AimAlong(*atRight, ball, left), 0.2f);
}

}  // namespace
