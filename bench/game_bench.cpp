// The play scene beside bare Box2D: one engine frame of a field beside a bare b2World stepping
// the same bodies, and whole turns beside the Box2D steps they took.
//
// Field: rows 0..R-1 of blocks that never break (R = 0, 3 or 6), row 6 random-turn items, rows
// 7-8 pickups already taken, so every cell keeps its content; N balls in flight (N = 10, 25 or
// 50) between row 6 and the floor (whose landing component is removed, so they stay in flight),
// the score and count labels. 50 balls and 6 rows is the full field (63 cells). Video None: the
// frame is simulation, game logic and the HUD's text, no drawing. BM_BareBox2D builds a b2World
// from the scene's own colliders (same static boxes, same sensor circles, same circles with the
// same velocities, no ball-ball contacts) and steps it as the engine does (0.02 s steps for
// 1/60 s frames, 8/3 iterations). Each size runs bare first, then the engine.
//
// Frame figures are thread CPU time; turn figures wall time (the disk waits count) and CPU time.
// Counters:
//   BM_EngineField/N/R  x_bare      engine frame / bare Box2D frame of the same bodies, same size
//                       box2d_x_bare   the engine's Box2D step time (its profile) / bare frame
//   BM_Turns            x_box2d     a turn's wall time / the Box2D step time of its steps (from
//                                   the world's own profile); the store is on disk (the temp
//                                   folder), as players have it
//                       cpu_x_box2d this thread's CPU time instead of wall time
//                       frames_per_turn, x_realtime (simulated play seconds per wall second)
//                       commits_per_turn  durable store commits (each one a disk sync)
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/engine.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/prefs.hpp"
#include "engine/time.hpp"
#include "game/ball_manager.hpp"
#include "game/balls.hpp"
#include "game/block_manager.hpp"
#include "game/field_items.hpp"
#include "game/game_manager.hpp"
#include "game/game_services.hpp"
#include "play_field.hpp"

