/*
 * Runs a turn of the ball game: aiming, firing the volley, gathering the balls and starting the
 * next wave. Update drives the states: a press in the band turns WAIT into DRAG, a valid release
 * starts ShootRoutine and SHOOT, and landings lead through EndCheck to NextTurn and back to WAIT.
 * The base balls are kept in balls, at most 50 of them, each carrying a share of the volley as its
 * power; copies and bounce balls live under ballParent alone. The first landing moves shootPoint
 * while the volley may still be firing, and realshootPoint follows in NextTurn.
 */
#include "game/ball_manager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/render/camera.hpp"
#include "engine/time.hpp"
#include "game/arrow_liner.hpp"
#include "game/block_manager.hpp"
#include "game/data_manager.hpp"
#include "game/field_items.hpp"
#include "game/game_services.hpp"
#include "game/player_manager.hpp"
#include "game/play_ui.hpp"
#include "widgets/panel.hpp"

using namespace engine;
using namespace GlobalDefines;

namespace {
// The widest aim from straight up, in degrees to either side.
constexpr float kLimit = g_DeadAngle - g_AngleLimit;  // 80
}

// ---------------------------------------------------------------- aiming and the frame

float BallManager::AimAngle(Vec2 d) {
    Vec2 n = d.normalized();
    float unsignedAngle = std::acos(std::clamp(n.y, -1.f, 1.f)) * kRad2Deg;
    return d.x < 0 ? unsignedAngle : -unsignedAngle;
}

// In screen pixels, as the pointer gives them; InputZone turns the same band into its own units.
float BallManager::BandLow() const {
    float bg = GameServices::I().BackgroundScale();
    return (bg - 1) * g_FixedHeight + g_ShootLineYStart * float(Screen::height());
}

float BallManager::BandHigh() const {
    float bg = GameServices::I().BackgroundScale();
    return (bg - 1) * g_FixedHeight + g_ShootLineYEnd * float(Screen::height());
}

bool BallManager::InBand(Vec2 p) const { return p.y > BandLow() && p.y < BandHigh(); }

void BallManager::ShowArrowAt(float angle) {
    if (ShootArrow) ShootArrow->transform().SetRotation(angle);
}

