#include "engine/physics/physics.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <type_traits>

#include "engine/log.hpp"
#include "engine/physics/internal.hpp"

namespace engine {
namespace {

PhysicsWorld* g_world = nullptr;

// Unity-style iteration counts.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

struct DispatchScope {
    bool& flag;
    explicit DispatchScope(bool& f) : flag(f) { flag = true; }
    ~DispatchScope() { flag = false; }
};

}  // namespace

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { g_world = this; }

PhysicsWorld::~PhysicsWorld() {
    impl_.reset();
    g_world = nullptr;
}

PhysicsWorld& PhysicsWorld::Current() {
    if (!g_world) {
        std::fprintf(stderr, "engine: no PhysicsWorld exists (create an Engine first)\n");
        std::abort();
    }
    return *g_world;
}

bool PhysicsWorld::HasCurrent() { return g_world != nullptr; }

void PhysicsWorld::Step(float dt) { impl_->Step(dt); }

void PhysicsWorld::DispatchContacts() { impl_->Dispatch(true); }

double PhysicsWorld::box2dStepMilliseconds() const { return impl_->box2dMilliseconds; }

// ---------------------------------------------------------------- Impl

PhysicsWorld::Impl::Impl() {
    world.SetContactListener(this);
    world.SetContactFilter(this);
    world.SetAllowSleeping(true);
    world.SetContinuousPhysics(true);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& [t, f] : followers) f->transform->SetFollower(nullptr);
    // Components that outlive the world (never in an Engine) must not touch freed bodies.
    for (Rigidbody2D* rb : bodies) {
        rb->body_ = nullptr;
        rb->registered_ = false;
    }
    for (Collider2D* c : colliders) {
        c->fixtures_.clear();
        c->ownBody_ = nullptr;
        c->attached_ = nullptr;
        c->live_ = false;
        c->registered_ = false;
    }
    world.SetContactListener(nullptr);
    world.SetContactFilter(nullptr);
}

bool PhysicsWorld::Impl::ShouldTouch(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return ((ignoreMask[size_t(a)] >> b) & 1u) == 0;
}

void PhysicsWorld::Impl::RefilterAll() {
    for (Collider2D* c : colliders)
        for (b2Fixture* f : c->fixtures_) f->Refilter();
}

void PhysicsWorld::Impl::Follower::Changed() {
    if (queued) return;
    queued = true;
    impl->moved.push_back(this);
}

PhysicsWorld::Impl::Follower& PhysicsWorld::Impl::FollowerOf(Transform& t) {
    std::unique_ptr<Follower>& f = followers[&t];
    if (!f) {
        f = std::make_unique<Follower>();
        f->impl = this;
        f->transform = &t;
        t.SetFollower(f.get());
    }
    return *f;
}

template <class T> void PhysicsWorld::Impl::Unfollow(Transform& t, T* component) {
    auto it = followers.find(&t);
    if (it == followers.end()) return;
    Follower& f = *it->second;
    if constexpr (std::is_same_v<T, Collider2D>)
        std::erase(f.colliders, component);
    else
        std::erase(f.bodies, component);
    if (!f.colliders.empty() || !f.bodies.empty()) return;
    if (f.queued) std::erase(moved, &f);
    t.SetFollower(nullptr);
    followers.erase(it);
}
template void PhysicsWorld::Impl::Unfollow(Transform&, Collider2D*);
template void PhysicsWorld::Impl::Unfollow(Transform&, Rigidbody2D*);

