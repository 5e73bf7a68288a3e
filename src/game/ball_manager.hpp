#pragma once
// The launcher and the turn loop: aiming, the volley, landing, the stall check and the recall,
// play start, game over, continue and the new game.
#include <memory>
#include <vector>

#include "app/d_int32.hpp"
#include "app/singleton.hpp"
#include "engine/math.hpp"
#include "engine/render/text.hpp"
#include "engine/render/texture.hpp"
#include "engine/world.hpp"
#include "game/balls.hpp"
#include "game/global_defines.hpp"
#include "widgets/events.hpp"

class ArrowLiner;
struct UserData;

class BallManager : public Singleton<BallManager> {
public:
    int gameState = GlobalDefines::STOP;
    bool mouseDown = false;
    engine::Vec2 mouseStart{};
    engine::Vec2 mouseEnd{};
    bool shootStart = false;
    bool shootStop = false;
    bool firstDown = false;
    int downCount = 0;
    engine::Vec2 shootPoint{};
    float power = GlobalDefines::g_BallSpeed;
    engine::TemplateRef ballSample, copyballSample, bounceballSample, bcballSample;
    engine::Ref<engine::SceneObject> ballParent;
    std::vector<engine::Ref<Broker>> balls;
    D_Int32 ballCount;
    D_Int32 ballIngre;
    engine::Ref<engine::TextMesh> IngreLabel;
    engine::Ref<engine::SceneObject> ShootArrow;
    engine::Ref<ArrowLiner> ArrowMaker;
    bool Catapult = false;
    int startIngre = 1;
    float nowAngle = 0;
    int copyCount = 0;
    float anchorTimer = 0;
    bool anchored = false;
    float anchorAngle = 0;
    int fastMove = 1;
    bool zonePressed = false;
    bool gameOvered = false;
    bool multiplyUsed = false;
    int multiplyValue = 2;
    engine::Ref<engine::SceneObject> continuePopup;
    bool shootFreeze = false;
    bool playing = false;
    float shepherdTimer = 0;
    engine::Vec2 forcedPower{};
    engine::Vec3 realshootPoint{};
    engine::Ref<engine::SceneObject> TutoStick;

    int BallIngre() const { return ballIngre; }
    void SetBallIngre(int value) { ballIngre = value; }

    void Update() override;

    void GameStart();
    void GameStart1();
    void NextTurn();
    void GameOver();
    void ReAttak();
    void MakeNewGame();
    // Sets the play state, or while a popup holds POPUP, the state the pause will restore.
    void SetStateBehindPopup(int state);
    void BallUpgrade();
    void MultiplyBallIngre(int multi);
    void IngreLabelRefresh();
    void SaveUserdata(UserData& data);
    void LoadUserdata(const UserData& data);
    void SaveForcedPower();
    void LoadStartPoint();
    void LoadBallTexture();
    void Send_Death_Stage();

    // The volley and landing.
    engine::Task ShootRoutine();
    void IngreToBall(int ingre);
    void CreateNewBall();
    void DownTrigger(Broker* knight);
    void DownCallback(Broker* knight);
    void CopyDownTrigger();
    void SkipBall(Broker* knight);
    bool EndCheck() const;
    void BallStuckCheck();
    void ReturnAllBall();
    void StopAllBall();
    void PlayAllBall();
    void MakeCopyBall(Broker* toucher);
    void MakeBounceBall(Broker* toucher);

    // The aim entry point: a press, drag and release in screen pixels as the pointer gives them.
    // The touch band, in screen pixels.
    float BandLow() const;
    float BandHigh() const;
    bool InBand(engine::Vec2 p) const;
    // The balls a volley fires (after the DOUBLE factor); 0 before the first volley.
    int volleyBalls() const { return volleyBalls_; }
    engine::TaskId volleyTask() const { return volleyTask_; }

private:
    void StartVolley();
    void StopVolley();
    void ShowArrowAt(float angle);
    // Shown balls under ballParent: bodies, copies, bounce balls.
    std::vector<Broker*> ShownBalls() const;
    static float AimAngle(engine::Vec2 d);

    std::shared_ptr<engine::Sprite> skin_;
    int skinIndex_ = -1;
    bool lastAimClamped_ = false;
    int volleyBalls_ = 0;
    engine::TaskId volleyTask_ = 0;
    engine::Ref<Broker> lastRolling_;  // the ball the stuck check found rolling last
};

// A touch zone reporting hover changes into BallManager.zonePressed; its box follows the touch
// band, which moves on tall screens.
class InputZone : public engine::Component, public widgets::UIEventHandler {
public:
    bool green = false;
    void OnHover(bool isOver) override;
    void Update() override;
};
