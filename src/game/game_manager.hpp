#pragma once
// The root of the play scene: waits for the support components, then starts the managers.
#include "engine/object.hpp"
#include "engine/render/text.hpp"
#include "engine/world.hpp"

class ArrowLiner;
class BlockSupport;
class FieldItemSupport;

// Hands the scene's ball references to BallManager when it starts.
class BallSupport : public engine::Component {
public:
    engine::TemplateRef ballSample, copyballSample, bounceballSample, bcballSample;
    engine::Ref<engine::SceneObject> ballParent;
    engine::Ref<engine::TextMesh> IngreLabel;
    engine::Ref<engine::SceneObject> ShootArrow;
    engine::Ref<ArrowLiner> ArrowMaker;
    bool Catapult = false;
    int startIngre = 1;
    engine::Ref<engine::SceneObject> continuePopup;
    bool inited = false;
    engine::Ref<engine::SceneObject> TutoStick;
    void Start() override;
};

class GameManager : public engine::Component {
public:
    engine::Ref<BallSupport> m_BallSupport;
    engine::Ref<BlockSupport> m_BlockSupport;
    engine::Ref<FieldItemSupport> m_FieldSupport;
    engine::Ref<engine::SceneObject> popupParent;
    int beforeStage = 0;
    bool gameStarted = false;

    void Start() override;
    void Update() override { InitializeGameManager(); }
    void SceneInit();
    void InitializeGameManager();
};

// Holds the play state at POPUP every frame while its object is shown: the stand-in for the
// continue offer until that screen exists, so that play stops at the end line.
class PopupStateHold : public engine::Component {
public:
    void Update() override;
};

// Registers the "Game" scene and the play templates.
void RegisterGameScene();