void BallManager::Update() {
    if (!GameServices::I().InGame()) return;
    // Returning before the time scale is set lets a dialog run at its own speed.
    if (gameState == POPUP) {
        if (ShootArrow) ShootArrow->SetActive(false);
        return;
    }
    if (Time::timeScale() != float(fastMove)) Time::SetTimeScale(float(fastMove));

    if (gameState == WAIT) {
        mouseDown = false;
        Vec2 pointer = Input::mousePosition();
        if (InBand(pointer) && Input::GetMouseButtonDown(0)) {
            shepherdTimer = 0;
            // Outside the 80 degree limit, so the first angle inside it counts as a change and
            // draws the line.
            nowAngle = -120;
            // A clamp of the previous aim must not stand in for this one's end point.
            lastAimClamped_ = false;
            mouseDown = true;
            Vec3 from{};
            // The drag is measured from the first ball shown, not from where the finger went down.
            for (auto& b : balls)
                if (b && b->object().activeSelf()) {
                    from = b->transform().position();
                    break;
                }
            Camera* cam = Camera::main();
            Vec3 screen = cam ? cam->WorldToScreenPoint(from) : Vec3{};
            mouseStart = {screen.x, screen.y};
            gameState = DRAG;
            if (TutoStick) TutoStick->SetActive(false);
            shootStop = false;
            gameOvered = false;
        }
    }

    if (gameState == DRAG) {
        Vec2 p = Input::mousePosition();
        Vec2 d = Catapult ? mouseStart - p : p - mouseStart;
        if (!(d == Vec2{})) {
            if (ShootArrow) ShootArrow->SetActive(true);
            float angle = AimAngle(d);
            if (angle != nowAngle) {
                nowAngle = angle;
                anchorTimer = 0;
            }
            SceneObject* line = ArrowMaker ? &ArrowMaker->object() : nullptr;
            if (anchored) {
                // A locked aim ignores finger moves of up to g_AnchorFinger degrees. When it lets
                // go the timer is still 0, so the next frame redraws the arrow at the new angle if
                // that is inside the limit.
                if (nowAngle > anchorAngle + g_AnchorFinger || nowAngle < anchorAngle - g_AnchorFinger) {
                    anchored = false;
                    if (ArrowMaker) ArrowMaker->MakeLine({}, -d);
                }
            } else if (nowAngle < kLimit && nowAngle > -kLimit) {
                lastAimClamped_ = false;
                // The timer is 0 when the angle has just changed, so the cast is made once per new
                // angle while a still finger lets the time run towards the lock.
                if (anchorTimer == 0) {
                    if (line) line->SetActive(true);
                    if (ArrowMaker) ArrowMaker->MakeLine({}, -d);
                    ShowArrowAt(nowAngle);
                }
                anchorTimer += Time::deltaTime();
                if (anchorTimer > g_AnchorLockTime) {
                    // The end point is stored at the lock, so a finger that slips a little while
                    // lifting does not change the shot.
                    mouseEnd = p;
                    if (ArrowMaker) ArrowMaker->AnchorLine();
                    anchored = true;
                    anchorTimer = 0;
                    anchorAngle = nowAngle;
                }
            } else if (p.y > BandLow()) {
                // Beyond the limit the shot is held at 80 degrees: a drag far to the right gives r
                // = (0.98, 0.17) and an arrow at -80. A drag straight down aims straight up.
                Vec2 r;
                float clamped;
                const float s = std::sin(kLimit * kDeg2Rad), c = std::cos(kLimit * kDeg2Rad);
                if (d.x > 0) {
                    r = {s, c};
                    clamped = -kLimit;
                } else if (d.x < 0) {
                    r = {-s, c};
                    clamped = kLimit;
                } else {
                    r = {0, 10};
                    clamped = 0;
                }
                // The end point is set so that the release code, which subtracts in the same
                // order, gets r back.
                mouseEnd = Catapult ? mouseStart - r : mouseStart + r;
                nowAngle = clamped;
                anchorTimer = 0;
                lastAimClamped_ = true;
                if (ArrowMaker) ArrowMaker->MakeLine({}, -r);
                ShowArrowAt(nowAngle);
                if (line) line->SetActive(true);
            } else if (line) {
                line->SetActive(false);
            }
        }
        if (!mouseDown) gameState = WAIT;
        if (Input::GetMouseButtonUp(0) && mouseDown) {
            mouseDown = false;
            if (!anchored && !lastAimClamped_) mouseEnd = p;
            anchored = false;
            Vec2 shot = Catapult ? mouseStart - mouseEnd : mouseEnd - mouseStart;
            // A release outside the band, or a shot that does not point up, cancels the aim.
            if (shot.y > 0 && InBand(p)) {
                shootStart = true;
                // Has to be set before StartVolley, whose routine stores it and pushes each ball
                // with it.
                forcedPower = shot.normalized() * power;
                StartVolley();
                firstDown = false;
                downCount = 0;
                gameState = SHOOT;
            } else {
                gameState = WAIT;
            }
        }
    }

    if (gameState != DRAG && ShootArrow) ShootArrow->SetActive(false);
    if (gameState == SHOOT) BallStuckCheck();
}

// ---------------------------------------------------------------- the turn

