// One engine frame of a small field against a bare Box2D world with the same bodies.
//
// Both advance 1/60 s of time per iteration in 0.02 s physics steps (5 steps every 6
// iterations), with 50 elastic circles moving in a closed box of four walls. BM_EngineFrame adds
// 250 more scene objects, 100 of them with a trivial Update, and the engine's transform sync,
// write-back and contact dispatch. Read the two as a ratio: BM_EngineFrame / BM_BareBox2D is
// what the engine costs on top of the physics; when both run (in this order), BM_EngineFrame
// reports that ratio as the counter "x_bare".
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/engine.hpp"
#include "engine/physics/physics.hpp"

namespace {

using engine::Vec2;

constexpr int kObjects = 300;
constexpr int kUpdaters = 100;
constexpr int kBalls = 50;
constexpr float kRadius = 0.25f;
constexpr float kHalfWidth = 10, kHalfHeight = 6, kWall = 1;
constexpr double kFrame = 1.0 / 60.0;
constexpr float kStep = 0.02f;

Vec2 BallStart(int i) { return {-9 + 2.f * float(i % 10), -4 + 2.f * float(i / 10)}; }

// The same pseudo-random velocities for both worlds, 2..5 m/s.
Vec2 BallVelocity(int i) {
    uint32_t s = uint32_t(i) * 2654435761u + 12345u;
    auto next = [&] {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1 << 24);
    };
    float angle = next() * 6.2831853f, speed = 2 + 3 * next();
    return {speed * std::cos(angle), speed * std::sin(angle)};
}

struct Wall {
    Vec2 center, size;
};
constexpr Wall kWalls[] = {{{-kHalfWidth - kWall / 2, 0}, {kWall, 2 * kHalfHeight + 2 * kWall}},
                           {{kHalfWidth + kWall / 2, 0}, {kWall, 2 * kHalfHeight + 2 * kWall}},
                           {{0, -kHalfHeight - kWall / 2}, {2 * kHalfWidth, kWall}},
                           {{0, kHalfHeight + kWall / 2}, {2 * kHalfWidth, kWall}}};

double g_bareSecondsPerIteration = 0;

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void BM_BareBox2D(benchmark::State& state) {
    b2World world(b2Vec2(0, 0));
    for (const Wall& w : kWalls) {
        b2BodyDef def;
        def.position.Set(w.center.x, w.center.y);
        b2PolygonShape box;
        box.SetAsBox(w.size.x / 2, w.size.y / 2);
        world.CreateBody(&def)->CreateFixture(&box, 0);
    }
    for (int i = 0; i < kBalls; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        Vec2 p = BallStart(i), v = BallVelocity(i);
        def.position.Set(p.x, p.y);
        def.linearVelocity.Set(v.x, v.y);
        b2CircleShape circle;
        circle.m_radius = kRadius;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1 / (3.14159265f * kRadius * kRadius);  // mass 1, as the engine's default
        fd.friction = 0;
        fd.restitution = 1;
        fd.restitutionThreshold = 1e-3f;
        world.CreateBody(&def)->CreateFixture(&fd);
    }
    double accumulator = 0;
    int64_t steps = 0;
    double begin = Seconds();
    for (auto _ : state) {
        accumulator += kFrame;
        while (accumulator + 1e-6 >= kStep) {
            accumulator -= kStep;
            world.Step(kStep, 8, 3);
            ++steps;
        }
    }
    g_bareSecondsPerIteration = (Seconds() - begin) / double(state.iterations());
    state.counters["steps_per_iter"] = double(steps) / double(state.iterations());
}
BENCHMARK(BM_BareBox2D);

class Spinner : public engine::Component {
public:
    void Update() override { transform().SetLocalRotation(transform().localRotation() + 1); }
};

void BM_EngineFrame(benchmark::State& state) {
    engine::Engine eng;  // video None
    engine::Physics2D::SetGravity({0, 0});
    int made = 0;
    for (const Wall& w : kWalls) {
        auto* o = engine::SceneObject::Create("Wall");
        o->transform().SetPosition(w.center);
        o->AddComponent<engine::BoxCollider2D>(w.size);
        ++made;
    }
    for (int i = 0; i < kBalls; ++i, ++made) {
        auto* o = engine::SceneObject::Create("Ball" + std::to_string(i));
        o->transform().SetPosition(BallStart(i));
        auto* rb = o->AddComponent<engine::Rigidbody2D>();
        o->AddComponent<engine::CircleCollider2D>(kRadius)->SetSharedMaterial({0, 1});
        rb->SetVelocity(BallVelocity(i));
    }
    for (int i = 0; made < kObjects; ++i, ++made) {
        auto* o = engine::SceneObject::Create("Prop" + std::to_string(i));
        if (i < kUpdaters) o->AddComponent<Spinner>();
    }
    eng.Step();  // Start runs

    double begin = Seconds();
    for (auto _ : state) eng.Step();
    double perIteration = (Seconds() - begin) / double(state.iterations());
    if (g_bareSecondsPerIteration > 0) state.counters["x_bare"] = perIteration / g_bareSecondsPerIteration;
    state.counters["objects"] = double(eng.world().objectCount());
}
BENCHMARK(BM_EngineFrame);

}  // namespace

BENCHMARK_MAIN();
