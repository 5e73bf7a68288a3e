/*
 * Implements the object tree: handle lifetimes, cached world poses, layers, component activation
 * and messages by name. Transforms hold the parent and child links, and a change to one marks its
 * whole subtree, whose world matrices are rebuilt when next read. Activation, tasks and
 * destruction are passed on to the World that owns the object, after the local flags have been
 * brought up to date. Where a change depends on the old state, as in SetParent and SetActive, that
 * state is read before anything is modified.
 */
#include "engine/object.hpp"

#include <array>
#include <cmath>

#include "engine/log.hpp"
#include "engine/time.hpp"

namespace engine {

// ---------------------------------------------------------------- Lives

namespace {

// A slot's generation is odd while it is in use and even while it is free. A fresh slot goes 0 to
// 1 on Acquire, 2 on Release and 3 when reused, so a handle that remembers 1 does not match the
// new owner.
struct LifeSlots {
    std::vector<uint32_t> generations{1};  // slot 0 as Lives::none_
    std::vector<uint32_t> free;
};

// Never destroyed: objects may outlive the statics (an engine held by one).
LifeSlots& Slots() {
    static LifeSlots* slots = new LifeSlots;
    return *slots;
}

}  // namespace

detail::Lives::Id detail::Lives::Acquire() {
    LifeSlots& t = Slots();
    uint32_t slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = uint32_t(t.generations.size());
        t.generations.push_back(0);
        // Growing the vector may move its storage, so the shared pointer must be refreshed here.
        // Reusing a free slot leaves the storage where it is.
        generations_ = t.generations.data();
    }
    return {slot, ++t.generations[slot]};
}

void detail::Lives::Release(Id id) {
    LifeSlots& t = Slots();
    // Slot 0 is never handed out or freed. The generation test also makes a second release of the
    // same id do nothing, which keeps a slot from entering the free list twice.
    if (id.slot == 0 || id.slot >= t.generations.size() || t.generations[id.slot] != id.generation) return;
    ++t.generations[id.slot];  // every handle to it reads dead from now on
    t.free.push_back(id.slot);
}

// ---------------------------------------------------------------- Transform

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[size_t(index)];
}

// An empty path gives this transform itself. Each step takes the first child with that name and
// never goes back to try a later namesake: with two children called "Panel", "Panel/Label" looks
// only inside the first. Inactive children are found as well.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->owner_.name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as a child of itself, which lets SetParent refuse both itself and its
// descendants with one test. A null argument gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

namespace {
uint64_t g_parentChanges = 0;
}  // namespace

uint64_t Transform::parentChanges() { return g_parentChanges; }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Transform.SetParent: '" + owner_.name() + "' cannot become a child of its own descendant");
        return;
    }
    // The world pose and active state depend on the old parent, so they must be read before the
    // links change.
    Vec3 pos = position(), scale = lossyScale();
    float rot = rotation();
    bool wasActive = owner_.activeInHierarchy();

    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // Counted only once the link has really changed; the early returns above leave it alone.
    ++g_parentChanges;
    owner_.world_.RefreshActive(owner_);

    if (worldPositionStays) {
        // Solves for the local values that give the old world pose under the new parent. A
        // transform at world x 10 with scale 2, put under an unrotated parent at x 4 with scale 2,
        // gets local x (10 - 4) / 2 = 3 and local scale 1. On an axis where the parent's scale is
        // almost zero the world scale is taken over undivided.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
        localScale_ = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
        localRotation_ = rot - (parent_ ? parent_->rotation() : 0.f);
        localPosition_ = parent_ ? parent_->InverseTransformPoint(pos) : pos;
    }
    // Needed even when the local values are kept, because the cached matrix was built from the old
    // parent. The fields above are written directly so that the subtree is marked once rather than
    // three times.
    MarkDirty();
    owner_.world_.ActivationChanged(owner_, wasActive);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return int(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    // Removing first means the index refers to the list without this child: in A, B, C, moving A
    // to 1 gives B, A, C. The clamp turns the huge index from SetAsLastSibling into the end of the
    // list.
    std::erase(s, this);
    index = std::clamp(index, 0, int(s.size()));
    s.insert(s.begin() + index, this);
    MarkDirty();
}

