// Rigidbody2D and the colliders: Box2D bodies and fixtures that follow the component life cycle.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/internal.hpp"
#include "engine/physics/physics.hpp"

namespace engine {
namespace {

// Low enough that an elastic ball still bounces at walking pace (Box2D's default is 1 m/s).
constexpr float kRestitutionThreshold = 1e-3f;

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Dynamic: return b2_dynamicBody;
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
    }
    // Reached only by a value outside the enumerators, which then counts as dynamic.
    return b2_dynamicBody;
}

uint64_t NextColliderSerial() {
    // Starts at 1 and never goes back, so a serial stays with one collider, whereas an address
    // could return for a later one.
    static uint64_t serial = 0;
    return ++serial;
}

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum: positive for counter-clockwise points, negative for clockwise, zero for an empty
// list. The unit square (0,0), (1,0), (1,1), (0,1) sums to 0 + 1 + 1 + 0 = 2, so its area is 1.
float SignedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += Cross(p[i], p[(i + 1) % p.size()]);
    return a / 2;
}

// Needs a, b, c counter-clockwise: p is inside when it lies left of each side or on it. Counting
// the border as inside keeps Triangulate from cutting an ear whose new side runs through another
// vertex.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// Splits a simple polygon (counter-clockwise) into triangles by clipping ears.
std::vector<std::array<Vec2, 3>> Triangulate(std::vector<Vec2> p) {
    std::vector<std::array<Vec2, 3>> out;
    // Each pass removes one vertex or returns, so the loop ends. An L of 6 corners, cut without
    // dropping a flat vertex, gives 4 triangles: three ears here and the last three points below.
    while (p.size() > 3) {
        size_t n = p.size();
        bool clipped = false;
        for (size_t i = 0; i < n && !clipped; ++i) {
            Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            // In a counter-clockwise outline a corner that turns right or runs straight is no ear.
            if (Cross(b - a, c - b) <= 0) continue;
            bool blocked = false;
            for (size_t j = 0; j < n && !blocked; ++j) {
                if (j == i || j == (i + n - 1) % n || j == (i + 1) % n) continue;
                blocked = InTriangle(p[j], a, b, c);
            }
            if (blocked) continue;
            out.push_back({a, b, c});
            p.erase(p.begin() + long(i));
            clipped = true;
        }
        if (clipped) continue;
        // No ear: drop a flat vertex, or give up on a polygon that crosses itself.
        size_t flat = n;
        for (size_t i = 0; i < n && flat == n; ++i)
            if (std::fabs(Cross(p[i] - p[(i + n - 1) % n], p[(i + 1) % n] - p[i])) < 1e-12f) flat = i;
        // The triangles cut so far are still returned, not an empty list.
        if (flat == n) return out;
        p.erase(p.begin() + long(flat));
    }
    if (p.size() == 3) out.push_back({p[0], p[1], p[2]});
    return out;
}

// Maps collider-local points into the Box2D frame of the body the collider is on.
struct BodyFrame {
    const Transform& collider;
    Vec2 origin;
    float cs, sn;  // of minus the body's rotation
    float unitsPerMeter;

    // Goes through world space, then undoes the body's position and rotation. With the body at
    // (10, 0) turned by 90 degrees, cs is 0 and sn is -1; a point at world (10, 2) has d = (0, 2)
    // and maps to (2, 0), or (1, 0) at 2 units per meter.
    b2Vec2 Map(Vec2 local) const {
        Vec2 d = collider.TransformPoint({local.x, local.y, 0}).xy() - origin;
        return {(cs * d.x - sn * d.y) / unitsPerMeter, (sn * d.x + cs * d.y) / unitsPerMeter};
    }
};

// Holds room for one shape of each kind, with shape pointing at the one in use inside this same
// object. A copy would still point into the original, so Build has to fill the object in the place
// where it is read.
struct BuiltShape {
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2EdgeShape edge;
    b2Shape* shape = nullptr;
};

// Box2D merges polygon points closer than half its linear slop when it builds the hull, and
// asserts if fewer than three are left. Build turns such input away here first.
bool Distinct(const b2Vec2* v, int n) {
    constexpr float kWeld = 0.5f * b2_linearSlop;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (b2DistanceSquared(v[i], v[j]) < kWeld * kWeld) return false;
    return true;
}

