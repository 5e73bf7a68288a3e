/*
 * Opens the drawing target, turns SDL events into input, and draws and reads back frames. The
 * constructor picks one of three window paths or an offscreen surface, and a failure there leaves
 * sdl_ null, which Render and the capture calls test first. Render runs DrawFrame, which sorts the
 * cameras, clears the target and calls DrawView per camera and once more for screen-space
 * drawables. All of that goes through the shared context_, between its BeginFrame and EndFrame.
 * WindowFrame gives the letterbox placement used both for drawing and, inverted in WindowToDesign,
 * for pointer positions, so the two must stay in step.
 */
#include "engine/render/renderer.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/text.hpp"

namespace engine {
namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

// Not an owner: the constructor sets it and the destructor clears it, so it lives as long as the
// renderer it points to.
Renderer* g_renderer = nullptr;
// Incremented before use, so the first renderer gets 1 and 0 can stand for no renderer.
std::atomic<uint64_t> g_generation{0};

// Reads SDL's last error at the moment of the call, so build the message before another SDL call
// can replace it.
std::string SdlError(std::string_view what) { return std::string(what) + ": " + SDL_GetError(); }

KeyCode MapKey(SDL_Keycode k) {
    // The three ranges rely on KeyCode listing letters, digits and function keys consecutively in
    // SDL's order: SDLK_c is SDLK_a + 2 and becomes KeyCode::A + 2.
    if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        default: return KeyCode::None;
    }
}

// The engine numbers buttons left 0, right 1, middle 2.
int MapButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// Logical (y down) to design pixels (y up).
Vec2 Design(float x, float y) { return {x, float(kHeight) - y}; }

