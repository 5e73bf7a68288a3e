// Scroll views and centring, driven by pointer input through the UI camera: dragging, the
// spring back after an over-drag, reset, momentum, the wheel, and centring on the nearest child.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/frame_driver.hpp"
#include "widgets/center_on_child.hpp"
#include "widgets/events.hpp"
#include "widgets/grid.hpp"
#include "widgets/panel.hpp"
#include "widgets/scroll_view.hpp"

using namespace widgets;
using engine::SceneObject;
using Movement = UIScrollView::Movement;

namespace {

// The clip region is 300 x 400 around the screen's centre (360, 640): x 210..510, y 440..840.
constexpr Vec2 kCentre{360, 640};
// These are the edges where the first row must rest at the start: 360 - 150 = 210 on the left and
// 640 + 200 = 840 at the top, with y growing upwards.
constexpr float kClipLeft = 210, kClipTop = 840;

class ScrollTest : public ::testing::Test {
protected:
    testing_support::FrameDriver driver;
    UIPanel* panel = nullptr;
    UIScrollView* view = nullptr;
    UIGrid* grid = nullptr;
    // Points at scene objects that go away with the root. Build only appends, so a test that
    // builds again must clear this first, or RowAt(0) would use a row of the destroyed list.
    std::vector<SceneObject*> rows;

