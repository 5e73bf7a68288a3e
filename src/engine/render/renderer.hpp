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

// How a window draws. Accelerated: SDL's GPU renderer draws into the window's back buffer.
// Software: SDL's software renderer draws into the window's surface. Streaming: the software
// renderer draws the 720x1280 frame offscreen, which one streaming texture takes to the window.
// Auto picks Software when the GPU renderer would rasterise on the CPU (a system OpenGL with no
// graphics card: full-screen passes there cost several times what SDL's own code does).
enum class RendererKind { Auto, Accelerated, Software, Streaming };

// "auto", "accelerated", "software", "streaming"; false for anything else.
bool ParseRendererKind(std::string_view name, RendererKind& out);
const char* RendererKindName(RendererKind kind);

struct RendererOptions {
    bool headless = true;
    std::string title = "Volley";
    RendererKind kind = RendererKind::Auto;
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

    // The way this window draws (never Auto once open); headless draws offscreen.
    RendererKind kind() const { return kind_; }
    // Whether SDL draws with the CPU here (headless, software, streaming), and the pixel format
    // textures are made in (a software renderer blends fastest from its target's format).
    bool software() const { return software_; }
    uint32_t textureFormat() const { return textureFormat_; }

    // Window events become input injections; application events are returned.
    std::vector<AppEvent> PollEvents();
    void Render();
    // The last rendered frame, 720x1280. A window draws straight into its own pixels at its own
    // size, so there the frame is drawn again, at design size, for the reading.
    Image ReadPixels();
    // Headless: the frame; in a window: the window as shown, at its size, bars included.
    bool CapturePng(const std::string& path);
    // The next frame is drawn and presented whole. A software window otherwise redraws and
    // presents only where its frame changed.
    void RedrawAll();

    SDL_Renderer* sdl() const { return sdl_; }
    SDL_Window* window() const { return window_; }
    // Unique per renderer, so that textures know whose GPU copy they hold.
    uint64_t generation() const { return generation_; }
    // Draw batches of the last frame (see RenderContext::drawCalls).
    int drawCalls() const { return context_.drawCalls(); }
    // A texture made on this renderer is about to be destroyed.
    void ReleasingTexture(SDL_Texture* gpu) { context_.Forget(gpu); }

private:
    bool OpenWindow(const RendererOptions& options);
    bool CreateWindowRenderer(RendererKind kind);
    void DrawFrame(bool intoWindow);
    void DrawView(const Camera* camera, bool cleared, const FrameMap& frame);
    // The letterboxed frame in the window's pixels (the identity when the size is unknown).
    FrameMap WindowFrame() const;
    // A point of the window (SDL's window coordinates) in design pixels, y up.
    Vec2 WindowToDesign(float x, float y) const;
    void SyncTextInput();
    Image ReadWindow();

    bool headless_;
    uint64_t generation_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // headless target
    SDL_Renderer* sdl_ = nullptr;     // what drawables draw through
    SDL_Renderer* windowSdl_ = nullptr;  // streaming: the window's renderer (sdl_ is offscreen)
    SDL_Texture* frame_ = nullptr;    // streaming: the window's copy of the frame; else for reading
    RendererKind kind_ = RendererKind::Software;
    bool software_ = true;
    uint32_t textureFormat_ = 0;  // SDL_PIXELFORMAT_RGBA32 unless the target has another order
    bool videoInitialised_ = false;
    bool keepsPixels_ = false;
    RenderContext context_;
    std::vector<std::pair<SortKey, Drawable*>> visible_;  // reused every view
};

}  // namespace engine