// True when an SDL renderer draws with the CPU: SDL's software renderer, or OpenGL over a
// software rasteriser (Mesa's llvmpipe, softpipe or swrast with no graphics card).
bool RasterisesOnCpu(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    // When the driver cannot be asked, the answer is false, and an Auto window then keeps its
    // accelerated renderer.
    if (SDL_GetRendererInfo(r, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    // The prefix also takes in SDL's "opengles" and "opengles2" drivers; Direct3D, Metal and the
    // rest stop here, as they have no OpenGL name to ask for.
    if (std::string_view(info.name).substr(0, 6) != "opengl") return false;
    using GetString = const unsigned char* (*)(unsigned);
    // The lookup and the query need a current OpenGL context, which is why OpenWindow asks right
    // after creating the renderer.
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const char* name = get ? reinterpret_cast<const char*>(get(kGlRenderer)) : nullptr;
    if (!name) return false;
    const std::string_view gl(name);
    for (std::string_view cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (gl.find(cpu) != std::string_view::npos) return true;
    return false;
}

// The window's surface keeps its pixels between presents on this video driver: its memory is
// ours and stays.
bool KeepsWindowPixels() {
    // Null until a video driver is initialised, so this has to run after SDL_InitSubSystem.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    for (std::string_view kept : {"x11", "windows", "cocoa", "offscreen"})
        if (kept == driver) return true;
    return false;
}

}  // namespace

// Compares against RendererKindName, so both directions share one spelling. The match is exact and
// case-sensitive, and out is left untouched when nothing matches.
bool ParseRendererKind(std::string_view name, RendererKind& out) {
    for (RendererKind k : {RendererKind::Auto, RendererKind::Accelerated, RendererKind::Software, RendererKind::Streaming})
        if (name == RendererKindName(k)) {
            out = k;
            return true;
        }
    return false;
}

const char* RendererKindName(RendererKind kind) {
    switch (kind) {
        case RendererKind::Auto: return "auto";
        case RendererKind::Accelerated: return "accelerated";
        case RendererKind::Software: return "software";
        case RendererKind::Streaming: return "streaming";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "auto";
}

Renderer::Renderer(const RendererOptions& options)
    : headless_(options.headless), generation_(++g_generation), context_(*this) {
    g_renderer = this;
    if (headless_) {
        // No video subsystem: a software renderer on a plain surface runs without a display.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface_) {
            Log::Error(SdlError("Renderer: cannot create the offscreen surface"));
            return;
        }
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        if (!sdl_) Log::Error(SdlError("Renderer: cannot create the software renderer"));
    } else if (!OpenWindow(options)) {
        if (sdl_) SDL_DestroyRenderer(sdl_);
        sdl_ = nullptr;
    }
    // The default. It changes below only for a software window whose surface keeps red in the high
    // bytes (RGB888 or ARGB8888); DrawFrame later compares this format with the surface before it
    // writes pixels directly.
    textureFormat_ = SDL_PIXELFORMAT_RGBA32;
    if (sdl_) {
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        SDL_RendererInfo info{};
        software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
        if (software_ && window_ && kind_ == RendererKind::Software)
            if (SDL_Surface* target = SDL_GetWindowSurface(window_)) {
                const Uint32 f = target->format->format;
                if (f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888) textureFormat_ = SDL_PIXELFORMAT_ARGB8888;
            }
    }
}

bool Renderer::OpenWindow(const RendererOptions& options) {
    // SDL counts subsystem starts, so the destructor must quit exactly once for a start that
    // succeeded; videoInitialised_ records that, even if a later step here fails.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(SdlError("Renderer: cannot start the video subsystem"));
        return false;
    }
    videoInitialised_ = true;
    // Portrait 9:16 at most 85% of the usable desktop height, so the whole frame shows.
    int height = 720;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
        height = std::clamp(int(usable.h * 0.85f), 320, kHeight);
    // Multiply before dividing, since kWidth / kHeight alone is 0 in integers. A usable height of
    // 1040 gives a height of 884 and a width of 884 * 720 / 1280 = 497.
    int width = height * kWidth / kHeight;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Log::Error(SdlError("Renderer: cannot open the window"));
        return false;
    }
    RendererKind kind = options.kind;
    // Auto has to create the accelerated renderer to find out what it runs on. If that turns out
    // to be the CPU, it is destroyed and sdl_ goes back to null, so that the next step builds the
    // software one on the same window.
    if (kind == RendererKind::Auto) {
        kind = RendererKind::Accelerated;
        if (CreateWindowRenderer(RendererKind::Accelerated) && RasterisesOnCpu(sdl_)) {
            SDL_DestroyRenderer(sdl_);
            sdl_ = nullptr;
            kind = RendererKind::Software;
        }
    }
    if (!sdl_ && !CreateWindowRenderer(kind)) {
        // The message is built before the fallback attempt, while SDL's error still belongs to the
        // kind that failed. kind_ ends up as what was really created, not what was asked for.
        Log::Warning(SdlError(std::string("Renderer: no ") + RendererKindName(kind) + " renderer, using software"));
        if (!CreateWindowRenderer(RendererKind::Software)) {
            Log::Error(SdlError("Renderer: cannot create a renderer"));
            return false;
        }
    }
    Log::Info(std::string("Renderer: ") + RendererKindName(kind_));
    keepsPixels_ = KeepsWindowPixels();
    // SDL can start with text input already on; SyncTextInput turns it on again when a text field
    // wants it.
    SDL_StopTextInput();
    return true;
}

