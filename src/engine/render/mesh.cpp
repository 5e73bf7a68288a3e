/*
 * Checks a mesh and draws it as coloured, optionally textured triangles. Draw rebuilds its cached
 * colours and texture coordinates when the mesh's version or the tint changes, but computes
 * positions on each call, because the transform can move while the mesh stays the same. Versions
 * start at 1 and the cached one at 0, so the first draw rebuilds.
 */
#include "engine/render/mesh.hpp"

#include "engine/log.hpp"

namespace engine {

uint64_t Mesh::NextVersion() {
    static uint64_t next = 0;
    return ++next;
}

void Mesh::Clear() {
    vertices_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    Touch();
}

bool Mesh::IsValid() const {
    const size_t n = vertices_.size();
    if (!uv_.empty() && uv_.size() != n) return false;
    if (!colors_.empty() && colors_.size() != n) return false;
    if (triangles_.size() % 3 != 0) return false;
    for (int i : triangles_)
        if (i < 0 || size_t(i) >= n) return false;
    return true;
}

void MeshRenderer::Draw(RenderContext& context) {
    if (!mesh) return;
    const Mesh& m = *mesh;
    if (cachedVersion_ != m.version() || !(cachedColor_ == color)) {
        // Stored before the check, so a bad mesh is logged once per version or tint change, not on
        // each draw.
        cachedVersion_ = m.version();
        cachedColor_ = color;
        cachedValid_ = m.IsValid();
        if (!cachedValid_) {
            Log::Error("MeshRenderer on '" + name() + "': the mesh's triangles, uv or colours do not match its vertices");
        } else {
            const size_t n = m.vertices().size();
            cache_.resize(n);
            for (size_t i = 0; i < n; ++i) {
                Color c = m.colors().empty() ? color : m.colors()[i] * color;
                cache_[i].color = ToSdlColor(c);
                Vec2 uv = m.uv().empty() ? Vec2{} : m.uv()[i];
                // A mesh without uv gets {0, 0} above, which becomes {0, 1} here.
                cache_[i].tex_coord = {uv.x, 1.f - uv.y};  // SDL's v runs down
            }
        }
    }
    if (!cachedValid_ || m.triangles().empty()) return;

    const size_t n = cache_.size();
    SDL_Vertex* out = context.AddTriangles(texture.get(), int(n), m.triangles());
    if (!out) return;
    const Affine2D x = context.ObjectToPixels(transform());
    const auto& verts = m.vertices();
    for (size_t i = 0; i < n; ++i) {
        out[i] = cache_[i];
        Vec2 p = x.Apply(verts[i].xy());
        out[i].position = {p.x, p.y};
    }
}

}  // namespace engine