void BallManager::NextTurn() {
    // The new wave, its stage, the cleared aim and the saved game reach the disk as one commit.
    Prefs::Transaction transaction;
    // A volley task still waiting after its last ball would restore an older count later.
    StopVolley();
    copyCount = 0;
    if (ShootArrow) ShootArrow->transform().SetLocalPosition({shootPoint.x, shootPoint.y, 0});
    // ShootRoutine starts its balls from realshootPoint, which stays put during a volley although
    // the first landing already moves shootPoint.
    realshootPoint = {shootPoint.x, shootPoint.y, 0};
    IngreToBall(ballIngre);
    ballCount = int(ballIngre);
    IngreLabelRefresh();
    if (BlockManager* blocks = BlockManager::Instance()) {
        if (FieldItemManager* items = FieldItemManager::Instance()) items->ClearUsedItem();
        auto [low, high] = BlockManager::WaveRange(blocks->stage);
        blocks->CreateWave(GameRandom::Range(low, high));
    }
    // A zero shot on disk tells GameStart1 that no volley was under way.
    forcedPower = {};
    SaveForcedPower();
    shepherdTimer = 0;
    multiplyUsed = false;
    IngreLabelRefresh();
    gameState = WAIT;
    if (DataManager* data = DataManager::Instance()) data->Save_userdata();
}

void BallManager::GameStart() {
    LoadBallTexture();
    gameState = STOP;
    DataManager* data = DataManager::Instance();
    if (data && !data->loadTry) data->LoadUserData();
    if (PlayerManager* player = PlayerManager::Instance()) player->Off_Load();
}

void BallManager::GameStart1() {
    LoadBallTexture();
    if (IngreLabel) IngreLabel->sortingOrder = 4;
    balls.clear();
    BlockManager* blocks = BlockManager::Instance();
    DataManager* data = DataManager::Instance();
    PlayerManager* player = PlayerManager::Instance();
    if (!blocks || !data || !player) return;
    blocks->GameStart1();
    if (!data->loadTry || data->loadSuccess || playing) {
        // Rebuilt from the stage: stage 5 with upgrade 2 and one adder gives 5 + 1 + 2 - 1 = 7
        // balls.
        ballIngre = int(blocks->stage) + 1 + player->ballUpgrade - blocks->GetAdderCount();
        IngreLabelRefresh();
        ballCount = int(ballIngre);
        if (multiplyUsed) {
            // Cleared first, because MultiplyBallIngre returns at once while the flag is set; it
            // sets the flag again itself.
            multiplyUsed = false;
            MultiplyBallIngre(2);
        }
    } else {
        Send_Death_Stage();
        Log::Info("Death_Stage Log : " + std::to_string(GameServices::I().GetDeathStage()));
        ballIngre = startIngre + player->ballUpgrade;
        IngreLabelRefresh();
        ballCount = int(ballIngre);
        playing = true;
    }
    if (int(blocks->stage) != 1 && TutoStick) TutoStick->SetActive(false);
    if (ShootArrow) ShootArrow->transform().SetLocalPosition({shootPoint.x, shootPoint.y, 0});
    IngreToBall(ballIngre);
    gameState = WAIT;
    LoadStartPoint();
    // A stored shot means the game was left before NextTurn cleared it, so the same volley is
    // fired again.
    if (!(forcedPower == Vec2{})) {
        shootStart = true;
        StartVolley();
        firstDown = false;
        downCount = 0;
        gameState = SHOOT;
    }
}

void BallManager::GameOver() {
    // Update writes fastMove into the time scale again once POPUP ends, so it has to go back to 1
    // as well.
    fastMove = 1;
    // The launcher leaves the time scale alone under POPUP: the countdown must run at speed 1.
    Time::SetTimeScale(1);
    if (continuePopup) continuePopup->SetActive(true);
    if (PlayerManager* player = PlayerManager::Instance()) player->gameOvered = true;
    if (DataManager* data = DataManager::Instance()) data->Save_playerData();
    gameState = POPUP;
}

// Spends one chance to go on; with none left, or no player, nothing changes and the state stays as
// it is.
void BallManager::ReAttak() {
    PlayerManager* player = PlayerManager::Instance();
    if (!player || player->useReattackChance <= 0) return;
    player->useReattackChance -= 1;
    if (BlockManager* blocks = BlockManager::Instance()) blocks->BreakRollUp(3);
    gameState = WAIT;
}