// Sets kind_ only on success. On failure the handles it made are released and null again, so
// OpenWindow can try another kind on the same window.
bool Renderer::CreateWindowRenderer(RendererKind kind) {
    if (kind == RendererKind::Streaming) {
        // A chain in which a step runs only if the one before it gave a handle, so a null sdl_ at
        // the end means that some step failed and the cleanup frees whatever exists.
        windowSdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!windowSdl_) windowSdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (windowSdl_) frame_ = SDL_CreateTexture(windowSdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
        if (frame_) surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_);
        if (!sdl_) {
            if (surface_) SDL_FreeSurface(surface_);
            if (frame_) SDL_DestroyTexture(frame_);
            if (windowSdl_) SDL_DestroyRenderer(windowSdl_);
            surface_ = nullptr;
            frame_ = nullptr;
            windowSdl_ = nullptr;
            return false;
        }
        // Letterboxing, and mouse events in logical coordinates.
        SDL_RenderSetLogicalSize(windowSdl_, kWidth, kHeight);
        SDL_SetTextureScaleMode(frame_, SDL_ScaleModeLinear);
    } else {
        const Uint32 flags = kind == RendererKind::Software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
        // Left to itself, SDL may put a software renderer's window surface on OpenGL, which
        // with no graphics card costs a full-screen pass of the CPU rasteriser per present.
        if (kind == RendererKind::Software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Target textures are requested because ReadPixels redraws the frame into one.
        sdl_ = SDL_CreateRenderer(window_, -1, flags | SDL_RENDERER_TARGETTEXTURE);
        if (!sdl_) return false;
        // The frame is drawn straight into the window in its own pixels (see WindowFrame): with
        // SDL's logical scaling every software blit would be a scaled one.
    }
    kind_ = kind;
    return true;
}

