// Bodies, colliders, stepping, contacts, triggers and layers, driven frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/physics/physics.hpp"
#include "engine/time.hpp"
#include "support/frame_driver.hpp"

using namespace engine;

namespace {

// A ball of this material leaves a wall as fast as it came: the contact test below expects (5, 0)
// to turn into (-5, 0).
constexpr PhysicsMaterial2D kElastic{0, 1};

// Base of the tests here. Driver frames last 1/60 s and fixed steps 0.02 s, so 60 frames make 50
// steps and 30 frames make 25; the expected positions below rest on that ratio.
class PhysicsTest : public ::testing::Test {
protected:
    testing_support::FrameDriver driver;

    // Colliders are added before the object is placed, so the placement goes through the sync.
    SceneObject* Box(const char* name, Vec2 center, Vec2 size) {
        auto* o = SceneObject::Create(name);
        o->AddComponent<BoxCollider2D>(size);
        o->transform().SetPosition(center);
        return o;
    }
    // The object stays at the origin, so a and b are world positions.
    SceneObject* Edge(const char* name, Vec2 a, Vec2 b) {
        auto* o = SceneObject::Create(name);
        o->AddComponent<EdgeCollider2D>(std::vector<Vec2>{a, b});
        return o;
    }
    // Returns the body because the tests mostly set velocities on it; its object is reached
    // through object(). Unlike Box, this places the object before adding components, so the body
    // is created at its position.
    Rigidbody2D* Ball(const char* name, Vec2 at, float radius = 0.25f, PhysicsMaterial2D material = {}) {
        auto* o = SceneObject::Create(name);
        o->transform().SetPosition(at);
        auto* rb = o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>(radius)->SetSharedMaterial(material);
        return rb;
    }
    // Runs exactly one physics step without a frame around it, for tests that must look at the
    // state between two steps.
    void Step() { driver.engine().physics().Step(Time::kFixedStep); }
};

// The tolerance applies to each axis on its own, not to the distance between the points.
void ExpectNear(Vec2 actual, Vec2 expected, float tolerance, const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// Everything a component hears, in order; kinds are "enter", "exit", "trigger-enter", ...
struct Heard {
    std::string kind;
    std::string other;
    // Left empty for trigger events, which pass a collider and no contact data.
    Collision2D collision;
    // The value of g_steps when the event came. It moves on only while a StepCounter is active in
    // the scene.
    uint64_t step;
};

// It is never set back to zero, so tests compare differences. Two active counters would count each
// step twice.
uint64_t g_steps = 0;  // fixed steps seen by StepCounter

class StepCounter : public Component {
public:
    void FixedUpdate() override { ++g_steps; }
};

// Stores what its object is told so that a test can look at it after the frames have run. Names
// are copied as strings and collisions by value, so entries outlast both the handler call and the
// other object.
class Recorder : public Component {
public:
    std::vector<Heard> heard;
    int Count(const std::string& kind) const {
        return int(std::count_if(heard.begin(), heard.end(), [&](const Heard& h) { return h.kind == kind; }));
    }
    // Stays are left out by default because they repeat on every step and would bury the order of
    // enters and exits.
    std::vector<std::string> Kinds(bool withStays = false) const {
        std::vector<std::string> out;
        for (auto& h : heard)
            if (withStays || h.kind != "trigger-stay") out.push_back(h.kind);
        return out;
    }
    // Names of the other objects for one kind of event, in the order heard, with repeats kept.
    std::vector<std::string> Others(const std::string& kind) const {
        std::vector<std::string> out;
        for (auto& h : heard)
            if (h.kind == kind) out.push_back(h.other);
        return out;
    }
    void OnCollisionEnter2D(const Collision2D& c) override { heard.push_back({"enter", c.object->name(), c, g_steps}); }
    void OnCollisionExit2D(const Collision2D& c) override { heard.push_back({"exit", c.object->name(), c, g_steps}); }
    void OnTriggerEnter2D(Collider2D& o) override { heard.push_back({"trigger-enter", o.object().name(), {}, g_steps}); }
    void OnTriggerStay2D(Collider2D& o) override { heard.push_back({"trigger-stay", o.object().name(), {}, g_steps}); }
    void OnTriggerExit2D(Collider2D& o) override { heard.push_back({"trigger-exit", o.object().name(), {}, g_steps}); }
};

// ---------------------------------------------------------------- motion

TEST_F(PhysicsTest, ElasticBallKeepsItsSpeedAndStaysInAClosedBox) {
    // Without gravity the ball's speed should stay constant, so any drift measured below comes
    // from the bounces.
    Physics2D::SetGravity({0, 0});
    // Inside: x in [-5, 5], y in [-3, 3]; two box walls and two edge walls.
    Box("Left", {-5.5f, 0}, {1, 8});
    Box("Right", {5.5f, 0}, {1, 8});
    Edge("Bottom", {-6, -3}, {6, -3});
    Edge("Top", {-6, 3}, {6, 3});
    Rigidbody2D* ball = Ball("Ball", {0.3f, -0.7f}, 0.25f, kElastic);
    auto* rec = ball->object().AddComponent<Recorder>();
    ball->SetVelocity({3.7f, 0.7f});  // slow across: Box2D's default 1 m/s threshold would stop that
    // About 3.77, from sqrt(3.7² + 0.7²).
    const float speed = ball->velocity().magnitude();

    float worst = 0;
    // One minute of play, or 3000 fixed steps.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        driver.Frame();
        Vec3 p = ball->transform().position();
        // Checked on every frame and fatal, so the message names the first frame outside the box
        // and not a later one.
        ASSERT_TRUE(std::fabs(p.x) < 5 && std::fabs(p.y) < 3) << "left the box at frame " << frame;
        // Keeps the largest relative error of the whole run, so a deviation that later evens out
        // still counts.
        worst = std::max(worst, std::fabs(ball->velocity().magnitude() - speed) / speed);
    }
    EXPECT_LT(worst, 0.01f);
    // The centre has 9.5 units to travel across and 5.5 up. In 60 s it covers 222 and 42 units,
    // which gives about 23 and 7 bounces.
    EXPECT_GT(rec->Count("enter"), 25);  // it really bounced, about 30 times
    // Enters and exits pair up, except that one contact may still be open when the run ends.
    EXPECT_LE(rec->Count("enter") - rec->Count("exit"), 1);
    EXPECT_GE(rec->Count("enter") - rec->Count("exit"), 0);
}

struct ForceCase {
    const char* name;
    ForceMode2D mode;
    // A force in Force mode and an impulse in Impulse mode, so the same numbers mean different
    // pushes.
    Vec2 push;
    float mass;
    float radius;
    Vec2 velocity;
};

void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class ForceTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// A force changes the velocity by push * 0.02 / mass and an impulse by push / mass.
TEST_P(ForceTest, ChangesVelocityByPushOverMassForOneStep) {
    const ForceCase& c = GetParam();
    Physics2D::SetGravity({0, 0});
    auto* o = SceneObject::Create("Body");
    auto* rb = o->AddComponent<Rigidbody2D>();
    // The mass is set before the collider is added, the order in which a mass worked out from the
    // shape would overwrite it.
    rb->SetMass(c.mass);
    o->AddComponent<CircleCollider2D>(c.radius);  // a collider must not change the mass
    EXPECT_FLOAT_EQ(rb->mass(), c.mass);

    rb->AddForce(c.push, c.mode);
    Step();
    ExpectNear(rb->velocity(), c.velocity, 1e-4f, "after one step");
    // Nothing is pushed again, so a force kept from the first step would show up here as twice the
    // velocity.
    Step();
    ExpectNear(rb->velocity(), c.velocity, 1e-4f, "a force lasts one step");
}

// 400 * 0.02 / 1 = 8 and, for mass 2, 4. The impulse -3 on mass 0.5 gives -6. The case with radius
// 3 expects the same 8 as radius 0.5, because size must not count.
INSTANTIATE_TEST_SUITE_P(
    Push, ForceTest,
    ::testing::Values(ForceCase{"force400_mass1", ForceMode2D::Force, {400, 0}, 1, 0.5f, {8, 0}},
                      ForceCase{"force400_mass2", ForceMode2D::Force, {400, 0}, 2, 0.5f, {4, 0}},
                      ForceCase{"mass_not_from_size", ForceMode2D::Force, {0, 400}, 1, 3, {0, 8}},
                      ForceCase{"impulse4_mass1", ForceMode2D::Impulse, {4, 0}, 1, 0.5f, {4, 0}},
                      ForceCase{"impulse_mass_half", ForceMode2D::Impulse, {0, -3}, 0.5f, 0.5f, {0, -6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SleepHoldsABodyUntilWokenOrMoved) {
    Rigidbody2D* ball = Ball("Ball", {0, 5});
    ball->Sleep();
    // Half a second under gravity: a body that was awake would have fallen well below 5.
    driver.Frames(30);
    EXPECT_TRUE(ball->IsSleeping());
    EXPECT_FLOAT_EQ(ball->transform().position().y, 5);

    ball->WakeUp();
    EXPECT_TRUE(ball->IsAwake());
    driver.Frames(30);
    EXPECT_LT(ball->transform().position().y, 4.5f);

    // Asleep again, this time to show that moving the transform wakes the body without a call to
    // WakeUp.
    ball->Sleep();
    ball->transform().SetPosition({2, 8});
    driver.Frames(2);
    EXPECT_TRUE(ball->IsAwake());
    ExpectNear(ball->position(), {2, 8}, 0.05f);
    // Being a little below 8 proves that the body really falls after the move and is not merely
    // flagged as awake.
    EXPECT_LT(ball->position().y, 8);
}

TEST_F(PhysicsTest, BodiesFollowTransformsAndWriteBackTheirPose) {
    Physics2D::SetGravity({0, 0});
    Rigidbody2D* ball = Ball("Ball", {0, 0});
    // The body has no z of its own, so writing back its pose must leave the transform's 5 alone.
    ball->transform().SetPosition({0, 0, 5});
    ball->SetVelocity({1, 0});
    driver.Frames(60);  // 50 steps
    EXPECT_NEAR(ball->transform().position().x, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(ball->transform().position().z, 5);

    // Moves the object under a live body. The next step starts from the new place and adds 1 *
    // 0.02, hence 10.02.
    ball->transform().SetPosition({10, 3, 5});
    driver.Frames(2);  // one step
    EXPECT_NEAR(ball->position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(ball->position().y, 3.0f, 1e-5f);
    ExpectNear(ball->velocity(), {1, 0}, 1e-5f, "a teleport keeps the velocity");

    // 90 degrees per second for one second ends at 90, read below both from the transform and from
    // the body.
    ball->SetAngularVelocity(90);  // degrees per second
    driver.Frames(60);
    EXPECT_NEAR(ball->transform().rotation(), 90, 0.01f);
    EXPECT_NEAR(ball->rotation(), 90, 0.01f);
}

// A step moves only the bodies whose transforms changed since the last one; each way a
// transform can change must reach its bodies and colliders.
TEST_F(PhysicsTest, EveryKindOfTransformChangeReachesTheBodies) {
    Physics2D::SetGravity({0, 0});
    auto* field = SceneObject::Create("Field");
    SceneObject* wall = Box("Wall", {0, -10}, {1, 1});
    // The wall hangs under a field at the origin, so moving the field by 5 carries the wall to x =
    // 5 without touching the wall's own transform.
    wall->transform().SetParent(&field->transform());
    SceneObject* shelved = Box("Shelved", {-10, -10}, {1, 1});
    auto* pair = SceneObject::Create("Pair");
    pair->transform().SetPosition({-6, -6});
    // Two colliders on one object: one is destroyed while the move is pending, and the other must
    // still follow it.
    auto* kept = pair->AddComponent<BoxCollider2D>(Vec2{1, 1});
    auto* dropped = pair->AddComponent<CircleCollider2D>(0.5f);
    SceneObject* gone = Box("Gone", {10, -10}, {1, 1});
    Rigidbody2D* carrier = Ball("Carrier", {0, 0});
    // The rider is a child of a moving body but has a body of its own, so its transform changes
    // through the write-back of another body.
    auto* rider = SceneObject::Create("Rider", &carrier->object());
    rider->transform().SetLocalPosition({0, 2});
    auto* riderBody = rider->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    rider->AddComponent<CircleCollider2D>(0.25f);
    // Lets the physics take in every starting place, so the changes below are seen as changes and
    // not as first placements.
    driver.Frames(2);

    field->transform().SetPosition({5, 0});  // by an ancestor
    shelved->SetActive(false);
    shelved->transform().SetPosition({0, 7});  // while inactive
    pair->transform().SetPosition({-3, -6});
    SceneObject::Destroy(dropped);  // a changed object loses one collider before the step
    // The object is moved and destroyed before the next step, so that step meets a changed
    // transform whose object is going away.
    gone->transform().SetPosition({9, 9});
    SceneObject::Destroy(gone);  // and another goes altogether
    carrier->SetVelocity({1, 0});
    driver.Frames(2);
    // The move made while it was inactive must be picked up now, although nothing moves it again.
    shelved->SetActive(true);
    driver.Frames(61);  // 50 more steps: the carrier has gone 1 unit

    EXPECT_NEAR(wall->GetComponent<Collider2D>()->bounds().center().x, 5, 1e-4f);
    EXPECT_NEAR(shelved->GetComponent<Collider2D>()->bounds().center().y, 7, 1e-4f);
    EXPECT_NEAR(kept->bounds().center().x, -3, 1e-4f);
    EXPECT_GT(carrier->position().x, 0.9f);
    Physics2D::SyncTransforms();  // the rider's body follows at the start of each step
    // The carrier's position has just been written to its transform, so the rider needs the sync
    // above to catch up before the two can agree.
    EXPECT_NEAR(riderBody->position().x, carrier->position().x, 1e-4f) << "a body on an object its parent's body moves";
    EXPECT_NEAR(riderBody->position().y, 2, 1e-4f);
}

TEST_F(PhysicsTest, KinematicMovePositionArrivesInOneStepAndPushes) {
    Physics2D::SetGravity({0, 0});
    auto* pusher = SceneObject::Create("Pusher");
    auto* rb = pusher->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    pusher->AddComponent<BoxCollider2D>(Vec2{1, 1});
    Rigidbody2D* ball = Ball("Ball", {2, 0});
    EXPECT_TRUE(rb->isKinematic());

    // Covers 1 unit in one step, which takes a velocity of 50 for that step; the last check of
    // this block expects it to be gone afterwards.
    rb->MovePosition({1, 0});
    Step();
    ExpectNear(rb->position(), {1, 0}, 1e-5f);
    ExpectNear(pusher->transform().position().xy(), {1, 0}, 1e-5f);
    ExpectNear(rb->velocity(), {0, 0}, 1e-6f, "the move's velocity lasts one step");

    // The pusher's right face ends at 2.0 while the ball's left side is at 1.75, so they overlap
    // and the ball has to give way.
    rb->MovePosition({1.5f, 0});  // into the ball
    Step();
    Step();
    EXPECT_GT(ball->velocity().x, 1);
    ExpectNear(rb->position(), {1.5f, 0}, 1e-5f, "a kinematic body is not pushed back");
}

TEST_F(PhysicsTest, UnitsPerMeterScaleLengthsSpeedsAndForces) {
    // All lengths below are in hundredths of a metre, so gravity, sizes and forces are 100 times
    // their usual numbers.
    Physics2D::SetUnitsPerMeter(100);  // centimetres
    Physics2D::SetGravity({0, -981});
    Box("Ground", {0, 0}, {1000, 100});  // top at 50
    Rigidbody2D* ball = Ball("Ball", {0, 200}, 25);
    // 1.5 s is ample: the ball falls 125 units, which takes about 0.5 s.
    driver.Frames(90);
    // The ground's top at 50 plus the radius of 25.
    EXPECT_NEAR(ball->position().y, 75, 1.5f);  // Box2D's 1 cm skin, in these units

    Physics2D::SetGravity({0, 0});
    auto* puck = Ball("Puck", {0, 500}, 25);
    puck->AddForce({40000, 0});
    Step();
    ExpectNear(puck->velocity(), {800, 0}, 0.01f, "400 N on 1 kg for 0.02 s: 8 m/s");
    // Casts down onto the resting ball, whose top is at 100: from 300, less the cast's own radius
    // of 25, leaves 175. The puck is above the start and out of the way.
    EXPECT_NEAR(Physics2D::CircleCast({0, 300}, 25, {0, -1}, 1000).distance, 300 - 25 - 100, 0.5f);
}

TEST_F(PhysicsTest, ARestingBodyFallsAsleepHalfASecondAfterItStops) {
    // Would the write-back count as a user move, the body's last move would wake it again.
    Box("Ground", {0, 0}, {10, 1});
    // The ball's underside starts at 0.75, a quarter of a unit above the ground's top at 0.5.
    Rigidbody2D* ball = Ball("Ball", {0, 1});
    // Lands after about 0.25 s; Box2D sleeps a body at rest for 0.5 s (45 frames in all).
    EXPECT_TRUE(driver.Until([&] { return ball->IsSleeping(); }, 60));
    // Checks that it fell asleep on the ground and not in the air: 0.5 + 0.25 = 0.75.
    EXPECT_NEAR(ball->transform().position().y, 0.75f, 0.02f);
}

struct TimeScaleCase {
    float scale;
    int steps;  // in 60 frames of 1/60 s
};

void PrintTo(const TimeScaleCase& c, std::ostream* os) { *os << "scale " << c.scale; }

class TimeScaleTest : public PhysicsTest, public ::testing::WithParamInterface<TimeScaleCase> {};

// Scaling time must change how many steps run and leave each at 0.02 s; a longer step would give
// other collision results.
TEST_P(TimeScaleTest, ScalesTheNumberOfFixedStepsNotTheirLength) {
    Physics2D::SetGravity({0, 0});
    Rigidbody2D* ball = Ball("Ball", {0, 0});
    ball->object().AddComponent<StepCounter>();
    ball->SetVelocity({1, 0});
    driver.Frame();  // Start runs; FixedUpdate from the next frame
    // Baselines for the count and the position, taken after the warm-up frame, so only the scaled
    // frames are measured.
    uint64_t steps0 = g_steps;
    float x0 = ball->position().x;

    Time::SetTimeScale(GetParam().scale);
    driver.Frames(60);
    EXPECT_EQ(int(g_steps - steps0), GetParam().steps);
    // At speed 1 the ball moves 0.02 per step: 150 steps at scale 3 make 3 units, and scale 0
    // leaves it where it was.
    EXPECT_NEAR(ball->position().x - x0, GetParam().steps * Time::kFixedStep, 1e-3f);
}

// One second of frames times the scale, divided by 0.02: 50, 150, 25 and 0 steps.
INSTANTIATE_TEST_SUITE_P(Scale, TimeScaleTest,
                         ::testing::Values(TimeScaleCase{1, 50}, TimeScaleCase{3, 150}, TimeScaleCase{0.5f, 25},
                                           TimeScaleCase{0, 0}));

// ---------------------------------------------------------------- colliders and bodies

struct BoundsCase {
    const char* name;
    bool circle;
    Vec2 offset;
    Vec3 parentScale;
    Vec3 scale;
    // World bounds, with x and y the lower left corner.
    Rect bounds;
};

void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }

class ColliderScaleTest : public PhysicsTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(ColliderScaleTest, ShapesFollowTheWorldScaleWhenItChanges) {
    const BoundsCase& c = GetParam();
    auto* parent = SceneObject::Create("Parent");
    auto* o = SceneObject::Create("Shape", parent);
    // The cast gives both branches of the conditional one type; pointers to two different collider
    // classes have no common type otherwise.
    Collider2D* col = c.circle ? static_cast<Collider2D*>(o->AddComponent<CircleCollider2D>(0.5f))
                               : o->AddComponent<BoxCollider2D>(Vec2{1, 1});
    col->SetOffset(c.offset);
    // The shape is first used at scale 1, so the scales set next have to change a shape that
    // already exists.
    driver.Frame();
    parent->transform().SetLocalScale(c.parentScale);
    o->transform().SetLocalScale(c.scale);
    driver.Frame();
    Rect b = col->bounds();
    EXPECT_NEAR(b.x, c.bounds.x, 1e-4f);
    EXPECT_NEAR(b.y, c.bounds.y, 1e-4f);
    EXPECT_NEAR(b.width, c.bounds.width, 1e-4f);
    EXPECT_NEAR(b.height, c.bounds.height, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Scale, ColliderScaleTest,
    ::testing::Values(BoundsCase{"circle_takes_larger_axis", true, {0, 0}, {1, 1, 1}, {2, -3, 1}, {-1.5f, -1.5f, 3, 3}},
                      BoundsCase{"circle_offset_scales", true, {1, 0}, {1, 1, 1}, {2, 2, 1}, {1, -1, 2, 2}},
                      BoundsCase{"circle_parent_scale", true, {0, 0}, {4, 1, 1}, {1, 1, 1}, {-2, -2, 4, 4}},
                      BoundsCase{"box_non_uniform", false, {0, 0}, {1, 1, 1}, {2, 0.5f, 1}, {-1, -0.25f, 2, 0.5f}},
                      BoundsCase{"box_offset_and_parent", false, {0.5f, 0}, {2, 2, 1}, {1, 1, 1}, {0, -1, 2, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, CollidersAttachToTheNearestBodyAboveThemOrStayStatic) {
    auto* parent = SceneObject::Create("Parent");
    parent->transform().SetPosition({0, 10});
    auto* body = parent->AddComponent<Rigidbody2D>();
    // An object without a body sits between the two, so the search for a body must go on past the
    // direct parent.
    auto* mid = SceneObject::Create("Mid", parent);
    auto* child = SceneObject::Create("Child", mid);
    child->transform().SetLocalPosition({1, 0});
    auto* onChild = child->AddComponent<CircleCollider2D>(0.5f);
    EXPECT_EQ(onChild->attachedRigidbody(), body);

    auto* loose = SceneObject::Create("Loose");
    loose->transform().SetPosition({5, 10});
    auto* looseCol = loose->AddComponent<BoxCollider2D>();
    EXPECT_EQ(looseCol->attachedRigidbody(), nullptr);

    driver.Frames(30);
    EXPECT_LT(child->transform().position().y, 9.5f) << "the child collider falls with its body";
    EXPECT_FLOAT_EQ(loose->transform().position().y, 10) << "a collider alone is static";

    // The body arrives after the collider, which must then give up being static and attach to it.
    auto* late = loose->AddComponent<Rigidbody2D>();
    EXPECT_EQ(looseCol->attachedRigidbody(), late);
    driver.Frames(30);
    EXPECT_LT(loose->transform().position().y, 9.5f);

    SceneObject::Destroy(body);
    // The collider is looked at after a frame has run, once the destroyed body is gone.
    driver.Frame();
    EXPECT_EQ(onChild->attachedRigidbody(), nullptr);
    // Taken after the body has gone, so the comparison covers only frames in which nothing should
    // move the child.
    float y = child->transform().position().y;
    driver.Frames(10);
    EXPECT_FLOAT_EQ(child->transform().position().y, y) << "without its body the collider is static";
}

TEST_F(PhysicsTest, DeactivatedObjectsLeaveTheSimulationAndComeBack) {
    Physics2D::SetGravity({0, 0});
    SceneObject* wall = Box("Wall", {3, 0}, {1, 4});
    Rigidbody2D* ball = Ball("Ball", {0, 0}, 0.25f, kElastic);
    ball->SetVelocity({2, 0});

    ball->object().SetActive(false);
    driver.Frames(30);
    // The body had a velocity of 2 when it was switched off, so an exact 0 shows that it took no
    // part in the steps.
    EXPECT_FLOAT_EQ(ball->transform().position().x, 0);
    ball->object().SetActive(true);
    driver.Frames(30);  // 25 steps
    // 25 steps of 2 * 0.02 make 1.0, counted from the return; the time spent inactive adds
    // nothing.
    EXPECT_NEAR(ball->transform().position().x, 1.0f, 1e-4f);
    ExpectNear(ball->velocity(), {2, 0}, 1e-5f, "the velocity survives");

    wall->SetActive(false);
    driver.Frames(90);
    // 75 steps carry the ball 3 units on, to x = 4. A solid wall would have turned it back at
    // 2.25.
    EXPECT_GT(ball->transform().position().x, 3.5f) << "an inactive wall lets the ball through";
}

// ---------------------------------------------------------------- contacts

TEST_F(PhysicsTest, CollisionEnterAndExitTellBothSides) {
    Physics2D::SetGravity({0, 0});
    SceneObject* wall = Box("Wall", {3, 0}, {1, 4});  // face at x = 2.5
    auto* wallRec = wall->AddComponent<Recorder>();
    Rigidbody2D* ball = Ball("Ball", {0, 0}, 0.5f, kElastic);
    auto* ballRec = ball->object().AddComponent<Recorder>();
    // A second recorder on the same object, to show that an event goes to all its components and
    // not just the first.
    auto* ballRec2 = ball->object().AddComponent<Recorder>();
    ball->SetVelocity({5, 0});
    // Waits for the end of the bounce instead of counting frames; after 120 frames without an exit
    // the test stops.
    ASSERT_TRUE(driver.Until([&] { return ballRec->Count("exit") == 1; }, 120));
    // Time for a stray second enter or exit to show up before the lists are compared.
    driver.Frames(30);

    ASSERT_EQ(ballRec->Kinds(), (std::vector<std::string>{"enter", "exit"}));
    ASSERT_EQ(wallRec->Kinds(), (std::vector<std::string>{"enter", "exit"}));
    EXPECT_EQ(ballRec2->Kinds(), ballRec->Kinds()) << "every component of the object hears it";

    // The data is told from the listener's side: collider, rigidbody and object describe the other
    // party, and the fields starting with "other" the listener's own.
    const Collision2D& b = ballRec->heard[0].collision;
    auto* ballCol = ball->GetComponent<Collider2D>();
    EXPECT_EQ(b.collider, wall->GetComponent<Collider2D>());
    EXPECT_EQ(b.otherCollider, ballCol);
    // The wall has only a collider, so there is no body to report.
    EXPECT_EQ(b.rigidbody, nullptr);
    EXPECT_EQ(b.otherRigidbody, ball);
    EXPECT_EQ(b.object, wall);
    ASSERT_GE(b.contactCount(), 1);
    EXPECT_NEAR(b.contacts[0].point.x, 2.5f, 0.02f);
    ExpectNear(b.contacts[0].normal, {-1, 0}, 1e-4f, "from the wall towards the ball");
    // The other's velocity minus the listener's own: 0 - 5 = -5 for the ball, and +5 for the wall
    // below.
    ExpectNear(b.relativeVelocity, {-5, 0}, 1e-3f);

    // The wall's account of the same contact: the parties swap, and the normal and relative
    // velocity change sign.
    const Collision2D& w = wallRec->heard[0].collision;
    EXPECT_EQ(w.collider, ballCol);
    EXPECT_EQ(w.rigidbody, ball);
    EXPECT_EQ(w.object, &ball->object());
    ASSERT_GE(w.contactCount(), 1);
    ExpectNear(w.contacts[0].normal, {1, 0}, 1e-4f, "from the ball towards the wall");
    ExpectNear(w.relativeVelocity, {5, 0}, 1e-3f);
    EXPECT_EQ(w.contactCount(), b.contactCount());
    // An exit carries no contact points, because the shapes no longer touch.
    EXPECT_TRUE(wallRec->heard[1].collision.contacts.empty());

    ExpectNear(ball->velocity(), {-5, 0}, 1e-3f);
}

TEST_F(PhysicsTest, ABodyOnAnAncestorHearsItsChildCollidersContacts) {
    Box("Ground", {0, 0}, {10, 1});
    auto* parent = SceneObject::Create("Parent");
    parent->transform().SetPosition({0, 1});
    parent->AddComponent<Rigidbody2D>();
    // The parent has the body but no collider, so it can hear of the contact only through its
    // child's collider.
    auto* parentRec = parent->AddComponent<Recorder>();
    auto* child = SceneObject::Create("Child", parent);
    child->AddComponent<CircleCollider2D>(0.25f);
    auto* childRec = child->AddComponent<Recorder>();
    driver.Frames(60);
    EXPECT_EQ(childRec->Others("enter"), std::vector<std::string>{"Ground"});
    EXPECT_EQ(parentRec->Others("enter"), std::vector<std::string>{"Ground"});
}

TEST_F(PhysicsTest, ContactsOfOneStepComeInTheCollidersCreationOrder) {
    Physics2D::SetGravity({0, 0});
    auto* ground = Box("Ground", {0, 0}, {20, 1});
    auto* rec = ground->AddComponent<Recorder>();
    std::vector<std::string> names;
    // The positions jump about on purpose, so an order sorted by place would differ from the order
    // of creation.
    for (float x : {3.f, -1.f, 8.f, -6.f, 0.f, 5.f, -3.f}) {
        names.push_back("Ball" + std::to_string(names.size()));
        // At y = 0.6 with radius 0.25 each ball reaches down to 0.35, below the ground's top at
        // 0.5, so all seven contacts begin in the same step.
        Ball(names.back().c_str(), {x, 0.6f});  // overlapping the ground from the start
    }
    driver.Frames(3);
    EXPECT_EQ(rec->Others("enter"), names);
}

TEST_F(PhysicsTest, ASeamWithinOneColliderIsNoNewContact) {
    auto* floor = SceneObject::Create("Floor");
    // Four segments in one collider, with seams at x = -1, 0 and 1 that the ball has to cross.
    floor->AddComponent<EdgeCollider2D>(std::vector<Vec2>{{-5, 0}, {-1, 0}, {0, 0}, {1, 0}, {5, 0}});
    Rigidbody2D* ball = Ball("Ball", {-3, 0.3f}, 0.25f, {0, 0});
    auto* rec = ball->object().AddComponent<Recorder>();
    ball->SetVelocity({3, 0});
    driver.Frames(90);
    // 75 steps at speed 3 cover 4.5 units, from -3 to 1.5; a bump at a seam would leave it short.
    EXPECT_NEAR(ball->position().x, 1.5f, 0.01f) << "slid across the seams at full speed";
    // Moving from one segment to the next swaps the shapes in touch, but listeners must hear one
    // contact per pair of colliders.
    EXPECT_EQ(rec->Kinds(), std::vector<std::string>{"enter"});
}

// Destroys whatever hits it and sends in the next ball, some starting inside the floor.
class Killer : public Component {
public:
    // Borrowed from the test, which must set it before the first contact and keep the vector alive
    // while handlers can run.
    std::vector<std::string>* journal = nullptr;
    // Names rather than pointers, so a lookup still works once the object is gone.
    std::set<std::string> destroyed;
    // Doubles as the number in the next name. It starts at 1 because the test makes Ball0 itself,
    // and stops at 5 after Ball4.
    int spawned = 1;
    void OnCollisionEnter2D(const Collision2D& c) override {
        journal->push_back("Floor enter " + c.object->name());
        destroyed.insert(c.object->name());
        SceneObject::Destroy(c.object);
        if (spawned == 5) return;
        auto* o = SceneObject::Create("Ball" + std::to_string(spawned));
        // Odd balls start at y = 0.6, already overlapping the floor's top at 0.5, while even ones
        // fall from 2. Each has its own x, so the balls stay clear of one another.
        o->transform().SetPosition(Vec2{float(spawned), spawned % 2 ? 0.6f : 2.f});
        auto* rb = o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>(0.25f);
        rb->SetVelocity({0, -5});
        // Done before the new ball can touch anything, so its witness misses no event.
        Hook(*o);
        ++spawned;
    }
    void OnCollisionExit2D(const Collision2D& c) override { journal->push_back("Floor exit " + c.object->name()); }
    // Defined further down because it needs the complete BallWitness, which in turn refers to
    // Killer.
    void Hook(SceneObject& ball);
};

class BallWitness : public Component {
public:
    Killer* killer = nullptr;
    std::vector<std::string>* journal = nullptr;
    // Marks events that reach a ball after the floor has destroyed it. No expected list contains
    // such a line, so one is enough to fail the test.
    void Note(const std::string& what) {
        std::string line = object().name() + " " + what;
        if (killer->destroyed.count(object().name())) line += " (after its destroy)";
        journal->push_back(line);
    }
    void OnCollisionEnter2D(const Collision2D&) override { Note("enter"); }
    void OnCollisionExit2D(const Collision2D&) override { Note("exit"); }
};

void Killer::Hook(SceneObject& ball) {
    auto* w = ball.AddComponent<BallWitness>();
    w->killer = this;
    w->journal = journal;
}

class DestroyInHandlerTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DestroyInHandlerTest, HandlersMayDestroyAndCreateBodies) {
    Physics2D::SetGravity({0, 0});
    std::vector<std::string> journal;
    bool floorFirst = GetParam();  // the older collider of a pair hears it first
    Rigidbody2D* first = nullptr;
    // The ball is created either before or after the floor, and that alone decides which of the
    // two hears the first contact first.
    if (!floorFirst) first = Ball("Ball0", {0, 2});
    SceneObject* floor = Box("Floor", {0, 0}, {20, 1});
    auto* killer = floor->AddComponent<Killer>();
    killer->journal = &journal;
    if (floorFirst) first = Ball("Ball0", {0, 2});
    first->SetVelocity({0, -5});
    killer->Hook(first->object());

    // Waits for five destroys and also for Ball4 to leave the scene, since being marked for
    // destruction does not yet mean being gone.
    ASSERT_TRUE(driver.Until([&] { return killer->destroyed.size() == 5 && !SceneObject::Find("Ball4"); }, 600));
    // A few more frames give a late or doubled event the chance to land in the journal.
    driver.Frames(5);

    std::vector<std::string> enters, exits, heardByBalls;
    for (auto& line : journal) {
        // rfind with position 0 tests for a prefix; 12 and 11 below are the lengths of the two
        // prefixes, so what remains is the ball's name.
        if (line.rfind("Floor enter ", 0) == 0)
            enters.push_back(line.substr(12));
        else if (line.rfind("Floor exit ", 0) == 0)
            exits.push_back(line.substr(11));
        else
            heardByBalls.push_back(line);
    }
    std::vector<std::string> all{"Ball0", "Ball1", "Ball2", "Ball3", "Ball4"};
    // Comparing whole lists also catches a ball that is reported twice or out of turn.
    EXPECT_EQ(enters, all);
    EXPECT_EQ(exits, all) << "each destroyed ball leaves the floor once";
    // Only a ball older than the floor hears its enter before the floor destroys it.
    EXPECT_EQ(heardByBalls, floorFirst ? std::vector<std::string>{} : std::vector<std::string>{"Ball0 enter"});
    for (auto& name : all) EXPECT_EQ(SceneObject::Find(name), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Order, DestroyInHandlerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "floor_first" : "ball_first"; });

// Deactivates another object when it hears its first contact.
class Deactivator : public Component {
public:
    SceneObject* target = nullptr;
    void OnCollisionEnter2D(const Collision2D&) override {
        if (target) target->SetActive(false);
        // Cleared so that it acts once; otherwise the next contact would switch the object off
        // again after the test has switched it back on.
        target = nullptr;
    }
};

TEST_F(PhysicsTest, ObjectsDeactivatedDuringDispatchHearNothing) {
    Physics2D::SetGravity({0, 0});
    SceneObject* floor = Box("Floor", {0, 0}, {20, 1});
    auto* floorRec = floor->AddComponent<Recorder>();
    auto* stopper = floor->AddComponent<Deactivator>();
    // A is created before B, so its contact is told first. By the time B's turn comes, in the same
    // step, the Deactivator has already switched B off.
    Ball("A", {-2, 0.6f});
    Rigidbody2D* b = Ball("B", {2, 0.6f});
    auto* bRec = b->object().AddComponent<Recorder>();
    stopper->target = &b->object();
    driver.Frames(3);
    EXPECT_FALSE(b->object().activeSelf());
    EXPECT_TRUE(bRec->heard.empty());
    // The floor is still active and hears the full story, A and B entering and then B leaving, so
    // its enters and exits stay in balance.
    EXPECT_EQ(floorRec->Kinds(), (std::vector<std::string>{"enter", "enter", "exit"}));
    EXPECT_EQ(floorRec->Others("exit"), std::vector<std::string>{"B"});

    // Coming back while still overlapping counts as a new contact, so B now hears its first enter
    // and the floor its second one from B.
    b->object().SetActive(true);
    driver.Frames(3);
    EXPECT_EQ(bRec->Others("enter"), std::vector<std::string>{"Floor"});
    EXPECT_EQ(floorRec->Others("enter"), (std::vector<std::string>{"A", "B", "B"}));
}

// ---------------------------------------------------------------- triggers

TEST_F(PhysicsTest, TriggerStaysEveryStepBetweenEnterAndExit) {
    Physics2D::SetGravity({0, 0});
    SceneObject* zone = Box("Zone", {2, 0}, {1, 1});
    zone->GetComponent<Collider2D>()->SetIsTrigger(true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    // Advances g_steps, which stamps the events of both recorders; one counter in the scene is
    // enough.
    zone->AddComponent<StepCounter>();
    Rigidbody2D* ball = Ball("Ball", {0, 0});
    auto* ballRec = ball->object().AddComponent<Recorder>();
    ball->SetVelocity({5, 0});
    driver.Frames(90);

    // Both sides of the overlap must hear the same sequence, so they share one set of checks.
    for (Recorder* rec : {zoneRec, ballRec}) {
        ASSERT_EQ(rec->Count("trigger-enter"), 1);
        ASSERT_EQ(rec->Count("trigger-exit"), 1);
        // A trigger must not also send collision events.
        EXPECT_EQ(rec->Count("enter") + rec->Count("exit"), 0);
        uint64_t enter = rec->heard.front().step, exit = rec->heard.back().step;
        EXPECT_EQ(rec->heard.back().kind, "trigger-exit");
        // Inside for 1.5 m at 5 m/s: 15 steps, give or take the one the edges fall in.
        EXPECT_NEAR(double(exit - enter), 15, 1);
        // Enter and exit take a step each and every step between them brings one stay: steps 10
        // and 25 would mean 14 stays.
        ASSERT_EQ(uint64_t(rec->Count("trigger-stay")), exit - enter - 1);
        // Step numbers must rise by one from event to event, so a missed stay cannot be hidden by
        // a doubled one.
        for (size_t i = 1; i + 1 < rec->heard.size(); ++i) EXPECT_EQ(rec->heard[i].step, enter + i);
    }
    EXPECT_GT(ball->transform().position().x, 3) << "a trigger does not stop the ball";
}

TEST_F(PhysicsTest, TriggerStaysWhileASleepingBodyRestsInside) {
    Physics2D::SetGravity({0, 0});
    SceneObject* zone = Box("Zone", {0, 0}, {2, 2});
    zone->GetComponent<Collider2D>()->SetIsTrigger(true);
    auto* rec = zone->AddComponent<Recorder>();
    Rigidbody2D* ball = Ball("Ball", {0, 0});
    driver.Frames(120);  // 100 steps
    // The body has long been at rest by now, so the count of stays below includes the steps it
    // spent asleep.
    EXPECT_TRUE(ball->IsSleeping());
    EXPECT_EQ(rec->Count("trigger-enter"), 1);
    // The first of the 100 steps brings the enter, and the other 99 bring a stay each.
    EXPECT_EQ(rec->Count("trigger-stay"), 99);
}

TEST_F(PhysicsTest, TogglingIsTriggerReevaluatesTouchingContacts) {
    SceneObject* platform = Box("Platform", {0, 0}, {4, 1});
    auto* platformCol = platform->GetComponent<Collider2D>();
    Rigidbody2D* ball = Ball("Ball", {0, 0.8f});
    auto* rec = ball->object().AddComponent<Recorder>();
    driver.Frames(60);
    EXPECT_NEAR(ball->position().y, 0.75f, 0.02f);
    ASSERT_EQ(rec->Kinds(), std::vector<std::string>{"enter"});

    // The measured height, not the ideal 0.75, so the small drop checked below is not lost in the
    // resting tolerance.
    float resting = ball->position().y;
    platformCol->SetIsTrigger(true);
    driver.Frames(3);
    // The change ends the old contact before the new one starts, although the shapes never came
    // apart.
    EXPECT_EQ(rec->Kinds(), (std::vector<std::string>{"enter", "exit", "trigger-enter"}));
    EXPECT_LT(ball->position().y, resting - 0.005f) << "falls into the trigger";

    // The other direction: three frames have moved the ball only slightly, so it still overlaps
    // and must hear the trigger end and a collision begin.
    platformCol->SetIsTrigger(false);  // while still inside it
    driver.Frames(3);
    EXPECT_EQ(rec->Kinds(), (std::vector<std::string>{"enter", "exit", "trigger-enter", "trigger-exit", "enter"}));
}

// ---------------------------------------------------------------- layers

struct LayerCase {
    const char* name;
    int ballLayer, groundLayer;
    // Pairs passed to IgnoreLayerCollision before the bodies exist.
    std::vector<std::pair<int, int>> ignored;
    bool lands;
};

void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class LayerMatrixTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerMatrixTest, IgnoredLayerPairsDoNotTouch) {
    const LayerCase& c = GetParam();
    for (auto [a, b] : c.ignored) Physics2D::IgnoreLayerCollision(a, b);
    // Asked with the two layers swapped, since a pair has no order.
    for (auto [a, b] : c.ignored) EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(b, a)) << "symmetric";
    SceneObject* ground = Box("Ground", {0, 0}, {10, 1});
    ground->SetLayer(c.groundLayer);
    Rigidbody2D* ball = Ball("Ball", {0, 1});
    ball->object().SetLayer(c.ballLayer);
    driver.Frames(90);
    // After 1.5 s a ball that landed rests at 0.75, and one that passed through is far below, so
    // 0.5 separates the two.
    EXPECT_EQ(ball->position().y > 0.5f, c.lands);
}

// The fourth case ignores pairs that contain 8 or 9 but never both together, so the ball must
// still land.
INSTANTIATE_TEST_SUITE_P(
    Matrix, LayerMatrixTest,
    ::testing::Values(LayerCase{"default_layers_touch", 0, 0, {}, true},
                      LayerCase{"ignored_pair", 8, 9, {{8, 9}}, false},
                      LayerCase{"ignored_either_way", 8, 9, {{9, 8}}, false},
                      LayerCase{"other_pairs_do_not_matter", 8, 9, {{8, 8}, {9, 10}, {0, 9}}, true},
                      LayerCase{"layer_ignoring_itself", 8, 8, {{8, 8}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, LayerAndMatrixChangesApplyToTouchingBodies) {
    // Set before anything moves, but without effect on the first landing: the ball still has its
    // default layer then.
    Physics2D::IgnoreLayerCollision(8, 9);
    SceneObject* upper = Box("Upper", {0, 0}, {10, 1});
    upper->SetLayer(8);
    SceneObject* lower = Box("Lower", {0, -5}, {10, 1});
    lower->SetLayer(8);
    Rigidbody2D* ball = Ball("Ball", {0, 1});
    auto* rec = ball->object().AddComponent<Recorder>();
    driver.Frames(60);
    ASSERT_NEAR(ball->position().y, 0.75f, 0.02f);

    // Done while the ball rests on the upper ground, so the change must end a contact that already
    // exists.
    ball->object().SetLayer(9);
    driver.Frames(40);  // well below the upper ground
    EXPECT_EQ(rec->Kinds(), (std::vector<std::string>{"enter", "exit"}));
    EXPECT_LT(ball->position().y, 0);

    // Passing false lifts the rule again. It has to happen while the ball is still falling, before
    // it gets to the lower ground.
    Physics2D::IgnoreLayerCollision(8, 9, false);
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 9));
    driver.Frames(90);
    // The lower ground's top is at -5 + 0.5 = -4.5, and the radius puts the ball's centre at
    // -4.25.
    EXPECT_NEAR(ball->position().y, -4.25f, 0.02f) << "lands on the lower ground";
    // One enter for each ground shows that the ball did not touch the upper one again on its way
    // through.
    EXPECT_EQ(rec->Others("enter"), (std::vector<std::string>{"Upper", "Lower"}));
}

}  // namespace
