/*
 * Owns the subsystems' lifetime and drives the game one frame at a time. Run repeats Step, which
 * sets the clock, applies input and application events, runs physics and the world's update
 * phases, and then renders and captures. Events are queued by PostAppEvent and captures by
 * CaptureAt until a Step takes them up. A quit request does not cut a frame short: Step finishes
 * it, broadcasts the quit once, and Run then stops. Application and Screen keep their settings in
 * file-level variables, so these can be used without an Engine.
 */
#include "engine/engine.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "engine/audio.hpp"
#include "engine/device.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/prefs.hpp"
#include "engine/random.hpp"
#include "engine/resources.hpp"
#include "engine/time.hpp"

namespace engine {
namespace {

// At most one Engine exists. This is set early in the constructor and cleared last in the
// destructor, so code run during start-up and teardown can still call Engine::I().
Engine* g_engine = nullptr;
int g_targetFrameRate = -1;
int g_vSyncCount = 1;
int g_sleepTimeout = -2;  // the engine's "system setting"

// The steady clock ignores changes to the system time, so a difference between two readings is
// never negative. A single reading has no meaning of its own.
double RealSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    if (g_engine) {
        std::fprintf(stderr, "engine: a second Engine was created while one exists\n");
        std::abort();
    }
    g_engine = this;
    if (!options_.dataDir.empty()) {
        Paths::SetDataDir(options_.dataDir);
        // The store and the device id live in the data folder: bind them to this one.
        Prefs::Close();
        Device::ResetUniqueIdentifierCache();
    }
    Random::InitState(options_.seed);
    Input::Reset();
    physics_ = std::make_unique<PhysicsWorld>();
    if (options_.video != EngineOptions::Video::None) {
        RendererOptions ro;
        ro.headless = options_.video == EngineOptions::Video::Headless;
        ro.title = options_.title;
        ro.kind = options_.renderer;
        renderer_ = std::make_unique<Renderer>(ro);
        // A failed renderer is not fatal: the pointer becomes null, as with Video::None, and Step
        // tests it before use.
        if (!renderer_->ok()) {
            Log::Error("Engine: the renderer could not start; running without video");
            renderer_.reset();
        }
    }
    Audio::Init(options_.audioDevice);
}

// The order matters. Objects hear of the quit, unless Step already told them, and are destroyed
// while audio, renderer, physics and preferences still exist for their handlers to use.
Engine::~Engine() {
    if (!quitBroadcast_) {
        quitBroadcast_ = true;
        world_.BroadcastQuit();
    }
    world_.DestroyAllNow();
    Audio::Shutdown();
    renderer_.reset();
    physics_.reset();
    Prefs::Close();
    Input::Reset();
    // The size is a file-level variable that outlives the Engine, so it is put back for the next
    // one.
    Screen::SetResolution(Screen::kDesignWidth, Screen::kDesignHeight);
    g_engine = nullptr;
}

// Aborts when there is no Engine, so code that may run outside its lifetime must ask Exists()
// first, as Application::Quit does.
Engine& Engine::I() {
    if (!g_engine) {
        std::fprintf(stderr, "engine: no Engine exists\n");
        std::abort();
    }
    return *g_engine;
}

bool Engine::Exists() { return g_engine != nullptr; }

// The mutex lets other threads post. Events are applied in posting order by the next Step that
// empties the queue.
void Engine::PostAppEvent(AppEvent event) {
    std::lock_guard lock(eventMutex_);
    appEvents_.push_back(event);
}

void Engine::CaptureAt(uint64_t frame, std::string path) { captures_.emplace(frame, std::move(path)); }

std::vector<uint64_t> Engine::pendingCaptureFrames() const {
    std::vector<uint64_t> frames;
    for (auto& [frame, path] : captures_) frames.push_back(frame);
    return frames;
}

// Pause and Resume act only on a change of state: Pause, Pause, Resume broadcasts true once and
// false once. Focus events are passed on each time.
void Engine::ApplyAppEvent(AppEvent event) {
    switch (event) {
        case AppEvent::Pause:
            if (!paused_) {
                paused_ = true;
                world_.BroadcastPause(true);
            }
            break;
        case AppEvent::Resume:
            if (paused_) {
                paused_ = false;
                world_.BroadcastPause(false);
            }
            break;
        case AppEvent::FocusLost: world_.BroadcastFocus(false); break;
        case AppEvent::FocusGained: world_.BroadcastFocus(true); break;
        case AppEvent::Quit: RequestQuit(); break;
    }
}

void Engine::Step() {
    // Clock.
    float delta;
    // A positive frameTime gives each frame the same delta, whatever the real speed. Otherwise it
    // is the time since the previous Step; the first one has no predecessor, marked by a negative
    // lastRealTime_, and takes 1/60 s.
    if (options_.frameTime > 0) {
        delta = float(options_.frameTime);
    } else {
        double now = RealSeconds();
        delta = lastRealTime_ < 0 ? 1.f / 60.f : float(now - lastRealTime_);
        lastRealTime_ = now;
    }
    world_.BeginFrame(delta);

    // 1. Input and application events.
    if (renderer_)
        for (AppEvent e : renderer_->PollEvents()) PostAppEvent(e);
    Input::BeginFrame();
    std::vector<AppEvent> events;
    {
        std::lock_guard lock(eventMutex_);
        // Swapped out so that handlers run without the lock. An event posted by a handler goes
        // into the emptied queue and waits for the next frame.
        events.swap(appEvents_);
    }
    for (AppEvent e : events) ApplyAppEvent(e);
    world_.DeliverPostedMessages();

    // 2. Physics.
    world_.ForEachFixedStep([this] {
        physics_->Step(Time::kFixedStep);
        world_.FixedUpdate();
        physics_->DispatchContacts();
    });

    // 3-5.
    world_.StartAndUpdate();
    world_.ResumeTasks();
    world_.LateUpdate();

    // 6. Rendering.
    uint64_t frame = Time::frameCount();
    auto [first, last] = captures_.equal_range(frame);
    bool capture = first != last;
    // A window is drawn every frame, while headless video is drawn only on frames that have a
    // capture.
    if (renderer_ && (options_.video == EngineOptions::Video::Window || capture)) {
        renderer_->Render();
        for (auto it = first; it != last; ++it) {
            if (renderer_->CapturePng(it->second)) {
                Log::Info("Captured frame " + std::to_string(frame) + " to " + it->second);
            } else {
                ++failedCaptures_;
                Log::Error("Capture of frame " + std::to_string(frame) + " to " + it->second + " failed");
            }
        }
    } else if (capture) {
        // Without a renderer every capture due on this frame counts as failed, not just one.
        failedCaptures_ += int(std::distance(first, last));
        Log::Error("Capture asked for frame " + std::to_string(frame) + " but the engine runs without video");
    }
    // Removed whether they succeeded or not, so a failed capture is not tried again.
    captures_.erase(first, last);

    // 7.
    world_.EndFrame();

    // quitBroadcast_ is shared with the destructor, so the world hears of the quit once.
    if (quitRequested_ && !quitBroadcast_) {
        quitBroadcast_ = true;
        world_.BroadcastQuit();
    }
    if (frameHook_) frameHook_(frame);
}

// A negative maxFrames means no limit and 0 runs nothing. The result counts this call's frames,
// including the one in which the quit was requested.
uint64_t Engine::Run(int64_t maxFrames) {
    uint64_t frames = 0;
    while (!quitRequested_ && (maxFrames < 0 || int64_t(frames) < maxFrames)) {
        double begin = RealSeconds();
        Step();
        ++frames;
        // Pace a window at the target frame rate (60 by default); headless runs flat out.
        if (options_.video == EngineOptions::Video::Window) {
            int fps = g_targetFrameRate > 0 ? g_targetFrameRate : 60;
            // At 60 fps the budget is about 16.7 ms, so a 4 ms Step leaves 12.7 and sleeps 12, as
            // the cast drops the fraction. An overlong Step sleeps not at all, and later frames do
            // not make up for it.
            double left = 1.0 / fps - (RealSeconds() - begin);
            if (left > 0) SDL_Delay(Uint32(left * 1000));
        }
    }
    return frames;
}

void Application::Quit() {
    if (Engine::Exists()) Engine::I().RequestQuit();
}
bool Application::isQuitting() { return Engine::Exists() && Engine::I().quitRequested(); }
void Application::SetTargetFrameRate(int fps) { g_targetFrameRate = fps; }
int Application::targetFrameRate() { return g_targetFrameRate; }
void Application::SetVSyncCount(int count) { g_vSyncCount = count; }
int Application::vSyncCount() { return g_vSyncCount; }

namespace {
int g_screenWidth = Screen::kDesignWidth;
int g_screenHeight = Screen::kDesignHeight;
}  // namespace
int Screen::width() { return g_screenWidth; }
int Screen::height() { return g_screenHeight; }
void Screen::SetResolution(int width, int height) {
    // A non-positive side rejects the whole call, so width and height change together or not at
    // all.
    if (width <= 0 || height <= 0) return;
    g_screenWidth = width;
    g_screenHeight = height;
}

void Screen::SetSleepTimeout(int seconds) { g_sleepTimeout = seconds; }
int Screen::sleepTimeout() { return g_sleepTimeout; }

}  // namespace engine