// A write of the value already held changes nothing: no new version, so no body is rewritten.
void Transform::SetLocalPosition(Vec3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(float degrees) {
    if (degrees == localRotation_) return;
    localRotation_ = degrees;
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    MarkDirty();
}

// Returns the cached matrix, rebuilding it and any dirty ancestors first. Testing only this flag
// is enough because MarkDirty reaches all descendants, so a clean transform has no changed
// ancestor.
const Transform::Affine& Transform::world() const {
    if (!dirty_) return world_;
    float cs = 1, sn = 0;  // most objects never turn
    if (localRotation_ != 0) {
        float rad = localRotation_ * kDeg2Rad;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    Affine local;
    // Scale applies first, then rotation, then translation. (a, b) is where the local x axis lands
    // and (c, d) the local y axis: at 90 degrees with scale (2, 1) they are about (0, 2) and (-1,
    // 0).
    local.a = cs * localScale_.x;
    local.b = sn * localScale_.x;
    local.c = -sn * localScale_.y;
    local.d = cs * localScale_.y;
    local.tx = localPosition_.x;
    local.ty = localPosition_.y;
    local.sz = localScale_.z;
    local.tz = localPosition_.z;
    local.rotation = localRotation_;
    local.scale = localScale_;
    if (!parent_) {
        world_ = local;
    } else {
        const Affine& p = parent_->world();
        Affine w;
        // Parent matrix times local matrix, in that order, so a point passes through the local
        // pose first and the parent's after it.
        w.a = p.a * local.a + p.c * local.b;
        w.b = p.b * local.a + p.d * local.b;
        w.c = p.a * local.c + p.c * local.d;
        w.d = p.b * local.c + p.d * local.d;
        w.tx = p.a * local.tx + p.c * local.ty + p.tx;
        w.ty = p.b * local.tx + p.d * local.ty + p.ty;
        w.sz = p.sz * local.sz;
        w.tz = p.sz * local.tz + p.tz;
        // Rotation is a plain sum and is not wrapped, so 270 under 180 reads 450. It and the scale
        // product are tracked beside the matrix, which may also hold shear when a rotated child
        // sits under an unevenly scaled parent.
        w.rotation = p.rotation + local.rotation;
        w.scale = Vec3::Scale(p.scale, local.scale);
        world_ = w;
    }
    dirty_ = false;
    return world_;
}

// The flag is set before the follower is told, so a follower that reads this pose at once gets the
// new one. The walk does not stop at children already dirty, since their versions must still rise
// and their followers still hear of the change.
void Transform::MarkDirty() {
    dirty_ = true;
    ++version_;
    if (follower_) follower_->Changed();
    for (Transform* c : children_) c->MarkDirty();
}


Vec3 Transform::position() const { return world().Apply({}); }
void Transform::SetPosition(Vec3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }
float Transform::rotation() const { return world().rotation; }
void Transform::SetRotation(float degrees) { SetLocalRotation(degrees - (parent_ ? parent_->rotation() : 0.f)); }
Vec3 Transform::lossyScale() const { return world().scale; }

Vec3 Transform::TransformPoint(Vec3 local) const { return world().Apply(local); }
Vec3 Transform::TransformVector(Vec3 local) const { return world().ApplyVector(local); }

// Inverts the 2x2 part through its determinant and divides z on its own. With a = 2, d = 4 and no
// rotation, (6, 8) becomes (3, 2). A matrix flattened to almost no area has no inverse and gives
// zero, including z.
Vec3 Transform::InverseTransformVector(Vec3 v) const {
    const Affine& w = world();
    float det = w.a * w.d - w.b * w.c;
    if (std::fabs(det) < 1e-12f) return {};
    return {(w.d * v.x - w.c * v.y) / det, (-w.b * v.x + w.a * v.y) / det,
            std::fabs(w.sz) > 1e-12f ? v.z / w.sz : 0.f};
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    const Affine& w = world();
    return InverseTransformVector({p.x - w.tx, p.y - w.ty, p.z - w.tz});
}

// Built from the rotation alone, so it has length 1 and a negative or uneven scale does not affect
// it; up() works the same way.
Vec2 Transform::right() const {
    float r = rotation() * kDeg2Rad;
    return {std::cos(r), std::sin(r)};
}
Vec2 Transform::up() const {
    float r = rotation() * kDeg2Rad;
    return {-std::sin(r), std::cos(r)};
}

// ---------------------------------------------------------------- Layers

namespace {
// An empty string marks a layer without a name. The limit of 32 matches the bits of the uint32_t
// mask that GetMask builds.
std::array<std::string, 32>& LayerNames() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

// Unnamed layers are skipped, so an empty name gives -1 instead of the first free layer. If two
// layers share a name, the lower number wins.
int Layers::NameToLayer(std::string_view name) {
    auto& names = LayerNames();
    for (int i = 0; i < 32; ++i)
        if (!names[size_t(i)].empty() && names[size_t(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return LayerNames()[size_t(layer)];
}

void Layers::Define(int layer, std::string name) {
    if (layer < 0 || layer >= 32) return;
    LayerNames()[size_t(layer)] = std::move(name);
}

// Unknown names add no bit and raise no error. With the initial names, {"Default", "UI"} gives bit
// 0 and bit 5, which is 33.
uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

// ---------------------------------------------------------------- Component

Component::~Component() = default;

const std::string& Component::name() const { return object_->name(); }

// The base versions tell the engine that this component has nothing to do in that phase.
void Component::Update() { object_->world_.baseCalled_ = this; }
// An override must not call this version: reaching it sets baseCalled_ just as a missing override
// would.
void Component::LateUpdate() { object_->world_.baseCalled_ = this; }
void Component::FixedUpdate() { object_->world_.baseCalled_ = this; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Updated before the callbacks below, so isActiveAndEnabled() already answers with the new
    // state inside them.
    activeAndEnabled_ = enabled && object_->activeInHierarchy();
    // On an inactive object only the flags change, and a component being destroyed gets no further
    // enable or disable call from here.
    if (!object_->activeInHierarchy() || isDestroying()) return;
    if (enabled)
        object_->world_.CallAwakeAndEnable(*this);
    else
        object_->world_.CallDisable(*this);
}

TaskId Component::StartTask(Task task) { return object_->world_.StartTask(*this, std::move(task)); }
void Component::StopTask(TaskId id) { object_->world_.StopTask(id); }
void Component::StopAllTasks() { object_->world_.StopTasksOf(*this); }
bool Component::IsTaskRunning(TaskId id) const { return object_->world_.IsTaskRunning(id); }

void Component::RegisterMessage(std::string method, std::function<void(const std::string&)> handler) {
    // The map is allocated on first use. Registering the same method again replaces the earlier
    // handler.
    if (!messages_) messages_ = std::make_unique<std::unordered_map<std::string, std::function<void(const std::string&)>>>();
    (*messages_)[std::move(method)] = std::move(handler);
}

// ---------------------------------------------------------------- SceneObject

SceneObject::SceneObject(std::string name, World& world)
    : transform_(*this), world_(world), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    return World::Current().CreateObject(std::move(name), parent);
}

SceneObject* SceneObject::parent() const {
    return transform_.parent_ ? &transform_.parent_->owner_ : nullptr;
}

void SceneObject::SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    // A layer change does not touch the transform's version, so the follower has to be told
    // directly. Children keep their own layers.
    if (TransformFollower* f = transform_.follower_) f->Changed();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Must be read before RefreshActive updates the flag; ActivationChanged needs the old value to
    // tell what changed.
    bool was = activeInHierarchy_;
    activeSelf_ = active;
    world_.RefreshActive(*this);
    world_.ActivationChanged(*this, was);
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    // Set before Register because the component's accessors go through object_. It is still null
    // in the component's constructor, so object() and transform() cannot be used there.
    c->object_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // A remembered answer of null for this type would otherwise hide the new component from
    // GetComponent.
    lookups_.clear();
    world_.Register(raw);
}

// False means fn asked to stop, and it travels up through the recursion to end the whole walk.
// Skipping an inactive subtree returns true, so the siblings after it are still visited.
bool SceneObject::VisitTree(bool includeInactive, const std::function<bool(const SceneObject&)>& fn) const {
    if (!includeInactive && !activeInHierarchy()) return true;
    if (!fn(*this)) return false;
    for (Transform* c : transform_.children_) {
        if (!includeInactive && !c->owner_.activeSelf_) continue;
        if (!c->owner_.VisitTree(includeInactive, fn)) return false;
    }
    return true;
}

void SceneObject::Destroy(SceneObject* object, float delaySeconds) {
    if (!object) return;
    if (delaySeconds > 0) {
        // Stores the moment the destruction falls due, not the remaining delay. A zero or negative
        // delay is scheduled directly below.
        object->world_.delayed_.push_back({Time::time() + delaySeconds, object});
        return;
    }
    object->world_.ScheduleDestroy(object);
}

void SceneObject::Destroy(Component* component) {
    if (component) component->object_->world_.ScheduleDestroy(component);
}

void SceneObject::DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    if (object->parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: '" + object->name() + "'");
        return;
    }
    object->survives_ = true;
}

// Only the root's flag counts. An object moved under a surviving root survives with it, and a
// marked root that is later given a parent follows its new root instead.
bool SceneObject::survivesSceneLoad() const {
    const SceneObject* o = this;
    while (o->parent()) o = o->parent();
    return o->survives_;
}

SceneObject* SceneObject::Find(std::string_view name) {
    SceneObject* found = nullptr;
    World::Current().ForEachObject([&](SceneObject& o) {
        // The walk goes on after a match, so the test of found is what keeps the first one.
        if (!found && !o.isDestroying() && o.name_ == name && o.activeInHierarchy()) found = &o;
    });
    return found;
}

// ---------------------------------------------------------------- messages

bool SendMessage(std::string_view objectName, std::string_view method, const std::string& text) {
    SceneObject* target = SceneObject::Find(objectName);
    if (!target) {
        Log::Warning("SendMessage: no active object named '" + std::string(objectName) + "'");
        return false;
    }
    bool handled = false;
    std::string key(method);
    // Copy first: a handler may add components.
    std::vector<Ref<Component>> receivers;
    for (auto& c : target->components()) receivers.emplace_back(c.get());
    for (auto& r : receivers) {
        Component* c = r.get();
        // An earlier handler may have destroyed this component; the weak handle or the destroying
        // flag shows it.
        if (!c || c->isDestroying()) continue;
        if (!c->messages_) continue;
        auto& handlers = *c->messages_;
        if (auto it = handlers.find(key); it != handlers.end()) {
            // Runs a copy, since the handler may register the same method again and so replace the
            // stored function while it is running. The loop carries on afterwards, so several
            // components can answer one message.
            auto handler = it->second;
            handler(text);
            handled = true;
        }
    }
    if (!handled) Log::Warning("SendMessage " + key + " has no receiver on '" + std::string(objectName) + "'");
    return handled;
}

void PostMessage(std::string objectName, std::string method, std::string text) {
    World& w = World::Current();
    // Callers may be on different threads, so the queue is touched only while this lock is held.
    std::lock_guard lock(w.postedMutex_);
    w.posted_.push_back({std::move(objectName), std::move(method), std::move(text)});
}

}  // namespace engine
