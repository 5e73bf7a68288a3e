/*
 * Draws the aim line as pooled dots that run along their object's local +y, with a cap at the wall
 * hit and a second line turned to the rebound. MakeLine casts for the wall, resets the main line's
 * length and places the cap and the sub line at the hit. Each line's Update moves its dots and
 * brings one that passes the end back in at the start, so the pool's front has to stay the lowest
 * dot. AnchorLine recolours both lines and halves their speed until the next hit is drawn.
 */
#include "game/arrow_liner.hpp"

#include <cmath>

#include "engine/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/time.hpp"
#include "game/global_defines.hpp"

using namespace engine;

namespace {

float UnsignedAngle(Vec2 a, Vec2 b) { return std::fabs(Vec2::SignedAngle(a, b)); }

Vec2 RotateZ(Vec2 v, float degrees) {
    float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

void SetDotColor(SceneObject& dot, Color c) {
    if (auto* sr = dot.GetComponent<SpriteRenderer>()) sr->color = c;
}

std::string Vec3Text(Vec2 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, 0.0)", v.x, v.y);
    return buf;
}

}  // namespace

void ObjectParade::Init(float goal_, int dotGap_, float startPoint_) {
    goal = goal_;
    dotGap = dotGap_;
    startPoint = startPoint_;
    anchored = false;
    // Dots stand 0.1 apart and stop dotGap places short of the goal: goal 3 with gap 2 gives n =
    // 28, so dots at 0 to 2.7.
    const float n = goal * 10 - float(dotGap);
    size_t i = 0;
    for (; i < pool.size() && float(i) < n; ++i) {
        if (!pool[i]) continue;
        pool[i]->SetActive(true);
        pool[i]->transform().SetLocalPosition({0, 0.1f * float(i), 0});
        SetDotColor(*pool[i], Color::White());
    }
    for (; i < pool.size(); ++i)
        if (pool[i]) pool[i]->SetActive(false);
    for (int k = int(pool.size()); float(k) < n; ++k) {
        SceneObject* dot = Sample.Instantiate(&object());
        if (!dot) break;
        dot->transform().SetLocalPosition({0, 0.1f * float(k) + startPoint, 0});
        dot->transform().SetLocalScale({0.1f, 0.1f, 0});
        dot->SetName("Arrow_" + std::to_string(k));
        pool.emplace_back(dot);
    }
}

void ObjectParade::AnchorLine(bool anchored_) {
    for (auto& dot : pool)
        if (dot && dot->activeSelf()) SetDotColor(*dot, anchored_ ? kAnchoredColor : Color::White());
    anchored = anchored_;
}

int ObjectParade::shownCount() const {
    int n = 0;
    for (auto& dot : pool)
        if (dot && dot->activeSelf()) ++n;
    return n;
}

void ObjectParade::Update() {
    if (pool.empty()) return;
    float step = 0.1f * arrowSpeed * Time::deltaTime() * (anchored ? 0.5f : 1.f);
    SceneObject* hidden = nullptr;
    const float limit = goal - (float(dotGap) * 0.1f - 0.025f);
    for (auto& dot : pool) {
        if (!dot || !dot->activeSelf()) continue;
        Vec3 p = dot->transform().localPosition();
        p.y += step;
        dot->transform().SetLocalPosition(p);
        if (p.y > limit) {
            dot->SetActive(false);
            hidden = dot.get();
        }
    }
    // With goal 3 and gap 2 the top dot starts at 2.7 and passes the limit of 2.825 when the
    // lowest is just over 0.125, so the hidden dot comes back at about 0.025. Moving it to the
    // pool's front keeps the pool in height order.
    if (hidden && pool.front() && pool.front()->transform().localPosition().y > 0.025f) {
        Vec3 first = pool.front()->transform().localPosition();
        hidden->SetActive(true);
        for (auto it = pool.begin(); it != pool.end(); ++it)
            if (it->get() == hidden) {
                pool.erase(it);
                break;
            }
        hidden->transform().SetLocalPosition(first - Vec3{0, 0.1f, 0});
        pool.insert(pool.begin(), Ref<SceneObject>(hidden));
    }
}

float ArrowLiner::ReboundAngle(Vec2 n, Vec2 v) {
    // The circle cast gives a face's normal with float noise; a wall or the ceiling is exact.
    auto snap = [](float c) { return std::fabs(c) < 1e-4f ? 0.f : std::fabs(c) > 1 - 1e-4f ? std::copysign(1.f, c) : c; };
    n = {snap(n.x), snap(n.y)};
    const float theta = UnsignedAngle(v, {0, -1});
    // A shot 30 degrees right of up meets a right wall with theta 30 and leaves 30 degrees left of
    // up, a turn of +60; angles count counter-clockwise.
    if (n == Vec2{-1, 0}) return 2 * theta;
    if (n == Vec2{1, 0}) return -2 * theta;
    if (n == Vec2{0, -1}) return v.x > 0 ? 180 - 2 * theta : 2 * theta - 180;
    Vec2 s = (-v).normalized();
    // Dividing by n's own square keeps the mirror right when snapping one component has left n a
    // little off unit length.
    Vec2 r = s - n * (2 * Vec2::Dot(s, n) / Vec2::Dot(n, n));
    float toUp = UnsignedAngle(s, {0, 1});
    Vec2 turned = RotateZ(r, s.x < 0 ? -toUp : toUp);
    float b = turned.x;
    Log::Info(Vec3Text(r) + (s.x < 0 ? " / case 1 /" : " / case 2 /") + (b < 0 ? "leftSide" : "rightSide"));
    float angle = UnsignedAngle(r, s);
    return b >= 0 ? -angle : angle;
}

// The direction points against the shot, so the cast goes along its negative, starting from this
// object's position. With no wall hit the cap stays hidden and the lines keep their last shape.
void ArrowLiner::MakeLine(Vec2 origin, Vec2 direction) {
    (void)origin;
    if (cap) cap->SetActive(false);
    Vec3 at = transform().position();
    RaycastHit2D hit = Physics2D::CircleCast({at.x, at.y}, GlobalDefines::g_BallScale * 0.002f, -direction, 1800,
                                             Layers::GetMask({"Wall"}));
    if (!hit) return;
    goal = hit.distance;
    if (mainLine) mainLine->Init(goal, dotGap, 0);
    anchored = false;
    if (!cap) {
        if (SceneObject* c = CapSample.Instantiate(&object())) {
            const float s = GlobalDefines::g_BallScale * 0.0078125f;
            c->transform().SetLocalPosition({0, goal, 0});
            c->transform().SetLocalScale({s, s, 0});
            c->SetName("Cap");
            cap = c;
        }
    } else {
        cap->SetActive(true);
        cap->transform().SetLocalPosition({0, goal, 0});
    }
    if (subLine) {
        // The sub line runs Init once, so its anchored colour and speed have to be cleared here;
        // the main line's Init does that above.
        subLine->AnchorLine(false);
        subLine->transform().SetLocalPosition({0, goal, 0});
        if (!subLineInited) {
            subLine->Init(subLineLength, 0, 0.3f);
            subLineInited = true;
        }
        subLine->transform().SetLocalRotation(ReboundAngle(hit.normal, direction));
    }
}

void ArrowLiner::AnchorLine() {
    if (mainLine) mainLine->AnchorLine(true);
    if (subLine) subLine->AnchorLine(true);
}

void ArrowChild::Update() {
    auto* sr = GetComponent<SpriteRenderer>();
    if (!sr) return;
    // The alpha switches between 0 and 1 at the limit, with no step in between.
    sr->color.a = transform().position().y > limit_y ? 0.f : 1.f;
}
