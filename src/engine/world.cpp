/*
 * Runs the frame: it advances the clock, delivers messages, calls component updates in creation
 * order, resumes tasks and frees what was destroyed. Creating an object or component takes effect
 * at once, but destroying only marks and queues it; EndFrame calls the handlers and frees the
 * memory, then builds a requested scene. Pointers taken during the frame's earlier steps therefore
 * stay good until EndFrame. Lists may grow while they are walked, so loops go by index and phase
 * slots are emptied rather than erased. The one World is reached through g_current; the scene and
 * template registries live outside it.
 */
#include "engine/world.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/time.hpp"

namespace engine {
namespace {

World* g_current = nullptr;

std::map<std::string, Scenes::Builder, std::less<>>& SceneRegistry() {
    static std::map<std::string, Scenes::Builder, std::less<>> r;
    return r;
}
std::map<std::string, Templates::Builder, std::less<>>& TemplateRegistry() {
    static std::map<std::string, Templates::Builder, std::less<>> r;
    return r;
}

}  // namespace

namespace detail {
uint64_t CurrentFrame() { return Time::frameCount(); }
double ScaledNow() { return Time::time(); }
double UnscaledNow() { return Time::unscaledTime(); }
bool TaskAlive(TaskId id) { return g_current && g_current->IsTaskRunning(id); }
}  // namespace detail

World::World() {
    if (g_current) {
        std::fprintf(stderr, "engine: a second World was created while one exists\n");
        std::abort();
    }
    g_current = this;
    Time::state() = {};
}

// OnDestroy handlers run inside DestroyAllNow and may ask for World::Current() or the time, so
// both are cleared only afterwards.
World::~World() {
    DestroyAllNow();
    Time::state() = {};
    g_current = nullptr;
}

World& World::Current() {
    if (!g_current) {
        std::fprintf(stderr, "engine: no World exists (create an Engine first)\n");
        std::abort();
    }
    return *g_current;
}

bool World::HasCurrent() { return g_current != nullptr; }

// ---------------------------------------------------------------- frame steps

void World::BeginFrame(float unscaledDelta) {
    // The cap comes before the scale and touches scaled time only: a frame of 0.5 s at scale 2
    // adds about 0.667 s to time but 0.5 s to unscaledTime.
    auto& t = Time::state();
    t.frameCount += 1;
    t.unscaledDeltaTime = unscaledDelta;
    t.deltaTime = std::min(unscaledDelta, Time::kMaximumDelta) * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += unscaledDelta;
    t.realtime += unscaledDelta;
}

void World::DeliverPostedMessages() {
    // Swapped out under the lock and delivered without it, so the lock is not held while handlers
    // run; messages posted meanwhile wait for the next call.
    std::vector<Posted> posted;
    {
        std::lock_guard lock(postedMutex_);
        posted.swap(posted_);
    }
    for (auto& p : posted) SendMessage(p.object, p.method, p.text);
}

void World::ForEachFixedStep(const std::function<void()>& step) {
    auto& t = Time::state();
    // With 0.01 s left over and a delta of 0.04 s, two steps run and 0.01 s stays for the next
    // frame. As the frame's delta is capped at a third of a second, a frame at scale 1 runs at
    // most 17 steps.
    fixedAccumulator_ += t.deltaTime;
    // A small tolerance so that 0.02 s of accumulated float time counts as one step.
    constexpr double kEpsilon = 1e-6;
    while (fixedAccumulator_ + kEpsilon >= Time::kFixedStep) {
        fixedAccumulator_ -= Time::kFixedStep;
        t.fixedTime += Time::kFixedStep;
        t.inFixedStep = true;
        step();
        t.inFixedStep = false;
    }
}

// The phase's call is a template argument: a direct virtual call, and the loop's counters stay
// in registers (a component coming back moves them only through copies).
template <void (Component::*Call)()> void World::RunPhase(PhaseList& list, int phase) {
    // Components added meanwhile wait for the next frame.
    size_t n = list.size();
    if (!returning_.empty()) MergeReturning(&list, nullptr, &n);
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i].component;
        if (!c || c->destroying_) continue;
        // An inactive component has its slot emptied and gets a bit in parked_ for this phase, so
        // later frames need not test it; MergeReturning reads the bits to put it back.
        if (!c->isActiveAndEnabled()) {
            list[i].component = nullptr;  // back when it is active and enabled again
            c->parked_ |= uint8_t(1u << phase);
            phasesDirty_ = true;
            continue;
        }
        if (!c->started_) continue;
        baseCalled_ = nullptr;
        (c->*Call)();
        // This entry leaves no parked_ bit, so unlike a parked one it is not restored by
        // MergeReturning.
        if (baseCalled_ == c) {
            list[i].component = nullptr;  // nothing to do in this phase, ever
            phasesDirty_ = true;
        }
        // The call above may have enabled a component whose place lies before or after this one; i
        // and n must shift with the insertions, or a component would be called twice or missed.
        if (!returning_.empty()) [[unlikely]] {
            size_t at = i, end = n;
            MergeReturning(&list, &at, &end);
            i = at;
            n = end;
        }
    }
    baseCalled_ = nullptr;
}

