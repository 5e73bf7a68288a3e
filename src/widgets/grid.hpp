#pragma once
// Grids lay the children of their object out in cells of a fixed size; the helpers here (child
// order, widget bounds) are shared with tables, scroll views and centring.
#include <functional>
#include <vector>

#include "engine/object.hpp"
#include "widgets/widget.hpp"

namespace widgets {

// How a layout orders the children: as they are, by name, by position (left to right, or top
// to bottom), or by a comparator.
enum class UISorting { None, Alphabetic, Horizontal, Vertical, Custom };
using UITransformLess = std::function<bool(engine::Transform* a, engine::Transform* b)>;

// The children of parent in layout order (a stable sort); inactive ones are left out when
// hideInactive.
std::vector<engine::Transform*> SortedChildren(const engine::Transform& parent, UISorting sorting,
                                               const UITransformLess& custom, bool hideInactive);

// An axis-aligned box.
struct UIBounds {
    Vec3 min, max;
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};
// The box around the enabled widgets on content and below it (active objects only), in
// relativeTo's local space; an empty box at content's position when there are none.
UIBounds CalculateRelativeWidgetBounds(const engine::Transform& relativeTo, const engine::Transform& content);

class UIGrid : public engine::Component {
public:
    // Horizontal fills rows left to right, Vertical fills columns top to bottom, CellSnap only
    // rounds every child's position to the nearest cell.
    enum class Arrangement { Horizontal, Vertical, CellSnap };
    using Sorting = UISorting;

    Arrangement arrangement = Arrangement::Horizontal;
    Sorting sorting = Sorting::None;
    UITransformLess onCustomSort;  // for Sorting::Custom
    // The point of the block of cells that sits at the grid's origin; TopLeft puts the first
    // cell's centre there.
    Pivot pivot = Pivot::TopLeft;
    int maxPerLine = 0;  // cells per row (or column); 0 is no limit
    float cellWidth = 200;
    float cellHeight = 200;
    // Kept for callers that switch it off; positions are always applied at once.
    bool animateSmoothly = false;
    bool hideInactive = false;
    // After a reposition, moves the enclosing scroll view's content back inside its panel.
    bool keepWithinPanel = false;
    // Set to lay the children out at the next Update.
    bool repositionNow = false;
    std::function<void()> onReposition;

    std::vector<engine::Transform*> GetChildList() const;
    void Reposition();

    void Start() override;
    void Update() override;
};

}  // namespace widgets
