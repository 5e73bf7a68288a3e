/*
 * Moves the scene's references into BallManager and starts play once the three support components
 * have reported ready. GameManager polls for this from its Update, so the order in which the
 * components start does not matter.
 */
#include "game/game_manager.hpp"

#include "engine/engine.hpp"
#include "game/arrow_liner.hpp"
#include "game/ball_manager.hpp"
#include "game/block_manager.hpp"
#include "game/field_items.hpp"
#include "game/game_services.hpp"

using namespace engine;

void BallSupport::Start() {
    BallManager* m = BallManager::Instance();
    if (!m) return;
    m->ballSample = ballSample;
    m->copyballSample = copyballSample;
    m->bounceballSample = bounceballSample;
    m->bcballSample = bcballSample;
    m->ballParent = ballParent;
    m->IngreLabel = IngreLabel;
    m->ShootArrow = ShootArrow;
    m->ArrowMaker = ArrowMaker;
    m->Catapult = Catapult;
    m->startIngre = startIngre;
    m->continuePopup = continuePopup;
    m->TutoStick = TutoStick;
    inited = true;
}

void GameManager::Start() { SceneInit(); }

void GameManager::SceneInit() { GameServices::I().SceneInit(popupParent.get()); }

void GameManager::InitializeGameManager() {
    if (gameStarted) return;
    if (!m_BallSupport || !m_BlockSupport || !m_FieldSupport) return;
    // Returning here simply means trying again next frame. Starting earlier would run the managers
    // without their templates.
    if (!m_BallSupport->inited || !m_BlockSupport->inited || !m_FieldSupport->inited) return;
    // Seeded ahead of the GameStart calls, so random draws made in them follow the seed.
    GameRandom::Seed(Engine::Exists() ? Engine::I().options().seed : 1);
    // The item list is cleared first, so cells placed during the later two calls would not be
    // forgotten.
    if (FieldItemManager* items = FieldItemManager::Instance()) items->GameStart();
    if (BlockManager* blocks = BlockManager::Instance()) blocks->GameStart();
    if (BallManager* balls = BallManager::Instance()) balls->GameStart();
    gameStarted = true;
}

// Rewrites the state each frame, so a change made elsewhere does not last while this object is
// updating.
void PopupStateHold::Update() {
    if (BallManager* m = BallManager::Instance()) m->gameState = GlobalDefines::POPUP;
}
