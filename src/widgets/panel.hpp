#pragma once
// Panels gather the widgets below them, sort them by depth into draw calls, tint them with the
// panel's alpha and clip them. The UI root scales the design height to the screen.
#include <optional>
#include <vector>

#include "engine/render/drawable.hpp"
#include "widgets/widget.hpp"

namespace widgets {

enum class Clipping { None, ConstrainButDontClip, SoftClip };

class UIPanelDrawer;

// A run of consecutive widgets (in draw order) of one panel that share a texture.
struct UIDrawCall {
    std::shared_ptr<engine::Texture> texture;
    int renderQueue = 3000;
    std::vector<UIWidget*> widgets;
    // Its part of the panel's vertex and index buffers (screen-space, clipped).
    int vertexStart = 0, vertexCount = 0;
    int indexStart = 0, indexCount = 0;
};

class UIPanel : public UIRect {
public:
    UIPanel();
    ~UIPanel() override;

    // Panels draw by depth (then sorting order, then creation).
    int depth() const { return depth_; }
    void SetDepth(int d);
    int sortingOrder = 0;
    float alpha() const override { return alpha_; }
    void SetAlpha(float a) override;

    Clipping clipping = Clipping::None;
    // The clip rectangle in the panel's local space: x, y of the bottom-left corner, width, height.
    Rect baseClipRegion{-100, -100, 200, 200};
    Vec2 clipOffset{};        // scroll views move this and the panel together
    Vec2 clipSoftness{4, 4};  // SoftClip: alpha fades to 0 over this many pixels inside each edge
    bool hasClipping() const { return clipping == Clipping::SoftClip; }
    // The clip region in local space with the offset applied.
    Rect finalClipRegion() const;
    // Clipping panels from this one up through its parents: the number of clip regions.
    int clipCount() const;
    // Is the world point inside this panel's clip region and those of its parents?
    bool IsVisible(Vec3 worldPoint) const;
    bool IsVisible(const UIWidget& w) const;

    std::array<Vec3, 4> localCorners() const override;
    // The nearest enabled panel above this one, or null.
    UIPanel* parentPanel() const;

    const std::vector<UIWidget*>& widgets() const { return widgets_; }
    const std::vector<UIDrawCall>& drawCalls() const { return drawCalls_; }
    // The first render queue of this panel's draw calls; panels take consecutive ranges.
    int startingRenderQueue() const { return startingRenderQueue_; }

    static const std::vector<UIPanel*>& list();  // every enabled panel, in draw order
    static UIPanel* Find(engine::Transform& t);   // the nearest panel on t or above it

    void AddWidget(UIWidget* w);
    void RemoveWidget(UIWidget* w);
    void Refresh() { rebuild_ = true; }
    // Brings every panel's draw calls up to date now (LateUpdate does it once a frame).
    static void UpdateAll();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

protected:
    void OnAnchor() override;

private:
    friend class UIPanelDrawer;
    friend class UICamera;
    friend class UIWidget;
    // A clip rectangle in world space (bounding box for rotated panels) and its soft edge.
    struct ClipArea {
        Rect rect;
        Vec2 softness;
        bool operator==(const ClipArea&) const = default;
    };
    void Draw(engine::RenderContext& context);
    void UpdateSelf();
    // Brings one widget's geometry up to date; true when the buffers must be built again.
    static bool UpdateWidget(UIWidget& w);
    void Rebuild();
    void CollectClipAreas(std::vector<ClipArea>& out) const;
    void AdoptChildren();
    int depth_ = 0;
    float alpha_ = 1;
    bool rebuild_ = true;
    bool sortWidgets_ = true;
    int startingRenderQueue_ = 3000;
    uint64_t order_ = 0;  // creation, for a stable sort
    int rank_ = -1;       // place in list() (-1: not listed), renumbered by list() after changes
    std::vector<UIWidget*> widgets_;
    // One per widget, in widgets_'s order as last built: a still widget is passed over on its
    // transform's version alone, while no widget of the panel was marked changed and no alpha
    // anywhere moved. Loud widgets (their own pre-fill step, or a texture that may change
    // unannounced) are looked at every time.
    struct Watch {
        UIWidget* widget;
        const engine::Transform* transform;
        uint64_t version;
        bool loud;
    };
    std::vector<Watch> watch_;
    bool widgetChanged_ = true;   // a widget of this panel was marked changed since the last look
    uint64_t alphaSeen_ = 0;      // UIRect::alphaGeneration() at the last look
    std::vector<UIDrawCall> drawCalls_;
    std::vector<SDL_Vertex> vertices_;  // world (screen) positions, y up
    std::vector<int> indices_;
    // What the buffers were built with, to see changes of public fields and of parents.
    uint64_t builtVersion_ = 0;
    std::vector<ClipArea> builtAreas_;  // this panel's and its parents' clip rectangles
    engine::Ref<UIPanelDrawer> drawer_;
};

// The top of a UI tree: placed at the screen's centre, scaled so that manualHeight design pixels
// fill the screen's height; fires when the screen size changes so anchors follow.
class UIRoot : public engine::Component {
public:
    int manualHeight = 1280;
    float pixelSizeAdjustment() const;  // design pixels per screen pixel
    // Size of the screen in UI units.
    Vec2 activeSize() const;
    void Awake() override;
    void Update() override;
    static UIRoot* Find();  // the first root

private:
    void Apply();
    int lastWidth_ = 0, lastHeight_ = 0;
};

}  // namespace widgets