// Only notes the component, because a phase loop may be walking the lists. Without a parked_ bit
// it has no slot to get back, and returning_ keeps it from being queued twice.
void World::Return(Component& c) {
    if (!c.parked_ || c.returning_) return;
    c.returning_ = true;
    returning_.push_back(&c);
}

// Puts parked components back by order_, on which each phase list stays sorted, as emptied slots
// keep their order. Example: entries 3, 7, 9 with the loop at 7 (index 1) and end 3; component 5
// goes in at index 1, at becomes 2 and end 4, so 7 is still current and 5 waits for the next pass.
// One that is inactive again keeps its parked_ bits for a later Return.
void World::MergeReturning(PhaseList* running, size_t* at, size_t* end) {
    std::vector<Component*> back;
    back.swap(returning_);
    PhaseList* lists[] = {&updates_, &fixedUpdates_, &lateUpdates_};
    for (Component* c : back) {
        c->returning_ = false;
        if (c->destroying_ || !c->isActiveAndEnabled()) continue;  // left again meanwhile
        for (int phase = 0; phase < 3; ++phase) {
            if (!(c->parked_ & (1u << phase))) continue;
            PhaseList& list = *lists[phase];
            auto it = std::lower_bound(list.begin(), list.end(), c->order_,
                                       [](const PhaseEntry& e, uint64_t order) { return e.order < order; });
            const size_t pos = size_t(it - list.begin());
            if (it != list.end() && it->order == c->order_)
                it->component = c;  // its slot is still there
            else {
                list.insert(it, PhaseEntry{c->order_, c});
                if (&list == running) {
                    if (end && pos <= *end) ++*end;
                    if (at && pos <= *at) ++*at;
                }
            }
        }
        c->parked_ = 0;
    }
}

void World::FixedUpdate() { RunPhase<&Component::FixedUpdate>(fixedUpdates_, 1); }

// Components made by a Start have started_ unset and queue for the next pass; one started here
// already gets its Update below.
void World::StartAndUpdate() {
    // Passing over the waiting ones keeps them in their order; in a frame where none of them can
    // start, that pass would change nothing.
    if (startDue_) {
        startDue_ = false;
        std::vector<Component*>& pending = startPass_;
        pending.swap(pendingStart_);
        for (size_t i = 0; i < pending.size(); ++i) {
            Component* c = pending[i];
            if (!c) continue;
            if (c->isDestroying()) continue;
            if (!c->isActiveAndEnabled()) {
                pendingStart_.push_back(c);  // starts when it is first enabled
                continue;
            }
            c->started_ = true;
            c->Start();
        }
        pending.clear();  // keeps its room for the next pass
    }
    RunPhase<&Component::Update>(updates_, 0);
}