// How a collider's shapes map into its body: the body's frame and the collider's largest scale
// (circles scale by it).
struct ShapeFrame {
    BodyFrame frame;
    float scale;
};

// The angle is negated because Map turns world offsets back into the body's axes. Scale uses
// absolute values, so a mirrored collider keeps a positive radius: a lossy scale of (-3, 2) gives
// 3.
ShapeFrame FrameOf(const Transform& collider, const Transform& body, float unitsPerMeter) {
    float r = body.rotation() * kDeg2Rad;
    Vec3 s = collider.lossyScale();
    return {{collider, body.position().xy(), std::cos(-r), std::sin(-r), unitsPerMeter},
            std::max(std::fabs(s.x), std::fabs(s.y))};
}

// False for sub-shapes Box2D cannot take (degenerate after scaling); they are left out.
bool Build(const detail::SubShape& sub, const BodyFrame& frame, float scale, BuiltShape& out) {
    using Kind = detail::SubShape::Kind;
    switch (sub.kind) {
        case Kind::Circle: {
            float r = sub.radius * scale / frame.unitsPerMeter;
            // Written as !(r >= 0) so that NaN is refused along with negative radii; a radius of
            // zero passes.
            if (!(r >= 0) || !std::isfinite(r)) return false;
            out.circle.m_p = frame.Map(sub.points[0]);
            out.circle.m_radius = r;
            out.shape = &out.circle;
            return true;
        }
        case Kind::Polygon: {
            int n = int(sub.points.size());
            if (n < 3 || n > b2_maxPolygonVertices) return false;
            b2Vec2 v[b2_maxPolygonVertices];
            std::vector<Vec2> mapped;
            for (int i = 0; i < n; ++i) {
                v[i] = frame.Map(sub.points[size_t(i)]);
                mapped.push_back({v[i].x, v[i].y});
            }
            // A mirroring scale turns the points clockwise, so the size of the area is tested and
            // not its sign. Set makes its own hull and does not depend on the winding.
            if (!Distinct(v, n) || std::fabs(SignedArea(mapped)) < b2_linearSlop * b2_linearSlop) return false;
            out.polygon.Set(v, n);
            out.shape = &out.polygon;
            return true;
        }
        case Kind::Edge: {
            b2Vec2 v[4];
            for (int i = 0; i < 4; ++i) v[i] = frame.Map(sub.points[size_t(i)]);
            // Only the two real end points have to differ. A ghost may equal its neighbour, as it
            // does at the open end of an EdgeCollider2D.
            if (!Distinct(v + 1, 2)) return false;
            out.edge.SetOneSided(v[0], v[1], v[2], v[3]);
            out.shape = &out.edge;
            return true;
        }
    }
    return false;
}

// The allowed difference grows with the value: with a tolerance of 1e-5, a = 0 allows 0.00001 and
// a = 99 allows 0.001. NaN compares false and so counts as a change.
bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance * (1 + std::fabs(a)); }

}  // namespace

// ---------------------------------------------------------------- Rigidbody2D

Rigidbody2D::Rigidbody2D(RigidbodyType2D type) : type_(type) {}

Rigidbody2D::~Rigidbody2D() = default;

bool Rigidbody2D::shouldSimulate() const { return simulated_ && !isDestroying() && isActiveAndEnabled(); }

// Makes the body on first need and returns the existing one after that. Collider2D::Attach may
// call it before this component's own OnEnable, so the body starts disabled unless
// shouldSimulate() holds. Values the setters stored before there was a body take effect through
// the definition.
b2Body* Rigidbody2D::EnsureBody() {
    if (body_) return body_;
    auto& w = *PhysicsWorld::Current().impl_;
    const Transform& t = transform();
    b2BodyDef def;
    def.type = ToB2(type_);
    def.position = w.ToB2(t.position().xy());
    def.angle = t.rotation() * kDeg2Rad;
    def.linearVelocity = w.ToB2(velocity_);
    def.angularVelocity = angularVelocity_ * kDeg2Rad;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    def.fixedRotation = freezeRotation_;
    def.enabled = shouldSimulate();
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = w.world.CreateBody(&def);
    // The body was just made from the transform's pose, so that version and pose are noted as
    // already in step.
    syncedVersion_ = t.version();
    writtenPosition_ = {def.position.x, def.position.y};
    writtenAngle_ = def.angle;
    UpdateMass();
    return body_;
}

