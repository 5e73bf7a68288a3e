#pragma once
// Wait predicates made outside coroutine bodies: GCC 12 destroys some lambda temporaries that a
// coroutine body converts to std::function twice, so coroutines wait on named predicates built
// by these plain functions.
#include <functional>
#include <memory>
#include <optional>

#include "engine/time.hpp"

inline std::function<bool()> IsTrue(std::shared_ptr<bool> flag) {
    return [flag = std::move(flag)] { return *flag; };
}

template <class T> std::function<bool()> HasValue(std::shared_ptr<std::optional<T>> value) {
    return [value = std::move(value)] { return value->has_value(); };
}

// True once the predicate holds or the unscaled seconds (counted from this call) have passed.
inline std::function<bool()> WithinUnscaled(std::function<bool()> predicate, double seconds) {
    const double deadline = engine::Time::unscaledTime() + seconds;
    return [predicate = std::move(predicate), deadline] { return predicate() || engine::Time::unscaledTime() >= deadline; };
}