void BallManager::SetStateBehindPopup(int state) {
    if (gameState != POPUP) {
        gameState = state;
        return;
    }
    // A dialog holds the state: the pause restores what is written into it.
    if (PauseUI* pause = SceneObject::FindObjectOfType<PauseUI>(); pause && pause->object().activeInHierarchy())
        pause->saveState = state;
}

void BallManager::MakeNewGame() {
    gameState = WAIT;
    // Keeps DownCallback from starting a turn for a ball that is still on its way; the next press
    // clears it.
    gameOvered = true;
    if (BlockManager* blocks = BlockManager::Instance()) blocks->GameOver();
    if (FieldItemManager* items = FieldItemManager::Instance()) items->GameOver();
    // Reset before IngreToBall below, since new balls are placed at shootPoint.
    shootPoint = {};
    realshootPoint = {};
    StopVolley();
    for (auto& b : balls)
        if (b) SceneObject::Destroy(&b->object());
    balls.clear();
    PlayerManager* player = PlayerManager::Instance();
    ballIngre = (player ? player->ballUpgrade : 0) + 1;
    IngreLabelRefresh();
    if (ShootArrow) ShootArrow->transform().SetLocalPosition({0, 0, 0});
    ballCount = int(ballIngre);
    Send_Death_Stage();
    Log::Info("Death_Stage Log : " + std::to_string(GameServices::I().GetDeathStage()));
    IngreToBall(ballIngre);
    if (player) player->GameOver();
    if (BlockManager* blocks = BlockManager::Instance()) blocks->CreateWave(2);
    if (TutoStick) TutoStick->SetActive(true);
    if (player) player->lastPlayedStage = 0;
    GameServices::I().BGLotto();
    if (DataManager* data = DataManager::Instance()) data->Save_userdata();
}

void BallManager::BallUpgrade() {
    ballIngre = int(ballIngre) + 1;
    IngreLabelRefresh();
    ballCount = int(ballIngre);
    // The pool has to cover the multiplied count too: 10 balls become 11, and under a multiplier
    // of 2 that asks for 22.
    IngreToBall(multiplyUsed ? int(ballCount) * multiplyValue : int(ballCount));
}

// Works once a turn, until NextTurn clears the flag. The label and the pool grow here, while
// ballIngre and ballCount keep the plain number and ShootRoutine multiplies when it fires.
void BallManager::MultiplyBallIngre(int multi) {
    if (multiplyUsed) return;
    if (IngreLabel) IngreLabel->text = "x" + std::to_string(multi * int(ballIngre));
    IngreToBall(multi * int(ballIngre));
    multiplyValue = multi;
    multiplyUsed = true;
}

void BallManager::IngreLabelRefresh() {
    if (IngreLabel) IngreLabel->text = "x" + std::to_string(int(ballIngre));
}

void BallManager::SaveUserdata(UserData& data) {
    PlayerManager* player = PlayerManager::Instance();
    // Saved without the player's upgrades. LoadUserdata does not read it back: GameStart1 works
    // the count out from the stage.
    data.BallIngre = int(ballIngre) - (player ? player->ballUpgrade : 0);
    data.BallStartX = shootPoint.x;
    data.multipleUsed = multiplyUsed;
}

void BallManager::LoadUserdata(const UserData& data) {
    shootPoint.x = data.BallStartX;
    realshootPoint.x = data.BallStartX;
    multiplyUsed = data.multipleUsed;
}

void BallManager::SaveForcedPower() {
    // Both halves go in one transaction, so a stored shot cannot pair a new x with an old y.
    Prefs::Transaction transaction;
    Prefs::SetFloat("ShootX", forcedPower.x);
    Prefs::SetFloat("ShootY", forcedPower.y);
}

// Reads the pending shot, not a position; missing values give zero, which means none is waiting.
void BallManager::LoadStartPoint() { forcedPower = {Prefs::GetFloat("ShootX", 0), Prefs::GetFloat("ShootY", 0)}; }

