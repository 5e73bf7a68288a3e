/*
 * Converts points between world space and the design screen, and finds cameras through a registry
 * that each camera joins when constructed and leaves when destroyed. WorldToScreen builds the one
 * matrix that the other conversions apply, flip or invert.
 */
#include "engine/render/camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"

namespace engine {
namespace {

std::vector<Camera*>& Registry() {
    static std::vector<Camera*> all;
    return all;
}
uint64_t g_sequence = 0;

}  // namespace

Camera::Camera() : sequence_(++g_sequence) { Registry().push_back(this); }

Camera::~Camera() { std::erase(Registry(), this); }

Rect Camera::pixelRect() const {
    const float w = float(Screen::kDesignWidth), h = float(Screen::kDesignHeight);
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    Rect p = pixelRect();
    // A viewport without height gives 1 rather than a division by zero.
    return p.height > 0 ? p.width / p.height : 1.f;
}

// World to screen: undo the camera's position and rotation, then scale so that the view's
// height (2 * orthographicSize) fills the viewport's height.
Affine2D Camera::WorldToScreen() const {
    Rect p = pixelRect();
    Vec3 c = transform().position();
    float rad = transform().rotation() * kDeg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    // Pixels per world unit: a viewport 1280 high with orthographicSize 5 gives 128. A size of 0
    // or less gives 0, a matrix that cannot be inverted.
    float k = orthographicSize > 0 ? p.height / (2 * orthographicSize) : 0.f;
    Affine2D toCamera{cs, -sn, sn, cs, -(cs * c.x + sn * c.y), sn * c.x - cs * c.y};
    Affine2D toScreen{k, 0, 0, k, p.x + p.width / 2, p.y + p.height / 2};
    return toScreen * toCamera;
}

Affine2D Camera::WorldToPixels() const {
    // Turns the y axis over: y becomes the design height minus y.
    Affine2D flip{1, 0, 0, -1, 0, float(Screen::kDesignHeight)};
    return flip * WorldToScreen();
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec2 s = WorldToScreen().Apply(world.xy());
    return {s.x, s.y, world.z - transform().position().z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Affine2D m = WorldToScreen();
    float det = m.a * m.d - m.b * m.c;
    Vec3 c = transform().position();
    // A view without scale has no inverse, so the camera's own x and y are returned.
    if (std::fabs(det) < 1e-12f) return {c.x, c.y, c.z + screen.z};
    float x = screen.x - m.tx, y = screen.y - m.ty;
    return {(m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det, c.z + screen.z};
}

Ray Camera::ScreenPointToRay(Vec3 screen) const { return {ScreenToWorldPoint({screen.x, screen.y, 0}), {0, 0, 1}}; }

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Registry()) {
        if (c->isDestroying() || !c->isActiveAndEnabled()) continue;
        // A tagged camera wins at once, even after an untagged one was noted as first.
        if (c->object().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (!c->isDestroying() && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

int Camera::allCamerasCount() { return int(allCameras().size()); }

}  // namespace engine