void World::LateUpdate() { RunPhase<&Component::LateUpdate>(lateUpdates_, 2); }

// Order matters: due and unloaded objects are queued first, then the queues are emptied, and only
// then is the new scene built, so the unloading cannot touch its objects.
void World::EndFrame() {
    // Delayed destroys whose time has come.
    if (!delayed_.empty()) {
        double now = Time::time();
        std::vector<DelayedDestroy> due;
        std::erase_if(delayed_, [&](const DelayedDestroy& d) {
            if (!d.object) return true;
            if (d.at > now) return false;
            due.push_back(d);
            return true;
        });
        for (auto& d : due)
            if (SceneObject* o = d.object.get()) ScheduleDestroy(o);
    }

    if (sceneLoadPending_) {
        for (auto& o : objects_)
            if (o && !o->parent() && !o->survivesSceneLoad()) ScheduleDestroy(o.get());
    }

    // OnDestroy handlers may destroy more; run until nothing is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) DestroyComponentNow(c);
        std::vector<SceneObject*> objs;
        objs.swap(destroyQueue_);
        // An object may be queued and also be inside a tree queued before it: watch liveness.
        std::vector<Ref<SceneObject>> live(objs.begin(), objs.end());
        for (const Ref<SceneObject>& o : live)
            if (o) DestroyTree(o.get());
    }

    // The request is cleared before building, so that a builder may ask for another scene, which
    // then loads at the next EndFrame.
    if (sceneLoadPending_) {
        sceneLoadPending_ = false;
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        CompactLists();
        Scenes::BuildNow(name);
    }
    CompactLists();
}

void World::BroadcastPause(bool paused) {
    ForEachComponent([&](Component& c) {
        if (c.isActiveAndEnabled()) c.OnApplicationPause(paused);
    });
}

void World::BroadcastFocus(bool focused) {
    ForEachComponent([&](Component& c) {
        if (c.isActiveAndEnabled()) c.OnApplicationFocus(focused);
    });
}

void World::BroadcastQuit() {
    ForEachComponent([&](Component& c) {
        if (c.isActiveAndEnabled()) c.OnApplicationQuit();
    });
}

// ---------------------------------------------------------------- objects

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    auto o = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), *this));
    // Objects and components draw from one rising counter, so a lower order_ means created
    // earlier.
    o->order_ = nextOrder_++;
    SceneObject* raw = o.get();
    objects_.push_back(std::move(o));
    if (parent) raw->transform_.SetParent(&parent->transform_, false);
    return raw;
}

// By index with the size read each time: fn may create objects, which can move the vector's
// storage, and the new ones are visited too.
void World::ForEachObject(const std::function<void(SceneObject&)>& fn) {
    for (size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i]) fn(*objects_[i]);
}

void World::ForEachComponent(const std::function<void(Component&)>& fn) {
    for (size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && !c->isDestroying()) fn(*c);
}

// An entry without a component records a search that came up empty; that answer is kept until a
// matching component appears.
bool World::FoundOfType(const std::type_info* type, void*& found) {
    for (const Found& f : found_)
        if (f.type == type) {
            found = f.found;
            return true;
        }
    return false;
}

void World::RememberFound(const std::type_info* type, void* found, Component* component, bool (*isA)(Component&)) {
    std::erase_if(found_, [&](const Found& f) { return f.type == type; });
    found_.push_back({type, found, component, isA});
}

void World::ForgetFoundOf(SceneObject& o, bool activated) {
    if (found_.empty()) return;
    // For an answer with order 9, activating a component with order 4 of that type drops it, while
    // order 12 leaves it. Switching off can only spoil an answer that sits on the object itself.
    std::erase_if(found_, [&](const Found& f) {
        if (f.component && f.component->object_ == &o) return true;
        if (!activated) return false;
        // An earlier (or the first) component of the type may be active now. One registered after
        // the answer cannot come first, and the order test spares the type test (a dynamic_cast).
        for (auto& c : o.components_)
            if ((!f.component || c->order_ < f.component->order_) && f.isA(*c)) return true;
        return false;
    });
}

