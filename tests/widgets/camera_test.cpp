// The UI camera: which object a touch hits, and the events it sends.
#include <functional>
#include <string>
#include <vector>

#include "core_fixture.hpp"

namespace core_test {
namespace {

// Records every event an object receives, as "Press(1)", "Click", "Drag", ...
class Recorder : public engine::Component, public UIEventHandler {
public:
    // Entries stay in arrival order, so a test can compare the whole list as well as count single
    // names.
    std::vector<std::string> events;
    Vec2 dragged{};
    void OnHover(bool v) override { events.push_back(v ? "Hover(1)" : "Hover(0)"); }
    void OnPress(bool v) override { events.push_back(v ? "Press(1)" : "Press(0)"); }
    void OnClick() override { events.push_back("Click"); }
    void OnSelect(bool v) override { events.push_back(v ? "Select(1)" : "Select(0)"); }
    void OnDragStart() override { events.push_back("DragStart"); }
    void OnDrag(Vec2 d) override {
        // A run of consecutive drag calls is stored as one entry, so Count("Drag") gives the
        // number of runs and not of pointer moves. The deltas are still summed on each call, which
        // is why a test reads the distance from dragged.
        if (events.empty() || events.back() != "Drag") events.push_back("Drag");
        dragged += d;
    }
    void OnDragEnd() override { events.push_back("DragEnd"); }
    void OnScroll(float d) override { events.push_back("Scroll"); }
    void OnKey(engine::KeyCode k) override { events.push_back("Key"); }
    // Names are compared whole, so counting "Drag" does not pick up "DragStart" or "DragEnd".
    int Count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }
};

class CameraTest : public UiScene {
protected:
    // A button: a quad with a collider and a recorder.
    Recorder* AddButton(SceneObject* parent, const std::string& name, Vec2 pos, int w, int h, int depth = 0) {
        UITexture* t = AddQuad(parent, name, pos, w, h, Color::White(), depth);
        // The collider and the recorder sit on the quad's own object, so the object that is hit is
        // also the one that records the events.
        t->object().AddComponent<UIBoxCollider>();
        return t->object().AddComponent<Recorder>();
    }
};

// Depths for one button in each of two panels. bWins says which button must take a touch where the
// two overlap.
struct OverlapCase {
    const char* name;
    int panelA, widgetA, panelB, widgetB;
    bool bWins;
};

class CameraOverlapTest : public CameraTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(CameraOverlapTest, TheTopmostDrawnButtonTakesTheTouch) {
    const OverlapCase& c = GetParam();
    UIPanel* pa = AddPanel("A", nullptr, c.panelA);
    UIPanel* pb = AddPanel("B", nullptr, c.panelB);
    // Button a covers x from -100 to 100 and b covers -50 to 150. The tap at 20 therefore lies in
    // both, while the one at -90 lies in a alone.
    Recorder* a = AddButton(&pa->object(), "a", {0, 0}, 200, 100, c.widgetA);
    Recorder* b = AddButton(&pb->object(), "b", {50, 0}, 200, 100, c.widgetB);
    driver.Frame();
    driver.Tap(At({20, 0}));
    EXPECT_EQ(b->Count("Click"), c.bWins ? 1 : 0);
    EXPECT_EQ(a->Count("Click"), c.bWins ? 0 : 1);
    // Outside the overlap each button takes its own touches.
    driver.Tap(At({-90, 0}));
    // The second tap adds one click to whatever a already had: 0 becomes 1 when b won the overlap,
    // 1 becomes 2 when a won it.
    EXPECT_EQ(a->Count("Click"), c.bWins ? 1 : 2);
}

// Panel depth is compared first, then widget depth, then creation order. In the first case b wins
// with widget depth 0 against 10 because its panel is at 2 against 1; in the third a wins with 5
// against 3 although b was created later. The case name becomes part of the test name, so it has
// to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraOverlapTest,
    ::testing::Values(OverlapCase{"HigherPanelBeatsHigherWidgetDepth", 1, 10, 2, 0, true},
                      OverlapCase{"LowerPanelLosesWhateverItsWidgetDepth", 2, 0, 1, 10, false},
                      OverlapCase{"SamePanelDepthHigherWidgetWins", 0, 5, 0, 3, false},
                      OverlapCase{"AllEqualTheLaterCreatedWins", 0, 0, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, ButtonsInOnePanelAreChosenByWidgetDepth) {
    UIPanel* p = AddPanel("P");
    Recorder* low = AddButton(&p->object(), "low", {0, 0}, 100, 100, 1);
    Recorder* high = AddButton(&p->object(), "high", {0, 0}, 100, 100, 2);
    driver.Frame();
    driver.Tap(At({0, 0}));
    EXPECT_EQ(high->Count("Click"), 1);
    EXPECT_EQ(low->Count("Click"), 0);
}

TEST_F(CameraTest, AButtonOutsideItsClippingPanelTakesNoTouch) {
    UIPanel* list = AddPanel("List");
    list->clipping = Clipping::SoftClip;
    // The region is a corner followed by a size, so it spans -100 to 100 on both axes.
    list->baseClipRegion = {-100, -100, 200, 200};
    // Depth -1 puts this panel behind the list, so its button can get a touch only where the list
    // does not take it.
    UIPanel* back = AddPanel("Back", nullptr, -1);
    Recorder* behind = AddButton(&back->object(), "behind", {0, 250}, 300, 100);
    Recorder* inside = AddButton(&list->object(), "inside", {0, 0}, 100, 50);
    Recorder* below = AddButton(&list->object(), "below", {0, 250}, 100, 50);  // scrolled out
    // This button spans y from 75 to 125 and the clip ends at 100, so the tap at 90 hits it and
    // the one at 115 does not.
    Recorder* edge = AddButton(&list->object(), "edge", {0, 100}, 100, 50);    // half inside
    driver.Frame();

    driver.Tap(At({0, 0}));
    driver.Tap(At({0, 250}));
    driver.Tap(At({0, 90}));   // the visible half
    driver.Tap(At({0, 115}));  // the clipped half
    EXPECT_EQ(inside->Count("Click"), 1);
    EXPECT_EQ(below->Count("Click"), 0);
    // A clipped button must not see the press either; checking clicks alone would miss a touch
    // that was taken and then dropped.
    EXPECT_EQ(below->Count("Press(1)"), 0);
    EXPECT_EQ(behind->Count("Click"), 1) << "the touch goes to what is visible there";
    EXPECT_EQ(edge->Count("Click"), 1);

    // Scrolling the list (panel and clip offset move together) brings the button in.
    list->transform().SetLocalPosition({0, -250});
    // The panel goes down by 250 and its clip region up by the same amount, so the window stays at
    // -100 to 100 on screen while the content slides under it. The button at local y 250 lands at
    // 0, and the one at 0 lands at -250, outside the window. Changing just one of the two values
    // would move the window as well.
    list->clipOffset = {0, 250};
    driver.Frame();
    driver.Tap(At({0, 0}));
    EXPECT_EQ(below->Count("Click"), 1);
    EXPECT_EQ(inside->Count("Click"), 1) << "scrolled out in its turn";
}

TEST_F(CameraTest, NestedClippingPanelsBothLimitTouches) {
    UIPanel* outer = AddPanel("Outer");
    outer->clipping = Clipping::SoftClip;
    outer->baseClipRegion = {-100, -100, 200, 200};
    UIPanel* inner = AddPanel("Inner", &outer->object(), 1);
    inner->clipping = Clipping::SoftClip;
    inner->baseClipRegion = {0, -300, 300, 600};
    // The button spans x from -200 to 200, the outer region -100 to 100 and the inner one 0 to
    // 300. Touches count only in the shared part, 0 to 100, so 150 and -50 each fail one of the
    // regions and 50 passes both.
    Recorder* b = AddButton(&inner->object(), "b", {0, 0}, 400, 100);
    driver.Frame();
    driver.Tap(At({150, 0}));  // inside the inner region, outside the outer
    driver.Tap(At({-50, 0}));  // inside the outer, outside the inner
    EXPECT_EQ(b->Count("Click"), 0);
    driver.Tap(At({50, 0}));
    EXPECT_EQ(b->Count("Click"), 1);
}

TEST_F(CameraTest, InactiveOrDisabledCollidersTakeNoTouch) {
    UIPanel* p = AddPanel("P");
    Recorder* under = AddButton(&p->object(), "under", {0, 0}, 100, 100, 0);
    Recorder* top = AddButton(&p->object(), "top", {0, 0}, 100, 100, 1);
    driver.Frame();
    top->object().GetComponent<UIBoxCollider>()->SetEnabled(false);
    driver.Tap(At({0, 0}));
    // The collider is switched on again before the object is made inactive, so the second tap
    // tests the inactive object by itself. Both taps fall through to the lower button, which gives
    // it two clicks.
    top->object().GetComponent<UIBoxCollider>()->SetEnabled(true);
    top->object().SetActive(false);
    driver.Tap(At({0, 0}));
    EXPECT_EQ(under->Count("Click"), 2);
    EXPECT_EQ(top->Count("Click"), 0);
}

TEST_F(CameraTest, AButtonScaledToNothingTakesNoTouch) {
    UIPanel* p = AddPanel("P");
    Recorder* hidden = AddButton(&p->object(), "hidden", {200, 200}, 100, 100, 5);
    driver.Frame();
    // A zero scale has no inverse, so a screen point cannot be mapped back into the box. The taps
    // try both the screen's centre and the button's own position, since a collapsed box must not
    // match at either.
    hidden->object().transform().SetLocalScale({0, 0, 1});
    driver.Tap(At({0, 0}));
    driver.Tap(At({200, 200}));
    EXPECT_EQ(hidden->Count("Click"), 0);
}

// One horizontal gesture of the given length in pixels, and whether it must end as a click or as a
// drag.
struct GestureCase {
    const char* name;
    float distance;
    bool click, drag;
};

class CameraGestureTest : public CameraTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(CameraGestureTest, ClickOrDragByTheThreshold) {
    const GestureCase& c = GetParam();
    UIPanel* p = AddPanel("P");
    Recorder* b = AddButton(&p->object(), "b", {0, 0}, 300, 300);
    // Set explicitly so that the cases lie on both sides of it: 7 pixels still click, 9 already
    // drag.
    camera->dragThreshold = 8;
    driver.Frame();
    driver.Drag(At({0, 0}), At({c.distance, 0}), 10);
    EXPECT_EQ(b->Count("Press(1)"), 1);
    // The pressed object gets its release whether the gesture ended as a click or as a drag.
    EXPECT_EQ(b->Count("Press(0)"), 1);
    EXPECT_EQ(b->Count("Click"), c.click ? 1 : 0);
    EXPECT_EQ(b->Count("DragStart"), c.drag ? 1 : 0);
    EXPECT_EQ(b->Count("DragEnd"), c.drag ? 1 : 0);
    if (c.drag) {
        // The movement after the threshold arrives as drag deltas, along the gesture.
        EXPECT_GT(b->dragged.x, c.distance - 8 - c.distance / 10 - 0.01f);
        EXPECT_LE(b->dragged.x, c.distance);
        EXPECT_FLOAT_EQ(b->dragged.y, 0);
        // The counts above show one entry of both kinds, so comparing their positions compares the
        // order in which they arrived.
        auto start = std::find(b->events.begin(), b->events.end(), "DragStart");
        auto end = std::find(b->events.begin(), b->events.end(), "DragEnd");
        EXPECT_LT(start, end);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraGestureTest,
                         ::testing::Values(GestureCase{"Still", 0, true, false},
                                           GestureCase{"WithinThreshold", 7, true, false},
                                           GestureCase{"PastThreshold", 9, false, true},
                                           GestureCase{"LongDrag", 120, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, ReleaseOverAnotherObjectIsNoClick) {
    UIPanel* p = AddPanel("P");
    Recorder* a = AddButton(&p->object(), "a", {-100, 0}, 50, 50);
    Recorder* b = AddButton(&p->object(), "b", {100, 0}, 50, 50);
    // The pointer travels 200 pixels, well below this threshold, so the missing click can be put
    // down to the release over another object and not to a drag.
    camera->dragThreshold = 1000;  // not a drag either
    driver.Frame();
    driver.Press(At({-100, 0}));
    driver.Move(At({100, 0}));
    driver.Release(At({100, 0}));
    EXPECT_EQ(a->Count("Press(0)"), 1) << "the release goes to the pressed object";
    EXPECT_EQ(a->Count("Click"), 0);
    EXPECT_EQ(b->Count("Click"), 0);
    // Arriving with the button already down is not a press, so b must not take over the gesture.
    EXPECT_EQ(b->Count("Press(1)"), 0);
}

TEST_F(CameraTest, HoverSelectAndKeysFollowThePointer) {
    UIPanel* p = AddPanel("P");
    Recorder* a = AddButton(&p->object(), "a", {-100, 0}, 50, 50);
    Recorder* b = AddButton(&p->object(), "b", {100, 0}, 50, 50);
    driver.Frame();
    driver.Move(At({-100, 0}));
    driver.Move(At({100, 0}));
    // Hover leaves the old object when the pointer reaches the new one; comparing the whole list
    // also shows that moving alone sends no press or selection.
    EXPECT_EQ(a->events, (std::vector<std::string>{"Hover(1)", "Hover(0)"}));
    driver.Tap(At({100, 0}));
    // No object is named here: the key goes to b because the tap before it selected b.
    driver.Key(engine::KeyCode::Return);
    driver.Tap(At({-100, 0}));
    // The order matters as much as the set. Selection comes with the press, before the release and
    // the click, and b loses its hover before its selection when the pointer taps a.
    EXPECT_EQ(b->events, (std::vector<std::string>{"Hover(1)", "Press(1)", "Select(1)", "Press(0)", "Click", "Key",
                                                   "Hover(0)", "Select(0)"}));
    // The selection outlives the tap that made it, so a is still selected after its release.
    EXPECT_EQ(UICamera::selectedObject(), &a->object());
}

// A row inside a list: the row takes clicks, the list takes the drags and wheel.
struct BubbleCase {
    const char* name;
    // When true, the row's listener gets a drag callback; when false it has just the click
    // callback.
    bool rowHandlesDrag;
};

class CameraBubbleTest : public CameraTest, public ::testing::WithParamInterface<BubbleCase> {};

TEST_P(CameraBubbleTest, DragsAndScrollsGoUpToTheNearestHandler) {
    UIPanel* p = AddPanel("P");
    SceneObject* list = SceneObject::Create("List", &p->object());
    auto* listEvents = list->AddComponent<Recorder>();
    // An object without any handler between the row and the list, so the search upward has to pass
    // over it instead of stopping at the first parent.
    SceneObject* holder = SceneObject::Create("Holder", list);  // handles nothing
    UITexture* row = AddQuad(holder, "Row", {0, 0}, 300, 60, Color::White());
    // The row has the collider and the list has none, so whatever the list records has come up
    // from the row.
    row->object().AddComponent<UIBoxCollider>();
    int clicks = 0, rowDrags = 0;
    UIEventListener* l = UIEventListener::Get(&row->object());
    l->onClick = [&](SceneObject*) { ++clicks; };
    // The listener is present in both cases; whether this callback is set decides if the row
    // counts as a drag handler. An empty callback lets the drag go on to the list.
    if (GetParam().rowHandlesDrag) l->onDrag = [&](SceneObject*, Vec2) { ++rowDrags; };
    driver.Frame();

    driver.Tap(At({0, 0}));
    driver.Drag(At({0, 0}), At({0, 100}));
    // The drag ended at y 100, outside the row, which covers -30 to 30. The pointer has to return
    // to the row or the wheel would have nothing under it to start from.
    engine::Input::InjectPointerMove(At({0, 0}));
    engine::Input::InjectScroll({0, 1});
    driver.Frame();

    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(listEvents->Count("Click"), 0) << "clicks do not bubble";
    EXPECT_EQ(listEvents->Count("Scroll"), 1);
    if (GetParam().rowHandlesDrag) {
        EXPECT_GT(rowDrags, 0);
        EXPECT_EQ(listEvents->Count("Drag"), 0);
        // A handler is looked up separately for each kind of event, so the start of the drag
        // passes the row and reaches the list even though the row keeps the movement.
        EXPECT_EQ(listEvents->Count("DragStart"), 1) << "the row handles only OnDrag";
    } else {
        EXPECT_EQ(listEvents->Count("DragStart"), 1);
        // The count is one because the recorder merges consecutive drag calls, not because there
        // was one move.
        EXPECT_EQ(listEvents->Count("Drag"), 1);
        EXPECT_EQ(listEvents->Count("DragEnd"), 1);
        EXPECT_GT(listEvents->dragged.y, 50);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraBubbleTest,
                         ::testing::Values(BubbleCase{"RowIgnoresDrags", false}, BubbleCase{"RowDragsItself", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pointer at rest over a collider that changes under it: moved (itself or a parent),
// resized, its fixed box changed, scaled away; each change is seen at once, and its undoing too.
struct StillPointerCase {
    const char* name;
    // The first function must take the collider away from the test point and the second must bring
    // it back under it.
    std::function<void(UITexture&, UIBoxCollider&)> away, back;
};

class CameraStillPointerTest : public CameraTest, public ::testing::WithParamInterface<StillPointerCase> {};

TEST_P(CameraStillPointerTest, AStillPointerSeesTheColliderChangeUnderIt) {
    UIPanel* p = AddPanel("P");
    UITexture* t = AddQuad(&p->object(), "b", {0, 0}, 100, 100, Color::White());
    auto* c = t->object().AddComponent<UIBoxCollider>();
    // The point is 30 pixels right of the centre of a box reaching 50 to either side, so it starts
    // inside but leaves room for a smaller box to miss it.
    const Vec2 point = At({30, 0});
    // A fatal check, because a miss here would make the later null result prove nothing.
    ASSERT_EQ(UICamera::Raycast(point), &t->object());
    GetParam().away(*t, *c);
    // No frame runs between the change and the raycast, so the raycast itself must notice the
    // change; a box cached until the next frame would still be hit.
    EXPECT_EQ(UICamera::Raycast(point), nullptr) << "after the change";
    GetParam().back(*t, *c);
    EXPECT_EQ(UICamera::Raycast(point), &t->object()) << "after undoing it";
}

// With the point at x 30, moving the quad by 200 puts its near edge at 150, and shrinking it to 20
// leaves it reaching 10 from the centre. Moving the parent shifts the quad out along y without
// touching its own local position.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraStillPointerTest,
    ::testing::Values(
        StillPointerCase{"Moves", [](UITexture& t, UIBoxCollider&) { t.transform().SetLocalPosition({200, 0}); },
                         [](UITexture& t, UIBoxCollider&) { t.transform().SetLocalPosition({0, 0}); }},
        StillPointerCase{"ParentMoves",
                         [](UITexture& t, UIBoxCollider&) { t.transform().parent()->SetLocalPosition({0, 300}); },
                         [](UITexture& t, UIBoxCollider&) { t.transform().parent()->SetLocalPosition({0, 0}); }},
        StillPointerCase{"WidgetShrinks", [](UITexture& t, UIBoxCollider&) { t.SetDimensions(20, 20); },
                         [](UITexture& t, UIBoxCollider&) { t.SetDimensions(100, 100); }},
        StillPointerCase{"FixedBoxMoves",
                         [](UITexture&, UIBoxCollider& c) {
                             // With automatic sizing off the box is used as given. It first covers
                             // x from 40 to 50, missing the point at 30, then 20 to 40, which
                             // contains it. The second step leaves automatic sizing off, so what
                             // it restores is the hit and not the original box.
                             c.autoResize = false;
                             c.box = {40, -5, 10, 10};
                         },
                         [](UITexture&, UIBoxCollider& c) { c.box = {20, -5, 20, 10}; }},
        StillPointerCase{"ScaledToNothing", [](UITexture& t, UIBoxCollider&) { t.transform().SetLocalScale({0, 0, 1}); },
                         [](UITexture& t, UIBoxCollider&) { t.transform().SetLocalScale({1, 1, 1}); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Panels of one depth are told apart by their place in the draw order, which a sorting order
// set between raycasts, or a panel added or removed, changes.
TEST_F(CameraTest, PanelsOfOneDepthFollowTheDrawOrderAsItChanges) {
    UIPanel* pa = AddPanel("A");
    UIPanel* pb = AddPanel("B");
    AddButton(&pa->object(), "a", {0, 0}, 100, 100);
    AddButton(&pb->object(), "b", {0, 0}, 100, 100);
    const Vec2 point = At({0, 0});
    // Returns the name of the object hit, so a failed check prints which button won; a miss gives
    // "nothing" instead of reading a null pointer.
    auto hit = [&] {
        SceneObject* o = UICamera::Raycast(point);
        return o ? o->name() : std::string("nothing");
    };
    EXPECT_EQ(hit(), "b");
    pa->sortingOrder = 1;
    // The new sorting order counts at once, without a frame in between, and beats the creation
    // order that favoured b.
    EXPECT_EQ(hit(), "a");
    UIPanel* pc = AddPanel("C");
    pc->sortingOrder = 2;
    AddButton(&pc->object(), "c", {0, 0}, 100, 100);
    EXPECT_EQ(hit(), "c");
    // With a and c out of the way b is the one left to hit, although both had a higher sorting
    // order.
    pa->SetEnabled(false);
    pc->SetEnabled(false);
    driver.Frame();
    EXPECT_EQ(hit(), "b");
    pa->SetEnabled(true);
    pa->sortingOrder = 0;
    driver.Frame();
    // With equal sorting orders the tie goes to b again: being switched on later does not move a
    // in front of it.
    EXPECT_EQ(hit(), "b");
}

TEST_F(CameraTest, AnObjectDestroyedByItsPressHandlerIsLeftAlone) {
    UIPanel* p = AddPanel("P");
    UITexture* t = AddQuad(&p->object(), "b", {0, 0}, 100, 100, Color::White());
    t->object().AddComponent<UIBoxCollider>();
    int releases = 0;
    // The handler destroys its own object in the middle of a tap, while the camera still has the
    // release and the click to deal with.
    UIEventListener::Get(&t->object())->onPress = [&](SceneObject* o, bool down) {
        if (down)
            SceneObject::Destroy(o);
        else
            ++releases;
    };
    driver.Frame();
    driver.Tap(At({0, 0}));
    driver.Frame();
    // The release half of the tap must not be sent to the destroyed object.
    EXPECT_EQ(releases, 0);
    // The camera must also forget the object it had pressed, or a later event could go through a
    // dangling pointer.
    EXPECT_EQ(UICamera::pressedObject(), nullptr);
    EXPECT_EQ(UICamera::Raycast(At({0, 0})), nullptr);
}

}  // namespace
}  // namespace core_test
