#pragma once
// Inside of the physics layer: the Box2D world, transform sync, contact bookkeeping.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/physics.hpp"

namespace engine {
namespace detail {

// One convex sub-shape of a collider in its object's local space.
struct SubShape {
    enum class Kind { Circle, Polygon, Edge } kind;
    std::vector<Vec2> points;  // circle: the centre; edge: ghost, v1, v2, ghost
    float radius = 0;
};

inline Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

}  // namespace detail

struct PhysicsWorld::Impl : b2ContactListener, b2ContactFilter {
    Impl();
    ~Impl() override;

    // The colliders and bodies of one object, told when its transform or layer changes; the
    // changed ones wait in `moved` for the next sync, so a sync looks only at those.
    struct Follower final : TransformFollower {
        Impl* impl = nullptr;
        Transform* transform = nullptr;
        std::vector<Collider2D*> colliders;
        std::vector<Rigidbody2D*> bodies;
        bool queued = false;
        void Changed() override;
    };
    std::unordered_map<const Transform*, std::unique_ptr<Follower>> followers;
    std::vector<Follower*> moved;
    // Sync's lists, kept for their room.
    std::vector<Follower*> syncFollowers;
    std::vector<Collider2D*> syncColliders;
    std::vector<Rigidbody2D*> syncBodies;
    std::vector<std::pair<int, Rigidbody2D*>> writeBackMoved;  // WriteBack's, likewise
    uint64_t nextSyncOrder = 1;  // the order of registration, which is the order of the lists below
    Follower& FollowerOf(Transform& t);
    template <class T> void Unfollow(Transform& t, T* component);

    // Settings.
    float unitsPerMeter = 1;
    Vec2 gravity{0, -9.81f};
    bool queriesHitTriggers = false;
    std::array<uint32_t, 32> ignoreMask{};  // bit b of [a]: layers a and b do not touch

    b2World world{b2Vec2(0, -9.81f)};
    std::vector<Rigidbody2D*> bodies;    // creation order
    std::vector<Collider2D*> colliders;  // creation order
    uint64_t stepIndex = 0;
    double box2dMilliseconds = 0;  // sum of Box2D's own step profile

    // Box2D <-> world units.
    b2Vec2 ToB2(Vec2 v) const { return {v.x / unitsPerMeter, v.y / unitsPerMeter}; }
    Vec2 FromB2(b2Vec2 v) const { return {v.x * unitsPerMeter, v.y * unitsPerMeter}; }

    void Sync();
    void WriteBack();
    void Step(float dt);
    void Dispatch(bool withStays);
    void RefilterAll();
    bool ShouldTouch(int layerA, int layerB) const;
    bool dispatching = false;

    // Contacts, per pair of colliders keyed by their creation serials (lower first).
    using PairKey = std::pair<uint64_t, uint64_t>;
    struct Pair {
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        int touching = 0;  // Box2D contacts between their fixtures
        bool trigger = false;
        uint64_t enterStep = 0;
    };
    struct Event {
        bool enter;
        bool trigger;
        PairKey key;
        Ref<Collider2D> a, b;
        std::array<Vec2, b2_maxManifoldPoints> points;
        int pointCount = 0;
        Vec2 normal;           // from a towards b
        Vec2 velA, velB;
    };
    // Sorted by key: a few dozen at a time, looked up per contact and walked every frame for
    // the stays, so one flat block rather than a node per pair.
    std::vector<std::pair<PairKey, Pair>> pairs;
    std::vector<std::pair<PairKey, Pair>>::iterator PairAt(PairKey key) {
        return std::lower_bound(pairs.begin(), pairs.end(), key, [](const auto& e, PairKey k) { return e.first < k; });
    }
    bool HasPair(PairKey key) {
        auto it = PairAt(key);
        return it != pairs.end() && it->first == key;
    }
    std::vector<Event> pending;
    // Dispatch's own lists, kept between frames (Dispatch does not nest).
    std::vector<Event> batch;
    std::vector<std::tuple<PairKey, Ref<Collider2D>, Ref<Collider2D>>> stays;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    // Queries.
    bool Accepts(const Collider2D* c, uint32_t mask) const;
    static uint64_t SerialOf(b2Fixture* f) { return detail::ColliderOf(f)->serial_; }
    std::vector<b2Fixture*> QueryFixtures(b2Vec2 lower, b2Vec2 upper, uint32_t mask);
};

}  // namespace engine
