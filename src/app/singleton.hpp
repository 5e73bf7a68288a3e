#pragma once
// The component singleton behind the play and data managers, and small task and callback
// helpers.
#include <functional>
#include <mutex>
#include <string>

#include "app/event_system.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/task.hpp"
#include "engine/time.hpp"

// T derives from Singleton<T>. The instance is the one found in the loaded scenes, or else one
// made once and kept across scene loads. Once the application has begun to quit, none is handed
// out, so late callers during shutdown cannot make a fresh object.
template <class T> class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (engine::Application::isQuitting()) {
            engine::Log::Warning("[Singleton] Instance '" + TypeName() +
                                 "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard lock(Mutex());
        engine::Ref<T>& held = Held();
        if (!held || held->isDestroying()) {
            held = engine::SceneObject::FindObjectOfType<T>();
            if (engine::SceneObject::FindObjectsOfType<T>().size() > 1) {
                engine::Log::Error(
                    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                    "Reopening the scene might fix it.");
            } else if (!held) {
                auto* object = engine::SceneObject::Create("(singleton) " + TypeName());
                held = object->AddComponent<T>();
                engine::SceneObject::DontDestroyOnLoad(object);
                engine::Log::Info("[Singleton] An instance of " + TypeName() + " is needed in the scene, so '" +
                                  object->name() + "' was created with DontDestroyOnLoad.");
            } else {
                engine::Log::Info("[Singleton] Using instance already created: " + held->object().name());
            }
        }
        return held.get();
    }

private:
    static std::string TypeName() { return ShortTypeName(typeid(T)); }
    static std::mutex& Mutex() {
        static std::mutex m;
        return m;
    }
    static engine::Ref<T>& Held() {
        static engine::Ref<T> held;
        return held;
    }
};

class ActionExtension {
public:
    // Calls action with args when it is set; false (and nothing) when it is empty.
    template <class Sig, class... Args> static bool InvokeIfNotNull(const std::function<Sig>& action, Args&&... args) {
        if (!action) return false;
        action(std::forward<Args>(args)...);
        return true;
    }
};

// Waits on the unscaled clock, so it also ends while the time scale is 0.
inline auto WaitForUnscaledSeconds(double seconds) { return engine::WaitRealtime(seconds); }

// Waits on the fixed-step clock.
inline auto WaitForFixedSeconds(double seconds) {
    const double endTime = engine::Time::fixedTime() + seconds;
    return engine::WaitUntil([endTime] { return !(endTime > engine::Time::fixedTime()); });
}

// Marks a tuning field that holds a range; no effect at run time.
struct MinMaxRangeAttribute {
    float minLimit = 0;
    float maxLimit = 0;
};
