#include "engine/render/renderer.hpp"

namespace engine {
namespace {
Renderer* g_renderer = nullptr;
}
Renderer::Renderer(const RendererOptions&) { g_renderer = this; }
Renderer::~Renderer() { g_renderer = nullptr; }
Renderer* Renderer::Current() { return g_renderer; }
bool Renderer::ok() const { return true; }
std::vector<AppEvent> Renderer::PollEvents() { return {}; }
void Renderer::Render() {}
bool Renderer::CapturePng(const std::string&) { return false; }
}  // namespace engine
