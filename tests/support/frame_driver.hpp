#pragma once
// Drives the engine frame by frame for tests: injects pointer and key input and advances the
// virtual clock. Tests never sleep.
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