// Gives the body mass_ whatever the size of its shapes, and has to run after each change to the
// fixtures. Shapes weighing 4 at density 1 with mass_ = 1 get a quarter of their inertia and keep
// their centre.
void Rigidbody2D::UpdateMass() {
    if (!body_ || type_ != RigidbodyType2D::Dynamic) return;
    body_->ResetMassData();
    b2MassData md;
    body_->GetMassData(&md);
    if (md.mass > 0) {
        md.I *= mass_ / md.mass;  // the shapes' inertia at our mass, as a uniform density would give
    } else {
        // Without shape mass there is nothing to scale: the body gets mass_ at its origin and no
        // inertia, so torques do not turn it.
        md.center.SetZero();
        md.I = 0;
    }
    md.mass = mass_;
    body_->SetMassData(&md);
}

void Rigidbody2D::ApplyEnabled() {
    if (body_) body_->SetEnabled(shouldSimulate());
}

// Only registers the component; the Box2D body comes later, from EnsureBody. OnDestroy undoes
// these steps, and registered_ tells it whether they ran.
void Rigidbody2D::Awake() {
    auto& w = *PhysicsWorld::Current().impl_;
    w.bodies.push_back(this);
    syncOrder_ = w.nextSyncOrder++;
    w.FollowerOf(transform()).bodies.push_back(this);
    registered_ = true;
}

void Rigidbody2D::OnEnable() {
    EnsureBody();
    ApplyEnabled();
    // Colliders below us that sat on an outer body or on their own move onto ours.
    auto& w = *PhysicsWorld::Current().impl_;
    // Attach leaves w.colliders unchanged, so it can run inside this loop. Colliders already on
    // this body are skipped and keep their fixtures and contacts.
    for (Collider2D* c : w.colliders)
        if (c->live_ && c->attached_ != this && c->FindRigidbody() == this) c->Attach();
}

void Rigidbody2D::OnDisable() { ApplyEnabled(); }

void Rigidbody2D::OnDestroy() {
    // If Awake never ran, or the world is already gone, there is nothing to undo.
    if (!PhysicsWorld::HasCurrent() || !registered_) return;
    auto& w = *PhysicsWorld::Current().impl_;
    std::vector<Collider2D*> orphans;
    for (Collider2D* c : w.colliders)
        if (c->attached_ == this) {
            // Box2D frees a body's fixtures together with the body, so each collider has to let go
            // of its fixture pointers before DestroyBody below. Attaching again waits until this
            // component is out of the lists.
            c->DestroyFixtures();
            c->attached_ = nullptr;
            orphans.push_back(c);
        }
    if (body_) w.world.DestroyBody(body_);
    body_ = nullptr;
    std::erase(w.bodies, this);
    w.Unfollow(transform(), this);
    registered_ = false;
    for (Collider2D* c : orphans)
        if (c->live_ && !c->isDestroying()) c->Attach();
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == type_) return;
    type_ = type;
    if (!body_) return;
    body_->SetType(ToB2(type));
    // Box2D's SetType recomputes the mass from the shapes, so mass_ has to be put back.
    UpdateMass();
}