void PhysicsWorld::Impl::Sync() {
    if (moved.empty()) return;
    // Only what changed since the last sync, in the order of the lists (as a pass over all of
    // them would meet them), so Box2D sees the same calls in the same order.
    syncFollowers.swap(moved);
    syncColliders.clear();
    syncBodies.clear();
    for (Follower* f : syncFollowers) {
        f->queued = false;
        syncColliders.insert(syncColliders.end(), f->colliders.begin(), f->colliders.end());
        syncBodies.insert(syncBodies.end(), f->bodies.begin(), f->bodies.end());
    }
    syncFollowers.clear();
    auto colliderOrder = [](const Collider2D* a, const Collider2D* b) { return a->syncOrder_ < b->syncOrder_; };
    auto bodyOrder = [](const Rigidbody2D* a, const Rigidbody2D* b) { return a->syncOrder_ < b->syncOrder_; };
    if (!std::is_sorted(syncColliders.begin(), syncColliders.end(), colliderOrder))
        std::sort(syncColliders.begin(), syncColliders.end(), colliderOrder);
    if (!std::is_sorted(syncBodies.begin(), syncBodies.end(), bodyOrder))
        std::sort(syncBodies.begin(), syncBodies.end(), bodyOrder);
    for (Collider2D* c : syncColliders) {
        if (!c->live_) continue;
        if (int layer = c->object().layer(); layer != c->syncedLayer_) {
            c->syncedLayer_ = layer;
            for (b2Fixture* f : c->fixtures_) f->Refilter();
            if (c->attached_ && c->attached_->body_) c->attached_->body_->SetAwake(true);
        }
        uint64_t v = c->transform().version();
        if (v == c->syncedVersion_) continue;
        c->syncedVersion_ = v;
        // A new parent may bring another body.
        if (uint64_t parents = Transform::parentChanges(); parents != c->syncedParents_) {
            c->syncedParents_ = parents;
            if (c->FindRigidbody() != c->attached_) {
                c->Attach();
                continue;
            }
        }
        if (c->ownBody_) {
            // A collider resized in place (a bloom) keeps its body's pose: setting it again would
            // only refresh the body's boxes, which the shape update does after the new size.
            const Transform& t = c->transform();
            const b2Vec2 at = ToB2(t.position().xy());
            const float angle = t.rotation() * kDeg2Rad;
            if (!(at == c->ownBody_->GetPosition()) || angle != c->ownBody_->GetAngle()) c->ownBody_->SetTransform(at, angle);
        }
        c->UpdateShapes(false);
    }
    for (Rigidbody2D* rb : syncBodies) {
        if (!rb->body_) continue;
        const Transform& t = rb->transform();
        uint64_t v = t.version();
        if (v == rb->syncedVersion_) continue;
        rb->syncedVersion_ = v;
        rb->body_->SetTransform(ToB2(t.position().xy()), t.rotation() * kDeg2Rad);
        rb->writtenPosition_ = {rb->body_->GetPosition().x, rb->body_->GetPosition().y};
        rb->writtenAngle_ = rb->body_->GetAngle();
        if (rb->type_ != RigidbodyType2D::Static) rb->body_->SetAwake(true);
    }
}

void PhysicsWorld::Impl::WriteBack() {
    std::vector<std::pair<int, Rigidbody2D*>>& written = writeBackMoved;
    written.clear();
    for (Rigidbody2D* rb : bodies) {
        b2Body* b = rb->body_;
        if (!b || !b->IsEnabled() || rb->type_ == RigidbodyType2D::Static) continue;
        if (b->GetPosition().x == rb->writtenPosition_.x && b->GetPosition().y == rb->writtenPosition_.y &&
            b->GetAngle() == rb->writtenAngle_)
            continue;
        written.emplace_back(Depth(rb->transform()), rb);
    }
    // Parents first, so that a child body's world pose is set after its parent moved. Most
    // steps move bodies of one depth only, already in order: no sort (and no buffer for it).
    auto byDepth = [](auto& x, auto& y) { return x.first < y.first; };
    if (!std::is_sorted(written.begin(), written.end(), byDepth)) std::stable_sort(written.begin(), written.end(), byDepth);
    const size_t queuedBefore = moved.size();
    for (auto& [depth, rb] : written) {
        Transform& t = rb->transform();
        b2Vec2 p = rb->body_->GetPosition();
        // The body moves in the plane: its depth stays (and its own world pose, stale now, is
        // not worked out just to read that depth back).
        const Vec3 world{p.x * unitsPerMeter, p.y * unitsPerMeter, 0};
        Vec3 local = t.parent() ? t.parent()->InverseTransformPoint(world) : world;
        local.z = t.localPosition().z;
        t.SetLocalPosition(local);
        t.SetRotation(rb->body_->GetAngle() * kRad2Deg);
        rb->writtenPosition_ = {p.x, p.y};
        rb->writtenAngle_ = rb->body_->GetAngle();
    }
    // Our own writes are not user moves: neither for the body nor for its colliders.
    for (auto& [depth, rb] : written) {
        rb->syncedVersion_ = rb->transform().version();
        for (b2Fixture* f = rb->body_->GetFixtureList(); f; f = f->GetNext())
            if (Collider2D* c = detail::ColliderOf(f)) c->syncedVersion_ = c->transform().version();
    }
    // What these writes queued and is now in sync needs no look at the next sync; what they
    // moved along (a body on a child object) stays queued. Only moves can be new here: a layer
    // change queues its follower at once, so one of those was queued before these writes.
    auto inSync = [](const Follower* f) {
        for (const Collider2D* c : f->colliders)
            if (c->live_ && c->syncedVersion_ != c->transform().version()) return false;
        for (const Rigidbody2D* rb : f->bodies)
            if (rb->body_ && rb->syncedVersion_ != rb->transform().version()) return false;
        return true;
    };
    auto tail = std::remove_if(moved.begin() + long(queuedBefore), moved.end(), [&](Follower* f) {
        if (!inSync(f)) return false;
        f->queued = false;
        return true;
    });
    moved.erase(tail, moved.end());
}

