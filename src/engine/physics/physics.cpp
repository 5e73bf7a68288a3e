#include "engine/physics/physics.hpp"

#include <cstdlib>

namespace engine {
namespace {
PhysicsWorld* g_world = nullptr;
}
PhysicsWorld::PhysicsWorld() { g_world = this; }
PhysicsWorld::~PhysicsWorld() { g_world = nullptr; }
PhysicsWorld& PhysicsWorld::Current() {
    if (!g_world) std::abort();
    return *g_world;
}
void PhysicsWorld::Step(float) {}
void PhysicsWorld::DispatchContacts() {}
}  // namespace engine
