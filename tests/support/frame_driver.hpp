#pragma once
// Drives the engine frame by frame for tests: injects pointer and key input and advances the
// virtual clock. Tests never sleep, but for work done on another thread (a socket, the web
// worker), which they wait for in real time.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/input.hpp"

namespace testing_support {

class FrameDriver {
public:
    explicit FrameDriver(engine::EngineOptions options = {});
    ~FrameDriver();

    engine::Engine& engine() { return *engine_; }

    void Frame() { engine_->Step(); }
    void Frames(int n);
    // Frames covering the given unscaled seconds.
    void Seconds(double seconds);
    // Frames until pred holds; false if it did not within maxFrames.
    bool Until(const std::function<bool()>& pred, int maxFrames = 600);
    // Frames until pred holds or the real-time limit has passed; false if it did not hold. For an
    // event made on another thread: after each frame that thread gets up to `pause` of real time
    // (less once pred holds), so a loaded machine slows the frames instead of missing the event.
    // pred is asked several times between two frames.
    bool UntilReal(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(30),
                   std::chrono::microseconds pause = std::chrono::milliseconds(1));

    // Pointer in design pixels (origin bottom left), one frame per event.
    void Press(engine::Vec2 p);
    void Move(engine::Vec2 p);
    void Release(engine::Vec2 p);
    void Tap(engine::Vec2 p);
    void Drag(engine::Vec2 from, engine::Vec2 to, int steps = 8);
    void Key(engine::KeyCode key);

    // A unique empty folder, removed with the driver; the engine's data folder by default.
    const std::string& tempDir() const { return tempDir_; }

private:
    std::string tempDir_;
    std::unique_ptr<engine::Engine> engine_;
};

// A fresh temporary folder (mkdtemp); the caller removes it.
std::string MakeTempDir();
void RemoveTree(const std::string& path);

}  // namespace testing_support
