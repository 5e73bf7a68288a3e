#pragma once
// Tables lay the children of their object out in rows and columns sized by the widgets below
// each child, with padding around every cell.
#include <functional>
#include <vector>

#include "widgets/grid.hpp"

namespace widgets {

class UITable : public engine::Component {
public:
    // Down puts the first row at the top and adds rows below it; Up grows upwards.
    enum class Direction { Down, Up };
    using Sorting = UISorting;

    int columns = 0;  // cells per row; 0 puts every child in one row
    Direction direction = Direction::Down;
    Sorting sorting = Sorting::None;
    UITransformLess onCustomSort;  // for Sorting::Custom
    bool hideInactive = true;
    // Pixels on each side of every cell.
    Vec2 padding{0, 0};
    // Set to lay the children out at the next Update.
    bool repositionNow = false;
    std::function<void()> onReposition;

    std::vector<engine::Transform*> GetChildList() const;
    // Lays the children out now: each cell's left edge (and top edge, or bottom edge going up)
    // follows the widest child of the columns before it and the tallest child of the rows before.
    void Reposition();

    void Start() override;
    void Update() override;
};

}  // namespace widgets
