#pragma once
// Orthographic cameras. Screen points are design pixels (720x1280), origin bottom-left.
#include <cstdint>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/drawable.hpp"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };  // Depth and Nothing keep the colour

struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float orthographicSize = 5;  // half the view height in world units
    float depth = 0;             // lower depth draws first
    uint32_t cullingMask = 0xFFFFFFFFu;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor = Color::FromBytes(49, 77, 121, 5);
    Rect rect{0, 0, 1, 1};       // normalised viewport, origin bottom-left

    // The viewport in screen pixels.
    Rect pixelRect() const;
    float aspect() const;

    // z of the result: distance in front of the camera (world z minus the camera's z).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // screen.z: distance in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Ray ScreenPointToRay(Vec3 screen) const;
    // World to SDL pixels (origin top-left) for drawing.
    Affine2D WorldToPixels() const;

    // The first enabled camera tagged "MainCamera", else the first enabled camera; null if none.
    static Camera* main();
    // Enabled cameras in creation order.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();
    uint64_t sequence() const { return sequence_; }

private:
    Affine2D WorldToScreen() const;  // world to screen pixels (origin bottom-left)
    uint64_t sequence_;
};

}  // namespace engine
