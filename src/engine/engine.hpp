#pragma once
// The engine: one World plus the platform (window or offscreen surface, input, physics,
// rendering, sound), stepped one frame at a time in a fixed order:
//   1. input and application events, posted engine messages
//   2. physics fixed steps for the scaled time (each: step, FixedUpdate, contacts)
//   3. Start for new components, then Update in creation order
//   4. resumable tasks, each resumed at most once
//   5. LateUpdate
//   6. rendering (headless: only when a capture is due)
//   7. deferred destroys and scene loads
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/object.hpp"
#include "engine/render/renderer.hpp"
#include "engine/world.hpp"

namespace engine {

class PhysicsWorld;

struct EngineOptions {
    enum class Video { None, Headless, Window };
    Video video = Video::None;
    // Seconds per frame of the virtual clock; 0 uses the real clock.
    double frameTime = 1.0 / 60.0;
    uint64_t seed = 1;
    std::string dataDir;  // empty: the default persistent folder
    bool audioDevice = false;
    std::string title = "Volley";
    RendererKind renderer = RendererKind::Auto;  // how a window draws
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& I();
    static bool Exists();

    const EngineOptions& options() const { return options_; }
    World& world() { return world_; }
    PhysicsWorld& physics() { return *physics_; }
    Renderer* renderer() { return renderer_.get(); }

    // One frame.
    void Step();
    // Frames until a quit is requested or maxFrames have run (negative: no limit).
    // Returns the number of frames run.
    uint64_t Run(int64_t maxFrames = -1);

    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    bool paused() const { return paused_; }

    // Application events from the window or from tests; thread-safe, applied at the next frame.
    void PostAppEvent(AppEvent event);
    // Writes the screen to a PNG after the given frame has rendered (headless: the 720x1280
    // frame; in a window: the window as shown, bars included).
    void CaptureAt(uint64_t frame, std::string path);
    // Captures that could not be written, and the frames of those not reached yet.
    int failedCaptures() const { return failedCaptures_; }
    std::vector<uint64_t> pendingCaptureFrames() const;
    // Called after every frame (the program uses it for scripted input).
    void SetFrameHook(std::function<void(uint64_t frame)> hook) { frameHook_ = std::move(hook); }

private:
    void ApplyAppEvent(AppEvent event);

    EngineOptions options_;
    World world_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Renderer> renderer_;
    bool quitRequested_ = false;
    bool quitBroadcast_ = false;
    bool paused_ = false;
    double lastRealTime_ = -1;
    std::mutex eventMutex_;
    std::vector<AppEvent> appEvents_;
    std::multimap<uint64_t, std::string> captures_;
    int failedCaptures_ = 0;
    std::function<void(uint64_t)> frameHook_;
};

// The application as the system code sees it.
class Application {
public:
    static void Quit();
    static bool isQuitting();
    static void SetTargetFrameRate(int fps);
    static int targetFrameRate();
    static void SetVSyncCount(int count);
    static int vSyncCount();
};

// The screen the system code sees, whatever the window's size: the design resolution 720x1280
// unless a test sets another one (a phone of another shape).
class Screen {
public:
    static constexpr int kDesignWidth = 720;
    static constexpr int kDesignHeight = 1280;
    static int width();
    static int height();
    // The UI lays itself out for this size; the renderer keeps drawing the 720x1280 design frame,
    // so other sizes serve layout tests of other phone shapes.
    static void SetResolution(int width, int height);
    // Screen sleep time-out; the desktop ignores it but remembers it.
    static void SetSleepTimeout(int seconds);
    static int sleepTimeout();
};

}  // namespace engine
