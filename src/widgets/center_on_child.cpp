/*
 * Snaps a scroll view to one of its cells. The component registers itself as the view's
 * centerOnChild while enabled; Recenter then picks a cell and CenterOn hands the movement to a
 * spring on the view's object. centered_ remembers the last pick, which Recenter needs to tell a
 * short flick from a move to another cell.
 */
#include "widgets/center_on_child.hpp"

#include <algorithm>
#include <cmath>

#include "widgets/grid.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/table.hpp"

namespace widgets {

UIScrollView* UICenterOnChild::view() {
    // Looked up again on each call until a view is found, then kept.
    if (!view_) view_ = object().GetComponentInParent<UIScrollView>();
    return view_.get();
}

void UICenterOnChild::OnEnable() {
    if (auto* v = view()) v->centerOnChild = this;
}

// The view may have been added after this component.
void UICenterOnChild::Start() { OnEnable(); }

void UICenterOnChild::OnDisable() {
    // Clears the slot only if it still holds this component, so another one that has since
    // registered stays in place.
    if (auto* v = view(); v && v->centerOnChild == this) v->centerOnChild = nullptr;
}

void UICenterOnChild::Recenter() {
    UIScrollView* v = view();
    UIPanel* p = v ? v->panel() : nullptr;
    if (!p) return;

    // In layout order, so that the neighbours of a child are the next and previous cells.
    std::vector<engine::Transform*> children;
    if (auto* grid = GetComponent<UIGrid>()) children = grid->GetChildList();
    else if (auto* table = GetComponent<UITable>()) children = table->GetChildList();
    else children = SortedChildren(transform(), UISorting::None, {}, true);
    // Hidden cells are dropped before the search, so stepping to a neighbour below can't land on
    // one.
    std::erase_if(children, [](engine::Transform* t) { return !t->object().activeInHierarchy(); });
    if (children.empty()) return;

    Vec3 centre = p->transform().TransformPoint(Vec3(p->finalClipRegion().center()));
    // Distance counts only along the axes the view scrolls on; an offset it can't correct must not
    // affect the choice.
    auto along = [&](Vec3 d) {
        if (!v->canMoveHorizontally()) d.x = 0;
        if (!v->canMoveVertically()) d.y = 0;
        d.z = 0;
        return d;
    };
    size_t best = 0;
    float bestDistance = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        float d = along(children[i]->position() - centre).magnitude();
        // The comparison is strict, so of two equally near cells the earlier one wins.
        if (i == 0 || d < bestDistance) best = i, bestDistance = d;
    }

    // Applies only if the nearest cell is the one already centred; otherwise the drag has changed
    // cells by itself. With a threshold of 40, a drag.x of -60 gives an amount of 60 and picks the
    // next cell, with the last cell as the limit.
    if (nextPageThreshold > 0 && centered_.get() == &children[best]->object()) {
        // Content dragged left (or up) brings the next cell; the other way the previous one.
        Vec3 drag = v->dragDistance();
        bool horizontal = v->canMoveHorizontally() && (!v->canMoveVertically() || std::fabs(drag.x) > std::fabs(drag.y));
        float amount = horizontal ? -drag.x : drag.y;
        if (amount > nextPageThreshold) best = std::min(best + 1, children.size() - 1);
        else if (amount < -nextPageThreshold && best > 0) --best;
    }
    CenterOn(children[best]);
}

void UICenterOnChild::CenterOn(engine::Transform* target) {
    UIScrollView* v = view();
    UIPanel* p = v ? v->panel() : nullptr;
    if (!p || !target) return;
    Vec3 centre(p->finalClipRegion().center());
    // The shift that brings the target to the centre, in the panel's space: a cell at x 120 with
    // the centre at 0 gives -120.
    Vec3 move = centre - p->transform().InverseTransformPoint(target->position());
    move.z = 0;
    if (!v->canMoveHorizontally()) move.x = 0;
    if (!v->canMoveVertically()) move.y = 0;

    // Leftover momentum would push against the spring.
    v->currentMomentum = {};
    centered_ = &target->object();
    // The spring sits on the view's object and can outlast this component, so the callback holds a
    // reference it can test instead of a bare this.
    engine::Ref<UICenterOnChild> self(this);
    UISpringPanel* spring = UISpringPanel::Begin(&v->object(), v->transform().localPosition() + move, springStrength);
    spring->onFinished = [self] {
        if (self && self->onFinished) self->onFinished();
    };
}

}  // namespace widgets