void BallManager::LoadBallTexture() {
    DataManager* data = DataManager::Instance();
    int index = data ? data->EquipBall : 0;
    if (skin_ && index == skinIndex_) return;
    auto texture = Texture::Load("Image/Ball/ball_" + std::to_string(index));
    if (!texture) {
        // A skin without an image keeps the one in use (or the first skin).
        Log::Warning("BallManager.LoadBallTexture : no image for ball " + std::to_string(index));
        if (!skin_ && index != 0) texture = Texture::Load("Image/Ball/ball_0");
        if (!texture) return;
        // Records the skin that was really loaded, so a later call tries the missing one again.
        index = skin_ ? skinIndex_ : 0;
    }
    skin_ = Sprite::Create(texture, {0, 0, float(texture->width()), float(texture->height())}, {0.5f, 0.5f});
    skinIndex_ = index;
}

void BallManager::Send_Death_Stage() {
    GameServices& s = GameServices::I();
    int count = s.GetDeathStage() + 1;
    s.SetDeathStage(count);
    PlayerValues values{{"death_stage", std::to_string(count)}};
    std::string line = "[SET]";
    for (auto& [k, v] : values) line += "  [" + k + ":" + v + "]";
    // The line is captured by value, so the callback has its own copy however late it runs.
    s.OFF_Save(*this, values, [line] { Log::Warning(line); });
}

// ---------------------------------------------------------------- the volley

void BallManager::StartVolley() {
    // Keeps to one volley at a time; it also clears shootStart, which is why the flag is set after
    // it.
    StopVolley();
    shootStart = true;
    volleyTask_ = StartTask(ShootRoutine());
}

// Stopping the task skips the end of ShootRoutine, where a multiplied ballCount is put back;
// NextTurn sets it anew from ballIngre.
void BallManager::StopVolley() {
    if (volleyTask_) StopTask(volleyTask_);
    volleyTask_ = 0;
    shootStart = false;
    shootStop = false;
}

Task BallManager::ShootRoutine() {
    Vec3 startPoint = realshootPoint;
    SaveForcedPower();
    // The balls are hidden and made triggers until their own turn comes in the loop below.
    for (auto& b : balls) {
        if (!b) continue;
        b->object().SetActive(false);
        if (auto* c = b->ownCollider()) c->SetIsTrigger(true);
    }
    const int saveCount = ballCount;
    if (multiplyUsed) ballCount = int(ballCount) * multiplyValue;
    const int n = ballCount;
    volleyBalls_ = n;
    const int bodies = n > 50 ? 50 : n;
    // Over 50 balls share 50 bodies: 120 gives p = 2 and r = 20, so 20 bodies weigh 3 and 30 weigh
    // 2, 60 + 60 in all. The label counts down by weight, 117 after the first body and 0 after the
    // last.
    const int p = n / 50, r = n % 50;
    for (int k = 0; k < bodies; ++k) {
        while (shootFreeze) co_await NextFrame();
        if (shootStop) {
            shootStart = false;
            shootStop = false;
            volleyTask_ = 0;
            co_return;
        }
        int w = 1, left = n - 1 - k;
        if (n > 50) {
            w = k < r ? p + 1 : p;
            left = k < r ? n - (k + 1) * (p + 1) : p * (49 - k);
        }
        if (k < int(balls.size()) && balls[size_t(k)]) {
            Broker* ball = balls[size_t(k)].get();
            ball->object().SetActive(true);
            if (auto* c = ball->ownCollider()) c->SetIsTrigger(false);
            ball->power = w;
            ball->transform().SetLocalPosition(startPoint);
            if (auto* body = ball->ownBody()) {
                // A body hidden in flight by the removal item still carries its old velocity.
                body->SetVelocity({});
                body->AddForce(forcedPower);
            }
            ball->stoped = false;
            ball->stopTimer = 0;
        }
        if (IngreLabel) IngreLabel->text = "x" + std::to_string(left);
        co_await WaitSeconds(g_BallDelay);
    }
    if (multiplyUsed) ballCount = saveCount;
    shootStart = false;
    volleyTask_ = 0;
}