namespace {

using bench::FillField;
using bench::PlayScene;
using engine::Vec2;
using engine::Vec3;

constexpr double kFrame = 1.0 / 60.0;
constexpr float kStep = 0.02f;

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The frame figures are this thread's CPU time: on a shared machine, wall time also counts the
// other programs (both sides of a ratio run on this thread alone).
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Bare frame seconds by (balls, rows), for the engine figure of the same size.
std::map<std::pair<int, int>, double> g_bareFrameSeconds;

void BM_BareBox2D(benchmark::State& state, int ballsInFlight, int blockRows) {
    PlayScene scene(3);
    FillField(scene.engine(), ballsInFlight, blockRows);
    b2World world(b2Vec2(0, 0));
    int circles = 0, boxes = 0;
    auto add = [&](engine::Collider2D* c, bool circle) {
        if (!c->object().activeInHierarchy()) return;
        engine::Rect r = c->bounds();
        engine::Rigidbody2D* rb = c->attachedRigidbody();
        b2BodyDef def;
        def.position.Set(r.center().x, r.center().y);
        if (rb && rb->bodyType() == engine::RigidbodyType2D::Dynamic) {
            def.type = b2_dynamicBody;
            def.fixedRotation = rb->freezeRotation();
            Vec2 v = rb->velocity();
            def.linearVelocity.Set(v.x, v.y);
        }
        b2Body* body = world.CreateBody(&def);
        b2CircleShape round;
        b2PolygonShape square;
        b2FixtureDef fd;
        if (circle) {
            round.m_radius = r.width / 2;
            fd.shape = &round;
            ++circles;
        } else {
            square.SetAsBox(r.width / 2, r.height / 2);
            fd.shape = &square;
            ++boxes;
        }
        fd.isSensor = c->isTrigger();
        fd.friction = 0;
        fd.restitution = 1;
        fd.restitutionThreshold = 1e-3f;
        if (def.type == b2_dynamicBody) {
            fd.density = 1 / (3.14159265f * round.m_radius * round.m_radius);  // mass 1
            fd.filter.groupIndex = -1;  // balls pass through each other
        }
        body->CreateFixture(&fd);
    };
    for (auto* c : engine::SceneObject::FindObjectsOfType<engine::CircleCollider2D>()) add(c, true);
    for (auto* c : engine::SceneObject::FindObjectsOfType<engine::BoxCollider2D>()) add(c, false);

    double accumulator = 0;
    double begin = CpuSeconds();
    for (auto _ : state) {
        accumulator += kFrame;
        while (accumulator + 1e-6 >= kStep) {
            accumulator -= kStep;
            world.Step(kStep, 8, 3);
        }
    }
    g_bareFrameSeconds[{ballsInFlight, blockRows}] = (CpuSeconds() - begin) / double(state.iterations());
    state.counters["circles"] = circles;
    state.counters["boxes"] = boxes;
}

void BM_EngineField(benchmark::State& state, int ballsInFlight, int blockRows) {
    PlayScene scene(3);
    FillField(scene.engine(), ballsInFlight, blockRows);
    BallManager& balls = *BallManager::Instance();
    const double box2dBegin = scene.engine().physics().box2dStepMilliseconds();
    double begin = CpuSeconds();
    for (auto _ : state) scene.engine().Step();
    const double frame = (CpuSeconds() - begin) / double(state.iterations());
    const double box2d = (scene.engine().physics().box2dStepMilliseconds() - box2dBegin) / 1000 / double(state.iterations());
    if (auto it = g_bareFrameSeconds.find({ballsInFlight, blockRows}); it != g_bareFrameSeconds.end()) {
        state.counters["x_bare"] = frame / it->second;
        // How much of that is Box2D itself doing more inside the engine than in the bare world.
        state.counters["box2d_x_bare"] = box2d / it->second;
    }
    int flying = 0;
    for (auto& b : balls.balls) flying += b && b->object().activeSelf() && b->transform().localPosition().y > 0;
    state.counters["balls_in_flight"] = flying;
    state.counters["blocks"] = double(BlockManager::Instance()->ActiveBlocks().size());
}

// One turn from the press to the end of the turn; the frames it took. A game that reaches the
// end line starts anew, as the restart button would.
int64_t PlayTurn(engine::Engine& eng, Vec2 aim) {
    BallManager& balls = *BallManager::Instance();
    int64_t frames = 0;
    auto step = [&] {
        eng.Step();
        ++frames;
    };
    if (balls.gameState == GlobalDefines::POPUP) {
        balls.continuePopup->SetActive(false);
        balls.MakeNewGame();
    }
    while (balls.gameState != GlobalDefines::WAIT) step();
    engine::Input::InjectPointerDown({360, 600});
    step();
    engine::Input::InjectPointerMove(aim);
    step();
    engine::Input::InjectPointerUp(aim);
    step();
    for (int guard = 0; balls.gameState == GlobalDefines::SHOOT && guard < 20000; ++guard) step();
    return frames;
}

void BM_Turns(benchmark::State& state) {
    PlayScene scene(11);
    const Vec2 aims[] = {{200, 900}, {520, 1000}, {360, 700}, {110, 640}, {620, 820}, {300, 1040}};
    int64_t frames = 0, turns = 0;
    const double box2dBegin = scene.engine().physics().box2dStepMilliseconds();
    const long commitsBegin = engine::Prefs::DurableCommits();
    double begin = Seconds(), cpuBegin = CpuSeconds();
    for (auto _ : state) {
        frames += PlayTurn(scene.engine(), aims[turns % 6]);
        ++turns;
    }
    const double wall = Seconds() - begin;
    const double cpu = CpuSeconds() - cpuBegin;
    const double box2d = (scene.engine().physics().box2dStepMilliseconds() - box2dBegin) / 1000;
    state.counters["turns_per_s"] = benchmark::Counter(double(turns), benchmark::Counter::kIsRate);
    state.counters["frames_per_turn"] = double(frames) / double(turns);
    state.counters["x_realtime"] = double(frames) * kFrame / wall;
    state.counters["box2d_ms_per_turn"] = box2d * 1000 / double(turns);
    state.counters["commits_per_turn"] = double(engine::Prefs::DurableCommits() - commitsBegin) / double(turns);
    if (box2d > 0) {
        state.counters["x_box2d"] = wall / box2d;
        state.counters["cpu_x_box2d"] = cpu / box2d;  // the same without waiting for the disk
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int balls : {10, 25, 50})
        for (int rows : {0, 3, 6}) {
            const std::string size = "/balls:" + std::to_string(balls) + "/rows:" + std::to_string(rows);
            benchmark::RegisterBenchmark(("BM_BareBox2D" + size).c_str(), BM_BareBox2D, balls, rows);
            benchmark::RegisterBenchmark(("BM_EngineField" + size).c_str(), BM_EngineField, balls, rows);
        }
    benchmark::RegisterBenchmark("BM_Turns", BM_Turns)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
