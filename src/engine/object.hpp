#pragma once
// Scene objects, components, transforms and weak handles.
//
// The engine owns every object; everything else holds a Ref<T>, which reads as null once the
// object or component has been destroyed (destroy is deferred to the end of the frame).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/task.hpp"

namespace engine {

class SceneObject;
class Component;
class Collider2D;
struct Collision2D;
class World;

// Told of each change of a transform (its own value or an ancestor's) and of its object's
// layer, so that what follows the transform (its object's physics) need not look at every one.
class TransformFollower {
public:
    virtual void Changed() = 0;

protected:
    ~TransformFollower() = default;
};

// Position, rotation about z (degrees) and scale, relative to the parent.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& object() const { return owner_; }
    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world position, rotation and scale, as the engine does.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const;
    // Finds a descendant by a slash-separated path of names ("Panel/Button/Label").
    Transform* Find(std::string_view path) const;
    Transform* root();
    bool IsChildOf(const Transform* other) const;

    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    Vec3 position() const;
    void SetPosition(Vec3 p);
    float rotation() const;
    void SetRotation(float degrees);
    Vec3 lossyScale() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformVector(Vec3 local) const;
    Vec3 InverseTransformVector(Vec3 world) const;
    Vec2 right() const;
    Vec2 up() const;

    // Bumped on every change of this transform or an ancestor; renderers and bodies watch it.
    uint64_t version() const { return version_; }
    // Bumped whenever any transform gets a new parent: what hangs above an object can only
    // change then.
    static uint64_t parentChanges();

    // At most one; null to stop. The follower must outlive its place here.
    void SetFollower(TransformFollower* follower) { follower_ = follower; }
    TransformFollower* follower() const { return follower_; }

private:
    friend class SceneObject;
    friend class World;

    struct Affine {
        float a = 1, b = 0, c = 0, d = 1;  // x' = a*x + c*y + tx, y' = b*x + d*y + ty
        float tx = 0, ty = 0;
        float sz = 1, tz = 0;
        float rotation = 0;
        Vec3 scale{1, 1, 1};
        Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, sz * p.z + tz}; }
        Vec3 ApplyVector(Vec3 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y, sz * v.z}; }
    };
    const Affine& world() const;
    Affine InverseParentApply() const;
    void MarkDirty();

    // What a frame reads most (the local pose, its version) comes first, near the object's
    // own flags: fewer cache lines per object touched.
    SceneObject& owner_;
    Transform* parent_ = nullptr;
    mutable uint64_t version_ = 1;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    mutable bool dirty_ = true;
    TransformFollower* follower_ = nullptr;
    mutable Affine world_;
    std::vector<Transform*> children_;
};

// Engine layers by name; 0..31, the usual built-in names first.
class Layers {
public:
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string LayerToName(int layer);
    static void Define(int layer, std::string name);
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
};

using TaskId = uint64_t;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    // Resumable tasks owned by this component; the first step runs at once.
    TaskId StartTask(Task task);
    void StopTask(TaskId id);
    void StopAllTasks();
    bool IsTaskRunning(TaskId id) const;

    // Handlers for SendMessage(objectName, method, text).
    void RegisterMessage(std::string method, std::function<void(const std::string&)> handler);

    // Life cycle. The engine keeps a list per frame phase of the components that override its
    // call: a component that reaches the empty base version leaves that phase's list.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();
    virtual void FixedUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}

    // Physics callbacks, dispatched after each fixed step.
    virtual void OnCollisionEnter2D(const Collision2D& collision) {}
    virtual void OnCollisionExit2D(const Collision2D& collision) {}
    virtual void OnTriggerEnter2D(Collider2D& other) {}
    virtual void OnTriggerStay2D(Collider2D& other) {}
    virtual void OnTriggerExit2D(Collider2D& other) {}

    // False keeps a component out of the per-frame lists from the start.
    virtual bool wantsUpdate() const { return true; }