void PhysicsWorld::Impl::Step(float dt) {
    Sync();
    std::vector<Rigidbody2D*> moving;
    for (Rigidbody2D* rb : bodies) {
        if (!rb->hasMoveTarget_) continue;
        rb->hasMoveTarget_ = false;
        if (!rb->body_ || rb->type_ == RigidbodyType2D::Static || dt <= 0) continue;
        rb->savedVelocity_ = FromB2(rb->body_->GetLinearVelocity());
        Vec2 at = FromB2(rb->body_->GetPosition());
        rb->body_->SetLinearVelocity(ToB2((rb->moveTarget_ - at) / dt));
        rb->body_->SetAwake(true);
        moving.push_back(rb);
    }
    ++stepIndex;
    world.Step(dt, kVelocityIterations, kPositionIterations);
    box2dMilliseconds += world.GetProfile().step;
    for (Rigidbody2D* rb : moving) rb->body_->SetLinearVelocity(ToB2(rb->savedVelocity_));
    WriteBack();
}

// ---------------------------------------------------------------- contacts

void PhysicsWorld::Impl::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* ca = detail::ColliderOf(fa);
    Collider2D* cb = detail::ColliderOf(fb);
    if (!ca || !cb) return;
    bool flip = ca->serial_ > cb->serial_;
    if (flip) {
        std::swap(ca, cb);
        std::swap(fa, fb);
    }
    PairKey key{ca->serial_, cb->serial_};
    auto at = PairAt(key);
    if (at == pairs.end() || at->first != key) at = pairs.insert(at, {key, Pair{}});
    Pair& p = at->second;
    if (p.touching++ > 0) return;  // another fixture of the same two colliders
    p.a = ca;
    p.b = cb;
    p.trigger = fa->IsSensor() || fb->IsSensor();
    p.enterStep = stepIndex;
    Event e{true, p.trigger, key, ca, cb, {}, 0, {}, {}, {}};
    e.velA = FromB2(fa->GetBody()->GetLinearVelocity());
    e.velB = FromB2(fb->GetBody()->GetLinearVelocity());
    if (!p.trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        e.pointCount = std::min(contact->GetManifold()->pointCount, int(e.points.size()));
        for (int i = 0; i < e.pointCount; ++i) e.points[size_t(i)] = FromB2(wm.points[i]);
        e.normal = flip ? Vec2{-wm.normal.x, -wm.normal.y} : Vec2{wm.normal.x, wm.normal.y};
    }
    pending.push_back(std::move(e));
}

void PhysicsWorld::Impl::EndContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* ca = detail::ColliderOf(fa);
    Collider2D* cb = detail::ColliderOf(fb);
    if (!ca || !cb) return;
    if (ca->serial_ > cb->serial_) {
        std::swap(ca, cb);
        std::swap(fa, fb);
    }
    PairKey key{ca->serial_, cb->serial_};
    auto it = PairAt(key);
    if (it == pairs.end() || it->first != key || --it->second.touching > 0) return;
    Event e{false, it->second.trigger, key, ca, cb, {}, 0, {}, {}, {}};
    e.velA = FromB2(fa->GetBody()->GetLinearVelocity());
    e.velB = FromB2(fb->GetBody()->GetLinearVelocity());
    pairs.erase(it);
    pending.push_back(std::move(e));
}

bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    Collider2D* a = detail::ColliderOf(fa);
    Collider2D* b = detail::ColliderOf(fb);
    if (!a || !b) return true;
    // Read at filter time; Sync refilters when an object's layer changes.
    return ShouldTouch(a->object().layer(), b->object().layer());
}

namespace {

// Calls fn for every component told about a collider's contacts: its object's, and its body's
// object's when the body sits on an ancestor; skips those destroyed or deactivated meanwhile.
// Walked by index, with no list built per contact: a handler may add components (heard from the
// next contact on), and none is removed before the frame's end.
template <class Fn> void ForEachReceiver(Collider2D& c, Fn&& fn) {
    Rigidbody2D* rb = c.attachedRigidbody();
    SceneObject* bodyObject = rb && &rb->object() != &c.object() ? &rb->object() : nullptr;
    auto visit = [&](SceneObject& o) {
        const auto& list = o.components();
        for (size_t i = 0, n = list.size(); i < n && i < list.size(); ++i) {
            Component* r = list[i].get();
            if (!r->isDestroying() && r->object().activeInHierarchy()) fn(*r);
        }
    };
    visit(c.object());
    if (bodyObject) visit(*bodyObject);
}

enum class TriggerCall { Enter, Stay, Exit };

void SendTrigger(TriggerCall call, Collider2D& self, Collider2D& other) {
    Ref<Collider2D> otherRef(&other);
    ForEachReceiver(self, [&](Component& r) {
        if (!otherRef) return;
        switch (call) {
            case TriggerCall::Enter: r.OnTriggerEnter2D(other); break;
            case TriggerCall::Stay: r.OnTriggerStay2D(other); break;
            case TriggerCall::Exit: r.OnTriggerExit2D(other); break;
        }
    });
}

}  // namespace