// Grows the pool and never shrinks it; a count over 50 is carried by power, not by more bodies.
void BallManager::IngreToBall(int ingre) {
    int target = std::min(ingre, 50);
    while (int(balls.size()) < target) CreateNewBall();
}

void BallManager::CreateNewBall() {
    SceneObject* o = ballSample.Instantiate(ballParent.get());
    if (!o) return;
    o->transform().SetLocalScale({g_BallScale, g_BallScale, 0});
    o->transform().SetLocalPosition({shootPoint.x, shootPoint.y, 0});
    o->SetName("Broker_" + std::to_string(balls.size()));
    Broker* b = o->GetComponent<Broker>();
    if (!b) return;
    // The id is the ball's index in balls; DownTrigger, SkipBall and ReturnAllBall use it to find
    // the base ball that a bounce ball replaced.
    b->id = int(balls.size());
    if (skin_ && b->sprite) {
        b->sprite->sprite = skin_;
        b->sprite->drawMode = SpriteDrawMode::Sliced;
        b->sprite->size = {0.5f, 0.5f};
    }
    balls.emplace_back(b);
}

void BallManager::DownTrigger(Broker* knight) {
    if (!knight) return;
    Broker* body = knight;
    // A bounce ball stands in for a hidden base ball. The base ball takes over where it landed, at
    // y = 0 if it is the first down, and the bounce object goes.
    if (knight->kind == Broker::g_BallKind::BOUNCE) {
        if (knight->id < 0 || knight->id >= int(balls.size()) || !balls[size_t(knight->id)]) return;
        body = balls[size_t(knight->id)].get();
        Vec3 at = knight->transform().localPosition();
        body->object().SetActive(true);
        body->transform().SetLocalPosition(firstDown ? at : Vec3{at.x, 0, 0});
        if (auto* rb = body->ownBody()) rb->SetVelocity({});
        SceneObject::Destroy(&knight->object());
        if (auto* c = knight->ownCollider()) c->SetIsTrigger(true);
    }
    if (auto* c = body->ownCollider()) c->SetIsTrigger(true);
    // The first ball down fixes the next firing point and counts at once; later ones roll there
    // and are counted by DownCallback.
    if (!firstDown) {
        firstDown = true;
        Vec3 p = body->transform().localPosition();
        shootPoint = {p.x, p.y};
        downCount += body->power;
        if (EndCheck()) NextTurn();
    } else {
        body->RollToPoint({shootPoint.x, shootPoint.y, 0});
    }
}

void BallManager::DownCallback(Broker* knight) {
    downCount += knight->power;
    // A ball that gets home after a recall or a new game must not start another turn.
    if (gameState == SHOOT && !gameOvered && EndCheck()) NextTurn();
}

void BallManager::CopyDownTrigger() {
    // Copies are not part of the volley's count, so they have a counter of their own.
    copyCount -= 1;
    if (EndCheck()) NextTurn();
}

void BallManager::SkipBall(Broker* knight) {
    // A ball on its way out must not be counted twice: downCount would overshoot, and EndCheck
    // tests for equality.
    if (!knight || knight->object().isDestroying()) return;
    Vec3 home{shootPoint.x, shootPoint.y, 0};
    switch (knight->kind) {
        case Broker::g_BallKind::BASE:
            knight->transform().SetLocalPosition(home);
            knight->object().SetActive(false);
            downCount += knight->power;
            break;
        case Broker::g_BallKind::BOUNCE:
            if (knight->id >= 0 && knight->id < int(balls.size()) && balls[size_t(knight->id)])
                balls[size_t(knight->id)]->transform().SetLocalPosition(home);
            SceneObject::Destroy(&knight->object());
            downCount += knight->power;
            break;
        default:
            SceneObject::Destroy(&knight->object());
            copyCount -= 1;
            break;
    }
    if (EndCheck()) {
        // Without a landing the base balls may all be hidden; one is shown again because Update
        // measures the next drag from a visible ball.
        if (!firstDown && !balls.empty() && balls[0]) balls[0]->object().SetActive(true);
        NextTurn();
    }
}