private:
    friend class SceneObject;
    friend class World;
    friend bool SendMessage(std::string_view, std::string_view, const std::string&);

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    // enabled_ and the object's activeInHierarchy, kept here as either changes: the frame's
    // phase loops ask it of every component and need not read each object for it.
    bool activeAndEnabled_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
    uint8_t parked_ = 0;         // bit per frame phase (Update, FixedUpdate, LateUpdate) it left while inactive
    bool returning_ = false;     // waiting to go back into those phase lists
    uint64_t order_ = 0;         // creation order
    // Rare (plug-in answers), so kept apart: the fields a frame reads stay on the first line.
    std::unique_ptr<std::unordered_map<std::string, std::function<void(const std::string&)>>> messages_;
};

class SceneObject : public Object {
public:
    // Creates an object in the current scene, under parent when given.
    static SceneObject* Create(std::string name = "New Object", SceneObject* parent = nullptr);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date by SetActive and SetParent, so reading it walks nothing.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    SceneObject* parent() const;

    template <class T, class... Args> T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T> T* GetComponent() const {
        // Answers are kept until the components change: a failing dynamic_cast walks the class
        // hierarchy, and play code asks the same objects the same question every contact.
        const std::type_info* key = &typeid(T);
        for (const auto& [type, found] : lookups_)
            if (type == key) return static_cast<T*>(found);
        T* found = nullptr;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying()) {
                found = t;
                break;
            }
        lookups_.emplace_back(key, found);
        return found;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying()) out.push_back(t);
        return out;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](const SceneObject& o) {
            if (!found) found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](const SceneObject& o) {
            for (T* t : o.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent())
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Deferred to the end of the frame (or after delaySeconds of scaled time); children go too.
    static void Destroy(SceneObject* object, float delaySeconds = 0);
    static void Destroy(Component* component);
    // Keeps a root object (and its tree) alive across scene loads.
    static void DontDestroyOnLoad(SceneObject* object);
    bool survivesSceneLoad() const;

    // First active object with this name, in creation order.
    static SceneObject* Find(std::string_view name);
    template <class T> static T* FindObjectOfType();
    template <class T> static std::vector<T*> FindObjectsOfType();

private:
    friend class World;
    friend class Transform;
    friend class Component;

    SceneObject(std::string name, World& world);
    void Attach(std::unique_ptr<Component> c);
    // Visits this object and its descendants depth-first until fn returns false.
    bool VisitTree(bool includeInactive, const std::function<bool(const SceneObject&)>& fn) const;

    // The flags and the transform first, as a frame reads them; the names after.
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool survives_ = false;
    Transform transform_;
    World& world_;
    uint64_t order_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<std::unique_ptr<Component>> components_;
    // GetComponent answers by type (null: none); cleared when a component comes or goes.
    mutable std::vector<std::pair<const std::type_info*, void*>> lookups_;
};

inline bool Component::isActiveAndEnabled() const { return activeAndEnabled_; }
inline Transform& Component::transform() const { return object_->transform(); }
template <class T> T* Component::GetComponent() const { return object_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}

// Engine message to a named object (plug-in answers): calls the handler a component of the
// first active object with that name registered for method. False when nobody handles it.
bool SendMessage(std::string_view objectName, std::string_view method, const std::string& text);
// The same from any thread; delivered at the start of the next frame.
void PostMessage(std::string objectName, std::string method, std::string text);

}  // namespace engine

#include "engine/world.hpp"

namespace engine {
template <class T> T* SceneObject::FindObjectOfType() {
    World& world = World::Current();
    void* known = nullptr;
    if (world.FoundOfType(&typeid(T), known)) return static_cast<T*>(known);
    T* found = nullptr;
    world.ForEachComponent([&](Component& c) {
        if (!found && c.object().activeInHierarchy()) found = dynamic_cast<T*>(&c);
    });
    world.RememberFound(&typeid(T), found, found, [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; });
    return found;
}
template <class T> std::vector<T*> SceneObject::FindObjectsOfType() {
    std::vector<T*> out;
    World::Current().ForEachComponent([&](Component& c) {
        if (auto* t = dynamic_cast<T*>(&c); t && c.object().activeInHierarchy()) out.push_back(t);
    });
    return out;
}
}  // namespace engine
