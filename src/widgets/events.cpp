/*
 * Routes pointer, wheel and key input to UI components and runs delegates that bind a target to a
 * method name. Enabled colliders and cameras keep themselves in shared lists, and the first camera
 * in its list does the work each frame. Its Update hit-tests the pointer with Raycast, compares
 * the result with the shared press, hover and selection state, and sends the differences as
 * handler calls. Send delivers to one object, while Bubble climbs the parents until an object
 * takes the event. Both rely on one flag that the default handlers set, so events must be sent
 * from one thread.
 */
#include "widgets/events.hpp"

#include <cmath>

#include <algorithm>
#include <climits>
#include <tuple>

#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "widgets/panel.hpp"

namespace widgets {
namespace {

// Set by the default handlers, so the camera knows that nobody on an object took an event.
bool g_unhandled = false;

// Holds raw pointers, so a collider has to take itself out on disable and on destruction; Raycast
// dereferences every entry.
std::vector<UIBoxCollider*>& Colliders() {
    static std::vector<UIBoxCollider*> all;
    return all;
}

// Sends an event to every enabled component of o that handles UI events; true when one did.
template <class F>
bool Send(engine::SceneObject* o, F&& call) {
    // An inactive object counts as not having handled the event, so Bubble moves on to its parent.
    if (!o || o->isDestroying() || !o->activeInHierarchy()) return false;
    // Handlers may add or remove components.
    std::vector<engine::Ref<engine::Component>> comps;
    comps.reserve(o->components().size());
    for (auto& c : o->components()) comps.emplace_back(c.get());
    bool handled = false;
    for (auto& ref : comps) {
        // Read again through the reference for each component, since a handler called earlier in
        // this loop may have destroyed or disabled it.
        engine::Component* c = ref.get();
        if (!c || c->isDestroying() || !c->isActiveAndEnabled()) continue;
        auto* h = dynamic_cast<UIEventHandler*>(c);
        if (!h) continue;
        // Cleared before each call so the answer belongs to this handler alone: if one component
        // ignores the event and another takes it, the object has still handled it.
        g_unhandled = false;
        call(*h);
        if (!g_unhandled) handled = true;
    }
    g_unhandled = false;
    return handled;
}

// Sends up the tree from o until an object handles the event.
template <class F>
void Bubble(engine::SceneObject* o, F&& call) {
    for (; o; o = o->parent())
        if (Send(o, call)) return;
}

// The widget that stands for a collider: on its object, else the nearest one below it
// (breadth first). The queue is kept between calls: the pointer is tested every frame.
UIWidget* WidgetFor(const UIBoxCollider& c) {
    // A widget on the collider's own object is taken without the enabled check that the search
    // below makes.
    if (auto* w = c.GetComponent<UIWidget>()) return w;
    static std::vector<engine::Transform*> queue;
    queue.clear();
    for (int i = 0; i < c.transform().childCount(); ++i) queue.push_back(c.transform().GetChild(i));
    // Walks by index because the loop appends to the queue, and a reallocation would invalidate
    // iterators.
    for (size_t next = 0; next < queue.size(); ++next) {
        engine::Transform* t = queue[next];
        // Skipping here also leaves out the whole subtree, as the children are never queued.
        if (!t->object().activeSelf()) continue;
        if (auto* w = t->object().GetComponent<UIWidget>(); w && w->enabled()) return w;
        for (int i = 0; i < t->childCount(); ++i) queue.push_back(t->GetChild(i));
    }
    return nullptr;
}

}  // namespace

void UIEventHandler::Unhandled() { g_unhandled = true; }

// ---------------------------------------------------------------- EventDelegate

EventDelegate::EventDelegate(engine::Component* target, std::string method, std::vector<std::string> params)
    : parameters(std::move(params)), target_(target), method_(std::move(method)) {}

EventDelegate::EventDelegate(std::function<void()> callback, bool shot)
    : oneShot(shot), callback_(std::move(callback)) {}

// Does not look the method up, so a valid delegate can still return false from Execute when its
// target has no method of that name.
bool EventDelegate::isValid() const {
    if (callback_) return true;
    engine::Component* t = target_.get();
    return t && !t->isDestroying() && !method_.empty();
}

bool EventDelegate::Execute() const {
    if (callback_) {
        auto cb = callback_;  // the call may replace this delegate
        cb();
        return true;
    }
    engine::Component* t = target_.get();
    if (!t || t->isDestroying()) return false;
    auto* dt = dynamic_cast<DelegateTarget*>(t);
    const DelegateTarget::Method* m = dt ? dt->FindMethod(method_) : nullptr;
    if (!m) {
        engine::Log::Warning("EventDelegate: '" + t->name() + "' has no method '" + method_ + "'");
        return false;
    }
    // Both are copied because the method may register itself anew or change the delegate that
    // holds the parameters while it runs.
    auto call = *m;
    auto params = parameters;
    call(params);
    return true;
}

void EventDelegate::Execute(std::vector<EventDelegate>& list) {
    // The size is read on every pass, so delegates appended by a call run in the same pass. After
    // an erase the index stays: with a one-shot A before B, A is removed, B moves to index 0 and
    // runs next.
    for (size_t i = 0; i < list.size();) {
        // A copy, since the call may grow or clear the list and leave a reference dangling.
        EventDelegate d = list[i];
        d.Execute();
        // A call may have changed the list; drop the one-shot only if it is still in place.
        if (d.oneShot && i < list.size() && list[i].oneShot && list[i].method_ == d.method_ &&
            list[i].target_ == d.target_.get()) {
            list.erase(list.begin() + long(i));
        } else {
            ++i;
        }
    }
}

// ---------------------------------------------------------------- UIEventListener

UIEventListener* UIEventListener::Get(engine::SceneObject* o) {
    if (!o) return nullptr;
    if (auto* l = o->GetComponent<UIEventListener>()) return l;
    return o->AddComponent<UIEventListener>();
}

// ---------------------------------------------------------------- UIBoxCollider

UIBoxCollider::~UIBoxCollider() {
    if (listed_) std::erase(Colliders(), this);
}

void UIBoxCollider::OnEnable() {
    // The flag keeps one entry per collider and spares the destructor a search when OnDisable has
    // already removed it.
    if (!listed_) Colliders().push_back(this);
    listed_ = true;
}

void UIBoxCollider::OnDisable() {
    if (listed_) std::erase(Colliders(), this);
    listed_ = false;
}

void UIBoxCollider::Update() {
    if (autoResize)
        if (auto* w = GetComponent<UIWidget>()) box = w->drawingRect();
}

// Asks the widget directly instead of reading the box stored by Update, so a hit test does not
// depend on which component updated first.
Rect UIBoxCollider::localBox() const {
    if (autoResize)
        if (auto* w = GetComponent<UIWidget>()) return w->drawingRect();
    return box;
}

bool UIBoxCollider::ContainsScreen(Vec2 screen) const {
    // The answer holds while the point, the box and the transform (version) stay: the pointer
    // usually rests, and most boxes never move.
    const engine::Transform& t = transform();
    const uint64_t version = t.version();
    const Rect r = localBox();
    if (version == hitVersion_ && screen == hitPoint_ && r == hitBox_) return hit_;
    hitVersion_ = version;
    hitPoint_ = screen;
    hitBox_ = r;
    // Stored before the early return below, so that the remembered answer for a collapsed box is a
    // miss too.
    hit_ = false;
    // A box scaled to nothing covers nothing (its inverse would map every point to the origin).
    Vec3 scale = t.lossyScale();
    if (std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) return false;
    Vec3 local = t.InverseTransformPoint(screen);
    // Edges count as inside: with the default box, a local x of exactly 50 is a hit.
    hit_ = local.x >= r.x && local.x <= r.xMax() && local.y >= r.y && local.y <= r.yMax();
    return hit_;
}

const std::vector<UIBoxCollider*>& UIBoxCollider::All() { return Colliders(); }

// ---------------------------------------------------------------- UICamera

struct UICamera::State {
    std::vector<UICamera*> cameras;
    engine::Ref<engine::SceneObject> hovered, pressed, selected, lastClicked;
    Vec2 pressPosition, lastPosition, eventPosition;
    bool pressing = false, dragging = false;
    double lastClickTime = -1e9;
};

UICamera::State& UICamera::state() {
    static State s;
    return s;
}

UICamera::~UICamera() { std::erase(state().cameras, this); }

void UICamera::OnEnable() {
    auto& c = state().cameras;
    if (std::find(c.begin(), c.end(), this) == c.end()) c.push_back(this);
}

void UICamera::OnDisable() {
    auto& s = state();
    std::erase(s.cameras, this);
    // With no camera left, nothing is pressed or hovered any more (nor in the next engine).
    if (s.cameras.empty()) {
        auto cameras = std::move(s.cameras);
        s = State{};
        s.cameras = std::move(cameras);
    }
}

UICamera* UICamera::current() {
    auto& c = state().cameras;
    return c.empty() ? nullptr : c.front();
}

engine::SceneObject* UICamera::Raycast(Vec2 screen) {
    // Panel depth, then widget depth; ties go to what draws later (panel order, creation).
    using Key = std::tuple<int, int, int, uint64_t>;
    engine::SceneObject* best = nullptr;
    Key bestKey{};
    const auto& panels = UIPanel::list();
    for (UIBoxCollider* c : Colliders()) {
        if (!c->isActiveAndEnabled() || c->isDestroying() || c->object().isDestroying()) continue;
        if (!c->ContainsScreen(screen)) continue;
        UIWidget* w = WidgetFor(*c);
        UIPanel* p = w && w->panel() ? w->panel() : UIPanel::Find(c->transform());
        // A point that the panel does not show cannot hit its widgets, even where their boxes
        // reach.
        if (p && !p->IsVisible(Vec3(screen))) continue;
        int panelRank = -1;
        if (p) panelRank = p->rank_ >= 0 ? p->rank_ : int(panels.size());
        // Compared from left to right: panel depth 2 with widget depth 0 beats panel depth 1 with
        // widget depth 99. Without a panel the first part is INT_MIN, so such a collider loses to
        // one on a panel of any higher depth.
        Key key{p ? p->depth() : INT_MIN, w ? w->depth() : INT_MIN, panelRank, w ? w->creationOrder() : 0};
        if (!best || key > bestKey) {
            best = &c->object();
            bestKey = key;
        }
    }
    return best;
}

engine::SceneObject* UICamera::hoveredObject() { return state().hovered.get(); }
engine::SceneObject* UICamera::pressedObject() { return state().pressed.get(); }
engine::SceneObject* UICamera::selectedObject() { return state().selected.get(); }

void UICamera::SetSelectedObject(engine::SceneObject* o) {
    auto& s = state();
    engine::SceneObject* old = s.selected.get();
    if (old == o) return;
    // Stored before the calls, so handlers that ask for the selection see the new one. If the old
    // object's handler selects something else, the check below keeps this object from being told
    // it is selected.
    s.selected = o;
    if (old) Send(old, [](UIEventHandler& h) { h.OnSelect(false); });
    if (o && s.selected.get() == o) Send(o, [](UIEventHandler& h) { h.OnSelect(true); });
}

Vec2 UICamera::lastEventPosition() { return state().eventPosition; }

bool UICamera::isOverUI() {
    auto& s = state();
    return s.hovered || s.pressed;
}

bool UICamera::isDragging() { return state().dragging; }

void UICamera::Update() {
    if (current() != this) return;
    using engine::Input;
    auto& s = state();

    Vec2 pos = Input::mousePosition();
    bool down = false, up = false;
    if (Input::touchCount() > 0) {
        engine::Touch t = Input::GetTouch(0);
        pos = t.position;
        down = t.phase == engine::TouchPhase::Began;
        up = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
    }
    s.eventPosition = pos;
    engine::SceneObject* hit = Raycast(pos);

    auto setHover = [&](engine::SceneObject* o) {
        // The new object is stored first, so handlers already see it, and the old object hears its
        // leave before the new one hears its enter.
        engine::SceneObject* old = s.hovered.get();
        if (old == o) return;
        s.hovered = o;
        if (old) Send(old, [](UIEventHandler& h) { h.OnHover(false); });
        if (o) Send(o, [](UIEventHandler& h) { h.OnHover(true); });
    };

    if (down) {
        // A press that never saw its release (lost pointer) ends first.
        if (s.pressing)
            if (engine::SceneObject* p = s.pressed.get()) Send(p, [](UIEventHandler& h) { h.OnPress(false); });
        s.pressing = true;
        s.dragging = false;
        s.pressPosition = s.lastPosition = pos;
        setHover(hit);
        s.pressed = hit;
        if (hit) Send(hit, [](UIEventHandler& h) { h.OnPress(true); });
        SetSelectedObject(hit);
    } else if (s.pressing) {
        Vec2 delta = pos - s.lastPosition;
        s.lastPosition = pos;
        engine::SceneObject* p = s.pressed.get();
        // Measured from where the press began, not from the last frame. With a threshold of 8,
        // moving 5 pixels and then 4 more the same way gives 9 and starts the drag; the first
        // OnDrag then carries only that frame's 4.
        if (!s.dragging && (pos - s.pressPosition).magnitude() > dragThreshold) {
            s.dragging = true;
            if (p) Bubble(p, [](UIEventHandler& h) { h.OnDragStart(); });
        }
        if (s.dragging && p && delta != Vec2{}) Bubble(p, [delta](UIEventHandler& h) { h.OnDrag(delta); });
    }

    if (up && s.pressing) {
        engine::SceneObject* p = s.pressed.get();
        bool dragged = s.dragging;
        // The press state is cleared before any handler runs, so during the release calls
        // isDragging is already false and pressedObject is null.
        s.pressing = false;
        s.dragging = false;
        s.pressed.reset();
        if (p) Send(p, [](UIEventHandler& h) { h.OnPress(false); });
        // A release ends either a drag or a click, never both, and a click also needs the pointer
        // to be still over the pressed object.
        if (dragged) {
            if (p) Bubble(p, [](UIEventHandler& h) { h.OnDragEnd(); });
        } else if (p && hit == p) {
            Send(p, [](UIEventHandler& h) { h.OnClick(); });
            double now = engine::Time::unscaledTime();
            // Timed from release to release. With clickTime 0.25, clicks at 1.00 and 1.20 make a
            // double click; the reset below means a third at 1.30 starts a new pair. The second
            // click still gets its own OnClick first.
            if (s.lastClicked.get() == p && now - s.lastClickTime <= clickTime) {
                Send(p, [](UIEventHandler& h) { h.OnDoubleClick(); });
                s.lastClicked.reset();
            } else {
                s.lastClicked = p;
                s.lastClickTime = now;
            }
        }
    }
    // Hover stays on the pressed object while the press lasts and catches up in the frame of the
    // release.
    if (!s.pressing) setHover(hit);

    if (float wheel = Input::mouseScrollDelta().y; wheel != 0) {
        // During a press the wheel therefore goes to the object where the press began, even if the
        // pointer has left it.
        engine::SceneObject* target = s.hovered ? s.hovered.get() : hit;
        if (target) Bubble(target, [wheel](UIEventHandler& h) { h.OnScroll(wheel); });
    }

    // The cheap test comes first, so the scan over all key codes runs only in frames with a new
    // key press. Keys go to the selected object alone and do not climb to its parents.
    if (useKeyboard && Input::anyKeyDown())
        if (engine::SceneObject* sel = s.selected.get())
            for (int k = 1; k < int(engine::KeyCode::Count); ++k)
                if (Input::GetKeyDown(engine::KeyCode(k))) {
                    auto key = engine::KeyCode(k);
                    Send(sel, [key](UIEventHandler& h) { h.OnKey(key); });
                }
}

}  // namespace widgets
