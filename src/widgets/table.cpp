/*
 * Places children in cells in two passes: the first measures every child and finds the column
 * widths and row heights, the second moves each child by the distance between its measured edge
 * and its cell.
 */
#include "widgets/table.hpp"

#include <algorithm>

namespace widgets {

std::vector<engine::Transform*> UITable::GetChildList() const {
    return SortedChildren(transform(), sorting, onCustomSort, hideInactive);
}

void UITable::Reposition() {
    std::vector<engine::Transform*> list = GetChildList();
    const int n = int(list.size());
    // At least 1, since it divides below even when there are no children.
    const int cols = columns > 0 ? columns : std::max(n, 1);
    // Rounded up: 7 children in 3 columns take 3 rows.
    const int rows = (n + cols - 1) / cols;

    // Bounds in the table's space, so that a child's own offset and scale count.
    std::vector<UIBounds> bounds;
    std::vector<float> colWidth(cols, 0.f), rowHeight(rows, 0.f);
    for (int i = 0; i < n; ++i) {
        bounds.push_back(CalculateRelativeWidgetBounds(transform(), *list[i]));
        Vec3 size = bounds.back().size();
        colWidth[i % cols] = std::max(colWidth[i % cols], size.x);
        rowHeight[i / cols] = std::max(rowHeight[i / cols], size.y);
    }

    float x = 0, y = 0;
    for (int i = 0; i < n; ++i) {
        const int col = i % cols, row = i / cols;
        const UIBounds& b = bounds[i];
        Vec3 p = list[i]->localPosition();
        // b.min.x is where the left edge is now. With x 50, padding 5 and an edge at -20, the
        // child moves by 75 and its edge lands on 55.
        p.x += x + padding.x - b.min.x;
        if (direction == Direction::Down) p.y += -(y + padding.y) - b.max.y;
        else p.y += y + padding.y - b.min.y;
        list[i]->SetLocalPosition(p);

        x += colWidth[col] + 2 * padding.x;
        if (col == cols - 1) {
            x = 0;
            y += rowHeight[row] + 2 * padding.y;
        }
    }
    if (onReposition) onReposition();
}

void UITable::Start() { Reposition(); }

void UITable::Update() {
    if (repositionNow) {
        // Cleared first, so that onReposition can ask for another layout.
        repositionNow = false;
        Reposition();
    }
}

}  // namespace widgets