Renderer::~Renderer() {
    // Destroying the SDL renderer frees every texture made on it; textures see the new
    // generation and never touch their stale handles.
    if (sdl_) context_.DropPrescaled(nullptr);
    if (frame_) SDL_DestroyTexture(frame_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (windowSdl_) SDL_DestroyRenderer(windowSdl_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    FontLibrary::Clear();
    // A renderer made later may have taken the pointer over; that one must stay current.
    if (g_renderer == this) g_renderer = nullptr;
}

Renderer* Renderer::Current() { return g_renderer; }

FrameMap Renderer::WindowFrame() const {
    FrameMap frame;
    int w = 0, h = 0;
    if (!sdl_ || SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) return frame;
    // The smaller ratio fits the whole frame and the rest is split evenly. For an output of
    // 360x800 the ratios are 0.5 and 0.625, so the scale is 0.5, the frame is 360x640, x is 0 and
    // y is (800 - 640) / 2 = 80.
    frame.scale = std::min(float(w) / float(kWidth), float(h) / float(kHeight));
    frame.x = (w - int(std::lround(float(kWidth) * frame.scale))) / 2;
    frame.y = (h - int(std::lround(float(kHeight) * frame.scale))) / 2;
    return frame;
}

Vec2 Renderer::WindowToDesign(float x, float y) const {
    // A streaming window's renderer has a logical size: SDL hands over logical points.
    if (kind_ == RendererKind::Streaming || !window_) return Design(x, y);
    // The inverse of WindowFrame. In a 360x800 window with one pixel per point, (90, 200) becomes
    // (90 / 0.5, (200 - 80) / 0.5) = (180, 240) from the top, which is (180, 1040) with y up.
    // Points over the bars give positions outside the 720x1280 frame.
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (SDL_GetRendererOutputSize(sdl_, &pw, &ph) != 0 || ww <= 0 || wh <= 0) return Design(x, y);
    // High-DPI: window points to output pixels.
    const float px = x * float(pw) / float(ww), py = y * float(ph) / float(wh);
    const FrameMap f = WindowFrame();
    return Design((px - float(f.x)) / f.scale, (py - float(f.y)) / f.scale);
}

void Renderer::SyncTextInput() {
    bool want = Input::textInputActive();
    // Acts only on a change, so an input session in progress is not restarted at each poll.
    if (want != bool(SDL_IsTextInputActive())) {
        if (want)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
}

std::vector<AppEvent> Renderer::PollEvents() {
    std::vector<AppEvent> out;
    if (headless_ || !window_) return out;
    SyncTextInput();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: out.push_back(AppEvent::Quit); break;
            case SDL_APP_WILLENTERBACKGROUND: out.push_back(AppEvent::Pause); break;
            case SDL_APP_DIDENTERFOREGROUND: out.push_back(AppEvent::Resume); break;
            case SDL_WINDOWEVENT:
                // Two switches over the same event, because RESTORED has to do both: report Resume
                // here and force a whole redraw below.
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED: out.push_back(AppEvent::Pause); break;
                    case SDL_WINDOWEVENT_RESTORED: out.push_back(AppEvent::Resume); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back(AppEvent::FocusLost); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back(AppEvent::FocusGained); break;
                    default: break;  // resizes: each frame is laid out at the window's size
                }
                // What the system shows may have lost pixels the window's surface still holds.
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_RESIZED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_RESTORED: RedrawAll(); break;
                    default: break;
                }
                break;
            // Touches also arrive as synthetic mouse events; those are skipped.
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Input::InjectPointerMove(WindowToDesign(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int button = MapButton(e.button.button);
                // Buttons that MapButton does not know, such as side buttons, come back as -1 and
                // are dropped.
                if (e.button.which == SDL_TOUCH_MOUSEID || button < 0) break;
                Vec2 p = WindowToDesign(float(e.button.x), float(e.button.y));
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    Input::InjectPointerDown(p, button);
                else
                    Input::InjectPointerUp(p, button);
                break;
            }
            case SDL_MOUSEWHEEL:
                if (e.wheel.which != SDL_TOUCH_MOUSEID) Input::InjectScroll({e.wheel.preciseX, e.wheel.preciseY});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger coordinates are normalised to the window, not logical.
                int ww = 0, wh = 0;
                SDL_GetWindowSize(window_, &ww, &wh);
                Vec2 p;
                if (windowSdl_) {
                    float lx = 0, ly = 0;
                    // The streaming window's renderer has a logical size, so SDL undoes the
                    // letterbox here; the other kinds undo it in WindowToDesign.
                    SDL_RenderWindowToLogical(windowSdl_, int(e.tfinger.x * float(ww)), int(e.tfinger.y * float(wh)), &lx, &ly);
                    p = Design(lx, ly);
                } else {
                    p = WindowToDesign(e.tfinger.x * float(ww), e.tfinger.y * float(wh));
                }
                TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                                   : e.type == SDL_FINGERUP   ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
                Input::InjectTouch(int(e.tfinger.fingerId), phase, p);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                SDL_Keycode sym = e.key.keysym.sym;
                bool down = e.type == SDL_KEYDOWN;
                // Text fields read backspace and return from the typed text, repeats included.
                if (down && Input::textInputActive()) {
                    if (sym == SDLK_BACKSPACE) Input::InjectText("\b");
                    if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) Input::InjectText("\n");
                }
                // Stands after the text injection on purpose: a held backspace goes on deleting in
                // a text field, while key state sees a single press.
                if (e.key.repeat) break;
                KeyCode key = MapKey(sym);
                if (key == KeyCode::None) break;
                if (down)
                    Input::InjectKeyDown(key);
                else
                    Input::InjectKeyUp(key);
                break;
            }
            case SDL_TEXTINPUT: Input::InjectText(e.text.text); break;
            case SDL_TEXTEDITING: Input::InjectComposition(e.edit.text); break;
            default: break;
        }
    }
    return out;
}

// Draws one frame and shows it by the route of the window's kind. Headless stops after drawing,
// with the result left in surface_ for ReadPixels.
void Renderer::Render() {
    if (!sdl_) return;
    DrawFrame(window_ && kind_ != RendererKind::Streaming);
    if (!window_) return;
    if (kind_ == RendererKind::Streaming) {
        // The one copy of the frame: into the streaming texture, scaled to the window.
        SDL_UpdateTexture(frame_, nullptr, surface_->pixels, surface_->pitch);
        SDL_SetRenderDrawColor(windowSdl_, 0, 0, 0, 255);
        SDL_RenderClear(windowSdl_);
        SDL_RenderCopy(windowSdl_, frame_, nullptr, nullptr);
        SDL_RenderPresent(windowSdl_);
    } else if (context_.direct() && !context_.drewWhole()) {
        // Only what changed goes to the window; the software renderer's present would send all
        // of its surface (and it does nothing else).
        SDL_RenderFlush(sdl_);
        const std::vector<SDL_Rect>& changed = context_.changed();
        // With no changed rectangles nothing is sent at all. If the partial update fails, the
        // whole surface is presented now and the next frame is drawn in full.
        if (!changed.empty() && SDL_UpdateWindowSurfaceRects(window_, changed.data(), int(changed.size())) != 0) {
            context_.RedrawAll();
            SDL_RenderPresent(sdl_);
        }
    } else {
        SDL_RenderPresent(sdl_);
    }
}

