#pragma once
// The component that draws a sprite in its object's world transform.
#include <cstdint>
#include <memory>

#include "engine/math.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/texture.hpp"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced };

class SpriteRenderer : public Drawable {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false, flipY = false;  // mirrored about the pivot
    // Sliced: the sprite stretched to size (world units) keeping its border unscaled.
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vec2 size{1, 1};
    // Degrees about the object's origin, counter-clockwise; drawn only, so a spinning sprite
    // leaves its object's transform (and any body on it) alone.
    float rotation = 0;

    void Draw(RenderContext& context) override;
};

}  // namespace engine