bool BallManager::EndCheck() const {
    // The volley's own count: during a DOUBLE volley ballCount is already multiplied.
    return downCount == volleyBalls_ && copyCount == 0;
}

std::vector<Broker*> BallManager::ShownBalls() const {
    std::vector<Broker*> out;
    if (!ballParent) return out;
    Transform& t = ballParent->transform();
    for (int i = 0; i < t.childCount(); ++i) {
        SceneObject& o = t.GetChild(i)->object();
        if (!o.activeSelf() || o.isDestroying()) continue;
        if (auto* b = o.GetComponent<Broker>()) out.push_back(b);
    }
    return out;
}

// Recalls the volley once the time with no ball rolling adds up to more than a second. A ball that
// moves again does not reset that time; the next press or turn does.
void BallManager::BallStuckCheck() {
    if (!ballParent) return;
    // Every frame of a volley: any ball still rolling ends the look, with no list made. The one
    // found last frame usually still rolls, so it is asked first.
    Transform& t = ballParent->transform();
    auto rolling = [&t](const Broker* b) {
        if (!b || b->stoped || b->isDestroying()) return false;
        const SceneObject& o = b->object();
        return o.activeSelf() && !o.isDestroying() && o.transform().parent() == &t;
    };
    if (rolling(lastRolling_.get())) return;
    for (int i = 0; i < t.childCount(); ++i) {
        SceneObject& o = t.GetChild(i)->object();
        if (!o.activeSelf() || o.isDestroying()) continue;
        if (auto* b = o.GetComponent<Broker>(); b && !b->stoped) {
            lastRolling_ = b;
            return;
        }
    }
    shepherdTimer += Time::deltaTime();
    if (shepherdTimer > 1) ReturnAllBall();
}

void BallManager::ReturnAllBall() {
    if (gameState != SHOOT) return;
    Vec3 home{shootPoint.x, shootPoint.y, 0};
    // Collected first and destroyed after the loop, so no ball is destroyed while the shown ones
    // are still being gone through.
    std::vector<SceneObject*> doomed;
    for (Broker* b : ShownBalls()) {
        switch (b->kind) {
            case Broker::g_BallKind::BASE:
                b->transform().SetLocalPosition(home);
                if (auto* rb = b->ownBody()) {
                    rb->SetVelocity({});
                    rb->Sleep();
                    rb->WakeUp();
                }
                b->StopAllTasks();
                b->rolled = false;
                break;
            case Broker::g_BallKind::BOUNCE:
                if (b->id >= 0 && b->id < int(balls.size()) && balls[size_t(b->id)])
                    balls[size_t(b->id)]->transform().SetLocalPosition(home);
                doomed.push_back(&b->object());
                break;
            default: doomed.push_back(&b->object()); break;
        }
    }
    for (SceneObject* o : doomed) SceneObject::Destroy(o);
    if (!balls.empty() && balls[0]) {
        balls[0]->transform().SetLocalPosition(home);
        balls[0]->object().SetActive(true);
    }
    copyCount = 0;
    downCount = ballCount;
    // The volley ends here: a press right after the recall must not let it fire on.
    StopVolley();
    NextTurn();
}

void BallManager::StopAllBall() {
    // ShootRoutine waits on this flag, so no new ball flies out while the shown ones are frozen.
    shootFreeze = true;
    for (Broker* b : ShownBalls()) b->Freeze();
}

void BallManager::PlayAllBall() {
    shootFreeze = false;
    for (Broker* b : ShownBalls()) b->UnFreeze();
}