    // A list of rows that starts at the clip region's top (vertical) or left (horizontal).
    // Vertical rows are 300 x 100, horizontal ones 200 x 100.
    void Build(Movement movement, int count) {
        SceneObject* root = SceneObject::Create("UI Root");
        root->AddComponent<UIRoot>();
        root->AddComponent<UICamera>();
        SceneObject* list = SceneObject::Create("List", root);
        panel = list->AddComponent<UIPanel>();
        panel->clipping = Clipping::SoftClip;
        // Corner and size relative to the panel, which sits at the screen's centre until it is
        // scrolled.
        panel->baseClipRegion = {-150, -200, 300, 400};
        view = list->AddComponent<UIScrollView>();
        view->movement = movement;
        SceneObject* g = SceneObject::Create("Grid", list);
        grid = g->AddComponent<UIGrid>();
        bool vertical = movement == Movement::Vertical;
        grid->arrangement = vertical ? UIGrid::Arrangement::Vertical : UIGrid::Arrangement::Horizontal;
        grid->cellWidth = vertical ? 300 : 200;
        grid->cellHeight = 100;
        // Places the centre of the first cell so that its outer edge meets the clip edge: 150 + 50
        // = 200 at the top for vertical lists, and -50 - 100 = -150 on the left for horizontal
        // ones.
        g->transform().SetLocalPosition(vertical ? Vec3{0, 150} : Vec3{-50, 0});
        for (int i = 0; i < count; ++i) {
            SceneObject* row = SceneObject::Create("Row " + std::to_string(i), g);
            // The same size as a grid cell, so rows touch without gaps and the content length is
            // simply the count times 100 or 200.
            row->AddComponent<UIWidget>()->SetDimensions(vertical ? 300 : 200, 100);
            // The pointer needs a collider to hit the row, and UIDragScrollView hands the drag on
            // to the scroll view.
            row->AddComponent<UIBoxCollider>();
            row->AddComponent<UIDragScrollView>();
            rows.push_back(row);
        }
        // Runs a frame on the new list before any test reads positions or starts to drag.
        driver.Frame();
    }
    Vec3 RowAt(int i) const { return rows[size_t(i)]->transform().position(); }
    // The upper edge of the first row: its centre plus half of the row height of 100.
    float Top() const { return RowAt(0).y + 50; }
    // ConstrainOffset is the correction that would bring the content back into bounds, so a value
    // close to zero on both axes means that nothing sticks out.
    bool Inside() const {
        Vec3 c = view->ConstrainOffset();
        return std::fabs(c.x) < 0.01f && std::fabs(c.y) < 0.01f;
    }
    // Pointer steps of `step` from the centre; the pointer stays down.
    void DragBy(Vec2 step, int steps) {
        driver.Press(kCentre);
        // Each position is computed from the centre, so after n steps the pointer is at exactly
        // kCentre + step * n. Tests release at that same point, so that the release adds no
        // movement.
        for (int i = 1; i <= steps; ++i) driver.Move(kCentre + step * float(i));
    }
};

// Scrolling moves the view's own transform and shifts the clip offset by the opposite amount. The
// two must cancel, or the window would travel across the screen with the rows.
TEST_F(ScrollTest, DragMovesContentWhileTheClipWindowStays) {
    Build(Movement::Vertical, 10);
    Vec3 before = RowAt(3);
    DragBy({0, 25}, 8);
    // The first drag event only starts the drag.
    float moved = RowAt(3).y - before.y;
    // Eight moves of 25 give 175 and not 200, because the first one is used up in starting the
    // drag.
    EXPECT_NEAR(moved, 7 * 25, 1e-3f);
    EXPECT_NEAR(RowAt(3).x, before.x, 1e-3f);
    EXPECT_NEAR(view->transform().localPosition().y, moved, 1e-3f);
    EXPECT_NEAR(panel->clipOffset.y, -moved, 1e-3f);
    // The region is in the panel's local space. Its centre is now at y -175 and the panel at +175,
    // so the transformed point must still be the screen's centre.
    Vec3 clipCentre = panel->transform().TransformPoint(Vec3(panel->finalClipRegion().center()));
    EXPECT_NEAR(clipCentre.x, kCentre.x, 1e-3f);
    EXPECT_NEAR(clipCentre.y, kCentre.y, 1e-3f);
    EXPECT_TRUE(view->isDragging());
}

TEST_F(ScrollTest, OverDragHalvesAndSpringsBackInside) {
    struct Case {
        std::string label;
        float startAmount;
        // Negative pulls the list down, away from its start. Positive pushes it up, past its end.
        float step;  // pointer movement per frame, pushing past that end
    } cases[] = {{"past the top", 0, -25}, {"past the bottom", 1, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        rows.clear();
        Build(Movement::Vertical, 10);
        int stopped = 0;
        // The callback refers to a counter local to this pass. The scene is destroyed before the
        // pass ends, so no later call can reach it.
        view->onStoppedMoving = [&] { ++stopped; };
        view->SetDragAmount(0, c.startAmount, false);
        float start = Top();
        DragBy({0, c.step}, 8);
        // The first of the seven effective events starts on the edge and counts in full, and the
        // other six count half: 25 + 6 * 12.5 = 100. The absolute value serves both directions.
        float moved = std::fabs(Top() - start);
        EXPECT_FALSE(Inside());
        // Seven events of 25 pixels, all but the first past the edge.
        EXPECT_NEAR(moved, 25 + 6 * 12.5f, 1e-3f);

        driver.Release(kCentre + Vec2{0, c.step * 8});
        EXPECT_TRUE(driver.Until([&] { return Inside(); }, 180));
        // A further second after the return shows that the list stays put, and gives a second stop
        // callback time to show up in the count.
        driver.Seconds(1);
        EXPECT_NEAR(Top(), start, 0.05f);
        EXPECT_NEAR(view->dragAmount().y, c.startAmount, 1e-3f);
        EXPECT_EQ(stopped, 1);
        // The next pass builds a root of the same name, so the old one is destroyed and a frame is
        // run before that.
        SceneObject::Destroy(SceneObject::Find("UI Root"));
        driver.Frame();
    }
}

TEST_F(ScrollTest, ResetPositionReturnsToTheStartAndStopsTheGlide) {
    struct Case {
        Movement movement;
        Vec2 step;
    } cases[] = {{Movement::Vertical, {0, 30}}, {Movement::Horizontal, {-30, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movement == Movement::Vertical ? "vertical" : "horizontal");
        rows.clear();
        Build(c.movement, 20);
        // Halfway along there is room on both sides, so the drag and the glide are not affected by
        // the bounds.
        view->SetDragAmount(0.5f, 0.5f, false);
        DragBy(c.step, 4);
        driver.Release(kCentre + c.step * 4);
        // Makes sure there is momentum left to cancel. Without it the checks after the reset would
        // pass even if the glide were not stopped.
        ASSERT_FALSE(view->currentMomentum == Vec3{});

        view->ResetPosition();
        // Any momentum that survived the reset would carry the first row away from the edge during
        // this second.
        driver.Seconds(1);
        Vec3 first = RowAt(0);
        if (c.movement == Movement::Vertical) {
            EXPECT_NEAR(first.y + 50, kClipTop, 1e-3f);
        } else {
            // Rows of a horizontal list are 200 wide, so the left edge is 100 before the centre.
            EXPECT_NEAR(first.x - 100, kClipLeft, 1e-3f);
        }
        EXPECT_NEAR(view->dragAmount().x, 0, 1e-4f);
        EXPECT_NEAR(view->dragAmount().y, 0, 1e-4f);
        EXPECT_TRUE(Inside());
        SceneObject::Destroy(SceneObject::Find("UI Root"));
        driver.Frame();
    }
}

TEST_F(ScrollTest, MomentumGlidesAfterAFastReleaseAndDecays) {
    using Effect = UIScrollView::DragEffect;
    struct Case {
        std::string label;
        Effect effect;
        // While the pointer rests, momentum from the drag has time to fade, so even the momentum
        // effect must not glide after ten such frames.
        int holdFrames;  // the pointer rests this long before the release
        bool glides;
    } cases[] = {
        {"momentum", Effect::Momentum, 0, true},
        {"momentum and spring", Effect::MomentumAndSpring, 0, true},
        {"no drag effect", Effect::None, 0, false},
        {"held before release", Effect::Momentum, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        rows.clear();
        // Thirty rows are 3000 high in a window of 400. From the middle that leaves 1300 to travel
        // each way, so the glide ends by decay and not at an edge.
        Build(Movement::Vertical, 30);
        view->dragEffect = c.effect;
        int glideFrames = 0, stopped = 0;
        view->onMomentumMove = [&] { ++glideFrames; };
        view->onStoppedMoving = [&] { ++stopped; };
        view->SetDragAmount(0, 0.5f, false);
        DragBy({0, 30}, 4);
        driver.Frames(c.holdFrames);
        // Read before the release, so the glide is measured apart from the distance dragged.
        float released = Top();
        driver.Release(kCentre + Vec2{0, 120});

        std::vector<float> steps;
        float last = released;
        for (int i = 0; i < 240; ++i) {
            driver.Frame();
            // Keeps the movement of each frame, since the decay is judged from one frame to the
            // next and not only from the total.
            steps.push_back(Top() - last);
            last = Top();
        }
        float glide = last - released;
        if (c.glides) {
            EXPECT_GT(glide, 200);
            EXPECT_GT(glideFrames, 10);
            // Each step may be no longer than the one before, apart from rounding. A jump or a
            // second push would show here.
            for (size_t i = 1; i < steps.size(); ++i) EXPECT_LE(steps[i], steps[i - 1] + 1e-3f) << "frame " << i;
            // Exactly zero: the glide has to end, not just become very small.
            EXPECT_EQ(steps.back(), 0);
            EXPECT_EQ(stopped, 1);
        } else {
            EXPECT_NEAR(glide, 0, 1e-3f);
            EXPECT_EQ(glideFrames, 0);
        }
        EXPECT_TRUE(Inside());
        SceneObject::Destroy(SceneObject::Find("UI Root"));
        driver.Frame();
    }
}

TEST_F(ScrollTest, DisableDragIfFitsIgnoresDragsOfSmallContent) {
    for (bool disable : {true, false}) {
        SCOPED_TRACE(disable ? "disabled when it fits" : "drags anyway");
        rows.clear();
        // Two rows are 200 high in a window of 400, so the content fits with room to spare.
        Build(Movement::Vertical, 2);
        view->disableDragIfFits = disable;
        float start = Top();
        DragBy({0, -25}, 8);
        if (disable) {
            EXPECT_NEAR(Top(), start, 1e-3f);
        } else {
            // Asks only for a clear movement, as part of the drag is damped beyond the edge.
            EXPECT_LT(Top(), start - 50);
        }
        driver.Release(kCentre + Vec2{0, -200});
        driver.Seconds(2);
        // Holds for both settings: either the list did not move, or it sprang back after the
        // release.
        EXPECT_NEAR(Top(), start, 0.05f);
        SceneObject::Destroy(SceneObject::Find("UI Root"));
        driver.Frame();
    }
}

TEST_F(ScrollTest, WheelScrollsTowardsTheEndAndBackWithoutLeavingTheBounds) {
    Build(Movement::Vertical, 10);
    float start = Top();
    // A scroll event carries only an amount, so the pointer is first placed over the list for the
    // wheel to act on it.
    engine::Input::InjectPointerMove(kCentre);
    driver.Frame();
    struct Step {
        // Offsets are measured from the start and build on each other, so the order matters: 100,
        // 200, back to 100, 0, and one more turn that has nowhere to go and stays at 0.
        float wheel, expectedOffset;  // content above its start after the glide
    } steps[] = {{-1, 100}, {-1, 200}, {1, 100}, {1, 0}, {1, 0}};
    for (const Step& s : steps) {
        engine::Input::InjectScroll({0, s.wheel});
        driver.Seconds(3);
        EXPECT_NEAR(Top() - start, s.expectedOffset, 0.05f) << "wheel " << s.wheel;
        EXPECT_TRUE(Inside());
    }
}

TEST_F(ScrollTest, GridKeepsContentThatShrankWithinThePanel) {
    Build(Movement::Vertical, 10);
    // Ten rows are 1000 high, so the end position lifts the list by 600. With only three rows left
    // it would then hang entirely above the window.
    view->SetDragAmount(0, 1, false);
    grid->hideInactive = true;
    grid->keepWithinPanel = true;
    for (int i = 3; i < 10; ++i) rows[size_t(i)]->SetActive(false);
    // No frame is run after this call, so the correction must happen inside Reposition itself and
    // not through a spring.
    grid->Reposition();
    // Three rows fit: they go back to the top at once.
    EXPECT_TRUE(Inside());
    EXPECT_NEAR(Top(), kClipTop, 1e-3f);
}

TEST_F(ScrollTest, CenterOnChildSpringsTheNearestChildToTheCentreOnce) {
    struct Case {
        std::string label;
        int startIndex;
        // A drag longer than this goes on to the neighbour even when the old child is still the
        // nearest. With 0 the nearest child decides.
        float threshold;
        // Over eight frames 31.25 makes 250, more than one cell of 200, while 7.5 makes 60: less
        // than half a cell, so the old child stays nearest, but more than the threshold of 40.
        float step;  // pointer movement per frame, eight frames
        int expected;
    } cases[] = {
        {"far drag picks the next", 0, 0, -31.25f, 1},
        {"short drag falls back", 0, 0, -7.5f, 0},
        {"short drag past the threshold", 0, 40, -7.5f, 1},
        {"threshold backwards", 2, 40, 7.5f, 1},
        {"short drag backwards", 2, 0, 7.5f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        rows.clear();
        Build(Movement::Horizontal, 5);
        // Goes on the grid object because the rows to choose from are its children.
        auto* center = grid->object().AddComponent<UICenterOnChild>();
        center->nextPageThreshold = c.threshold;
        int finished = 0;
        center->onFinished = [&] { ++finished; };
        center->CenterOn(&rows[size_t(c.startIndex)]->transform());
        // Waits until the starting child has arrived. Dragging earlier would mix the first
        // centring with the one under test.
        ASSERT_TRUE(driver.Until([&] { return finished == 1; }, 300));
        EXPECT_NEAR(RowAt(c.startIndex).x, kCentre.x, 0.1f);

        // Reset so that the later check counts only the centring caused by the drag, which must
        // finish exactly once.
        finished = 0;
        DragBy({c.step, 0}, 8);
        driver.Release(kCentre + Vec2{c.step * 8, 0});
        driver.Seconds(3);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(center->centeredObject(), rows[size_t(c.expected)]);
        // Checks where the row really is, as centeredObject could name the right row while the
        // list rests elsewhere.
        EXPECT_NEAR(RowAt(c.expected).x, kCentre.x, 0.1f);
        SceneObject::Destroy(SceneObject::Find("UI Root"));
        driver.Frame();
    }
}

}  // namespace
