/*
 * Carries a ball through flight, landing and the roll to its goal. A floor contact calls the
 * virtual DownTrigger, where the ball's class decides whether it flies on, is destroyed or stays,
 * and BallManager is told once it is finally down. RollToPoint slides a ball to a goal and ends in
 * BallManager's DownCallback. The flags freeze, rolled and stoped tie these steps together: the
 * stall timer in Update runs only while all three are false.
 */
#include "game/balls.hpp"

#include <algorithm>
#include <cmath>

#include "engine/time.hpp"
#include "game/ball_manager.hpp"

using namespace engine;

Broker::Broker() : rollSpeed(3 * GlobalDefines::g_BallSpeed) {}

Rigidbody2D* Broker::ownBody() {
    if (!body) body = GetComponent<Rigidbody2D>();
    return body;
}

CircleCollider2D* Broker::ownCollider() {
    if (!colly) colly = GetComponent<CircleCollider2D>();
    return colly;
}

void Broker::Update() {
    if (Rigidbody2D* b = ownBody()) {
        const Vec2 velocity = b->velocity();
        Vec2 n = velocity.normalized();
        // A nearly level ball could bounce between the side walls for a long time, so it gets a
        // vertical push of 1. Velocity (10, 0.5) has n.y near 0.05 and is pushed up; an exactly
        // level ball goes down above y 2.5, otherwise up.
        if (std::fabs(n.x) >= 0.1f && std::fabs(n.y) < 0.1f) {
            float s;
            if (n.y < 0) s = -1;
            else if (n.y > 0) s = 1;
            else s = transform().localPosition().y > 2.5f ? -1.f : 1.f;
            b->AddForce({0, s});
        }
        if (!rolled && !freeze && !stoped) {
            // A squared speed below 5 is about 2.2 units per second. The ball must stay that slow
            // for more than 3 seconds in a row, as one faster frame restarts the count.
            if (velocity.sqrMagnitude() < 5) {
                stopTimer += Time::deltaTime();
                if (stopTimer > 3) stoped = true;
            } else {
                stopTimer = 0;
            }
        }
    }
    Vec3 p = transform().localPosition();
    if (p.x > 1000 || p.x < -1000 || p.y > 1000 || p.y < -1000) transform().SetLocalPosition({0, 0, 0});
}

// The spin turns the sprite, not the object: the body never turns, so Box2D sees a ball only
// when it moves, and a resting ball can sleep.
void Broker::FixedUpdate() {
    if (kind != g_BallKind::BASE || !sprite) return;
    if (!freeze && transform().localPosition().y > 0)
        sprite->rotation = std::fmod(sprite->rotation + 10, 360.f);
    else
        sprite->rotation = 0;
}

void Broker::DownTrigger() {
    if (Rigidbody2D* b = ownBody()) b->SetVelocity({});
    Vec3 p = transform().localPosition();
    transform().SetLocalPosition({std::clamp(p.x, -GlobalDefines::g_BallLandMaxX, GlobalDefines::g_BallLandMaxX), 0, 0});
    if (CircleCollider2D* c = ownCollider()) c->SetIsTrigger(true);
    if (BallManager* m = BallManager::Instance()) m->DownTrigger(this);
}

void Broker::RollToPoint(Vec3 goal) {
    goalPoint = goal;
    rolled = true;
    StartTask(RollRoutine());
}

Task Broker::RollRoutine() {
    Vec3 d = goalPoint - transform().localPosition();
    // The roll is timed, not tested against the goal: distance 30 at rollSpeed 100 gives 0.29
    // seconds, and the final snap covers the rest. A zero distance skips the loop. During
    // shootFreeze neither t nor the position changes.
    float t = d.magnitude() / rollSpeed - 0.01f;
    Vec3 step = d.magnitude() > 0 ? d / d.magnitude() : Vec3{};
    while (t > 0) {
        BallManager* m = BallManager::Instance();
        if (!(m && m->shootFreeze)) {
            float dt = Time::deltaTime();
            transform().SetLocalPosition(transform().localPosition() + step * (dt * rollSpeed));
            t -= dt;
        }
        co_await NextFrame();
    }
    rolled = false;
    transform().SetLocalPosition(goalPoint);
    if (Rigidbody2D* b = ownBody()) b->SetVelocity({});
    if (BallManager* m = BallManager::Instance()) m->DownCallback(this);
}

void Broker::Freeze() {
    if (freeze) return;
    if (Rigidbody2D* b = ownBody()) {
        // Read before Sleep, because Box2D zeroes the velocity of a body put to sleep. The early
        // return above keeps a second Freeze from saving that zero.
        innerVelo = b->velocity();
        b->Sleep();
    }
    freeze = true;
}

void Broker::UnFreeze() {
    if (!freeze) return;
    if (Rigidbody2D* b = ownBody()) {
        b->WakeUp();
        b->SetVelocity(innerVelo);
    }
    freeze = false;
}

void CopyBroker::DownTrigger() {
    // Destroy waits for the frame's end; later steps of this frame must not count it again.
    if (object().isDestroying()) return;
    if (BallManager* m = BallManager::Instance()) m->CopyDownTrigger();
    SceneObject::Destroy(&object());
}

namespace {
void ShowSprite(SpriteRenderer* s, bool on) {
    if (s) s->SetEnabled(on);
}
}  // namespace

void BounceBroker::Start() {
    ShowSprite(shield, true);
    ShowSprite(normal, false);
}

void BounceBroker::DownTrigger() {
    if (object().isDestroying()) return;
    // The first floor contact only costs the shield; the second is the landing.
    if (!once) {
        once = true;
        ShowSprite(shield, false);
        ShowSprite(normal, true);
        return;
    }
    if (BallManager* m = BallManager::Instance()) m->DownTrigger(this);
}

void BCBroker::SetOnce(bool value) {
    once = value;
    if (value) {
        ShowSprite(shield, false);
        ShowSprite(normal, true);
    }
}

void BCBroker::Start() {
    ShowSprite(shield, !once);
    ShowSprite(normal, once);
}

void BCBroker::DownTrigger() {
    if (object().isDestroying()) return;
    if (!once) {
        SetOnce(true);
        return;
    }
    if (BallManager* m = BallManager::Instance()) m->CopyDownTrigger();
    SceneObject::Destroy(&object());
}

void CatchGrass::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.object || !collision.object->CompareTag("Ball")) return;
    if (auto* ball = collision.object->GetComponent<Broker>()) ball->DownTrigger();
}

void MirrorWall::Mirror(Collider2D& other) {
    if (!other.object().CompareTag("Ball")) return;
    Rigidbody2D* b = other.attachedRigidbody();
    if (!b) return;
    Vec2 v = b->velocity();
    // Only a ball heading the guarded way is turned. With plus and horizontal, v.x = 5 becomes -5,
    // and the next stay call leaves it alone instead of flipping it back.
    if (horizontal) {
        if ((plus && v.x > 0) || (!plus && v.x < 0)) b->SetVelocity({-v.x, v.y});
    } else {
        if ((plus && v.y > 0) || (!plus && v.y < 0)) b->SetVelocity({v.x, -v.y});
    }
}
