#pragma once
// 2D physics over Box2D. (Being filled in.)
namespace engine {
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    static PhysicsWorld& Current();
    // One fixed step of dt seconds; contacts are collected, not dispatched.
    void Step(float dt);
    // Calls the collected contacts' handlers in a stable order.
    void DispatchContacts();
};
}  // namespace engine
