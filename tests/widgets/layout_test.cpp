// Grids and tables: where children land for each arrangement, pivot, padding, sorting and
// hidden child, and when a layout happens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/frame_driver.hpp"
#include "widgets/grid.hpp"
#include "widgets/table.hpp"

using namespace widgets;
using engine::SceneObject;

namespace {

// Describes a child before the layout runs. The start position matters for sorting by x or y, for
// snapping, and for showing that a skipped child was not moved.
struct Child {
    std::string name;
    Vec2 start{};        // position before the layout
    bool active = true;
    Vec2 size{100, 100};  // the child's widget (tables)
    Pivot pivot = Pivot::Center;
};

// Builds a small tree for each case and lays it out by a direct call, except in the last test,
// where frames drive the layout.
class LayoutTest : public ::testing::Test {
protected:
    testing_support::FrameDriver driver;

    // A layout object with the given children; each child carries a widget of its size.
    SceneObject* Build(const std::vector<Child>& children) {
        // The layout component is not added here: a test adds it once the children exist and sets
        // its options before laying out.
        SceneObject* root = SceneObject::Create("Layout");
        for (const Child& c : children) {
            SceneObject* o = SceneObject::Create(c.name, root);
            auto* w = o->AddComponent<UIWidget>();
            w->SetDimensions(int(c.size.x), int(c.size.y));
            w->SetPivot(c.pivot);
            o->transform().SetLocalPosition(Vec3(c.start));
            // A child is hidden only after its widget and position are set, so it differs from a
            // visible one in nothing else.
            o->SetActive(c.active);
        }
        return root;
    }
    // Reads the position relative to the layout object. The name must exist below it, since the
    // result of the lookup is used unchecked.
    static Vec2 At(SceneObject* root, const std::string& name) {
        return root->transform().Find(name)->localPosition().xy();
    }
};

// Compares just the children listed, by name and not by order, so a sorted case can state where
// each one ended up. The label tells which case failed.
void ExpectPositions(SceneObject* root, const std::vector<std::pair<std::string, Vec2>>& expected,
                     const std::string& label) {
    for (const auto& [name, pos] : expected) {
        Vec2 p = root->transform().Find(name)->localPosition().xy();
        EXPECT_NEAR(p.x, pos.x, 1e-3f) << label << ": " << name;
        EXPECT_NEAR(p.y, pos.y, 1e-3f) << label << ": " << name;
    }
}

// Children for cases in which only the names matter: they start at the origin, active and 100 by
// 100.
std::vector<Child> Named(std::initializer_list<const char*> names) {
    std::vector<Child> out;
    for (const char* n : names) out.push_back({n});
    return out;
}

TEST_F(LayoutTest, GridPlacesChildrenInCells) {
    // A maxPerLine of 0 means that the line does not wrap.
    struct Case {
        std::string label;
        UIGrid::Arrangement arrangement;
        int maxPerLine;
        Pivot pivot;
        UISorting sorting;
        bool hideInactive;
        std::vector<Child> children;
        std::vector<std::pair<std::string, Vec2>> expected;
    };
    using A = UIGrid::Arrangement;
    std::vector<Child> withHidden = Named({"a", "b", "c", "d"});
    withHidden[1].active = false;
    // The odd start shows whether the grid touched the hidden child: it stays at (7, 7) when
    // skipped and moves to (100, 0) when it keeps its cell.
    withHidden[1].start = {7, 7};
    // Cells are 100 by 50 and rows go down. In rows of three, d has index 3, so column 0 and row
    // 1, which is (0, -50). The pivot then shifts the whole block: three centred cells reach from
    // 0 to 200 and move by -100. Snapping rounds to the nearest cell: 130 / 100 is 1.3 and gives
    // 100, while -80 / 50 is -1.6 and gives -100.
    const std::vector<Case> cases = {
        {"rows of three", A::Horizontal, 3, Pivot::TopLeft, UISorting::None, false, Named({"a", "b", "c", "d", "e"}),
         {{"a", {0, 0}}, {"b", {100, 0}}, {"c", {200, 0}}, {"d", {0, -50}}, {"e", {100, -50}}}},
        {"columns of two", A::Vertical, 2, Pivot::TopLeft, UISorting::None, false, Named({"a", "b", "c", "d", "e"}),
         {{"a", {0, 0}}, {"b", {0, -50}}, {"c", {100, 0}}, {"d", {100, -50}}, {"e", {200, 0}}}},
        {"one centred row", A::Horizontal, 0, Pivot::Center, UISorting::None, false, Named({"a", "b", "c"}),
         {{"a", {-100, 0}}, {"b", {0, 0}}, {"c", {100, 0}}}},
        {"bottom-right pivot", A::Horizontal, 2, Pivot::BottomRight, UISorting::None, false, Named({"a", "b", "c", "d"}),
         {{"a", {-100, 50}}, {"b", {0, 50}}, {"c", {-100, 0}}, {"d", {0, 0}}}},
        {"hidden child skipped", A::Horizontal, 0, Pivot::TopLeft, UISorting::None, true, withHidden,
         {{"a", {0, 0}}, {"b", {7, 7}}, {"c", {100, 0}}, {"d", {200, 0}}}},
        {"hidden child keeps its cell", A::Horizontal, 0, Pivot::TopLeft, UISorting::None, false, withHidden,
         {{"a", {0, 0}}, {"b", {100, 0}}, {"c", {200, 0}}, {"d", {300, 0}}}},
        {"alphabetic", A::Horizontal, 0, Pivot::TopLeft, UISorting::Alphabetic, false, Named({"c", "a", "b"}),
         {{"a", {0, 0}}, {"b", {100, 0}}, {"c", {200, 0}}}},
        {"by x", A::Horizontal, 0, Pivot::TopLeft, UISorting::Horizontal, false,
         {{"a", {300, 0}}, {"b", {-20, 0}}, {"c", {50, 0}}},
         {{"b", {0, 0}}, {"c", {100, 0}}, {"a", {200, 0}}}},
        {"by y, top first", A::Vertical, 0, Pivot::TopLeft, UISorting::Vertical, false,
         {{"a", {0, -90}}, {"b", {0, 40}}, {"c", {0, 10}}},
         {{"b", {0, 0}}, {"c", {0, -50}}, {"a", {0, -100}}}},
        {"custom", A::Horizontal, 0, Pivot::TopLeft, UISorting::Custom, false, Named({"a", "b", "c"}),
         {{"c", {0, 0}}, {"b", {100, 0}}, {"a", {200, 0}}}},
        {"cell snap", A::CellSnap, 0, Pivot::TopLeft, UISorting::None, false,
         {{"a", {130, -70}}, {"b", {160, -80}}, {"c", {-49, 24}}},
         {{"a", {100, -50}}, {"b", {200, -100}}, {"c", {0, 0}}}},
    };
    for (const Case& c : cases) {
        SceneObject* root = Build(c.children);
        auto* grid = root->AddComponent<UIGrid>();
        grid->arrangement = c.arrangement;
        grid->maxPerLine = c.maxPerLine;
        grid->pivot = c.pivot;
        grid->sorting = c.sorting;
        grid->hideInactive = c.hideInactive;
        grid->cellWidth = 100;
        grid->cellHeight = 50;
        // Returns true when a goes before b, here in reverse order of names. It is set in each
        // case but has an effect only with custom sorting, as the alphabetic case shows.
        grid->onCustomSort = [](engine::Transform* a, engine::Transform* b) {
            return a->object().name() > b->object().name();
        };
        // Lays out at once, so the positions can be read without a frame.
        grid->Reposition();
        ExpectPositions(root, c.expected, c.label);
        SceneObject::Destroy(root);
        // A frame runs after the old root is destroyed and before the next case builds its own.
        driver.Frame();
    }
}

TEST_F(LayoutTest, TableSizesCellsByTheWidgetsBelowEachChild) {
    // With 0 columns the children share one row. There is no cell size to set, because it comes
    // from the widgets.
    struct Case {
        std::string label;
        int columns;
        UITable::Direction direction;
        Vec2 padding;
        UISorting sorting;
        std::vector<Child> children;
        std::vector<std::pair<std::string, Vec2>> expected;
    };
    using D = UITable::Direction;
    // The hidden widget is 500 wide, so counting it would push c far to the right. Skipped, it
    // leaves c at 10 + 20 / 2 = 20 and stays at (3, 3) itself.
    std::vector<Child> withHidden = {{"a", {}, true, {10, 10}}, {"b", {3, 3}, false, {500, 500}}, {"c", {}, true, {20, 10}}};
    // In the first case the columns are 100 and 60 wide and the rows 80 and 20 high. A widget sits
    // at the top left of its cell and its position is its pivot, so b is at 100 + 30 = 130 and c
    // at -(80 + 10) = -90. Padding counts on both sides of a cell: with (5, 10), b moves to 110 +
    // 5 + 30 = 145 and c to -(100 + 10 + 10) = -120.
    const std::vector<Case> cases = {
        // Columns as wide as their widest cell, rows as tall as their tallest.
        {"two columns", 2, D::Down, {0, 0}, UISorting::None,
         {{"a", {}, true, {100, 40}}, {"b", {}, true, {60, 80}}, {"c", {}, true, {80, 20}}},
         {{"a", {50, -20}}, {"b", {130, -40}}, {"c", {40, -90}}}},
        {"padding on every side", 2, D::Down, {5, 10}, UISorting::None,
         {{"a", {}, true, {100, 40}}, {"b", {}, true, {60, 80}}, {"c", {}, true, {80, 20}}},
         {{"a", {55, -30}}, {"b", {145, -50}}, {"c", {45, -120}}}},
        {"growing upwards", 1, D::Up, {0, 0}, UISorting::None,
         {{"a", {}, true, {100, 40}}, {"b", {}, true, {100, 20}}},
         {{"a", {50, 20}}, {"b", {50, 50}}}},
        {"one row when no columns", 0, D::Down, {0, 0}, UISorting::None,
         {{"a", {}, true, {10, 10}}, {"b", {}, true, {20, 10}}, {"c", {}, true, {30, 10}}},
         {{"a", {5, -5}}, {"b", {20, -5}}, {"c", {45, -5}}}},
        {"pivot of the widget", 0, D::Down, {0, 0}, UISorting::None,
         {{"a", {}, true, {40, 40}, Pivot::TopLeft}, {"b", {}, true, {40, 40}, Pivot::BottomRight}},
         {{"a", {0, 0}}, {"b", {80, -40}}}},
        {"hidden child skipped", 0, D::Down, {0, 0}, UISorting::None, withHidden,
         {{"a", {5, -5}}, {"b", {3, 3}}, {"c", {20, -5}}}},
        {"alphabetic", 0, D::Down, {0, 0}, UISorting::Alphabetic,
         {{"b", {}, true, {20, 10}}, {"a", {}, true, {10, 10}}},
         {{"a", {5, -5}}, {"b", {20, -5}}}},
    };
    for (const Case& c : cases) {
        SceneObject* root = Build(c.children);
        auto* table = root->AddComponent<UITable>();
        table->columns = c.columns;
        table->direction = c.direction;
        table->padding = c.padding;
        table->sorting = c.sorting;
        table->Reposition();
        ExpectPositions(root, c.expected, c.label);
        SceneObject::Destroy(root);
        driver.Frame();
    }
}

TEST_F(LayoutTest, TableCountsEveryWidgetUnderAChild) {
    // The first child has no widget of its own, only two below it, side by side: 50 wide.
    SceneObject* root = Build({});
    SceneObject* group = SceneObject::Create("group", root);
    // Both parts are 20 wide around their centres at 0 and 30, so together they reach from -10 to
    // 40.
    for (float x : {0.f, 30.f}) {
        SceneObject* part = SceneObject::Create("part", group);
        part->AddComponent<UIWidget>()->SetDimensions(20, 20);
        part->transform().SetLocalPosition({x, 0});
    }
    SceneObject* next = SceneObject::Create("next", root);
    next->AddComponent<UIWidget>()->SetDimensions(20, 20);
    auto* table = root->AddComponent<UITable>();
    table->Reposition();
    // The group moves right by 10 to bring its left edge to 0. The next cell starts at 50, and its
    // widget of 20 has its centre at 60.
    EXPECT_NEAR(At(root, "group").x, 10, 1e-3f);
    EXPECT_NEAR(At(root, "next").x, 60, 1e-3f);
}

TEST_F(LayoutTest, LayoutsRunAtStartAndWhenAsked) {
    SceneObject* gridRoot = Build(Named({"a", "b"}));
    auto* grid = gridRoot->AddComponent<UIGrid>();
    grid->cellWidth = 100;
    SceneObject* tableRoot = Build(Named({"a", "b"}));
    auto* table = tableRoot->AddComponent<UITable>();
    int gridCalls = 0, tableCalls = 0;
    // The counters are attached before the first frame so that the layout at start is counted too.
    grid->onReposition = [&] { ++gridCalls; };
    table->onReposition = [&] { ++tableCalls; };

    driver.Frame();
    EXPECT_EQ(gridCalls, 1);
    EXPECT_EQ(tableCalls, 1);
    EXPECT_NEAR(At(gridRoot, "b").x, 100, 1e-3f);

    // A child added later waits for the flag, then is laid out once.
    SceneObject::Create("c", gridRoot);
    driver.Frame();
    // The new child is still where it was created: adding one does not start a layout.
    EXPECT_NEAR(At(gridRoot, "c").x, 0, 1e-3f);
    grid->repositionNow = true;
    table->repositionNow = true;
    // The second frame would bring the counts to 3 if the flag were not cleared by the layout it
    // asks for.
    driver.Frames(2);
    EXPECT_EQ(gridCalls, 2);
    EXPECT_EQ(tableCalls, 2);
    EXPECT_FALSE(grid->repositionNow);
    EXPECT_FALSE(table->repositionNow);
    // The third cell of 100 starts at 200, so the new child has joined the row behind a and b.
    EXPECT_NEAR(At(gridRoot, "c").x, 200, 1e-3f);
}

}  // namespace
