/*
 * Turns type names into readable text and drops an owner's handlers from the bus's lists for all
 * event types.
 */
#include "app/event_system.hpp"

#include <cxxabi.h>

#include <cstdlib>

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

std::string ShortTypeName(const std::type_info& type) {
    const std::string full = DemangledName(type);
    int depth = 0;
    size_t start = 0;
    // Only a "::" outside brackets moves the start: "a::B<c::D>" gives "B<c::D>".
    for (size_t i = 0; i + 1 < full.size(); ++i) {
        if (full[i] == '<' || full[i] == '(') ++depth;
        else if (full[i] == '>' || full[i] == ')') --depth;
        else if (depth == 0 && full[i] == ':' && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

void ScriptEventSystem::UnregisterListenerAll(const void* owner) {
    // Handlers registered by id have a null owner, so a null argument would otherwise remove them
    // all.
    if (!owner) return;
    for (auto& [type, list] : map_) std::erase_if(list, [&](const Entry& e) { return e.owner == owner; });
}
