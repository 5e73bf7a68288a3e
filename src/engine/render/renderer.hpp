#pragma once
// The window (or, headless, an offscreen 720x1280 surface with no video driver) and the frame:
// cameras by depth, each drawing its visible drawables in sort order, then screen-space
// drawables. A window shows the 720x1280 frame letterboxed at any size.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/drawable.hpp"
#include "engine/resources.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

enum class AppEvent { Pause, Resume, FocusLost, FocusGained, Quit };

struct RendererOptions {
    bool headless = true;
    std::string title = "Volley";
};

class Renderer {
public:
    explicit Renderer(const RendererOptions& options);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    static Renderer* Current();  // null when the engine runs without video
    bool ok() const { return sdl_ != nullptr; }
    bool headless() const { return headless_; }

    // Window events become input injections; application events are returned.
    std::vector<AppEvent> PollEvents();
    void Render();
    // The last rendered frame, 720x1280.
    Image ReadPixels();
    // Headless: the frame; in a window: the window as shown, at its size, bars included.
    bool CapturePng(const std::string& path);

    SDL_Renderer* sdl() const { return sdl_; }
    SDL_Window* window() const { return window_; }
    // Unique per renderer, so that textures know whose GPU copy they hold.
    uint64_t generation() const { return generation_; }
    // SDL draw calls of the last frame.
    int drawCalls() const { return context_.drawCalls(); }
    // A texture made on this renderer is about to be destroyed.
    void ReleasingTexture(SDL_Texture* gpu) { context_.Forget(gpu); }

private:
    bool OpenWindow(const RendererOptions& options);
    void DrawView(const Camera* camera);
    void SyncTextInput();
    Image ReadWindow();

    bool headless_;
    uint64_t generation_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // headless target
    SDL_Renderer* sdl_ = nullptr;
    SDL_Texture* frame_ = nullptr;    // window: the 720x1280 frame, scaled to the window
    bool videoInitialised_ = false;
    RenderContext context_;
    std::vector<std::pair<SortKey, Drawable*>> visible_;  // reused every view
};

}  // namespace engine
