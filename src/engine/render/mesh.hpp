#pragma once
// Meshes and the component that draws one in its object's world transform.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// Triangles with per-vertex colour and texture coordinates (origin at the texture's
// bottom-left). Every edit takes a new version, unique across meshes, so renderers know when
// to rebuild their caches.
class Mesh {
public:
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<int>& triangles() const { return triangles_; }

    void SetVertices(std::vector<Vec3> v) { vertices_ = std::move(v); Touch(); }
    void SetUV(std::vector<Vec2> uv) { uv_ = std::move(uv); Touch(); }
    void SetColors(std::vector<Color> c) { colors_ = std::move(c); Touch(); }
    void SetTriangles(std::vector<int> t) { triangles_ = std::move(t); Touch(); }
    // In-place edits for meshes rewritten every frame; each call counts as a change.
    std::vector<Vec3>& EditVertices() { Touch(); return vertices_; }
    std::vector<Vec2>& EditUV() { Touch(); return uv_; }
    std::vector<Color>& EditColors() { Touch(); return colors_; }
    std::vector<int>& EditTriangles() { Touch(); return triangles_; }
    void Clear();

    uint64_t version() const { return version_; }
    // Every triangle index names a vertex, and uv/colours are empty or one per vertex.
    bool IsValid() const;

private:
    std::vector<Vec3> vertices_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<int> triangles_;
    void Touch() { version_ = NextVersion(); }
    static uint64_t NextVersion();
    uint64_t version_ = NextVersion();
};

class MeshRenderer : public Drawable {
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Texture> texture;  // null: vertex colours only
    Color color = Color::White();      // tint

    void Draw(RenderContext& context) override;

private:
    // Colours and texture coordinates as SDL wants them, rebuilt when the mesh or tint changes.
    std::vector<SDL_Vertex> cache_;
    uint64_t cachedVersion_ = 0;
    Color cachedColor_;
    bool cachedValid_ = false;
};

}  // namespace engine
