/*
 * Runs callbacks later as engine tasks on one shared host object, and holds the call-log search
 * and the ad-script queue. DeliverAfter chooses between real seconds and frames; DeliverSteps
 * chains through it, so a step's pause starts once the previous step has run.
 */
#include "plugins/script.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/task.hpp"

#include <memory>

namespace plugins {

bool CallLog::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts matching calls, not occurrences within a call; an empty fragment matches every entry.
int CallLog::Count(std::string_view fragment) const {
    int n = 0;
    for (const auto& c : calls_)
        if (c.find(fragment) != std::string::npos) ++n;
    return n;
}

namespace {

// Hosts the delivery tasks on an object that survives scene loads.
class DeliveryHost : public engine::Component {};

engine::Ref<DeliveryHost> g_host;

// The parameters are taken by value so that the coroutine owns them while it is suspended.
engine::Task DeliverLater(int frames, std::function<void()> fn) {
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
    fn();
}

engine::Task DeliverLaterSeconds(double seconds, std::function<void()> fn) {
    co_await engine::WaitRealtime(seconds);
    fn();
}

// Creates the host on first use and again when the reference has become empty. Null means no
// engine, and callers then drop the callback.
DeliveryHost* Host() {
    if (!engine::Engine::Exists()) return nullptr;
    if (!g_host) {
        auto* object = engine::SceneObject::Create("__PluginDelivery");
        engine::SceneObject::DontDestroyOnLoad(object);
        g_host = object->AddComponent<DeliveryHost>();
    }
    return g_host.get();
}

void RunSteps(AdScript script, std::shared_ptr<std::vector<std::function<void()>>> steps, size_t index) {
    if (index >= steps->size()) return;
    // The shared pointer keeps the step list alive between pauses, after DeliverSteps has
    // returned.
    DeliverAfter(script, [script, steps, index] {
        (*steps)[index]();
        RunSteps(script, steps, index + 1);
    });
}

}  // namespace

void DeliverAfterSeconds(double seconds, std::function<void()> fn) {
    if (DeliveryHost* host = Host()) host->StartTask(DeliverLaterSeconds(seconds, std::move(fn)));
}

void DeliverAfter(const AdScript& script, std::function<void()> fn) {
    if (script.delaySeconds > 0) DeliverAfterSeconds(script.delaySeconds, std::move(fn));
    else Deliver(script.delayFrames, std::move(fn));
}

void DeliverSteps(const AdScript& script, std::vector<std::function<void()>> steps) {
    RunSteps(script, std::make_shared<std::vector<std::function<void()>>>(std::move(steps)), 0);
}

AdScript AdScriptQueue::Next() {
    // The default is not used up, so it serves any number of requests.
    if (queue_.empty()) return default_;
    AdScript s = queue_.front();
    queue_.erase(queue_.begin());
    return s;
}

void Deliver(int delayFrames, std::function<void()> fn) {
    if (delayFrames <= 0) {
        fn();
        return;
    }
    if (DeliveryHost* host = Host()) host->StartTask(DeliverLater(delayFrames, std::move(fn)));
}

}  // namespace plugins