void Rigidbody2D::SetIsKinematic(bool kinematic) {
    // Passing false gives Dynamic, even for a body that was Static.
    SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

// Once there is a body, it holds the velocity; velocity_ keeps only the value that EnsureBody
// started it with.
Vec2 Rigidbody2D::velocity() const {
    if (!body_) return velocity_;
    return PhysicsWorld::Current().impl_->FromB2(body_->GetLinearVelocity());
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!body_) {
        velocity_ = v;
        return;
    }
    body_->SetLinearVelocity(PhysicsWorld::Current().impl_->ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!body_) {
        angularVelocity_ = degreesPerSecond;
        return;
    }
    body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::SetMass(float mass) {
    // Box2D replaces a mass of zero or less by 1, so such input becomes 0.0001 here and stays
    // light.
    mass_ = std::max(mass, 1e-4f);
    UpdateMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetDrag(float drag) {
    drag_ = drag;
    if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (body_) body_->SetAngularDamping(drag);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (!body_) return;
    body_->SetFixedRotation(freeze);  // resets the mass data
    UpdateMass();
}

void Rigidbody2D::SetSimulated(bool simulated) {
    simulated_ = simulated;
    ApplyEnabled();
}

Vec2 Rigidbody2D::position() const {
    if (!body_) return transform().position().xy();
    return PhysicsWorld::Current().impl_->FromB2(body_->GetPosition());
}

float Rigidbody2D::rotation() const { return body_ ? body_->GetAngle() * kRad2Deg : transform().rotation(); }

// Only stores the target: the body does not move during this call and position() still gives the
// old place. A second call replaces a target that is still waiting.
void Rigidbody2D::MovePosition(Vec2 p) {
    moveTarget_ = p;
    hasMoveTarget_ = true;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    // Without a body the push is dropped, not kept for later as SetVelocity does with its value.
    if (!body_) return;
    b2Vec2 f = PhysicsWorld::Current().impl_->ToB2(force);
    if (mode == ForceMode2D::Force)
        body_->ApplyForceToCenter(f, true);  // Box2D clears forces after each step
    else
        body_->ApplyLinearImpulseToCenter(f, true);
}

void Rigidbody2D::Sleep() {
    if (body_) body_->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

// Having no body counts as sleeping.
bool Rigidbody2D::IsSleeping() const { return !body_ || !body_->IsAwake(); }

// ---------------------------------------------------------------- Collider2D

Collider2D::Collider2D() : serial_(NextColliderSerial()) {}

Collider2D::~Collider2D() = default;

Rigidbody2D* Collider2D::FindRigidbody() const { return object().GetComponentInParent<Rigidbody2D>(); }

// Follows attached_, so attached_ must not change while fixtures_ still holds fixtures:
// DestroyFixtures would then ask the wrong body to remove them.
b2Body* Collider2D::body() const { return attached_ ? attached_->body_ : ownBody_; }

// The collider's place within its body, which UpdateShapes compares with the stored pose_. On the
// Rigidbody2D's own object, or on a static body of its own, only the scale is filled in, because
// there the collider and the body share one transform and moving it leaves the shapes as they are.
Collider2D::Pose Collider2D::RelativePose() const {
    const Transform& t = transform();
    Pose p;
    p.scale = t.lossyScale();
    if (attached_ && &attached_->object() != &object()) {
        const Transform& bt = attached_->transform();
        Vec2 d = t.position().xy() - bt.position().xy();
        float r = -bt.rotation() * kDeg2Rad;
        float cs = std::cos(r), sn = std::sin(r);
        p.position = {cs * d.x - sn * d.y, sn * d.x + cs * d.y};
        p.rotation = t.rotation() - bt.rotation();
    }
    return p;
}

void Collider2D::Awake() {
    auto& w = *PhysicsWorld::Current().impl_;
    w.colliders.push_back(this);
    syncOrder_ = w.nextSyncOrder++;
    w.FollowerOf(transform()).colliders.push_back(this);
    registered_ = true;
}

void Collider2D::Attach() {
    // Has to come before ownBody_ and attached_ change, while body() still names the body that
    // holds the old fixtures.
    DestroyFixtures();
    auto& w = *PhysicsWorld::Current().impl_;
    Rigidbody2D* rb = FindRigidbody();
    const Transform& t = transform();
    if (rb) {
        // A collider sits on one body at a time: its own static body goes as soon as a Rigidbody2D
        // is found above it or beside it.
        if (ownBody_) w.world.DestroyBody(ownBody_);
        ownBody_ = nullptr;
        rb->EnsureBody();
    } else if (ownBody_) {
        ownBody_->SetTransform(w.ToB2(t.position().xy()), t.rotation() * kDeg2Rad);
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = w.ToB2(t.position().xy());
        def.angle = t.rotation() * kDeg2Rad;
        ownBody_ = w.world.CreateBody(&def);
    }
    attached_ = rb;
    syncedVersion_ = t.version();
    CreateFixtures();
}

// Expects fixtures_ to be empty, since it appends. Sub-shapes that Build refuses are skipped, so a
// collider can end up with fewer fixtures than sub-shapes, or with none.
void Collider2D::CreateFixtures() {
    b2Body* b = body();
    if (!b) return;
    const ShapeFrame f = FrameOf(transform(), attached_ ? attached_->transform() : transform(),
                                 PhysicsWorld::Current().impl_->unitsPerMeter);
    std::vector<detail::SubShape> subs;
    AppendShapes(subs);
    for (auto& sub : subs) {
        BuiltShape built;
        if (!Build(sub, f.frame, f.scale, built)) continue;
        b2FixtureDef def;
        def.shape = built.shape;
        def.friction = material_.friction;
        def.restitution = material_.bounciness;
        def.restitutionThreshold = kRestitutionThreshold;
        // Any equal density would do for a dynamic body: it only weighs the shapes against each
        // other, and UpdateMass then scales the total to the body's mass.
        def.density = 1;
        def.isSensor = isTrigger_;
        def.userData.pointer = reinterpret_cast<uintptr_t>(this);
        // CreateFixture clones the shape, so built may go out of scope after each round.
        fixtures_.push_back(b->CreateFixture(&def));
    }
    // The pose these fixtures were built for, against which UpdateShapes later measures a move.
    pose_ = RelativePose();
    if (attached_) attached_->UpdateMass();
}

// The early return also covers a collider that has no body, since fixtures are only ever made on
// one.
void Collider2D::DestroyFixtures() {
    if (fixtures_.empty()) return;
    b2Body* b = body();
    for (b2Fixture* f : fixtures_) b->DestroyFixture(f);  // ends its contacts (buffered)
    fixtures_.clear();
    if (attached_) attached_->UpdateMass();
}

// Brings the fixtures in line with the current pose and shape settings, at the lowest cost that
// works: nothing if the pose is the same, an edit in place if the sub-shapes match in number and
// kind, new fixtures otherwise. A collider that is not live is left alone, as Attach builds from
// the latest settings when it is enabled.
void Collider2D::UpdateShapes(bool force) {
    if (!live_) return;
    Pose now = RelativePose();
    constexpr float kTolerance = 1e-5f;
    bool same = Near(now.position.x, pose_.position.x, kTolerance) && Near(now.position.y, pose_.position.y, kTolerance) &&
                Near(now.rotation, pose_.rotation, kTolerance) && Near(now.scale.x, pose_.scale.x, kTolerance) &&
                Near(now.scale.y, pose_.scale.y, kTolerance);
    // A new radius, size, offset or point list leaves the pose as it was, so ShapeChanged has to
    // force its way past this test.
    if (same && !force) return;

    b2Body* b = body();
    const ShapeFrame f = FrameOf(transform(), attached_ ? attached_->transform() : transform(),
                                 PhysicsWorld::Current().impl_->unitsPerMeter);
    // Blooming colliders change every step: the lists are kept, not made per call.
    thread_local std::vector<detail::SubShape> subs;
    thread_local std::vector<BuiltShape> built;
    subs.clear();
    AppendShapes(subs);
    // Sized before Build runs, because each shape pointer aims into its own element and growing
    // the vector later would leave it dangling.
    built.resize(subs.size());
    size_t n = 0;
    // A refused sub-shape leaves n where it is and the next one takes its slot. The list thus
    // lines up with fixtures_, which CreateFixtures fills in the same order with the same
    // omissions.
    for (auto& sub : subs)
        if (Build(sub, f.frame, f.scale, built[n])) ++n;
    built.resize(n);

    bool inPlace = b && n == fixtures_.size();
    for (size_t i = 0; inPlace && i < n; ++i) inPlace = fixtures_[i]->GetType() == built[i].shape->GetType();
    if (!inPlace) {
        // The sub-shapes changed in number or kind: new fixtures, new contacts.
        DestroyFixtures();
        CreateFixtures();
        return;
    }
    // Same sub-shapes: edit them in place so touching contacts persist.
    for (size_t i = 0; i < n; ++i) {
        b2Shape* shape = fixtures_[i]->GetShape();
        switch (shape->GetType()) {
            case b2Shape::e_circle: *static_cast<b2CircleShape*>(shape) = built[i].circle; break;
            case b2Shape::e_polygon: *static_cast<b2PolygonShape*>(shape) = built[i].polygon; break;
            case b2Shape::e_edge: *static_cast<b2EdgeShape*>(shape) = built[i].edge; break;
            default: break;
        }
    }
    b->SetTransform(b->GetPosition(), b->GetAngle());  // refreshes the broad-phase boxes
    pose_ = now;
    // Writing into a shape does not update the body's mass data, so it is worked out again here.
    if (attached_) attached_->UpdateMass();
}

void Collider2D::ShapeChanged() { UpdateShapes(true); }

void Collider2D::OnEnable() {
    live_ = true;
    syncedLayer_ = object().layer();
    Attach();
}

// attached_ stays set while the collider is off; Attach looks for the Rigidbody2D afresh on the
// next OnEnable.
void Collider2D::OnDisable() {
    live_ = false;
    DestroyFixtures();
    if (ownBody_) PhysicsWorld::Current().impl_->world.DestroyBody(ownBody_);
    ownBody_ = nullptr;
}

void Collider2D::OnDestroy() {
    if (!PhysicsWorld::HasCurrent() || !registered_) return;
    auto& w = *PhysicsWorld::Current().impl_;
    live_ = false;
    // Runs while attached_ and ownBody_ are still set, since body() needs them to find where the
    // fixtures are.
    DestroyFixtures();
    if (ownBody_) w.world.DestroyBody(ownBody_);
    ownBody_ = nullptr;
    attached_ = nullptr;
    std::erase(w.colliders, this);
    w.Unfollow(transform(), this);
    registered_ = false;
    // The exits of our contacts go out now, while this collider can still be named in them.
    w.Dispatch(false);
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (!live_) return;
    // New fixtures mean new contacts, so a touch under way ends and begins again under the new
    // setting. A collider that is not live only stores the flag, which CreateFixtures reads later.
    DestroyFixtures();
    CreateFixtures();
}

void Collider2D::SetOffset(Vec2 offset) {
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::SetSharedMaterial(PhysicsMaterial2D material) {
    material_ = material;
    if (fixtures_.empty()) return;
    for (b2Fixture* f : fixtures_) {
        f->SetFriction(material.friction);
        f->SetRestitution(material.bounciness);
    }
    // Touching contacts mixed the old values when they began.
    for (b2ContactEdge* e = body()->GetContactList(); e; e = e->next) {
        // The list belongs to the whole body, which may carry other colliders too, so only
        // contacts with one of our own fixtures are mixed again.
        b2Contact* c = e->contact;
        if (detail::ColliderOf(c->GetFixtureA()) == this || detail::ColliderOf(c->GetFixtureB()) == this) {
            c->ResetFriction();
            c->ResetRestitution();
        }
    }
}

// The box around the fixtures as Box2D has them, in world units; a collider without fixtures gives
// an empty box at its transform. A circle of radius 0.5 at (2, 3), at 1 unit per meter, gives x
// 1.5, y 2.5, width 1 and height 1.
Rect Collider2D::bounds() const {
    if (fixtures_.empty()) {
        Vec2 p = transform().position().xy();
        return {p.x, p.y, 0, 0};
    }
    float u = PhysicsWorld::Current().impl_->unitsPerMeter;
    b2Transform xf = body()->GetTransform();
    // Starts inside out, so the first point added sets both corners.
    b2Vec2 lo(1e30f, 1e30f), hi(-1e30f, -1e30f);
    auto add = [&](b2Vec2 p, float r) {
        lo = b2Min(lo, p - b2Vec2(r, r));
        hi = b2Max(hi, p + b2Vec2(r, r));
    };
    for (b2Fixture* f : fixtures_) {
        b2Shape* s = f->GetShape();
        switch (s->GetType()) {
            case b2Shape::e_circle: {
                auto* c = static_cast<b2CircleShape*>(s);
                add(b2Mul(xf, c->m_p), c->m_radius);
                break;
            }
            case b2Shape::e_polygon: {
                auto* p = static_cast<b2PolygonShape*>(s);
                for (int i = 0; i < p->m_count; ++i) add(b2Mul(xf, p->m_vertices[i]), 0);
                break;
            }
            case b2Shape::e_edge: {
                auto* e = static_cast<b2EdgeShape*>(s);
                // Ghost vertices are left out, as nothing collides with them.
                add(b2Mul(xf, e->m_vertex1), 0);
                add(b2Mul(xf, e->m_vertex2), 0);
                break;
            }
            default: break;
        }
    }
    return {lo.x * u, lo.y * u, (hi.x - lo.x) * u, (hi.y - lo.y) * u};
}

// ---------------------------------------------------------------- shapes

void CircleCollider2D::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CircleCollider2D::AppendShapes(std::vector<detail::SubShape>& out) const {
    // The radius goes out unscaled; Build multiplies it by the collider's largest scale.
    out.push_back({detail::SubShape::Kind::Circle, {offset()}, radius_});
}

void BoxCollider2D::SetSize(Vec2 size) {
    size_ = size;
    ShapeChanged();
}

// Size (2, 1) with offset (1, 0) gives corners from (0, -0.5) to (2, 0.5). A size of zero on
// either axis has no area, so Build refuses it and the box gets no fixture.
void BoxCollider2D::AppendShapes(std::vector<detail::SubShape>& out) const {
    Vec2 h = size_ / 2, o = offset();
    out.push_back({detail::SubShape::Kind::Polygon,
                   {o + Vec2{-h.x, -h.y}, o + Vec2{h.x, -h.y}, o + Vec2{h.x, h.y}, o + Vec2{-h.x, h.y}},
                   0});
}

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void PolygonCollider2D::AppendShapes(std::vector<detail::SubShape>& out) const {
    std::vector<Vec2> p;
    for (Vec2 v : points_)
        if (p.empty() || !(v == p.back())) p.push_back(v + offset());
    // An outline that repeats its first point at the end loses the repeat, as the wrap-around in
    // the loops below already closes it.
    if (p.size() > 1 && p.front() == p.back()) p.pop_back();
    if (p.size() < 3) return;
    // The convex test below and Triangulate both read a left turn as an outward corner, which
    // holds only for counter-clockwise points.
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    bool convex = true;
    for (size_t i = 0, n = p.size(); i < n && convex; ++i)
        convex = Cross(p[i] - p[(i + n - 1) % n], p[(i + 1) % n] - p[i]) >= 0;
    // A convex outline with too many corners for one Box2D polygon is cut up as well: at a limit
    // of 8, one with 9 corners becomes 7 triangles.
    if (convex && p.size() <= size_t(b2_maxPolygonVertices)) {
        out.push_back({detail::SubShape::Kind::Polygon, p, 0});
        return;
    }
    for (auto& t : Triangulate(p)) out.push_back({detail::SubShape::Kind::Polygon, {t[0], t[1], t[2]}, 0});
}

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void EdgeCollider2D::AppendShapes(std::vector<detail::SubShape>& out) const {
    std::vector<Vec2> p;
    for (Vec2 v : points_)
        if (p.empty() || !(v == p.back())) p.push_back(v + offset());
    size_t n = p.size();
    // The smallest loop is a triangle written as A, B, C, A, which is four points. Three points
    // with equal ends only run out and back, so they count as open.
    bool closed = n > 3 && p.front() == p.back();
    // Box2D smooths the seams of one-sided edges only (their neighbours are ghost vertices),
    // so each segment is two, one facing either way. An open end is its own ghost, which keeps
    // the end point solid.
    for (size_t i = 0; i + 1 < n; ++i) {
        // For the loop A, B, C, A the first segment A-B has p[n - 2] = C as its ghost before, and
        // the last one C-A has p[1] = B as its ghost after. Index n - 1 would repeat A itself. In
        // an open line A, B, C the first ghost is A and the last is C. Fewer than two points give
        // no edges.
        Vec2 prev = i > 0 ? p[i - 1] : closed ? p[n - 2] : p[i];
        Vec2 next = i + 2 < n ? p[i + 2] : closed ? p[1] : p[i + 1];
        out.push_back({detail::SubShape::Kind::Edge, {prev, p[i], p[i + 1], next}, 0});
        out.push_back({detail::SubShape::Kind::Edge, {next, p[i + 1], p[i], prev}, 0});
    }
}

}  // namespace engine