// Reads through the stored pointers, so it must run after the destroying_ marks are set and before
// the memory is freed.
void World::ForgetFoundDestroying() {
    std::erase_if(found_, [](const Found& f) { return f.component && f.component->destroying_; });
}

size_t World::objectCount() const {
    return size_t(std::count_if(objects_.begin(), objects_.end(), [](auto& o) { return o != nullptr; }));
}

void World::DestroyAllNow() {
    found_.clear();
    // OnDestroy may create new objects, so up to eight rounds are run; what is left after that
    // goes with the clears below. Delayed destroys and a requested scene are dropped in each
    // round, or EndFrame would build the scene.
    for (int round = 0; round < 8; ++round) {
        for (auto& o : objects_)
            if (o && !o->parent()) ScheduleDestroy(o.get());
        delayed_.clear();
        sceneLoadPending_ = false;
        EndFrame();
        if (objectCount() == 0) break;
    }
    for (auto& r : runners_)
        if (r->root) r->root.destroy();
    runners_.clear();
    objects_.clear();
    components_.clear();
    found_.clear();  // answers found by OnDestroy calls meanwhile
    pendingStart_.clear();
    updates_.clear();
    fixedUpdates_.clear();
    lateUpdates_.clear();
    returning_.clear();
}

void World::Register(Component* c) {
    // The newest component comes after every answer found: it can only fill an empty one.
    if (!found_.empty()) std::erase_if(found_, [c](const Found& f) { return !f.component && f.isA(*c); });
    // Rising orders and push_back keep the phase lists sorted, which the search in MergeReturning
    // relies on.
    c->order_ = nextOrder_++;
    c->activeAndEnabled_ = c->enabled_ && c->object_->activeInHierarchy_;
    components_.push_back(c);
    pendingStart_.push_back(c);
    if (c->wantsUpdate()) {
        updates_.push_back({c->order_, c});
        fixedUpdates_.push_back({c->order_, c});
        lateUpdates_.push_back({c->order_, c});
    }
    // On an inactive object Awake waits until ActivationChanged first finds it active.
    if (c->object_->activeInHierarchy()) CallAwakeAndEnable(*c);
}

// Awake runs once, even for a disabled component; OnEnable needs it enabled as well. Awake may
// destroy the component or switch it off, hence the Ref and the second test of its state.
// enableCalled_ is set before OnEnable, so a nested call does not run it again, and CallDisable
// answers it with one OnDisable.
void World::CallAwakeAndEnable(Component& c) {
    if (!c.started_) startDue_ = true;
    if (c.parked_ && c.isActiveAndEnabled()) Return(c);
    Ref<Component> alive(&c);
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        if (!alive || c.isDestroying()) return;
    }
    if (c.enabled_ && !c.enableCalled_ && c.object_->activeInHierarchy()) {
        c.enableCalled_ = true;
        c.OnEnable();
    }
}

void World::CallDisable(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.OnDisable();
}

// Updates stored state only and calls no handlers; ActivationChanged does that. A parent is set
// before its children, which read it: below an inactive parent a child with activeSelf_ set still
// comes out inactive.
void World::RefreshActive(SceneObject& o) {
    SceneObject* parent = o.parent();
    bool now = o.activeSelf_ && (!parent || parent->activeInHierarchy_);
    if (now == o.activeInHierarchy_) return;  // then its tree has not changed either
    o.activeInHierarchy_ = now;
    for (auto& c : o.components_) c->activeAndEnabled_ = now && c->enabled_;
    ForgetFoundOf(o, now);
    for (Transform* c : o.transform_.children_) RefreshActive(c->owner_);
}

