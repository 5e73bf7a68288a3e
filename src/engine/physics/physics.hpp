#pragma once
// 2D physics over Box2D 2.4: bodies, colliders, triggers, contacts, layers and casts.
//
// Units: one world unit is one metre unless Physics2D::SetUnitsPerMeter says otherwise (set it
// before the first body or collider exists). Box2D's tolerances are in metres (0.005 m slop,
// at most 2 m of travel per 0.02 s step, i.e. 100 m/s), so choose units per metre that keep the
// game's sizes near 0.1..10 m and its speeds well below 100 m/s.
// Angles are degrees about z (as Transform has them); angular velocity is degrees per second.
//
// Bodies follow their objects: before each step a body whose transform changed (its own or an
// ancestor's) is moved there and woken; after the step dynamic and kinematic bodies write their
// pose back (world position, z kept; rotation). Contacts need a dynamic body on one side, as in
// Box2D: a kinematic body neither touches nor triggers static or kinematic colliders.
// Trigger stays come every step while a pair overlaps, from the step after its enter.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;

namespace detail {
struct SubShape;
}

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Current();
    static bool HasCurrent();

    // One fixed step of dt seconds; contacts are collected, not dispatched.
    void Step(float dt);
    // Calls the collected contacts' handlers in a stable order (by the colliders' creation
    // order), then trigger stays. Events raised meanwhile (a handler disabling a body) wait for
    // the next dispatch; the exits a collider's destruction causes go out at once, while it can
    // still be named in them. Receivers destroyed or deactivated meanwhile are skipped; disabled
    // components still hear contacts, so that they can enable themselves.
    void DispatchContacts();
    // Milliseconds Box2D itself spent in its steps since the world was made (its own profile).
    double box2dStepMilliseconds() const;

    struct Impl;

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class Physics2D;
    std::unique_ptr<Impl> impl_;
};

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
public:
    explicit Rigidbody2D(RigidbodyType2D type = RigidbodyType2D::Dynamic);
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool kinematic);

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);

    // The body's mass whatever its colliders' sizes (inertia follows the shapes at this mass).
    float mass() const { return mass_; }
    void SetMass(float mass);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    float drag() const { return drag_; }  // Box2D linear damping
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    // A body that is not simulated keeps its state but has no contacts and does not move.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool simulated);

    Vec2 position() const;   // world units
    float rotation() const;  // degrees
    // Moves the body to p during the next step (through a velocity, so a kinematic body pushes
    // dynamic ones out of its way); its velocity is restored after that step.
    void MovePosition(Vec2 p);

    // Force: applied over the next fixed step only (v += F/m*dt). Impulse: v += J/m at once.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    friend struct PhysicsWorld::Impl;
    friend class Collider2D;

    b2Body* EnsureBody();
    void UpdateMass();
    void ApplyEnabled();
    bool shouldSimulate() const;

    b2Body* body_ = nullptr;
    uint64_t syncedVersion_ = 0;
    uint64_t syncOrder_ = 0;  // place in the world's list of bodies
    RigidbodyType2D type_;
    float mass_ = 1;
    float gravityScale_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0;
    bool freezeRotation_ = false;
    bool simulated_ = true;
    bool registered_ = false;
    Vec2 velocity_{};  // until the body exists
    float angularVelocity_ = 0;
    bool hasMoveTarget_ = false;
    Vec2 moveTarget_{};
    Vec2 savedVelocity_{};
    Vec2 writtenPosition_{};  // the body's pose (Box2D units) when last synced either way
    float writtenAngle_ = 0;
};

struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0;  // restitution: 1 keeps the speed of an elastic bounce
};

// A collider attaches to the Rigidbody2D on its object or the nearest ancestor, else to a
// static body of its own. Its layer is its object's layer; it is simulated while enabled and
// its object is active. Shapes follow the object's world scale and rotation.
class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);  // current contacts end and are found again as the new kind
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    const PhysicsMaterial2D& sharedMaterial() const { return material_; }
    void SetSharedMaterial(PhysicsMaterial2D material);
    float friction() const { return material_.friction; }
    float bounciness() const { return material_.bounciness; }

    Rigidbody2D* attachedRigidbody() const { return attached_; }
    // World-space bounding box of the simulated shapes; empty at the object while disabled.
    Rect bounds() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

protected:
    Collider2D();
    // The shapes in the object's local space (offset included), before its transform.
    virtual void AppendShapes(std::vector<detail::SubShape>& out) const = 0;
    // Rebuilds the shapes after a change of their parameters.
    void ShapeChanged();

