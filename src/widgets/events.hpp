#pragma once
// UI events: a component that implements UIEventHandler on a hit object receives them; a
// UIEventListener turns them into callbacks. EventDelegate binds a target and a method name.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/input.hpp"
#include "engine/object.hpp"
#include "widgets/widget.hpp"

namespace widgets {

class UIEventHandler {
public:
    virtual ~UIEventHandler() = default;
    // The defaults do nothing and tell the camera so: drag and scroll events that no component
    // of an object handles go up to the nearest ancestor that does.
    virtual void OnHover(bool isOver) { Unhandled(); }
    virtual void OnPress(bool isPressed) { Unhandled(); }
    virtual void OnClick() { Unhandled(); }
    virtual void OnDoubleClick() { Unhandled(); }
    virtual void OnSelect(bool selected) { Unhandled(); }
    virtual void OnDragStart() { Unhandled(); }
    virtual void OnDrag(Vec2 delta) { Unhandled(); }
    virtual void OnDragEnd() { Unhandled(); }
    virtual void OnScroll(float delta) { Unhandled(); }
    virtual void OnKey(engine::KeyCode key) { Unhandled(); }

protected:
    // An override that ignores an event calls this, so that the event goes on up the tree.
    static void Unhandled();
};

class UIEventListener : public engine::Component, public UIEventHandler {
public:
    static UIEventListener* Get(engine::SceneObject* o);  // adds one when missing
    std::function<void(engine::SceneObject*)> onClick, onDoubleClick, onDragStart, onDragEnd;
    std::function<void(engine::SceneObject*, bool)> onHover, onPress, onSelect;
    std::function<void(engine::SceneObject*, Vec2)> onDrag;
    std::function<void(engine::SceneObject*, float)> onScroll;

    std::function<void(engine::SceneObject*, engine::KeyCode)> onKey;

    // An unset callback leaves the event unhandled (so drags reach a scroll view above).
    void OnHover(bool v) override { onHover ? onHover(&object(), v) : Unhandled(); }
    void OnPress(bool v) override { onPress ? onPress(&object(), v) : Unhandled(); }
    void OnClick() override { onClick ? onClick(&object()) : Unhandled(); }
    void OnDoubleClick() override { onDoubleClick ? onDoubleClick(&object()) : Unhandled(); }
    void OnSelect(bool v) override { onSelect ? onSelect(&object(), v) : Unhandled(); }
    void OnDragStart() override { onDragStart ? onDragStart(&object()) : Unhandled(); }
    void OnDrag(Vec2 d) override { onDrag ? onDrag(&object(), d) : Unhandled(); }
    void OnDragEnd() override { onDragEnd ? onDragEnd(&object()) : Unhandled(); }
    void OnScroll(float d) override { onScroll ? onScroll(&object(), d) : Unhandled(); }
    void OnKey(engine::KeyCode k) override { onKey ? onKey(&object(), k) : Unhandled(); }
};

// Components that can be the target of an event delegate register their methods by name.
class DelegateTarget {
public:
    virtual ~DelegateTarget() = default;
    using Method = std::function<void(const std::vector<std::string>& parameters)>;
    void RegisterMethod(std::string name, Method m) { methods_[std::move(name)] = std::move(m); }
    const Method* FindMethod(const std::string& name) const {
        auto it = methods_.find(name);
        return it == methods_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Method> methods_;
};

// A target component and a method name (with optional text parameters), as editors bind
// "the button calls Click_Ok"; or a plain callback. A destroyed target is never called.
class EventDelegate {
public:
    EventDelegate() = default;
    EventDelegate(engine::Component* target, std::string method, std::vector<std::string> parameters = {});
    explicit EventDelegate(std::function<void()> callback, bool oneShot = false);

    bool oneShot = false;
    std::vector<std::string> parameters;
    const std::string& methodName() const { return method_; }
    engine::Component* target() const { return target_.get(); }
    bool isValid() const;
    // Calls it; false when the target is gone or has no such method (logged).
    bool Execute() const;

    // Runs every delegate of the list in order, dropping one-shot ones after their call.
    static void Execute(std::vector<EventDelegate>& list);
    static void Add(std::vector<EventDelegate>& list, EventDelegate d) { list.push_back(std::move(d)); }
    static void Set(std::vector<EventDelegate>& list, EventDelegate d) {
        list.clear();
        list.push_back(std::move(d));
    }

private:
    engine::Ref<engine::Component> target_;
    std::string method_;
    std::function<void()> callback_;
};

// Hit-tests UI colliders by depth across panels and sends the events; one pointer, a drag
// threshold. Lives on the UI root (or any object); the first enabled one handles input.
class UICamera : public engine::Component {
public:
    float dragThreshold = 8;  // pixels before a press becomes a drag
    float clickTime = 0.25f;  // seconds within which a release counts as a double click's second click
    bool useKeyboard = true;

    static UICamera* current();
    // The object under a screen point, or null.
    static engine::SceneObject* Raycast(Vec2 screen);
    static engine::SceneObject* hoveredObject();
    static engine::SceneObject* pressedObject();
    static engine::SceneObject* selectedObject();
    static void SetSelectedObject(engine::SceneObject* o);
    // The screen position of the pointer event being handled.
    static Vec2 lastEventPosition();
    // True while any UI object is pressed or hovered under the pointer this frame.
    static bool isOverUI();
    // True once the press has moved past the drag threshold, until release.
    static bool isDragging();

    ~UICamera() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct State;
    static State& state();
};

// The touch box of a widget; hit areas are the rectangles of these, in the object's space.
class UIBoxCollider : public engine::Component {
public:
    ~UIBoxCollider() override;
    Rect box{-50, -50, 100, 100};  // local: bottom-left x, y, width, height
    // Follow the drawing rectangle of the widget on the same object.
    bool autoResize = true;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    // The box in local space (the widget's drawing rectangle when auto-resizing).
    Rect localBox() const;
    bool ContainsScreen(Vec2 screen) const;
    // Every enabled collider, in no particular order.
    static const std::vector<UIBoxCollider*>& All();

private:
    bool listed_ = false;
    // The last point tested, with the transform version and box it was tested against.
    mutable uint64_t hitVersion_ = 0;  // transform versions start at 1
    mutable Vec2 hitPoint_;
    mutable Rect hitBox_;
    mutable bool hit_ = false;
};

}  // namespace widgets