void Renderer::RedrawAll() { context_.RedrawAll(); }

void Renderer::DrawFrame(bool intoWindow) {
    std::vector<Camera*> cameras = Camera::allCameras();
    // Lower depth is drawn first and so ends up underneath. The stable sort keeps cameras of equal
    // depth in the order allCameras gives them.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // One clear: a first camera that fills the frame with its colour gives the clear colour
    // instead of a second full-frame pass.
    SDL_Color clear{0, 0, 0, 255};
    bool cameraCleared = false;
    // Straight into a window of another shape, the clear also paints the letterbox bars, which
    // stay black.
    bool bars = false;
    FrameMap frame;
    if (intoWindow) {
        frame = WindowFrame();
        int w = 0, h = 0;
        // Compares the rounded frame with the output, and an unknown size counts as having bars. A
        // 720x1280 window has none; 360x800 has, since frame.y is 80, so the clear stays black and
        // the first camera fills its own viewport in DrawView.
        bars = SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || frame.x != 0 || frame.y != 0 ||
               int(std::lround(float(kWidth) * frame.scale)) != w || int(std::lround(float(kHeight) * frame.scale)) != h;
    }
    if (!bars && !cameras.empty() && cameras[0]->clearFlags == CameraClearFlags::SolidColor) {
        Rect pr = cameras[0]->pixelRect();
        // Tested after rounding, as DrawView rounds the viewport the same way: a rectangle that
        // covers the frame to within half a pixel still counts as full.
        if (std::lround(pr.x) <= 0 && std::lround(pr.y) <= 0 && std::lround(pr.xMax()) >= kWidth &&
            std::lround(pr.yMax()) >= kHeight) {
            clear = ToSdlColor(cameras[0]->backgroundColor);
            cameraCleared = true;
        }
    }
    // A software window's own pixels are composited by our code (see pixel_blit.hpp).
    pixels::Target direct;
    bool redLow = false;
    if (intoWindow && software_ && kind_ == RendererKind::Software) {
        // May be null. f is then 0 and known false, which stops the condition below before target
        // is dereferenced.
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        const Uint32 f = target ? target->format->format : 0;
        const bool known = f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_BGR888 ||
                           f == SDL_PIXELFORMAT_ABGR8888;
        // Textures are made in the window's order (see the constructor); any other pairing
        // stays with SDL.
        redLow = f == SDL_PIXELFORMAT_BGR888 || f == SDL_PIXELFORMAT_ABGR8888;
        // Blending by our code copies channels as they lie, so texture and window must agree on
        // where red is. On a little-endian machine RGBA32 is ABGR8888, with red in the low byte,
        // and so pairs with a redLow window.
        const bool sameOrder = redLow == (textureFormat_ == SDL_PIXELFORMAT_RGBA32);
        if (known && sameOrder && !SDL_MUSTLOCK(target) && target->pitch % 4 == 0)
            direct = {static_cast<uint32_t*>(target->pixels), target->pitch / 4, target->w, target->h};
    }
    // Has to come before the fills and views below, which draw through the target and frame handed
    // over here. keepsPixels_ counts only together with a direct target.
    context_.BeginFrame(sdl_, frame, intoWindow, direct, redLow, direct && keepsPixels_);
    SDL_RenderSetClipRect(sdl_, nullptr);
    if (direct) {
        // The bars, then the frame: a camera's background or an opaque picture over all of
        // the frame then leaves the frame's fill out.
        const SDL_Rect f = frame.Map({0, 0, kWidth, kHeight});
        // Top, bottom, left, right. With the frame at (0, 80) and 360x640 in a 360x800 window, the
        // top bar is 80 high, the bottom one starts at 720 and is 80 high, and the side bars have
        // zero width and are skipped.
        const SDL_Rect bars[] = {{0, 0, direct.width, f.y},
                                 {0, f.y + f.h, direct.width, direct.height - f.y - f.h},
                                 {0, f.y, f.x, f.h},
                                 {f.x + f.w, f.y, direct.width - f.x - f.w, f.h}};
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) context_.FillOpaque(bar, {0, 0, 0, 255});
        context_.FillOpaque(f, clear);
    } else {
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl_, clear.r, clear.g, clear.b, 255);
        SDL_RenderClear(sdl_);
        // Restores the mode set in the constructor, so that what follows blends again.
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    }
    for (size_t i = 0; i < cameras.size(); ++i) DrawView(cameras[i], i == 0 && cameraCleared, frame);
    // The null camera stands for the screen-space pass; coming last, it lies over what the cameras
    // drew.
    DrawView(nullptr, false, frame);
    context_.EndFrame();
    SDL_RenderSetClipRect(sdl_, nullptr);
}