void PhysicsWorld::Impl::Dispatch(bool withStays) {
    if (dispatching) return;
    DispatchScope scope(dispatching);
    // Handlers may add contacts: those wait in pending for the next dispatch.
    batch.clear();
    batch.swap(pending);
    // Box2D's order depends on its trees; the pairs' creation order does not. A frame has a few
    // events, often in order already: an insertion sort keeps equal keys in turn with no buffer.
    auto byKey = [](const Event& x, const Event& y) { return x.key < y.key; };
    if (batch.size() > 32)
        std::stable_sort(batch.begin(), batch.end(), byKey);
    else
        for (size_t i = 1; i < batch.size(); ++i)
            for (size_t j = i; j > 0 && byKey(batch[j], batch[j - 1]); --j) std::swap(batch[j], batch[j - 1]);

    for (Event& e : batch) {
        Collider2D* a = e.a.get();
        Collider2D* b = e.b.get();
        if (!a || !b) continue;
        if (e.trigger) {
            TriggerCall call = e.enter ? TriggerCall::Enter : TriggerCall::Exit;
            SendTrigger(call, *a, *b);
            if (e.a && e.b) SendTrigger(call, *b, *a);
            continue;
        }
        auto send = [&](Collider2D& self, Collider2D& other, bool selfIsB) {
            Collision2D col;
            col.collider = &other;
            col.otherCollider = &self;
            col.rigidbody = other.attachedRigidbody();
            col.otherRigidbody = self.attachedRigidbody();
            col.object = &other.object();
            Vec2 n = selfIsB ? e.normal : -e.normal;
            for (int i = 0; i < e.pointCount; ++i) col.contacts.push_back({e.points[size_t(i)], n});
            col.relativeVelocity = selfIsB ? e.velA - e.velB : e.velB - e.velA;
            Ref<Collider2D> otherRef(&other);
            ForEachReceiver(self, [&](Component& r) {
                if (!otherRef) return;
                if (e.enter)
                    r.OnCollisionEnter2D(col);
                else
                    r.OnCollisionExit2D(col);
            });
        };
        send(*a, *b, false);
        if (e.a && e.b) send(*b, *a, true);
    }

    batch.clear();
    if (!withStays) return;
    stays.clear();
    for (auto& [key, p] : pairs)
        if (p.trigger && p.enterStep < stepIndex) stays.emplace_back(key, p.a, p.b);
    for (auto& [key, ra, rb] : stays) {
        if (!HasPair(key) || !ra || !rb) continue;  // ended by a handler meanwhile
        SendTrigger(TriggerCall::Stay, *ra, *rb);
        if (HasPair(key) && ra && rb) SendTrigger(TriggerCall::Stay, *rb, *ra);
    }
    stays.clear();
}

// ---------------------------------------------------------------- Physics2D settings

Vec2 Physics2D::gravity() { return PhysicsWorld::Current().impl_->gravity; }

void Physics2D::SetGravity(Vec2 g) {
    auto& w = *PhysicsWorld::Current().impl_;
    w.gravity = g;
    w.world.SetGravity(w.ToB2(g));
}

float Physics2D::unitsPerMeter() { return PhysicsWorld::Current().impl_->unitsPerMeter; }

void Physics2D::SetUnitsPerMeter(float units) {
    auto& w = *PhysicsWorld::Current().impl_;
    if (!(units > 0)) {
        Log::Error("Physics2D.SetUnitsPerMeter: units must be positive");
        return;
    }
    if (!w.bodies.empty() || !w.colliders.empty()) {
        Log::Error("Physics2D.SetUnitsPerMeter: physics components exist already; ignored");
        return;
    }
    w.unitsPerMeter = units;
    w.world.SetGravity(w.ToB2(w.gravity));
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("Physics2D.IgnoreLayerCollision: layers are 0..31");
        return;
    }
    auto& w = *PhysicsWorld::Current().impl_;
    auto set = [&](int x, int y) {
        if (ignore)
            w.ignoreMask[size_t(x)] |= 1u << y;
        else
            w.ignoreMask[size_t(x)] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    w.RefilterAll();
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return !PhysicsWorld::Current().impl_->ShouldTouch(a, b); }

bool Physics2D::queriesHitTriggers() { return PhysicsWorld::Current().impl_->queriesHitTriggers; }
void Physics2D::SetQueriesHitTriggers(bool hit) { PhysicsWorld::Current().impl_->queriesHitTriggers = hit; }

void Physics2D::SyncTransforms() { PhysicsWorld::Current().impl_->Sync(); }

}  // namespace engine
