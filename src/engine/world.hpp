#pragma once
// The object registry and the core of one frame: life cycle, tasks, deferred destroys and
// scene loads. Engine (engine.hpp) wraps it with the platform: window, input, physics,
// rendering and sound.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/ref.hpp"
#include "engine/task.hpp"

namespace engine {

class SceneObject;
class Component;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();

    // --- the frame, step by step (Engine::Step calls them in this order) ---
    void BeginFrame(float unscaledDelta);  // advances the clocks
    void DeliverPostedMessages();
    void ForEachFixedStep(const std::function<void()>& step);  // runs step once per 0.02 s of scaled time
    void FixedUpdate();
    void StartAndUpdate();
    void ResumeTasks();
    void LateUpdate();
    void EndFrame();  // deferred destroys and scene loads

    void BroadcastPause(bool paused);
    void BroadcastFocus(bool focused);
    void BroadcastQuit();

    // --- objects ---
    SceneObject* CreateObject(std::string name, SceneObject* parent);
    void ForEachObject(const std::function<void(SceneObject&)>& fn);
    void ForEachComponent(const std::function<void(Component&)>& fn);
    // FindObjectOfType's answers by type (null ones too): a search visits every component. An
    // answer is let go when a component of its type is added or activated, or when the one it
    // names is deactivated or destroyed.
    // By the address of the type's typeid, as GetComponent keys its answers (one program, one
    // type_info each): no name comparison for each answer kept.
    bool FoundOfType(const std::type_info* type, void*& found);
    void RememberFound(const std::type_info* type, void* found, Component* component, bool (*isA)(Component&));
    size_t objectCount() const;
    void DestroyAllNow();  // everything, survivors included (engine shutdown)

    // --- scenes ---
    void LoadScene(std::string name);  // at the end of this frame
    const std::string& activeScene() const { return activeScene_; }

    // --- tasks ---
    TaskId StartTask(Component& owner, Task task);
    void StopTask(TaskId id);
    void StopTasksOf(const Component& owner);
    bool IsTaskRunning(TaskId id) const;
    size_t runningTaskCount() const;

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;
    friend class Scenes;

    struct Runner {
        TaskId id;
        Component* owner;
        Task::Handle root;
        TaskChain chain;
        bool running = false;
        bool stopped = false;
    };
    struct DelayedDestroy {
        double at;
        Ref<SceneObject> object;
    };

    void Register(Component* c);
    void ScheduleDestroy(SceneObject* o);
    void ScheduleDestroy(Component* c);
    void DestroyTree(SceneObject* o);
    void DestroyComponentNow(Component* c);
    void ActivationChanged(SceneObject& o, bool wasActive);
    // Recomputes the cached active-in-hierarchy state of o and, where it changed, of its tree.
    void RefreshActive(SceneObject& o);
    // One entry of a phase list: the component (null once it left) and its creation order,
    // which stays so that a returning component finds its place by binary search.
    struct PhaseEntry {
        uint64_t order;
        Component* component;
    };
    using PhaseList = std::vector<PhaseEntry>;
    template <void (Component::*Call)()> void RunPhase(PhaseList& list, int phase);
    // A component that is inactive or disabled leaves the phase lists until it is active and
    // enabled again (then it goes back in creation order), so a frame never visits the many
    // hidden ones. Returning components wait in returning_ until the next point a phase list
    // may change: between two calls of a phase, where one that comes after the running call
    // still runs this frame, as it would have had it never left.
    void Return(Component& c);
    void MergeReturning(PhaseList* running, size_t* at, size_t* end);
    // Drops the components being destroyed from the lists, before they are deleted.
    void PurgeDestroying();
    void CallAwakeAndEnable(Component& c);
    void CallDisable(Component& c);
    bool Ready(const Runner& r) const;
    void Resume(Runner& r);
    void CompactLists();

    std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order
    std::vector<Component*> components_;                 // creation order, nulls compacted
    // Components not started yet, in the order they start in; many wait there for long (pooled
    // objects made inactive), so the list is passed over only in a frame where one may start:
    // startDue_ is set whenever a component not started yet is activated or enabled.
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startPass_;  // the list being passed over, kept for its room
    bool startDue_ = false;
    // Per phase, the components that may override its call, in creation order.
    PhaseList updates_, fixedUpdates_, lateUpdates_;
    std::vector<Component*> returning_;
    const Component* baseCalled_ = nullptr;  // set by the base Update/FixedUpdate/LateUpdate
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayed_;
    std::deque<std::unique_ptr<Runner>> runners_;
    uint64_t nextOrder_ = 1;
    TaskId nextTask_ = 1;
    bool phasesDirty_ = false;   // a phase list holds empty slots
    bool objectsDirty_ = false;  // objects_ holds empty slots (destroyed trees)
    struct Found {
        const std::type_info* type;
        void* found;           // the answer, as the type asked
        Component* component;  // the same, or null
        bool (*isA)(Component&);
    };
    // Drops the answers that a component of this object appearing or being activated could change.
    void ForgetFoundOf(SceneObject& o, bool activated);
    void ForgetFoundDestroying();
    void CollectSwitching(SceneObject& s);
    std::vector<Ref<Component>> switching_;  // components whose active state is changing
    std::vector<Found> found_;  // a handful of types
    std::string activeScene_;
    std::string pendingScene_;
    bool sceneLoadPending_ = false;
    double fixedAccumulator_ = 0;

    std::mutex postedMutex_;
    struct Posted {
        std::string object, method, text;
    };
    std::vector<Posted> posted_;
    friend void PostMessage(std::string, std::string, std::string);
};

// Scenes are functions that build their objects, registered by name.
class Scenes {
public:
    using Builder = std::function<void()>;
    static void Register(std::string name, Builder builder);
    static bool Exists(std::string_view name);
    // Every registered name, sorted.
    static std::vector<std::string> Names();
    // Loaded at the end of the current frame; objects not kept across loads are destroyed first.
    static void LoadScene(std::string name);
    static const std::string& ActiveScene();
    // Builds the scene now; for the first scene and for tests.
    static bool BuildNow(std::string_view name);
};

// Templates build one object tree and return its root; registered by resource path.
class Templates {
public:
    using Builder = std::function<SceneObject*(SceneObject* parent)>;
    static void Register(std::string path, Builder builder);
    static bool Exists(std::string_view path);
    // Null (with a log line) when no template has that path.
    static SceneObject* Instantiate(std::string_view path, SceneObject* parent = nullptr);
};

// A reference to a template, as an editor field holds one.
struct TemplateRef {
    std::string path;
    bool valid() const { return Templates::Exists(path); }
    SceneObject* Instantiate(SceneObject* parent = nullptr) const { return Templates::Instantiate(path, parent); }
};

}  // namespace engine