// Draws one camera's view, or the screen-space drawables when camera is null. cleared means that
// DrawFrame's clear already used this camera's background, so the fill is left out.
void Renderer::DrawView(const Camera* camera, bool cleared, const FrameMap& frame) {
    SDL_Rect viewport{0, 0, kWidth, kHeight};
    Affine2D map{1, 0, 0, -1, 0, float(kHeight)};  // design pixels, y up
    if (camera) {
        Rect pr = camera->pixelRect();
        // Rounds the edges, not the size, so two cameras that share an edge meet without a gap or
        // overlap. Rows are flipped for SDL: a camera over y 0 to 640 gets a viewport starting at
        // 1280 - 640 = 640.
        int x0 = int(std::lround(pr.x)), x1 = int(std::lround(pr.xMax()));
        int y0 = int(std::lround(pr.y)), y1 = int(std::lround(pr.yMax()));
        viewport = {x0, kHeight - y1, x1 - x0, y1 - y0};
        SDL_Rect screen{0, 0, kWidth, kHeight};
        if (!SDL_IntersectRect(&viewport, &screen, &viewport)) return;
        map = camera->WorldToPixels();
    }
    if (!frame.identity()) {
        viewport = frame.Map(viewport);
        // The frame's scale and offset apply after the camera's own map. Design point (180, 1040)
        // first becomes (180, 240) from the top, then, at scale 0.5 and offset 80, window pixel
        // (90, 200).
        map = Affine2D{frame.scale, 0, 0, frame.scale, float(frame.x), float(frame.y)} * map;
    }
    if (camera) {
        // Done before the drawables are gathered, so a camera that sees nothing still paints its
        // background over whatever earlier cameras left in its viewport.
        if (camera->clearFlags == CameraClearFlags::SolidColor && !cleared) {
            context_.FillOpaque(viewport, ToSdlColor(camera->backgroundColor));
        }
    }

    visible_.clear();
    for (Drawable* d : Drawable::All()) {
        // Splits the drawables: screen-space ones go to the null camera, the rest to real cameras.
        if (d->screenSpace != (camera == nullptr)) continue;
        if (d->isDestroying() || d->object().isDestroying() || !d->isActiveAndEnabled()) continue;
        int layer = d->object().layer();
        // The range check must come first, as shifting a 32-bit value by a negative amount or by
        // 32 and more is undefined. Layer 5 tests bit 32 of the mask. Screen-space drawables skip
        // this test.
        if (camera && (layer < 0 || layer > 31 || !(camera->cullingMask & (1u << layer)))) continue;
        visible_.emplace_back(d->sortKey(), d);
    }
    if (visible_.empty()) return;
    // std::sort keeps no order between keys that DrawsBefore treats as equal, so an order that
    // matters has to be in the key. The keys were taken once above and are not recomputed while
    // sorting.
    std::sort(visible_.begin(), visible_.end(),
              [](const auto& x, const auto& y) { return DrawsBefore(x.first, y.first); });

    context_.BeginView(camera, map, viewport);
    // visible_ holds plain pointers, so a Draw must not destroy a drawable still waiting in this
    // list.
    for (auto& [key, d] : visible_) {
        if (!context_.SetClip(d->clipRect)) continue;
        d->Draw(context_);
    }
    // Ends this view's batches before the next view sets another map and viewport.
    context_.Flush();
}

