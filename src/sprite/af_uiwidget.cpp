/*
 * Feeds a sprite animation's mesh, texture and material to the widget's panel. OnPreFill passes
 * the drawing colour to the player and compares the mesh's version with the one OnFill last
 * recorded, so geometry is marked as changed only when the two differ. The render queue travels
 * the other way, from the panel's draw call to the material.
 */
#include "sprite/af_uiwidget.hpp"

#include "sprite/af_sprite_ani.hpp"
#include "widgets/panel.hpp"

AF_SPRITE_ANI* AF_UIWIDGET::player() const { return GetComponent<AF_SPRITE_ANI>(); }

std::shared_ptr<SpriteMaterial> AF_UIWIDGET::material() {
    AF_SPRITE_ANI* ani = player();
    if (!ani || !ani->m_material) return nullptr;
    if (allowSharedMaterial) return ani->m_material;
    // The copy is made on first use and then kept, so later changes to the player's material do
    // not reach it.
    if (mMats.empty() || !mMats.front()) {
        auto copy = std::make_shared<SpriteMaterial>(*ani->m_material);
        copy->name = ani->m_material->name + " (Copy)";
        mMats = {copy};
    }
    return mMats.front();
}

void AF_UIWIDGET::SetMaterial(const std::shared_ptr<SpriteMaterial>&) {
    throw NotImplemented("AF_UIWIDGET has no material setter");
}

void AF_UIWIDGET::SetShader(const std::string& shader) {
    if (shader == mShader) return;
    mShader = shader;
    mRebuildMat = true;
}

std::shared_ptr<engine::Texture> AF_UIWIDGET::mainTexture() const {
    AF_SPRITE_ANI* ani = player();
    return ani ? ani->GetTexture() : nullptr;
}

void AF_UIWIDGET::WriteRenderQueue() {
    widgets::UIPanel* p = panel();
    if (!p) return;
    const widgets::UIDrawCall* call = nullptr;
    for (const widgets::UIDrawCall& dc : p->drawCalls())
        if (std::find(dc.widgets.begin(), dc.widgets.end(), this) != dc.widgets.end()) call = &dc;
    // The loop does not stop at a match, so the last draw call listing this widget supplies the
    // queue.
    if (!call) return;
    renderQueue = call->renderQueue;
    if (renderQueue == __Last_renderQueue) return;
    __Last_renderQueue = renderQueue;
    if (auto m = material()) m->renderQueue = renderQueue;
}

void AF_UIWIDGET::OnPreFill() {
    AF_SPRITE_ANI* ani = player();
    if (!ani) return;
    ani->SetWidgetColor(drawingColor());
    WriteRenderQueue();
    mClipCount = panel() ? std::min(panel()->clipCount(), kMaxClipRegions) : 0;
    const auto& mesh = ani->mesh();
    // No mesh counts as version 0: going from version 7 to no mesh still forces a refill.
    const uint64_t version = mesh ? mesh->version() : 0;
    if (version != filledVersion_) MarkAsChanged();
}

void AF_UIWIDGET::OnFill(widgets::UIGeometry& geometry) {
    AF_SPRITE_ANI* ani = player();
    const auto& mesh = ani ? ani->mesh() : nullptr;
    // Recorded before the early return, so an empty or invalid mesh is not filled again until its
    // version changes.
    filledVersion_ = mesh ? mesh->version() : 0;
    if (!mesh || ani->IsEmpty() || !mesh->IsValid()) return;
    // The mesh is in the object's local space, as the panel wants a widget's geometry.
    for (const engine::Vec3& v : mesh->vertices()) geometry.verts.push_back(v);
    geometry.uvs = mesh->uv();
    geometry.cols = mesh->colors();
    // The indices are copied unshifted, so geometry.verts has to be empty on entry for them to
    // match.
    geometry.tris = mesh->triangles();
}

void AF_UIWIDGET::OnDestroy() {
    mMats.clear();
    UIWidget::OnDestroy();
}
