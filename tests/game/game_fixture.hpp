#pragma once
// The "Game" scene on a frame driver, and helpers to set up a field and a volley.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/g.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/time.hpp"
#include "game/ball_manager.hpp"
#include "game/balls.hpp"
#include "game/block_manager.hpp"
#include "game/data_manager.hpp"
#include "game/field_items.hpp"
#include "game/game_manager.hpp"
#include "game/game_services.hpp"
#include "game/player_manager.hpp"
#include "net/net_st.hpp"
#include "support/frame_driver.hpp"

class GameTest : public ::testing::Test {
protected:
    void Start(uint64_t seed = 7, bool headless = false, std::string dataDir = {}) {
        GameServices::Reset();
        engine::EngineOptions o;
        o.seed = seed;
        if (headless) o.video = engine::EngineOptions::Video::Headless;
        o.dataDir = dataDir;
        driver = std::make_unique<testing_support::FrameDriver>(o);
        RegisterGameScene();
        engine::Scenes::BuildNow("Game");
        driver->Frames(3);
    }
    void TearDown() override {
        Stop();
        GameServices::Reset();
    }
    // The engine gone and the process-wide services forgotten, as when the program ends.
    void Stop() {
        driver.reset();
        G::Reset();
        Net_ST::Reset();
    }
    BallManager& balls() { return *BallManager::Instance(); }
    BlockManager& blocks() { return *BlockManager::Instance(); }
    FieldItemManager& items() { return *FieldItemManager::Instance(); }

    // Aims from the ball towards the screen point and releases; waits for the turn to end.
    bool Shoot(engine::Vec2 towards, int maxFrames = 3000) {
        if (!Fire(towards)) return false;
        return driver->Until([&] { return balls().gameState != GlobalDefines::SHOOT; }, maxFrames);
    }
    // Press, aim and release; true when the volley started.
    bool Fire(engine::Vec2 towards) {
        driver->Press({360, 600});
        driver->Move(towards);
        driver->Release(towards);
        return balls().gameState == GlobalDefines::SHOOT;
    }
    // The player's ball count for the coming volley, with its bodies.
    void SetBalls(int n) {
        balls().ballIngre = n;
        balls().ballCount = n;
        balls().IngreToBall(n);
    }
    // An empty field: no blocks, pickups or items.
    void ClearField() {
        for (auto* b : blocks().ActiveBlocks()) b->object().SetActive(false);
        for (auto* a : blocks().ActiveAdders()) a->object().SetActive(false);
        for (auto* i : items().ActiveItems()) i->object().SetActive(false);
    }
    // Hit points by cell of the active blocks.
    std::map<std::pair<int, int>, int> Field() {
        std::map<std::pair<int, int>, int> hp;
        for (auto* b : blocks().ActiveBlocks()) hp[{b->mapX, b->mapY}] = b->glood;
        return hp;
    }
    // Shown balls under the ball parent, bodies and the balls made by items.
    std::vector<Broker*> ShownBalls() {
        std::vector<Broker*> out;
        engine::Transform& t = balls().ballParent->transform();
        for (int i = 0; i < t.childCount(); ++i) {
            engine::SceneObject& o = t.GetChild(i)->object();
            if (!o.activeSelf() || o.isDestroying()) continue;
            if (auto* b = o.GetComponent<Broker>()) out.push_back(b);
        }
        return out;
    }
    std::string Record() { return GameServices::I().LoadText("userData", ""); }

    std::unique_ptr<testing_support::FrameDriver> driver;
};