// An empty rgba means failure. In a window the picture is drawn anew from the cameras and
// drawables as they are now, so changes made since the last Render show up in it.
Image Renderer::ReadPixels() {
    Image image;
    if (!sdl_) return image;
    image.width = kWidth;
    image.height = kHeight;
    image.rgba.resize(size_t(kWidth) * kHeight * 4);
    // Offscreen (headless, streaming) the frame is there at design size; a window draws it again.
    const bool redraw = window_ && kind_ != RendererKind::Streaming;
    if (redraw) {
        // Created at the first reading and kept for later ones; the destructor frees it.
        if (!frame_) frame_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
        if (!frame_ || SDL_SetRenderTarget(sdl_, frame_) != 0) {
            Log::Error(SdlError("Renderer: cannot draw the frame for reading"));
            return {};
        }
        DrawFrame(false);
        // The design-size pass went through the same context_ as the window's frames, so the next
        // one must not rely on what was tracked before.
        context_.RedrawAll();
    }
    SDL_Rect all{0, 0, kWidth, kHeight};
    if (SDL_RenderReadPixels(sdl_, &all, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), kWidth * 4) != 0) {
        Log::Error(SdlError("Renderer: cannot read the frame"));
        image = {};
    }
    // Runs after a failed read too; otherwise later frames would go into the texture instead of
    // the window.
    if (redraw) SDL_SetRenderTarget(sdl_, nullptr);
    return image;
}

// Needs a live renderer, which CapturePng checks before calling.
Image Renderer::ReadWindow() {
    Image image;
    SDL_Renderer* shown = windowSdl_ ? windowSdl_ : sdl_;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(shown, &w, &h) != 0 || w <= 0 || h <= 0) {
        Log::Error(SdlError("Renderer: cannot size the window"));
        return image;
    }
    // The presented back buffer is undefined: put the last frame onto it again, as shown, and
    // read all of it, not only the letterboxed view.
    if (windowSdl_) {
        SDL_SetRenderDrawColor(windowSdl_, 0, 0, 0, 255);
        SDL_RenderClear(windowSdl_);
        SDL_RenderCopy(windowSdl_, frame_, nullptr, nullptr);
    } else {
        SDL_SetRenderTarget(sdl_, nullptr);
        context_.RedrawAll();
        DrawFrame(true);
    }
    // The frame was copied with the logical size on, to place it as shown. It is switched off for
    // the read, so that the bars are included, and set back below because mouse events and later
    // frames depend on it.
    if (windowSdl_) SDL_RenderSetLogicalSize(shown, 0, 0);
    image.width = w;
    image.height = h;
    image.rgba.resize(size_t(w) * size_t(h) * 4);
    if (SDL_RenderReadPixels(shown, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), w * 4) != 0) {
        Log::Error(SdlError("Renderer: cannot read the window"));
        image = {};
    }
    if (windowSdl_) SDL_RenderSetLogicalSize(shown, kWidth, kHeight);
    return image;
}

bool Renderer::CapturePng(const std::string& path) {
    if (!sdl_) return false;
    Image image = window_ ? ReadWindow() : ReadPixels();
    if (image.rgba.empty()) return false;
    // The surface borrows image's memory without copying, so image must outlive it;
    // SDL_FreeSurface leaves those pixels alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32,
                                                        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Error(SdlError("Renderer: cannot wrap the frame"));
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) Log::Error(std::string("Renderer: cannot write ") + path + ": " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine
