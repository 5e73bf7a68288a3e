#include "plugins/script.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"

namespace plugins {

bool CallLog::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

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

engine::Task DeliverLater(int frames, std::function<void()> fn) {
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
    fn();
}

}  // namespace

void Deliver(int delayFrames, std::function<void()> fn) {
    if (delayFrames <= 0) {
        fn();
        return;
    }
    if (!engine::Engine::Exists()) return;
    if (!g_host) {
        auto* object = engine::SceneObject::Create("__PluginDelivery");
        engine::SceneObject::DontDestroyOnLoad(object);
        g_host = object->AddComponent<DeliveryHost>();
    }
    g_host->StartTask(DeliverLater(delayFrames, std::move(fn)));
}

}  // namespace plugins