// BASE and BOUNCE balls are copied and other kinds return, so a COPY does not make further copies.
void BallManager::MakeCopyBall(Broker* toucher) {
    if (!toucher) return;
    SceneObject* o = nullptr;
    if (toucher->kind == Broker::g_BallKind::BOUNCE) {
        o = bcballSample.Instantiate(ballParent.get());
        if (o)
            if (auto* bc = o->GetComponent<BCBroker>()) bc->SetOnce(static_cast<BounceBroker*>(toucher)->once);
    } else if (toucher->kind == Broker::g_BallKind::BASE) {
        o = copyballSample.Instantiate(ballParent.get());
    } else {
        return;
    }
    if (!o) return;
    o->transform().SetLocalScale({g_BallScale, g_BallScale, 0});
    o->transform().SetLocalPosition(toucher->transform().localPosition());
    o->SetName(toucher->object().name() + "_copy");
    Broker* copy = o->GetComponent<Broker>();
    if (!copy) return;
    copy->power = toucher->power;
    // Raised once the copy is sure to exist; the turn then waits until CopyDownTrigger or SkipBall
    // takes it off again.
    copyCount += 1;
    // A random push of up to 1.1 on each axis parts the copy from its toucher, which has the same
    // place and speed.
    float a = GameRandom::Range(-1.1f, 1.1f);
    float b = GameRandom::Range(-1.1f, 1.1f);
    Vec2 v = toucher->ownBody() ? toucher->ownBody()->velocity() : Vec2{};
    if (auto* rb = copy->ownBody()) rb->SetVelocity(v + Vec2{a, b});
}

void BallManager::MakeBounceBall(Broker* toucher) {
    if (!toucher) return;
    SceneObject* o = nullptr;
    if (toucher->kind == Broker::g_BallKind::COPY) o = bcballSample.Instantiate(ballParent.get());
    else if (toucher->kind == Broker::g_BallKind::BASE) o = bounceballSample.Instantiate(ballParent.get());
    else return;
    if (!o) return;
    o->transform().SetLocalScale({g_BallScale, g_BallScale, 0});
    o->transform().SetLocalPosition(toucher->transform().localPosition());
    o->SetName(toucher->object().name() + "_bounce");
    Broker* ball = o->GetComponent<Broker>();
    if (!ball) return;
    if (auto* rb = ball->ownBody()) rb->SetVelocity(toucher->ownBody() ? toucher->ownBody()->velocity() : Vec2{});
    // The replacement keeps id and power, so its landing finds the base ball and counts the same
    // share. When it replaces a copy, copyCount stays as it is.
    ball->id = toucher->id;
    ball->power = toucher->power;
    // A base ball is hidden and kept, since it comes back on landing; a copy is done with and
    // destroyed.
    toucher->object().SetActive(false);
    if (toucher->kind == Broker::g_BallKind::COPY) SceneObject::Destroy(&toucher->object());
}

// Entering and leaving both write this zone's own green; the argument plays no part.
void InputZone::OnHover(bool isOver) {
    (void)isOver;
    Log::Info(object().name() + " / " + (green ? "True" : "False"));
    if (BallManager* m = BallManager::Instance()) m->zonePressed = green;
}

void InputZone::Update() {
    auto* box = object().GetComponent<widgets::UIBoxCollider>();
    auto* root = widgets::UIRoot::Find();
    BallManager* m = SceneObject::FindObjectOfType<BallManager>();
    if (!box || !root || !m) return;
    // Screen pixels to the root's units, the origin at the screen's centre.
    const float perPixel = root->pixelSizeAdjustment();
    const Vec2 size = root->activeSize();
    // On a root 1280 units high with 0.5 units to a pixel, a band that starts at 600 pixels gives
    // low = 300 - 640 = -340.
    const float low = m->BandLow() * perPixel - size.y / 2, high = m->BandHigh() * perPixel - size.y / 2;
    box->box = {-size.x / 2, low, size.x, high - low};
}