void World::ActivationChanged(SceneObject& o, bool wasActive) {
    bool now = o.activeInHierarchy();
    if (now == wasActive) return;
    // An OnEnable or OnDisable may switch other objects: each call works on its own tail of the
    // shared buffer, by index, and gives it back at the end.
    const size_t begin = switching_.size();
    // The destructor shrinks the buffer on each way out, so a nested call's entries are gone
    // before the outer loop goes on.
    struct GiveBack {
        std::vector<Ref<Component>>& buffer;
        size_t size;
        ~GiveBack() { buffer.resize(size); }
    } giveBack{switching_, begin};
    CollectSwitching(o);
    const size_t end = switching_.size();
    for (size_t i = begin; i < end; ++i) {
        Component* c = switching_[i].get();
        if (!c || c->isDestroying()) continue;
        if (now) {
            CallAwakeAndEnable(*c);
        } else {
            CallDisable(*c);
            // Tasks are stopped for good: switching the object on again does not resume them.
            StopTasksOf(*c);
        }
    }
}

void World::CollectSwitching(SceneObject& s) {
    // The part of the tree whose state follows the switched object: children that are themselves
    // inactive keep their subtree inactive either way.
    for (auto& c : s.components_) switching_.emplace_back(c.get());
    for (Transform* c : s.transform_.children_)
        if (c->owner_.activeSelf_) CollectSwitching(c->owner_);
}

// Marks the whole tree now and leaves handlers and freeing to EndFrame, so raw pointers stay
// usable until then. The mark also makes a second call do nothing.
void World::ScheduleDestroy(SceneObject* o) {
    if (!o || o->destroying_) return;
    std::function<void(SceneObject&)> mark = [&](SceneObject& s) {
        s.destroying_ = true;
        s.lookups_.clear();
        for (auto& c : s.components_) c->destroying_ = true;
        for (Transform* c : s.transform_.children_) mark(c->owner_);
    };
    mark(*o);
    ForgetFoundDestroying();
    destroyQueue_.push_back(o);
}

void World::ScheduleDestroy(Component* c) {
    if (!c || c->destroying_) return;
    c->destroying_ = true;
    ForgetFoundDestroying();
    c->object_->lookups_.clear();
    componentDestroyQueue_.push_back(c);
}

// OnDisable comes before OnDestroy, and a component that never woke gets neither. The purge drops
// raw pointers while destroying_ can still be read; the erase then frees the component.
void World::DestroyComponentNow(Component* c) {
    CallDisable(*c);
    if (c->awoken_) c->OnDestroy();
    StopTasksOf(*c);
    PurgeDestroying();
    // The erase frees c: read its owner first.
    SceneObject* owner = c->object_;
    std::erase_if(owner->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    owner->lookups_.clear();
}

void World::DestroyTree(SceneObject* root) {
    std::vector<SceneObject*> tree;
    std::function<void(SceneObject&)> collect = [&](SceneObject& s) {
        tree.push_back(&s);
        for (Transform* c : s.transform_.children_) collect(c->owner_);
    };
    collect(*root);
    // The components of the whole tree get their OnDisable before the first OnDestroy, and the
    // tree is freed only after both passes.
    for (SceneObject* s : tree) {
        s->lookups_.clear();
        for (auto& c : s->components_) {
            c->destroying_ = true;
            CallDisable(*c);
        }
    }
    ForgetFoundDestroying();
    for (SceneObject* s : tree)
        for (size_t i = 0; i < s->components_.size(); ++i) {
            Component* c = s->components_[i].get();
            if (c->awoken_) c->OnDestroy();
            StopTasksOf(*c);
        }
    // Task frames go first, while the objects they point at still exist.
    std::erase_if(runners_, [](const std::unique_ptr<Runner>& r) {
        // A frame cannot be destroyed while its coroutine executes, so a running one stays for a
        // later pass.
        if (!r->stopped || r->running) return false;
        if (r->root) r->root.destroy();
        return true;
    });
    if (Transform* p = root->transform_.parent_) std::erase(p->children_, &root->transform_);
    root->transform_.parent_ = nullptr;
    PurgeDestroying();
    for (SceneObject* s : tree) s->transform_.children_.clear();
    // One pass over the objects (others marked destroying may belong to trees still to come),
    // then the tree goes children first.
    std::vector<SceneObject*> sorted = tree;
    std::sort(sorted.begin(), sorted.end());
    // Ownership moves to the delete loop below, which goes backwards through tree, where parents
    // come first. The emptied slots stay until CompactLists, so indexes in objects_ do not shift.
    for (auto& p : objects_)
        if (p && p->destroying_ && std::binary_search(sorted.begin(), sorted.end(), p.get())) (void)p.release();
    ForgetFoundDestroying();
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) delete *it;
    objectsDirty_ = true;
}

