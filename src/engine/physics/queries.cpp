// Casts and overlap tests against the colliders' Box2D fixtures.
#include <algorithm>
#include <cmath>

#include "engine/physics/internal.hpp"
#include "engine/physics/physics.hpp"

namespace engine {
namespace {

// 1e6 also bounds the translation handed to Box2D, which has to be finite.
constexpr float kMaxDistance = 1e6f;  // world units; what an infinite cast is cut to
// b2ShapeCast stops this close to contact; nearer than that counts as a start inside.
constexpr float kCastTolerance = 0.5f * b2_linearSlop;

// Written as a negated test so that NaN gives 0 along with zero and negative distances; infinity
// comes out as kMaxDistance.
float CastDistance(float distance) {
    if (!(distance > 0)) return 0;
    return std::min(distance, kMaxDistance);
}

// The radius Box2D collides with beyond the fixture's core: circles only (polygon skins are not
// in the visible shape).
float VisibleRadius(const b2Fixture* f) {
    return f->GetType() == b2Shape::e_circle ? f->GetShape()->m_radius : 0.f;
}

// Distance from a point to the fixture's shape with its radius left out: 0 inside a polygon, the
// distance to the centre for a circle. The point goes in as a one-vertex proxy at the local
// origin, moved into place by transformB. Callers add VisibleRadius themselves.
float CoreDistance(b2Fixture* f, b2Vec2 point) {
    b2Vec2 zero(0, 0);
    b2DistanceInput in;
    in.proxyA.Set(f->GetShape(), 0);
    in.proxyB.Set(&zero, 1, 0);
    in.transformA = f->GetBody()->GetTransform();
    in.transformB.Set(point, 0);
    in.useRadii = false;
    b2SimplexCache cache;
    // A zero count tells b2Distance that no simplex is carried over from an earlier call; the
    // struct does not set it itself.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out.distance;
}

}  // namespace

// The layer's range is checked before the shift, since shifting a 32-bit mask by 32 or more is
// undefined. Layer 3 with mask 8 passes: 8 >> 3 leaves bit 0 set.
bool PhysicsWorld::Impl::Accepts(const Collider2D* c, uint32_t mask) const {
    if (!c || !c->live_) return false;
    if (c->isTrigger_ && !queriesHitTriggers) return false;
    int layer = c->object().layer();
    return layer >= 0 && layer < 32 && (mask >> layer) & 1u;
}

// Gives candidates only: Box2D's tree compares enlarged boxes, so a fixture may be listed without
// touching the box. Callers run an exact test on each one and, since the list is ordered by age,
// can take the first that passes.
std::vector<b2Fixture*> PhysicsWorld::Impl::QueryFixtures(b2Vec2 lower, b2Vec2 upper, uint32_t mask) {
    struct Collect : b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            found.push_back(f);
            return true;
        }
    } collect;
    b2AABB box;
    box.lowerBound = lower;
    box.upperBound = upper;
    world.QueryAABB(&collect, box);
    std::vector<b2Fixture*> out;
    for (b2Fixture* f : collect.found)
        if (Accepts(detail::ColliderOf(f), mask)) out.push_back(f);
    // Ties go to the older collider, whatever the tree's order.
    auto rank = [](b2Fixture* f) {
        const Collider2D* c = detail::ColliderOf(f);
        const auto& list = c->fixtures_;
        // The serial orders the colliders; the position in the collider's own list orders fixtures
        // of one collider, so no two different fixtures tie.
        return std::pair{c->serial_, size_t(std::find(list.begin(), list.end(), f) - list.begin())};
    };
    std::sort(out.begin(), out.end(), [&](b2Fixture* a, b2Fixture* b) { return rank(a) < rank(b); });
    return out;
}

