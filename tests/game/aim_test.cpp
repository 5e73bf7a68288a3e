// Aiming (the lock and the ±80° clamp), landing and the stall check.
#include <cmath>

#include "engine/input.hpp"
#include "game/arrow_liner.hpp"
#include "game_fixture.hpp"

using namespace engine;
using namespace GlobalDefines;

namespace {

Vec2 Unit(Vec2 v) { return v.normalized(); }

void ExpectNear(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

// The ball stands at the screen point below; every aim here is measured from it.
class AimTest : public GameTest {
protected:
    void SetUp() override { Start(); }
    Vec2 BallOnScreen() {
        Vec3 s = Camera::main()->WorldToScreenPoint(balls().balls.at(0)->transform().position());
        return {s.x, s.y};
    }
    // Holds the finger at p for the given seconds.
    void Hold(Vec2 p, double seconds) {
        Input::InjectPointerMove(p);
        driver->Seconds(seconds);
    }
    std::vector<Color> MainLineColours() {
        std::vector<Color> out;
        for (auto& dot : balls().ArrowMaker->mainLine->pool)
            if (dot && dot->activeSelf())
                if (auto* sr = dot->GetComponent<SpriteRenderer>()) out.push_back(sr->color);
        return out;
    }
};

TEST_F(AimTest, AnUnchangedAngleLocksAndTheReleaseFiresAlongTheLock) {
    const Vec2 ball = BallOnScreen();
    const Vec2 lockAt = ball + Vec2{100, 600};
    driver->Press({360, 600});
    Hold(lockAt, 1.15);
    EXPECT_FALSE(balls().anchored) << "locked before 1.25 s";
    Hold(lockAt, 0.2);
    ASSERT_TRUE(balls().anchored);
    auto colours = MainLineColours();
    ASSERT_FALSE(colours.empty());
    for (const Color& c : colours) EXPECT_EQ(c, ObjectParade::kAnchoredColor);

    // A drift of less than 10 degrees keeps the lock; the shot goes along the locked aim.
    const Vec2 drifted = ball + Vec2{180, 600};  // about 8 degrees further right
    Hold(drifted, 0.1);
    EXPECT_TRUE(balls().anchored);
    driver->Release(drifted);
    ASSERT_EQ(balls().gameState, SHOOT);
    ExpectNear(Unit(balls().forcedPower), Unit(lockAt - ball), "locked shot");
    EXPECT_NEAR(balls().forcedPower.magnitude(), g_BallSpeed, 1e-2f);
}

TEST_F(AimTest, ADriftOfMoreThanTenDegreesFreesTheLock) {
    const Vec2 ball = BallOnScreen();
    driver->Press({360, 600});
    Hold(ball + Vec2{100, 600}, 1.4);
    ASSERT_TRUE(balls().anchored);
    const Vec2 away = ball + Vec2{260, 600};  // about 14 degrees further
    Hold(away, 0.05);
    EXPECT_FALSE(balls().anchored);
    for (const Color& c : MainLineColours()) EXPECT_EQ(c, Color::White());
    driver->Release(away);
    ASSERT_EQ(balls().gameState, SHOOT);
    ExpectNear(Unit(balls().forcedPower), Unit(away - ball), "free shot follows the finger");
}

struct ClampCase {
    const char* what;
    Vec2 offset;  // finger from the ball, in screen pixels (y absolute when absoluteY)
    bool catapult;
    bool fires;
    Vec2 direction;  // of the shot when it fires
};

class AimClampTest : public AimTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(AimClampTest, ReleaseFiresAlongTheClampedAim) {
    const ClampCase& c = GetParam();
    balls().Catapult = c.catapult;
    const Vec2 finger = BallOnScreen() + c.offset;
    driver->Press({360, 600});
    driver->Move(finger);
    if (c.fires) {
        EXPECT_TRUE(balls().ShootArrow->activeSelf()) << c.what;
        EXPECT_LE(std::fabs(balls().nowAngle), 80.f) << c.what;
    }
    driver->Release(finger);
    if (!c.fires) {
        EXPECT_EQ(balls().gameState, WAIT) << c.what;
        return;
    }
    ASSERT_EQ(balls().gameState, SHOOT) << c.what;
    ExpectNear(Unit(balls().forcedPower), c.direction, c.what);
}

const float kS80 = std::sin(80 * kDeg2Rad), kC80 = std::cos(80 * kDeg2Rad);

// The ball stands about 230 px up the screen; the band's lower edge is at 115.2 px.
INSTANTIATE_TEST_SUITE_P(
    Aims, AimClampTest,
    ::testing::Values(ClampCase{"free aim up and left", {-200, 500}, false, true, Vec2{-200, 500}.normalized()},
                      ClampCase{"flat to the right", {340, 20}, false, true, {kS80, kC80}},
                      ClampCase{"flat to the left", {-340, 20}, false, true, {-kS80, kC80}},
                      ClampCase{"below the ball to the right", {200, -60}, false, true, {kS80, kC80}},
                      ClampCase{"straight below the ball", {0, -80}, false, true, {0, 1}},
                      ClampCase{"below the band", {40, -120}, false, false, {}},
                      ClampCase{"pulled back below the ball", {-60, -80}, true, true, Vec2{60, 80}.normalized()},
                      ClampCase{"pulled up with the catapult", {-60, 300}, true, true, {kS80, kC80}}));

// A press and release on the ball itself aims nowhere, even right after a clamped shot.
TEST_F(AimTest, ReleaseOnTheBallAfterAClampedShotFiresNothing) {
    ASSERT_TRUE(Shoot(BallOnScreen() + Vec2{340, 20}));
    const Vec2 ball = BallOnScreen();
    Input::InjectPointerDown(ball);
    driver->Frame();
    Input::InjectPointerUp(ball);
    driver->Frame();
    EXPECT_EQ(balls().gameState, WAIT);
}

// A landing puts a base ball on the floor line within ±343; the first one sets the next
// shooting point, the others roll to it. A bounce ball lands at its own x.
struct LandingCase {
    const char* what;
    float firstX;
    bool bounce;
    float shootX;
};

class LandingTest : public GameTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(LandingTest, FirstLandingSetsTheShootingPoint) {
    const LandingCase& c = GetParam();
    Start();
    SetBalls(3);
    ASSERT_TRUE(Fire({360, 1000}));
    driver->Seconds(0.4);  // all three in flight
    BallManager& m = balls();
    Broker* first = m.balls[0].get();
    if (c.bounce) {
        m.MakeBounceBall(first);
        Broker* bounce = nullptr;
        for (Broker* b : ShownBalls())
            if (b->kind == Broker::g_BallKind::BOUNCE) bounce = b;
        ASSERT_NE(bounce, nullptr);
        bounce->transform().SetLocalPosition({c.firstX, 5, 0});
        bounce->DownTrigger();  // the extra bounce
        EXPECT_EQ(m.shootPoint, Vec2{}) << c.what;
        bounce->DownTrigger();
    } else {
        first->transform().SetLocalPosition({c.firstX, 5, 0});
        first->DownTrigger();
    }
    EXPECT_FLOAT_EQ(m.shootPoint.x, c.shootX) << c.what;
    EXPECT_EQ(m.shootPoint.y, 0) << c.what;
    const float other = c.shootX > 0 ? -1 : 1;
    m.balls[1]->transform().SetLocalPosition({500 * other, 40, 0});
    m.balls[1]->DownTrigger();
    // Clamped to the far side, then the roll takes its first step at once.
    EXPECT_NEAR(m.balls[1]->transform().localPosition().x, 343 * other, 1200.f / 60 + 1) << c.what;
    EXPECT_EQ(m.balls[1]->transform().localPosition().y, 0) << c.what;
    EXPECT_TRUE(m.balls[1]->rolled) << c.what;
    m.balls[2]->transform().SetLocalPosition({c.shootX, 60, 0});
    m.balls[2]->DownTrigger();
    ASSERT_TRUE(driver->Until([&] { return m.gameState == WAIT; }, 120)) << c.what;
    for (auto& b : m.balls) EXPECT_EQ(b->transform().localPosition(), (Vec3{c.shootX, 0, 0})) << c.what;
    EXPECT_FLOAT_EQ(m.realshootPoint.x, c.shootX) << c.what;
    EXPECT_EQ(int(blocks().stage), 2) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Landings, LandingTest,
                         ::testing::Values(LandingCase{"right of the clamp", 400, false, 343},
                                           LandingCase{"left of the clamp", -500, false, -343},
                                           LandingCase{"inside", 120, false, 120},
                                           LandingCase{"bounce ball, no clamp", 352, true, 352}));

// Balls that stop in the air are recalled 1 s after the last of them has been slow for 3 s;
// a frozen ball (the pause) never counts as stopped.
TEST_F(GameTest, StallCheckRecallsStoppedBallsAndEndsTheTurn) {
    struct Case {
        const char* what;
        bool freezeOne;
        bool recalled;
    } cases[] = {{"all stopped", false, true}, {"one frozen", true, false}};
    for (const Case& c : cases) {
        Start();
        SetBalls(4);
        ASSERT_TRUE(Fire({360, 1000})) << c.what;
        driver->Seconds(0.6);  // every ball fired
        BallManager& m = balls();
        for (auto& b : m.balls) b->ownBody()->SetVelocity({});
        if (c.freezeOne) m.balls[2]->Freeze();
        driver->Seconds(3.8);
        EXPECT_EQ(m.gameState, SHOOT) << c.what << ": recalled too early";
        for (int i = 0; i < 4; ++i) {
            if (c.freezeOne && i == 2) continue;
            EXPECT_TRUE(m.balls[size_t(i)]->stoped) << c.what;
        }
        driver->Seconds(0.5);
        if (!c.recalled) {
            EXPECT_EQ(m.gameState, SHOOT) << c.what;
            driver.reset();
            continue;
        }
        ASSERT_EQ(m.gameState, WAIT) << c.what;
        EXPECT_EQ(int(blocks().stage), 2) << c.what;
        EXPECT_EQ(m.balls[0]->transform().localPosition(), (Vec3{m.shootPoint.x, m.shootPoint.y, 0})) << c.what;
        EXPECT_TRUE(m.balls[0]->object().activeSelf()) << c.what;
        driver.reset();
    }
}

TEST(ReboundAngle, WallsAndCeilingTurnTheLine) {
    struct Case {
        Vec2 normal;
        float shotDegreesFromUp;  // positive to the left
        float turn;
    } cases[] = {{{-1, 0}, -30, 60}, {{1, 0}, 30, -60}, {{0, -1}, 20, 140}, {{0, -1}, -20, -140},
                 {{1e-6f, -1}, 20, 140}};
    for (const Case& c : cases) {
        const float r = c.shotDegreesFromUp * kDeg2Rad;
        const Vec2 shot{-std::sin(r), std::cos(r)};
        EXPECT_NEAR(ArrowLiner::ReboundAngle(c.normal, -shot), c.turn, 1e-3f) << c.shotDegreesFromUp;
    }
}

}  // namespace