void World::PurgeDestroying() {
    auto gone = [](Component* c) { return c == nullptr || c->destroying_; };
    std::erase_if(components_, gone);
    std::erase_if(pendingStart_, gone);
    // Emptied slots are kept, since a returning component may refill its own.
    auto goneEntry = [](const PhaseEntry& e) { return e.component && e.component->destroying_; };
    std::erase_if(updates_, goneEntry);
    std::erase_if(fixedUpdates_, goneEntry);
    std::erase_if(lateUpdates_, goneEntry);
    std::erase_if(returning_, gone);
}

void World::CompactLists() {
    // A frame that only parks a component (a sound that ends) leaves the object lists alone.
    if (phasesDirty_) {
        // A parked component that comes back finds its place again by its order.
        auto empty = [](const PhaseEntry& e) { return e.component == nullptr; };
        // Done only at the end of a frame: inside a phase this would shift the entries under
        // RunPhase's index.
        std::erase_if(updates_, empty);
        std::erase_if(fixedUpdates_, empty);
        std::erase_if(lateUpdates_, empty);
        phasesDirty_ = false;
    }
    if (objectsDirty_) {
        std::erase(components_, nullptr);
        std::erase(pendingStart_, nullptr);
        std::erase_if(objects_, [](auto& o) { return o == nullptr; });
        objectsDirty_ = false;
    }
}

// ---------------------------------------------------------------- scenes

void World::LoadScene(std::string name) {
    // Several calls in one frame leave only the last name to be built.
    pendingScene_ = std::move(name);
    sceneLoadPending_ = true;
}

void Scenes::Register(std::string name, Builder builder) { SceneRegistry()[std::move(name)] = std::move(builder); }

bool Scenes::Exists(std::string_view name) { return SceneRegistry().count(name) > 0; }

std::vector<std::string> Scenes::Names() {
    std::vector<std::string> names;
    for (auto& [name, builder] : SceneRegistry()) names.push_back(name);
    return names;
}

void Scenes::LoadScene(std::string name) {
    if (!Exists(name)) {
        Log::Error("Scene '" + name + "' is not registered");
        return;
    }
    World::Current().LoadScene(std::move(name));
}

const std::string& Scenes::ActiveScene() { return World::Current().activeScene_; }

bool Scenes::BuildNow(std::string_view name) {
    auto& reg = SceneRegistry();
    auto it = reg.find(name);
    if (it == reg.end()) {
        Log::Error("Scene '" + std::string(name) + "' is not registered");
        return false;
    }
    // Set first, so the builder already reads the new name from ActiveScene().
    World::Current().activeScene_ = std::string(name);
    auto builder = it->second;  // a builder may register more scenes
    builder();
    return true;
}

void Templates::Register(std::string path, Builder builder) { TemplateRegistry()[std::move(path)] = std::move(builder); }

bool Templates::Exists(std::string_view path) { return TemplateRegistry().count(path) > 0; }

SceneObject* Templates::Instantiate(std::string_view path, SceneObject* parent) {
    auto& reg = TemplateRegistry();
    auto it = reg.find(path);
    if (it == reg.end()) {
        Log::Error("Template '" + std::string(path) + "' is not registered");
        return nullptr;
    }
    auto builder = it->second;
    return builder(parent);
}