private:
    friend struct PhysicsWorld::Impl;
    friend class Rigidbody2D;

    struct Pose {
        Vec2 position;
        float rotation = 0;
        Vec3 scale;
        bool operator==(const Pose&) const = default;
    };

    Rigidbody2D* FindRigidbody() const;
    void Attach();
    void DestroyFixtures();
    void CreateFixtures();
    void UpdateShapes(bool force);
    Pose RelativePose() const;
    b2Body* body() const;

    uint64_t serial_;  // creation order; orders contact pairs and query ties
    uint64_t syncOrder_ = 0;  // place in the world's list of colliders
    bool registered_ = false;
    bool isTrigger_ = false;
    Vec2 offset_{};
    PhysicsMaterial2D material_;
    bool live_ = false;  // OnEnable ran and OnDisable has not
    Rigidbody2D* attached_ = nullptr;
    b2Body* ownBody_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    uint64_t syncedVersion_ = 0;
    uint64_t syncedParents_ = 0;  // Transform::parentChanges() when its body was last looked for
    int syncedLayer_ = 0;
    Pose pose_;
};

class CircleCollider2D : public Collider2D {
public:
    // The radius scales with the larger of |lossyScale.x| and |lossyScale.y|.
    explicit CircleCollider2D(float radius = 0.5f) : radius_(radius) {}
    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    void AppendShapes(std::vector<detail::SubShape>& out) const override;

private:
    float radius_;
};

class BoxCollider2D : public Collider2D {
public:
    explicit BoxCollider2D(Vec2 size = {1, 1}) : size_(size) {}
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);

protected:
    void AppendShapes(std::vector<detail::SubShape>& out) const override;

private:
    Vec2 size_;
};

// A simple polygon in either winding; concave ones and ones of more than eight points are
// split into triangles.
class PolygonCollider2D : public Collider2D {
public:
    explicit PolygonCollider2D(std::vector<Vec2> points) : points_(std::move(points)) {}
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> points);

protected:
    void AppendShapes(std::vector<detail::SubShape>& out) const override;

private:
    std::vector<Vec2> points_;
};

// A polyline (closed when its last point is its first), solid from both sides.
class EdgeCollider2D : public Collider2D {
public:
    explicit EdgeCollider2D(std::vector<Vec2> points) : points_(std::move(points)) {}
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> points);

protected:
    void AppendShapes(std::vector<detail::SubShape>& out) const override;

private:
    std::vector<Vec2> points_;
};

struct ContactPoint2D {
    Vec2 point;
    Vec2 normal;  // from the other collider towards the receiver's
};

// What OnCollisionEnter2D/Exit2D receive. As in the engine the system was written for,
// `collider` is the OTHER object's collider and `otherCollider` the receiver's own.
struct Collision2D {
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;       // attached to collider (null: static)
    Rigidbody2D* otherRigidbody = nullptr;  // attached to otherCollider
    SceneObject* object = nullptr;          // collider's object
    // Where the shapes touch when the contact began; empty on exit.
    std::vector<ContactPoint2D> contacts;
    // The other body's velocity minus the receiver's (world units per second).
    Vec2 relativeVelocity;
    int contactCount() const { return int(contacts.size()); }
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;     // on the collider's surface (the cast's start when it starts inside)
    Vec2 normal;    // the surface normal there; minus the direction when the cast starts inside
    Vec2 centroid;  // the cast circle's centre at the hit (the point, for rays)
    float distance = 0;
    float fraction = 0;  // distance / the cast's distance
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    static constexpr uint32_t kAllLayers = ~0u;
    // Every layer but "Ignore Raycast" (2).
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static Vec2 gravity();  // world units per s^2; (0, -9.81) by default
    static void SetGravity(Vec2 g);
    static float unitsPerMeter();  // 1 by default
    // Only before any physics component exists; later calls are logged and ignored.
    static void SetUnitsPerMeter(float units);

    // Layer collision matrix; takes effect at the next step for contacts already touching.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Whether casts and overlap tests see triggers; false by default.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Queries first bring bodies up to date with moved transforms, then look at the shapes of
    // enabled colliders whose object's layer is in layerMask. The nearest hit wins; a cast
    // that starts overlapping a shape hits it at distance 0. Infinite distances are cut at
    // 1e6 world units.
    static RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance = kInfinity,
                                   uint32_t layerMask = kDefaultRaycastLayers);
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                uint32_t layerMask = kDefaultRaycastLayers);
    // The first collider (creation order) containing the point / overlapping the circle.
    static Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kDefaultRaycastLayers);
    static Collider2D* OverlapCircle(Vec2 center, float radius, uint32_t layerMask = kDefaultRaycastLayers);

    // Moves bodies to their objects' transforms now (done before every step and query).
    static void SyncTransforms();
};

}  // namespace engine
