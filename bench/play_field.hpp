/*
 * Builds a "Game" scene that the benchmarks can step, then overwrites its board with a fixed load.
 * PlayScene owns a temporary data folder and the engine running in it, and steps the scene three
 * times before handing it out. FillField then works through the managers' Instance() pointers,
 * which it dereferences unchecked, so a PlayScene must be alive first. Ball directions depend on
 * the index alone, so equal arguments give equal launch velocities.
 */
#pragma once
// The play scene for the benchmarks: the "Game" scene on an engine, and a field filled with
// blocks, items, pickups and balls in flight.
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "game/ball_manager.hpp"
#include "game/balls.hpp"
#include "game/block_manager.hpp"
#include "game/field_items.hpp"
#include "game/game_manager.hpp"
#include "game/game_services.hpp"

namespace bench {

using engine::Vec2;

// A play scene, its data in a folder of its own (in the temp folder, on disk).
class PlayScene {
public:
    explicit PlayScene(uint64_t seed, engine::EngineOptions::Video video = engine::EngineOptions::Video::None,
                       engine::RendererKind renderer = engine::RendererKind::Auto) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "volley-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so tmpl holds the real folder name only after this
        // call.
        if (!mkdtemp(tmpl.data())) std::abort();
        dir_ = tmpl;
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        GameServices::Reset();
        engine::EngineOptions o;
        o.seed = seed;
        o.dataDir = dir_;
        o.video = video;
        o.renderer = renderer;
        engine_ = std::make_unique<engine::Engine>(o);
        RegisterGameScene();
        engine::Scenes::BuildNow("Game");
        for (int i = 0; i < 3; ++i) engine_->Step();
    }
    ~PlayScene() {
        // The engine goes first because its data folder is deleted next. The error_code overload
        // keeps a failed removal from throwing out of the destructor.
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
inline Vec2 Direction(int i) {
    // Unsigned arithmetic wraps modulo 2^32, so any index is fine. The top 24 bits divided by 2^24
    // give a fraction in [0, 1), hence an angle below a full turn and a vector of length 1.
    uint32_t s = uint32_t(i) * 2654435761u + 977u;
    s = s * 1664525u + 1013904223u;
    float angle = float(s >> 8) / float(1 << 24) * 6.2831853f;
    return {std::cos(angle), std::sin(angle)};
}

inline void FillField(engine::Engine& eng, int ballsInFlight, int blockRows) {
    BlockManager& blocks = *BlockManager::Instance();
    FieldItemManager& items = *FieldItemManager::Instance();
    BallManager& balls = *BallManager::Instance();
    for (auto* b : blocks.ActiveBlocks()) b->object().SetActive(false);
    for (auto* a : blocks.ActiveAdders()) a->object().SetActive(false);
    items.GameOver();
    blocks.stage = 100;
    // Keep blockRows at 6 or less: row 6 takes the items and rows 7 and 8 the adders.
    for (int y = 0; y < blockRows; ++y)
        for (int x = 0; x < 7; ++x) blocks.CreateNewBlock(0, x, y, 1000000000, false);
    for (int x = 0; x < 7; ++x) items.CreateNewHolder(6, x, 6);
    for (int y = 7; y <= 8; ++y)
        for (int x = 0; x < 7; ++x) blocks.CreateNewAdder(x, y);
    for (auto* a : blocks.ActiveAdders()) a->collected = true;

    if (engine::Transform* floor = balls.ballParent->transform().Find("Floor"))
        if (auto* landing = floor->object().GetComponent<CatchGrass>()) engine::SceneObject::Destroy(landing);

    balls.ballIngre = ballsInFlight;
    balls.ballCount = ballsInFlight;
    balls.IngreToBall(ballsInFlight);
    for (size_t i = size_t(ballsInFlight); i < balls.balls.size(); ++i)
        if (Broker* ball = balls.balls[i].get()) ball->object().SetActive(false);
    // Ten balls to a row: ball 13 is column 3, row 1, at x -102, y 100. Fifty balls reach y 280,
    // still below row 6.
    for (int i = 0; i < ballsInFlight; ++i) {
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

}  // namespace bench
