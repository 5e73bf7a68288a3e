// The play scene: one engine frame of a full field beside a bare Box2D world stepping the same
// bodies, and whole turns simulated per second.
//
// Full field: all 63 cells filled (rows 0-5 blocks that never break, row 6 random-turn items,
// rows 7-8 pickups already taken, so every cell keeps its content), 50 balls in flight between
// row 6 and the floor (whose landing component is removed, so they stay in flight), the score
// and count labels. Video None: the frame is simulation, game logic and the HUD's text, no
// drawing. BM_BareBox2D builds a b2World from the scene's own colliders (same static boxes,
// same sensor circles, same 50 circles with the same velocities, no ball-ball contacts) and
// steps it as the engine does (0.02 s steps for 1/60 s frames, 8/3 iterations).
//
// Counters (run the three in this order, the default):
//   BM_EngineFullField  x_bare          engine frame / bare Box2D frame of the same bodies
//   BM_Turns            frames_per_turn, x_realtime (simulated play seconds per wall second),
//                       x_full_field    (a turn's average frame / the full-field engine frame)
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/time.hpp"
#include "game/ball_manager.hpp"
#include "game/balls.hpp"
#include "game/block_manager.hpp"
#include "game/field_items.hpp"
#include "game/game_manager.hpp"
#include "game/game_services.hpp"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr double kFrame = 1.0 / 60.0;
constexpr float kStep = 0.02f;

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A play scene on an engine without video, its data in a folder of its own.
class PlayScene {
public:
    explicit PlayScene(uint64_t seed) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "volley-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        dir_ = tmpl;
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        GameServices::Reset();
        engine::EngineOptions o;
        o.seed = seed;
        o.dataDir = dir_;
        engine_ = std::make_unique<engine::Engine>(o);
        RegisterGameScene();
        engine::Scenes::BuildNow("Game");
        for (int i = 0; i < 3; ++i) engine_->Step();
    }
    ~PlayScene() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    engine::Engine& engine() { return *engine_; }

private:
    std::string dir_;
    std::unique_ptr<engine::Engine> engine_;
};

// The same pseudo-random directions for every run.
Vec2 Direction(int i) {
    uint32_t s = uint32_t(i) * 2654435761u + 977u;
    s = s * 1664525u + 1013904223u;
    float angle = float(s >> 8) / float(1 << 24) * 6.2831853f;
    return {std::cos(angle), std::sin(angle)};
}

void FillField(engine::Engine& eng) {
    BlockManager& blocks = *BlockManager::Instance();
    FieldItemManager& items = *FieldItemManager::Instance();
    BallManager& balls = *BallManager::Instance();
    for (auto* b : blocks.ActiveBlocks()) b->object().SetActive(false);
    for (auto* a : blocks.ActiveAdders()) a->object().SetActive(false);
    items.GameOver();
    blocks.stage = 100;
    for (int y = 0; y <= 5; ++y)
        for (int x = 0; x < 7; ++x) blocks.CreateNewBlock(0, x, y, 1000000000, false);
    for (int x = 0; x < 7; ++x) items.CreateNewHolder(6, x, 6);
    for (int y = 7; y <= 8; ++y)
        for (int x = 0; x < 7; ++x) blocks.CreateNewAdder(x, y);
    for (auto* a : blocks.ActiveAdders()) a->collected = true;

    if (engine::Transform* floor = balls.ballParent->transform().Find("Floor"))
        if (auto* landing = floor->object().GetComponent<CatchGrass>()) engine::SceneObject::Destroy(landing);

    balls.ballIngre = 50;
    balls.ballCount = 50;
    balls.IngreToBall(50);
    for (int i = 0; i < 50; ++i) {
        Broker* ball = balls.balls[size_t(i)].get();
        ball->object().SetActive(true);
        ball->ownCollider()->SetIsTrigger(false);
        // Ball space: y 0 is the floor line; row 6's lower edge is near y 370.
        ball->transform().SetLocalPosition({-300 + 66.f * float(i % 10), 40 + 60.f * float(i / 10), 0});
        ball->ownBody()->SetVelocity(Direction(i) * 8.f);
    }
    balls.firstDown = false;
    balls.downCount = 0;
    balls.gameState = GlobalDefines::SHOOT;
    eng.Step();
    eng.Step();
}

double g_bareFrameSeconds = 0;
double g_fullFieldFrameSeconds = 0;

void BM_BareBox2D(benchmark::State& state) {
    PlayScene scene(3);
    FillField(scene.engine());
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
    double begin = Seconds();
    for (auto _ : state) {
        accumulator += kFrame;
        while (accumulator + 1e-6 >= kStep) {
            accumulator -= kStep;
            world.Step(kStep, 8, 3);
        }
    }
    g_bareFrameSeconds = (Seconds() - begin) / double(state.iterations());
    state.counters["circles"] = circles;
    state.counters["boxes"] = boxes;
}
BENCHMARK(BM_BareBox2D);

void BM_EngineFullField(benchmark::State& state) {
    PlayScene scene(3);
    FillField(scene.engine());
    BallManager& balls = *BallManager::Instance();
    double begin = Seconds();
    for (auto _ : state) scene.engine().Step();
    g_fullFieldFrameSeconds = (Seconds() - begin) / double(state.iterations());
    if (g_bareFrameSeconds > 0) state.counters["x_bare"] = g_fullFieldFrameSeconds / g_bareFrameSeconds;
    int flying = 0;
    for (auto& b : balls.balls) flying += b && b->object().activeSelf() && b->transform().localPosition().y > 0;
    state.counters["balls_in_flight"] = flying;
    state.counters["blocks"] = double(BlockManager::Instance()->ActiveBlocks().size());
}
BENCHMARK(BM_EngineFullField);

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
    double begin = Seconds();
    for (auto _ : state) {
        frames += PlayTurn(scene.engine(), aims[turns % 6]);
        ++turns;
    }
    const double wall = Seconds() - begin;
    state.counters["turns_per_s"] = benchmark::Counter(double(turns), benchmark::Counter::kIsRate);
    state.counters["frames_per_turn"] = double(frames) / double(turns);
    state.counters["x_realtime"] = double(frames) * kFrame / wall;
    if (g_fullFieldFrameSeconds > 0) state.counters["x_full_field"] = wall / double(frames) / g_fullFieldFrameSeconds;
}
BENCHMARK(BM_Turns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
