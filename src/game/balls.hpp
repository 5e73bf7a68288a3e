/*
 * Declares the ball classes and the two zones that act on them. Broker holds the shared motion,
 * freeze and roll state, and its subclasses replace DownTrigger to give a floor contact another
 * result. CatchGrass reaches them through that virtual call, so a new kind of ball needs no change
 * in the floor.
 */
#pragma once
// The balls on the field: the player's bodies, copies and bounce balls, the floor that lands
// them and the mirror zone.
#include <memory>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/sprite_renderer.hpp"

class Broker : public engine::Component {
public:
    enum class g_BallKind : int { BASE = 0, COPY = 1, BOUNCE = 2, BOUNCY_COPY = 3, END = 4 };

    int id = 0;
    g_BallKind kind = g_BallKind::BASE;
    // Null until ownBody first looks it up; a component that is not found is looked up again on
    // the next call.
    engine::Rigidbody2D* body = nullptr;
    engine::CircleCollider2D* colly = nullptr;
    engine::Vec3 goalPoint{};
    float rollSpeed;
    int power = 1;
    // The velocity held from Freeze to UnFreeze.
    engine::Vec2 innerVelo{};
    bool freeze = false;
    bool stoped = false;
    bool rolled = false;
    // Seconds spent nearly still; a hit on a block also sets it back to 0.
    float stopTimer = 0;
    engine::SpriteRenderer* sprite = nullptr;

    Broker();

    engine::Rigidbody2D* ownBody();
    void SetOwnBody(engine::Rigidbody2D* b) { body = b; }
    engine::CircleCollider2D* ownCollider();
    void SetOwnCollider(engine::CircleCollider2D* c) { colly = c; }

    virtual void DownTrigger();
    void RollToPoint(engine::Vec3 goal);
    void Freeze();
    void UnFreeze();

    void Update() override;
    void FixedUpdate() override;

private:
    engine::Task RollRoutine();
};

class CopyBroker : public Broker {
public:
    CopyBroker() { kind = g_BallKind::COPY; }
    void DownTrigger() override;
};

class BounceBroker : public Broker {
public:
    BounceBroker() { kind = g_BallKind::BOUNCE; }
    bool once = false;
    engine::SpriteRenderer* shield = nullptr;
    engine::SpriteRenderer* normal = nullptr;
    void Start() override;
    void DownTrigger() override;
};

class BCBroker : public Broker {
public:
    BCBroker() { kind = g_BallKind::BOUNCY_COPY; }
    // True once the shield is spent. Start reads it to choose the sprite, so it may be set before
    // Start runs.
    bool once = false;
    engine::SpriteRenderer* shield = nullptr;
    engine::SpriteRenderer* normal = nullptr;
    bool Once() const { return once; }
    void SetOnce(bool value);
    void Start() override;
    void DownTrigger() override;
};

// The floor: a ball that hits it lands.
class CatchGrass : public engine::Component {
public:
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};

// Turns a ball back along one axis while it is inside the zone.
class MirrorWall : public engine::Component {
public:
    bool plus = false;
    bool horizontal = false;
    // Enter and stay share one handler, so a ball that turns outward while inside the zone is
    // still caught.
    void OnTriggerEnter2D(engine::Collider2D& other) override { Mirror(other); }
    void OnTriggerStay2D(engine::Collider2D& other) override { Mirror(other); }

private:
    void Mirror(engine::Collider2D& other);
};
