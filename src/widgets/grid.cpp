/*
 * Collects the children of a transform, orders them and writes their local positions, either as a
 * block of cells counted from the grid's origin or snapped to the nearest cell. Start lays out
 * once and Update does so again when repositionNow is set; both go through Reposition, which fixes
 * the order before it moves anything. The enclosing scroll view is corrected after the children
 * have moved, and onReposition runs last. The bounds helper only measures widgets and moves
 * nothing.
 */
#include "widgets/grid.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "widgets/scroll_view.hpp"

namespace widgets {

std::vector<engine::Transform*> SortedChildren(const engine::Transform& parent, UISorting sorting,
                                               const UITransformLess& custom, bool hideInactive) {
    std::vector<engine::Transform*> list;
    for (int i = 0; i < parent.childCount(); ++i) {
        engine::Transform* t = parent.GetChild(i);
        if (hideInactive && !t->object().activeSelf()) continue;
        list.push_back(t);
    }
    UITransformLess less;
    switch (sorting) {
        case UISorting::None: break;
        case UISorting::Alphabetic:
            less = [](engine::Transform* a, engine::Transform* b) { return a->object().name() < b->object().name(); };
            break;
        case UISorting::Horizontal:
            less = [](engine::Transform* a, engine::Transform* b) { return a->localPosition().x < b->localPosition().x; };
            break;
        case UISorting::Vertical:
            less = [](engine::Transform* a, engine::Transform* b) { return a->localPosition().y > b->localPosition().y; };
            break;
        case UISorting::Custom: less = custom; break;
    }
    // An empty less, from None or an unset custom comparator, tests false and leaves the children
    // in index order; calling it would throw.
    if (less) std::stable_sort(list.begin(), list.end(), less);
    return list;
}

UIBounds CalculateRelativeWidgetBounds(const engine::Transform& relativeTo, const engine::Transform& content) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Starts inside out so that the first corner replaces both ends.
    UIBounds b{{inf, inf, inf}, {-inf, -inf, -inf}};
    bool any = false;
    for (UIWidget* w : content.object().GetComponentsInChildren<UIWidget>(false)) {
        if (!w->enabled()) continue;
        for (Vec3 corner : w->worldCorners()) {
            Vec3 p = relativeTo.InverseTransformPoint(corner);
            b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
            b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
        }
        any = true;
    }
    if (!any) {
        Vec3 p = relativeTo.InverseTransformPoint(content.position());
        return {p, p};
    }
    return b;
}

std::vector<engine::Transform*> UIGrid::GetChildList() const {
    return SortedChildren(transform(), sorting, onCustomSort, hideInactive);
}

void UIGrid::Reposition() {
    std::vector<engine::Transform*> list = GetChildList();
    if (arrangement == Arrangement::CellSnap) {
        for (engine::Transform* t : list) {
            Vec3 p = t->localPosition();
            // With cells of 200, x = 310 gives 1.55, rounds to 2 and lands on 400. A size of zero
            // or less leaves its axis alone and avoids the division.
            if (cellWidth > 0) p.x = std::round(p.x / cellWidth) * cellWidth;
            if (cellHeight > 0) p.y = std::round(p.y / cellHeight) * cellHeight;
            t->SetLocalPosition(p);
        }
    } else {
        // Cell (column, row) of every child, then the pivot's shift of the whole block.
        int along = 0, across = 0, columns = 0, rows = 0;
        std::vector<Vec2> cells;
        for (size_t i = 0; i < list.size(); ++i) {
            int col = arrangement == Arrangement::Horizontal ? along : across;
            int row = arrangement == Arrangement::Horizontal ? across : along;
            cells.push_back({col * cellWidth, -row * cellHeight});
            // The highest index, not a count: three children in one row leave columns at 2, the
            // distance between the outer cells' centres.
            columns = std::max(columns, col);
            rows = std::max(rows, row);
            if (++along >= maxPerLine && maxPerLine > 0) {
                along = 0;
                ++across;
            }
        }
        Vec2 po = PivotOffset(pivot);
        // An offset of (0, 1) shifts nothing. With (0.5, 0.5), columns 2, rows 1 and cells of 200
        // the shift is (200, -100), so the first cell lands at (-200, 100).
        Vec2 shift{po.x * columns * cellWidth, (po.y - 1) * rows * cellHeight};
        for (size_t i = 0; i < list.size(); ++i) {
            Vec3 p = list[i]->localPosition();
            list[i]->SetLocalPosition({cells[i].x - shift.x, cells[i].y - shift.y, p.z});
        }
    }
    if (keepWithinPanel)
        if (auto* view = object().GetComponentInParent<UIScrollView>()) view->RestrictWithinBounds(true);
    if (onReposition) onReposition();
}

void UIGrid::Start() { Reposition(); }

void UIGrid::Update() {
    if (repositionNow) {
        // Cleared first, so a request made by onReposition survives until the next Update.
        repositionNow = false;
        Reposition();
    }
}

}  // namespace widgets
