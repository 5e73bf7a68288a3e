#pragma once
// AF_UIWIDGET: the widget that makes a sprite animation (AF_SPRITE_ANI on the same object) take
// part in the widget toolkit. Before its panel fills it, it gives the player its colour and
// final alpha (m_Color_UIWidget) and copies its draw call's render queue into the animation's
// materials; its geometry is the animation's own triangles and texture, so the panel draws the
// animation at this widget's depth, tinted by the panel's alpha and clipped hard and soft by up
// to four clipping panels. The player's own renderer stays off meanwhile. Main thread only.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "sprite/sprite_material.hpp"
#include "widgets/widget.hpp"

class AF_SPRITE_ANI;

class AF_UIWIDGET : public widgets::UIWidget {
public:
    struct NotImplemented : std::logic_error {
        using std::logic_error::logic_error;
    };
    static constexpr int kMaxClipRegions = 4;

    bool allowSharedMaterial = true;
    int renderQueue = -1;
    int __Last_renderQueue = -1;  // -1 writes the queue again at the next fill
    std::vector<std::shared_ptr<SpriteMaterial>> mMats;
    int mClipCount = 0;
    bool mRebuildMat = true;

    // In shared mode the player's material; in copy mode the first of this widget's copies.
    std::shared_ptr<SpriteMaterial> material();
    [[noreturn]] void SetMaterial(const std::shared_ptr<SpriteMaterial>& material);
    const std::string& shader() const { return mShader; }
    void SetShader(const std::string& shader);
    bool isClipped() const { return mClipCount != 0; }
    AF_SPRITE_ANI* player() const;

    std::shared_ptr<engine::Texture> mainTexture() const override;
    void OnPreFill() override;
    void OnFill(widgets::UIGeometry& geometry) override;
    void OnDestroy() override;

private:
    void WriteRenderQueue();
    std::string mShader;
    uint64_t filledVersion_ = 0;
};
