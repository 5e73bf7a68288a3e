#pragma once
// The in-process event bus: handlers registered per event record type, called in registration
// order. A handler bound to a component (or to an object held by shared_ptr) is skipped once its
// owner is gone, so a destroyed receiver is never called even if it forgot to unregister.
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/object.hpp"

// Event records of the core.
struct OnInternetReachabilityChanged {
    int State = 0;  // 0 not reachable, 1 carrier data network, 2 local network
};
struct OnPushStateChanged {};
struct OnLanguageChanged {};

std::string DemangledName(const std::type_info& type);
// The name without its namespaces: "BallManager".
std::string ShortTypeName(const std::type_info& type);

class ScriptEventSystem {
public:
    // A handler bound to nothing; the id unregisters it.
    using ListenerId = uint64_t;

    template <class T, class Owner> void RegisterListener(Owner* owner, void (Owner::*method)(const T&)) {
        Add<T>(MakeEntry<T>(owner, method, [owner, method](const void* r) { (owner->*method)(*static_cast<const T*>(r)); }));
    }
    template <class T, class Owner> void RegisterListener(Owner* owner, void (Owner::*method)()) {
        Add<T>(MakeEntry<T>(owner, method, [owner, method](const void*) { (owner->*method)(); }));
    }
    // Owned by a shared object (plain objects that are not components).
    template <class T, class Owner>
    void RegisterListener(const std::shared_ptr<Owner>& owner, void (Owner::*method)(const T&)) {
        Entry e = MakeEntry<T>(owner.get(), method, [raw = owner.get(), method](const void* r) {
            (raw->*method)(*static_cast<const T*>(r));
        });
        e.alive = [weak = std::weak_ptr<Owner>(owner)] { return !weak.expired(); };
        Add<T>(std::move(e));
    }
    template <class T> ListenerId RegisterListener(std::function<void(const T&)> handler) {
        Entry e;
        e.id = ++nextId_;
        e.text = "handler #" + std::to_string(e.id) + " of " + DemangledName(typeid(T));
        e.call = [h = std::move(handler)](const void* r) { h(*static_cast<const T*>(r)); };
        e.alive = [] { return true; };
        Add<T>(std::move(e));
        return nextId_;
    }

    // Calls every live handler of T in order, with a copy of the list taken first; a handler's
    // exception ends the delivery and reaches the caller.
    template <class T> void Trigger(const T& record) {
        auto it = map_.find(typeid(T));
        if (it == map_.end()) return;
        const std::vector<Entry> copy = it->second;
        for (const Entry& e : copy)
            if (e.alive()) e.call(&record);
    }
    template <class T> void Trigger() { Trigger(T{}); }

    // Removes every registration of that handler; throws std::logic_error
    // "No listener: <handler>" when there was none.
    template <class T, class Owner> void UnregisterListener(Owner* owner, void (Owner::*method)(const T&)) {
        Remove<T>(owner, MethodKey(method), DescribeMember<T>(owner, method));
    }
    template <class T, class Owner> void UnregisterListener(Owner* owner, void (Owner::*method)()) {
        Remove<T>(owner, MethodKey(method), DescribeMember<T>(owner, method));
    }
    template <class T> void UnregisterListener(ListenerId id);

    // Removes every handler bound to owner, for all event types; never fails.
    void UnregisterListenerAll(const void* owner);

    // Registrations of T; those of dead owners are purged when the next one is added.
    template <class T> size_t ListenerCount() const {
        auto it = map_.find(typeid(T));
        return it == map_.end() ? 0 : it->second.size();
    }

private:
    using Key = std::array<unsigned char, 16>;
    struct Entry {
        const void* owner = nullptr;
        Key method{};
        ListenerId id = 0;
        std::string text;
        std::function<bool()> alive;
        std::function<void(const void*)> call;
    };

    template <class M> static Key MethodKey(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    template <class T, class Owner, class M> static std::string DescribeMember(Owner*, M) {
        return DemangledName(typeid(Owner)) + " handler of " + DemangledName(typeid(T));
    }
    template <class T, class Owner, class M> Entry MakeEntry(Owner* owner, M method, std::function<void(const void*)> call) {
        Entry e;
        e.owner = owner;
        e.method = MethodKey(method);
        e.text = DescribeMember<T>(owner, method);
        e.call = std::move(call);
        if constexpr (std::is_base_of_v<engine::Object, Owner>) {
            e.alive = [ref = engine::Ref<Owner>(owner)] { return ref && !ref->isDestroying(); };
        } else {
            e.alive = [] { return true; };
        }
        return e;
    }
    template <class T> void Add(Entry e) {
        auto& list = map_[typeid(T)];
        std::erase_if(list, [](const Entry& old) { return !old.alive(); });
        list.push_back(std::move(e));
    }
    template <class T> void Remove(const void* owner, const Key& method, const std::string& text) {
        auto it = map_.find(typeid(T));
        size_t removed = 0;
        if (it != map_.end())
            removed = std::erase_if(it->second, [&](const Entry& e) { return e.id == 0 && e.owner == owner && e.method == method; });
        if (removed == 0) throw std::logic_error("No listener: " + text);
    }

    std::map<std::type_index, std::vector<Entry>> map_;
    ListenerId nextId_ = 0;
};

template <class T> void ScriptEventSystem::UnregisterListener(ListenerId id) {
    auto it = map_.find(typeid(T));
    size_t removed = 0;
    if (it != map_.end()) removed = std::erase_if(it->second, [&](const Entry& e) { return e.id == id; });
    if (removed == 0) throw std::logic_error("No listener: handler #" + std::to_string(id) + " of " + DemangledName(typeid(T)));
}