// ---------------------------------------------------------------- tasks

TaskId World::StartTask(Component& owner, Task task) {
    if (!task.valid()) return 0;
    if (!owner.object_->activeInHierarchy() || owner.isDestroying()) {
        Log::Warning("StartTask: '" + owner.name() + "' is inactive or destroyed; the task is not started");
        return 0;
    }
    // The runner lives on the heap, so the chain pointer stored in the promise stays good while
    // runners_ grows. The first stretch of the task runs in this call, up to its first wait, so it
    // may have ended by the time the id is returned.
    auto runner = std::make_unique<Runner>();
    runner->id = nextTask_++;
    runner->owner = &owner;
    runner->root = task.release();
    runner->root.promise().chain = &runner->chain;
    runner->chain.leaf = runner->root;
    Runner& r = *runner;
    runners_.push_back(std::move(runner));
    Resume(r);
    return r.id;
}

// Only marks: a task may stop itself, and its frame must outlive the call.
void World::StopTask(TaskId id) {
    for (auto& r : runners_)
        if (r->id == id) r->stopped = true;
}

void World::StopTasksOf(const Component& owner) {
    for (auto& r : runners_)
        if (r->owner == &owner) r->stopped = true;
}

// An id not found counts as ended, as finished runners are erased. A stopped task also reads as
// not running, so one waiting for it goes on.
bool World::IsTaskRunning(TaskId id) const {
    for (auto& r : runners_)
        if (r->id == id) return !r->stopped && !r->root.done();
    return false;
}

size_t World::runningTaskCount() const {
    return size_t(std::count_if(runners_.begin(), runners_.end(),
                                [](auto& r) { return !r->stopped && !r->root.done(); }));
}

bool World::Ready(const Runner& r) const {
    const TaskWait& w = r.chain.wait;
    // A timed wait does not end in the frame that set it: WaitSeconds(0) in frame 10 goes on in
    // frame 11 at the earliest. The same test keeps a predicate from being called in its first
    // frame.
    uint64_t frame = Time::frameCount();
    switch (w.kind) {
        case TaskWait::Kind::None: return true;
        case TaskWait::Kind::Frame: return frame > w.frame;
        case TaskWait::Kind::Scaled: return frame > w.frame && Time::time() >= w.deadline;
        case TaskWait::Kind::Unscaled: return frame > w.frame && Time::unscaledTime() >= w.deadline;
        case TaskWait::Kind::Until: return frame > w.frame && w.predicate();
        case TaskWait::Kind::Task: return frame > w.frame && !IsTaskRunning(w.task);
    }
    return true;
}

void World::Resume(Runner& r) {
    r.running = true;
    // Cleared before resuming, because the coroutine writes its next wait here when it suspends.
    r.chain.wait = {};
    r.chain.leaf.resume();
    r.running = false;
    if (r.root.done()) {
        // A nested task's exception is rethrown in its parent by await_resume, so just those that
        // the root let out are logged.
        if (auto error = r.root.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Log::Error(std::string("Task failed: ") + e.what());
            } catch (...) {
                Log::Error("Task failed with an unknown exception");
            }
        }
        r.stopped = true;
    }
}

void World::ResumeTasks() {
    // The count is fixed first: tasks started meanwhile have already run their first stretch in
    // StartTask. runners_ may grow and move its storage, but r refers to the runner on the heap.
    for (size_t i = 0, n = runners_.size(); i < n; ++i) {
        Runner& r = *runners_[i];
        if (r.stopped || r.running || r.root.done()) continue;
        if (Ready(r)) Resume(r);
    }
    std::erase_if(runners_, [](const std::unique_ptr<Runner>& r) {
        if (!r->stopped || r->running) return false;
        if (r->root) r->root.destroy();
        return true;
    });
}

}  // namespace engine
