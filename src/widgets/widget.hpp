#pragma once
// Rectangles, anchors and widgets. UI space is design pixels: the UI root sits at the screen's
// centre and scales the design height (1280) to the screen, so a widget's local units are pixels.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/render/texture.hpp"

namespace widgets {

using engine::Color;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

class UIPanel;
class UIWidget;

enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
// The pivot as a point of the unit square, (0,0) bottom left.
Vec2 PivotOffset(Pivot pivot);

// Geometry a widget fills in its own local space; the panel transforms, clips and batches it.
// Colours are final: OnFill tints with drawingColor() (final alpha included).
struct UIGeometry {
    std::vector<Vec3> verts;  // quads: four vertices each, counter-clockwise from bottom left
    std::vector<Vec2> uvs;    // texture coordinates, origin bottom left
    std::vector<Color> cols;
    // Optional: triangles over verts, three indices each, for shapes that are not convex quads
    // (sprite animations). Empty: verts are quads.
    std::vector<int> tris;
    void Clear() {
        verts.clear();
        uvs.clear();
        cols.clear();
        tris.clear();
    }
    bool empty() const { return verts.empty(); }
};

// One side of an anchored rectangle: a point of the target's rectangle (relative 0..1 along
// the side's axis) plus an offset in pixels.
struct AnchorPoint {
    engine::Ref<engine::SceneObject> target;
    float relative = 0;
    int absolute = 0;
    bool isSet() const { return bool(target); }
    void Set(engine::SceneObject* t, float rel, int abs) {
        target = t;
        relative = rel;
        absolute = abs;
    }
};

// Base of widgets and panels: alpha down the tree, anchors, corners.
class UIRect : public engine::Component {
public:
    enum class AnchorUpdate { OnEnable, OnUpdate, OnStart };

    AnchorPoint leftAnchor, rightAnchor, bottomAnchor, topAnchor;
    AnchorUpdate updateAnchors = AnchorUpdate::OnUpdate;

    virtual float alpha() const = 0;
    virtual void SetAlpha(float a) = 0;
    // This rect's alpha times every parent rect's. Asked for by every widget every frame:
    // the cached answer is checked here, without a call.
    float finalAlpha() const { return finalAlphaAt(transform().version()); }
    UIRect* parentRect() const;

    bool isAnchored() const {
        return leftAnchor.isSet() || rightAnchor.isSet() || bottomAnchor.isSet() || topAnchor.isSet();
    }
    // Anchors all four sides to target with the given pixel offsets (relative 0 and 1).
    void SetAnchor(engine::SceneObject* target, int left, int bottom, int right, int top);
    void ResetAnchors();
    void UpdateAnchors();

    // Corners in local / world space: bottom-left, top-left, top-right, bottom-right.
    virtual std::array<Vec3, 4> localCorners() const = 0;
    std::array<Vec3, 4> worldCorners() const;
    // The sides of this rect as seen in relativeTo's local space: left, bottom, right, top.
    std::array<float, 4> GetSides(const engine::Transform* relativeTo) const;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // finalAlpha for a caller that has just read this transform's version.
    float finalAlphaAt(uint64_t version) const {
        if (alphaKey_ == alphaGeneration_ && alphaVersion_ == version) return finalAlpha_;
        return ComputeFinalAlpha(version);
    }
    virtual void OnAnchor() {}
    // Something that finalAlpha depends on changed (alpha, the tree of rects).
    static void AlphaChanged();
    // Moves on with every such change: what a panel compares to see that no final alpha moved.
    static uint64_t alphaGeneration() { return alphaGeneration_; }
    bool anchorsDone_ = false;

private:
    float ComputeFinalAlpha(uint64_t version) const;
    // Moves on with every change that finalAlpha depends on besides the transform.
    inline static uint64_t alphaGeneration_ = 1;
    mutable engine::Ref<UIRect> parentRect_;
    mutable uint64_t parentKey_ = 0, parentVersion_ = 0;
    mutable float finalAlpha_ = 1;
    mutable uint64_t alphaKey_ = 0, alphaVersion_ = 0;
};

// A rectangle drawn by its panel: depth, colour, size, pivot.
class UIWidget : public UIRect {
public:
    UIWidget();
    ~UIWidget() override;

    int depth() const { return depth_; }
    void SetDepth(int depth);
    Color color() const { return color_; }
    void SetColor(Color c);
    float alpha() const override { return color_.a; }
    void SetAlpha(float a) override;
    int width() const { return width_; }
    int height() const { return height_; }
    void SetWidth(int w);
    void SetHeight(int h);
    void SetDimensions(int w, int h);
    Vec2 localSize() const { return {float(width_), float(height_)}; }
    Pivot pivot() const { return pivot_; }
    // Changing the pivot keeps the rectangle where it is on screen.
    void SetPivot(Pivot p);
    Vec2 pivotOffset() const { return PivotOffset(pivot_); }

    // The widget's rectangle in local space: x, y of the bottom-left corner, width, height.
    Rect drawingRect() const;
    std::array<Vec3, 4> localCorners() const override;

    // Colour with the final alpha; what the geometry is tinted with.
    Color drawingColor() const;
    UIPanel* panel() const { return panel_; }
    // Finds the nearest panel above (or on) the object and registers with it.
    void CreatePanel();
    void RemoveFromPanel();

    // Marks the geometry for refilling (and tells the panel to look at its widgets again).
    void MarkAsChanged();
    // Creation order: the draw order of widgets at equal depth.
    uint64_t creationOrder() const { return order_; }
    bool changed() const { return changed_; }

    // The texture the geometry samples; null draws vertex colours only.
    virtual std::shared_ptr<engine::Texture> mainTexture() const { return nullptr; }
    // Fills geometry in local space. The default widget draws nothing.
    virtual void OnFill(UIGeometry& geometry) {}

    // Called by the panel: refills when changed; returns the current geometry.
    const UIGeometry& geometry();
    // Is the local point (in this widget's space) inside the widget's rectangle?
    bool ContainsLocal(Vec2 local) const;

    // Optional hook after every draw of this widget.
    std::function<void(UIWidget&)> onRender;
    // Called before the panel fills this widget (for widgets that follow other objects). This
    // base does nothing and tells the panel so, which then stops calling it unless something
    // else about the widget changed: an override must not call it.
    virtual void OnPreFill() { preFillIdle_ = true; }
    // Sets the size to the content's natural pixel size; widgets with such a size override it.
    virtual void MakePixelPerfect() {}

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

protected:
    void OnAnchor() override;
    // Set by widgets whose mainTexture changes only together with MarkAsChanged, so that a
    // panel need not ask for it while nothing else about the widget changed.
    bool textureFollowsChanges_ = false;
    // First, beside the rect's anchors: what every frame's update reads.
    UIPanel* panel_ = nullptr;
    uint64_t panelVersion_ = 0;   // transform version when the panel last looked for this widget's panel
    int depth_ = 0;
    Color color_ = Color::White();
    int width_ = 100, height_ = 100;
    Pivot pivot_ = Pivot::Center;
    bool changed_ = true;
    bool preFillIdle_ = false;  // OnPreFill is the base one
    float lastAlpha_ = -1;
    uint64_t order_;  // creation, for a stable sort at equal depth
    uint64_t builtVersion_ = 0;   // transform version the panel's buffers were built with
    std::shared_ptr<engine::Texture> builtTexture_;
    UIGeometry geometry_;
    friend class UIPanel;
};

}  // namespace widgets
