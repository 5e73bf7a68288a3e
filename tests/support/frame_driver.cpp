/*
 * Steps an engine that the driver owns, with a temporary folder whose life is tied to it. Input
 * helpers inject one event and then run a frame, so the engine sees events one at a time. The
 * waiting helpers run frames until a condition holds, counted in frames or in real time.
 */
#include "support/frame_driver.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace testing_support {

std::string MakeTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "volley-test-XXXXXX").string();
    // mkdtemp fills in the X's in place, so tmpl then holds the real name.
    if (!mkdtemp(tmpl.data())) std::abort();
    return tmpl;
}

void RemoveTree(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

FrameDriver::FrameDriver(engine::EngineOptions options) : tempDir_(MakeTempDir()) {
    if (options.dataDir.empty()) options.dataDir = tempDir_;
    if (options.frameTime <= 0) options.frameTime = 1.0 / 60.0;
    engine_ = std::make_unique<engine::Engine>(std::move(options));
}

FrameDriver::~FrameDriver() {
    // The engine goes first, as its data folder may be the one removed next.
    engine_.reset();
    RemoveTree(tempDir_);
}

void FrameDriver::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

void FrameDriver::Seconds(double seconds) {
    // Part of a frame counts as a whole one, but 6.0000000001 from rounding stays 6, not 7.
    Frames(int(std::ceil(seconds / engine_->options().frameTime - 1e-9)));
}

bool FrameDriver::Until(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        Frame();
    }
    // Asked once more, for the effect of the last frame.
    return pred();
}

namespace {

// Waits up to `pause` of real time for pred; true once it holds.
bool WaitFor(const std::function<bool()>& pred, std::chrono::microseconds pause) {
    const auto until = std::chrono::steady_clock::now() + pause;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

}  // namespace

bool FrameDriver::UntilReal(const std::function<bool()>& pred, std::chrono::milliseconds limit,
                            std::chrono::microseconds pause) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        Frame();
        // The result is dropped because the loop asks pred again.
        WaitFor(pred, pause);
    }
    return true;
}

void FrameDriver::Press(engine::Vec2 p) {
    engine::Input::InjectPointerDown(p);
    Frame();
}

void FrameDriver::Move(engine::Vec2 p) {
    engine::Input::InjectPointerMove(p);
    Frame();
}

void FrameDriver::Release(engine::Vec2 p) {
    engine::Input::InjectPointerUp(p);
    Frame();
}

void FrameDriver::Tap(engine::Vec2 p) {
    Press(p);
    Release(p);
}

void FrameDriver::Drag(engine::Vec2 from, engine::Vec2 to, int steps) {
    Press(from);
    // Starts at 1 because Press was already at from; the last move lands on to. With 8 steps a
    // drag takes 10 frames.
    for (int i = 1; i <= steps; ++i) Move(engine::Vec2::Lerp(from, to, float(i) / float(steps)));
    Release(to);
}

void FrameDriver::Key(engine::KeyCode key) {
    engine::Input::InjectKeyDown(key);
    Frame();
    engine::Input::InjectKeyUp(key);
    Frame();
}

}  // namespace testing_support
