#pragma once
// The window (or the offscreen surface when headless) and 2D rendering over SDL2. (Being filled in.)
#include <string>
#include <vector>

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
    static Renderer* Current();  // null when the engine runs without video
    bool ok() const;
    // Window events become input injections; application events are returned.
    std::vector<AppEvent> PollEvents();
    void Render();
    bool CapturePng(const std::string& path);
};

}  // namespace engine