// Tests each candidate for an overlap at the start, then sweeps the circle along the translation
// and keeps the smallest fraction. A direction that normalizes to zero leaves only the start test.
RaycastHit2D Physics2D::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, uint32_t layerMask) {
    auto& w = *PhysicsWorld::Current().impl_;
    w.Sync();
    Vec2 dir = direction.normalized();
    float dist = dir == Vec2{} ? 0.f : CastDistance(distance);
    radius = std::max(radius, 0.f);
    // Box2D works in metres, so r is for its calls, while radius stays in world units for the hit
    // point below.
    float r = radius / w.unitsPerMeter;
    b2Vec2 o = w.ToB2(origin);
    b2Vec2 t = w.ToB2(dir * dist);
    b2Vec2 lower = b2Min(o, o + t) - b2Vec2(r, r), upper = b2Max(o, o + t) + b2Vec2(r, r);

    RaycastHit2D best;
    // Fractions along the cast run from 0 to 1, so 2 loses to any real hit.
    float bestLambda = 2;
    b2Vec2 zero(0, 0);
    b2Transform at;
    at.Set(o, 0);
    for (b2Fixture* f : w.QueryFixtures(lower, upper, layerMask)) {
        float visible = VisibleRadius(f);
        // With a cast radius of 0.2 m against a circle of 0.5 m, a centre distance up to 0.7 m
        // plus the tolerance counts as a start inside.
        if (CoreDistance(f, o) <= r + visible + kCastTolerance) {
            // Starts inside: nothing can be nearer.
            best = {};
            best.collider = detail::ColliderOf(f);
            best.point = origin;
            best.centroid = origin;
            best.normal = dir == Vec2{} ? Vec2{} : -dir;
            return best;
        }
        if (t.LengthSquared() == 0) continue;
        b2ShapeCastInput in;
        in.proxyA.Set(f->GetShape(), 0);
        // b2ShapeCast stops b2_polygonRadius short of a circle's surface; widen ours to match.
        in.proxyB.Set(&zero, 1, r + (visible > 0 ? b2_polygonRadius : 0.f));
        in.transformA = f->GetBody()->GetTransform();
        in.transformB = at;
        in.translationB = t;
        b2ShapeCastOutput out;
        // The strict comparison keeps the earlier fixture when two fractions are equal, and the
        // list puts the older collider first.
        if (!b2ShapeCast(&out, &in) || !(out.lambda < bestLambda)) continue;
        bestLambda = out.lambda;
        best.collider = detail::ColliderOf(f);
        best.fraction = out.lambda;
        // A fraction of 0.25 on a cast of 8 units gives a distance of 2. The centroid is the
        // circle's centre there, and the contact lies one radius back against the normal.
        best.distance = out.lambda * dist;
        best.centroid = origin + dir * best.distance;
        best.normal = Vec2{out.normal.x, out.normal.y}.normalized();
        best.point = best.centroid - best.normal * radius;
    }
    return best;
}

// The start point is tested first because Box2D's ray cast does not report a solid shape that the
// ray starts inside.
RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
    auto& w = *PhysicsWorld::Current().impl_;
    w.Sync();
    Vec2 dir = direction.normalized();
    float dist = dir == Vec2{} ? 0.f : CastDistance(distance);
    b2Vec2 o = w.ToB2(origin);
    for (b2Fixture* f : w.QueryFixtures(o, o, layerMask))
        if (f->TestPoint(o)) {
            RaycastHit2D hit;
            hit.collider = detail::ColliderOf(f);
            hit.point = hit.centroid = origin;
            hit.normal = dir == Vec2{} ? Vec2{} : -dir;
            return hit;
        }
    b2Vec2 t = w.ToB2(dir * dist);
    // Box2D asserts on a ray of zero length, so a cast that goes nowhere ends after the start
    // test.
    if (t.LengthSquared() == 0) return {};

    struct Nearest : b2RayCastCallback {
        PhysicsWorld::Impl* w;
        uint32_t mask;
        b2Fixture* fixture = nullptr;
        b2Vec2 point, normal;
        float fraction = 2;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
            if (!w->Accepts(detail::ColliderOf(f), mask)) return -1;  // look through it
            // Box2D reports hits in the tree's order, so equal fractions are settled here by
            // serial, as the sorted list does for the other queries.
            bool older = fixture && frac == fraction && PhysicsWorld::Impl::SerialOf(f) < PhysicsWorld::Impl::SerialOf(fixture);
            if (frac < fraction || older) {
                fixture = f;
                point = p;
                normal = n;
                fraction = frac;
            }
            // Returning the fraction clips the ray to this hit, so fixtures farther along are no
            // longer visited.
            return frac;
        }
    } nearest;
    nearest.w = &w;
    nearest.mask = layerMask;
    w.world.RayCast(&nearest, o, o + t);
    if (!nearest.fixture) return {};
    RaycastHit2D hit;
    hit.collider = detail::ColliderOf(nearest.fixture);
    hit.point = hit.centroid = w.FromB2(nearest.point);
    hit.normal = {nearest.normal.x, nearest.normal.y};
    hit.fraction = nearest.fraction;
    hit.distance = nearest.fraction * dist;
    return hit;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask) {
    auto& w = *PhysicsWorld::Current().impl_;
    w.Sync();
    b2Vec2 p = w.ToB2(point);
    for (b2Fixture* f : w.QueryFixtures(p, p, layerMask))
        if (f->TestPoint(p)) return detail::ColliderOf(f);
    return nullptr;
}

// A negative radius counts as 0. Touching is an overlap: a query radius of 1 m reaches a circle of
// 0.5 m whose centre is 1.5 m away.
Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, uint32_t layerMask) {
    auto& w = *PhysicsWorld::Current().impl_;
    w.Sync();
    b2Vec2 c = w.ToB2(center);
    float r = std::max(radius, 0.f) / w.unitsPerMeter;
    for (b2Fixture* f : w.QueryFixtures(c - b2Vec2(r, r), c + b2Vec2(r, r), layerMask))
        if (CoreDistance(f, c) <= r + VisibleRadius(f)) return detail::ColliderOf(f);
    return nullptr;
}

}  // namespace engine
