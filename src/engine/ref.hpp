#pragma once
// Liveness of scene objects and components, and Ref<T>, the weak handle everything holds.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

namespace detail {

// Which objects live, by slot: a slot's generation is odd while its object lives and moves on
// when it dies, so a handle is its slot and the generation it saw. Every Ref reads this one
// compact table instead of a control block of its own on the heap (a cache miss per check, and
// atomic counts per copy). Objects live on the main thread, as this table does.
class Lives {
public:
    struct Id {
        uint32_t slot = 0;
        uint32_t generation = 0;  // even: no object
    };
    static Id Acquire();
    static void Release(Id id);
    static bool Alive(Id id) { return generations_[id.slot] == id.generation; }

private:
    // Slot 0 is never handed out: its odd generation matches no handle, the null one included.
    static inline uint32_t none_[1] = {1};
    // The table's first element; set before any object exists, so no check on the way.
    static inline uint32_t* generations_ = none_;
};

}  // namespace detail

// Base of everything that can be destroyed; carries the liveness handle that Ref<T> watches.
class Object {
public:
    Object() : life_(detail::Lives::Acquire()) {}
    virtual ~Object() { detail::Lives::Release(life_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True from Destroy() until the end of the frame, when the object is really deleted.
    bool isDestroying() const { return destroying_; }
    detail::Lives::Id life() const { return life_; }

protected:
    bool destroying_ = false;

private:
    detail::Lives::Id life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Object*>(p)->life();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const { return detail::Lives::Alive(life_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    detail::Lives::Id life_;
};

}  // namespace engine
