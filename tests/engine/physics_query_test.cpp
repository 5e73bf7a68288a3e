// Circle casts, ray casts and overlap tests against a small fixed scene.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/physics/physics.hpp"
#include "support/frame_driver.hpp"

using namespace engine;

namespace {

constexpr int kWallLayer = 8;
// Every bit but bit 8 is set, so a query with this mask sees all layers except the wall's.
constexpr uint32_t kNotWalls = ~(1u << kWallLayer);

// A box wall (face at x = 4.5, layer 8), a round post above the origin, a floor edge below,
// a trigger on the left and a box turned 45 degrees far right. Shapes are placed after they
// are added, so every query also shows that queries see transforms moved since the last step.
class QueryTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the driver exists before SetUp fills the
    // scene and no test sees another's changes.
    testing_support::FrameDriver driver;

    void SetUp() override {
        // The box is 1 by 4 around (5, 0), so it covers x from 4.5 to 5.5 and y from -2 to 2.
        auto* wall = SceneObject::Create("Wall");
        wall->AddComponent<BoxCollider2D>(Vec2{1, 4});
        wall->transform().SetPosition({5, 0});
        wall->SetLayer(kWallLayer);

        auto* post = SceneObject::Create("Post");
        // Radius 1 around (0, 5) puts the lowest point of the post at (0, 4).
        post->AddComponent<CircleCollider2D>(1.f);
        post->transform().SetPosition({0, 5});

        auto* floor = SceneObject::Create("Floor");
        floor->AddComponent<EdgeCollider2D>(std::vector<Vec2>{{-5, 0}, {5, 0}});
        floor->transform().SetPosition({0, -3});

        auto* trigger = SceneObject::Create("Trigger");
        // Covers x from -4.5 to -3.5; the cases that cast to the left pass through it unless
        // triggers are asked for.
        trigger->AddComponent<BoxCollider2D>(Vec2{1, 1})->SetIsTrigger(true);
        trigger->transform().SetPosition({-4, 0});

        auto* diamond = SceneObject::Create("Diamond");
        diamond->AddComponent<BoxCollider2D>(Vec2{1, 1});
        diamond->transform().SetPosition({20, 0});
        // Turned by 45 degrees, the unit box reaches sqrt(0.5), about 0.707, from its centre along
        // each axis instead of 0.5.
        diamond->transform().SetRotation(45);
    }
};

// The hit is tested first because a miss has no collider to take a name from.
std::string NameOf(const RaycastHit2D& hit) { return hit ? hit.collider->object().name() : "nothing"; }

struct CastCase {
    const char* name;
    bool circle;  // else a ray
    Vec2 origin;
    float radius;
    Vec2 direction;
    float distance;
    uint32_t mask;
    const char* hits;  // "nothing" for a miss
    // How far the circle's centre travels, not the gap to the surface: the wall's face at 4.5 less
    // a radius of 0.5 gives 4.
    float hitDistance;
    Vec2 normal;
    Vec2 point;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const CastCase& c, std::ostream* os) { *os << c.name; }

// Joins the scene of QueryTest with a parameter, so each case runs against a newly built scene.
class CastTest : public QueryTest, public ::testing::WithParamInterface<CastCase> {};

TEST_P(CastTest, FindsTheNearestShapeWithItsSurface) {
    const CastCase& c = GetParam();
    RaycastHit2D hit = c.circle ? Physics2D::CircleCast(c.origin, c.radius, c.direction, c.distance, c.mask)
                                : Physics2D::Raycast(c.origin, c.direction, c.distance, c.mask);
    // Stops the test on the wrong shape, since the surface checks below would then compare
    // unrelated numbers.
    ASSERT_EQ(NameOf(hit), c.hits);
    // The remaining fields of a miss are placeholders and are not compared.
    if (!hit) return;
    // Box2D's cast stops within half its 0.005 m slop of the surface.
    EXPECT_NEAR(hit.distance, c.hitDistance, 0.005f);
    // The fraction is the distance over the length of the cast. The cap of 1e6 bounds the divisor
    // for the infinite case, where the expected fraction is then 4 / 1e6, practically zero.
    EXPECT_NEAR(hit.fraction, c.hitDistance / std::min(c.distance, 1e6f), 1e-3f);
    EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3f);
    EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3f);
    EXPECT_NEAR(hit.point.x, c.point.x, 0.005f);
    EXPECT_NEAR(hit.point.y, c.point.y, 0.005f);
    // Built from the reported distance rather than the expected one, so the tight tolerance checks
    // that the hit agrees with itself. The direction is normalized because a case may pass {2, 0},
    // and distances count in world units, not in lengths of that vector.
    Vec2 centroid = c.origin + c.direction.normalized() * hit.distance;
    EXPECT_NEAR(hit.centroid.x, centroid.x, 1e-4f);
    EXPECT_NEAR(hit.centroid.y, centroid.y, 1e-4f);
}

// About 0.707: both the half diagonal of the unit box and each component of a unit normal at 45
// degrees.
const float kHalf = std::sqrt(0.5f);

// The off-centre case: the centres touch at 1 + 0.5 = 1.5 apart with 1.2 between them sideways, so
// sqrt(2.25 - 1.44) = 0.9 remains upwards and the circle stops at y = 5 - 0.9 = 4.1. Its normal is
// (-1.2, -0.9) / 1.5 = (-0.8, -0.6). The short cast ends with its front at 3.9 + 0.5 = 4.4, just
// before the wall at 4.5. A cast that starts inside a shape expects distance 0, a normal against
// the direction and its own origin as the point.
INSTANTIATE_TEST_SUITE_P(
    Casts, CastTest,
    ::testing::Values(
        CastCase{"circle_onto_wall", true, {0, 0}, 0.5f, {1, 0}, 10, Physics2D::kAllLayers, "Wall", 4, {-1, 0}, {4.5f, 0}},
        CastCase{"circle_infinite", true, {0, 0}, 0.5f, {2, 0}, Physics2D::kInfinity, Physics2D::kAllLayers, "Wall", 4,
                 {-1, 0}, {4.5f, 0}},
        CastCase{"circle_falls_short", true, {0, 0}, 0.5f, {1, 0}, 3.9f, Physics2D::kAllLayers, "nothing", 0, {}, {}},
        CastCase{"circle_mask_excludes_wall", true, {0, 0}, 0.5f, {1, 0}, 10, kNotWalls, "nothing", 0, {}, {}},
        CastCase{"circle_through_trigger", true, {0, 0}, 0.5f, {-1, 0}, 10, Physics2D::kAllLayers, "nothing", 0, {}, {}},
        CastCase{"circle_onto_post", true, {0, 0}, 0.5f, {0, 1}, 10, Physics2D::kAllLayers, "Post", 3.5f, {0, -1}, {0, 4}},
        CastCase{"circle_onto_post_off_centre", true, {-1.2f, 0}, 0.5f, {0, 1}, 10, Physics2D::kAllLayers, "Post", 4.1f,
                 {-0.8f, -0.6f}, {-0.8f, 4.4f}},
        CastCase{"circle_onto_edge", true, {2, 0}, 0.25f, {0, -1}, 10, Physics2D::kAllLayers, "Floor", 2.75f, {0, 1},
                 {2, -3}},
        CastCase{"circle_onto_turned_box", true, {15, -kHalf}, 0.5f, {1, 0}, 10, Physics2D::kAllLayers, "Diamond",
                 5 - kHalf, {-kHalf, -kHalf}, {20 - kHalf / 2, -kHalf / 2}},
        CastCase{"circle_starts_inside", true, {4.3f, 0}, 0.5f, {1, 0}, 10, Physics2D::kAllLayers, "Wall", 0, {-1, 0},
                 {4.3f, 0}},
        CastCase{"ray_onto_wall", false, {0, 1}, 0, {1, 0}, 10, Physics2D::kAllLayers, "Wall", 4.5f, {-1, 0}, {4.5f, 1}},
        CastCase{"ray_onto_post", false, {0, 0}, 0, {0, 1}, 10, Physics2D::kAllLayers, "Post", 4, {0, -1}, {0, 4}},
        CastCase{"ray_mask_excludes_wall", false, {0, 0}, 0, {1, 0}, 10, kNotWalls, "nothing", 0, {}, {}},
        CastCase{"ray_through_trigger", false, {0, 0}, 0, {-1, 0}, 10, Physics2D::kAllLayers, "nothing", 0, {}, {}},
        CastCase{"ray_starts_inside", false, {5, 0}, 0, {0, 1}, 10, Physics2D::kAllLayers, "Wall", 0, {0, -1}, {5, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, TriggersAreHitOnlyWhenAskedFor) {
    EXPECT_FALSE(Physics2D::CircleCast({0, 0}, 0.5f, {-1, 0}, 10));
    EXPECT_EQ(Physics2D::OverlapPoint({-4, 0}), nullptr);
    // The same cast and the same point are asked before and after this switch, so it alone
    // accounts for the different answers.
    Physics2D::SetQueriesHitTriggers(true);
    RaycastHit2D hit = Physics2D::CircleCast({0, 0}, 0.5f, {-1, 0}, 10);
    EXPECT_EQ(NameOf(hit), "Trigger");
    // The trigger's right face is at x = -3.5, and the radius takes 0.5 off the way there.
    EXPECT_NEAR(hit.distance, 3, 0.005f);
    ASSERT_NE(Physics2D::OverlapPoint({-4, 0}), nullptr);
}

struct OverlapCase {
    const char* name;
    Vec2 center;
    float radius;  // 0: a point
    uint32_t mask;
    const char* finds;
};

void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class OverlapTest : public QueryTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapTest, FindsTheShapeAtAPlace) {
    const OverlapCase& c = GetParam();
    // The radius picks the query: 0 selects the point test, anything larger the circle test.
    Collider2D* found = c.radius > 0 ? Physics2D::OverlapCircle(c.center, c.radius, c.mask)
                                     : Physics2D::OverlapPoint(c.center, c.mask);
    EXPECT_EQ(found ? found->object().name() : "nothing", c.finds);
}

// The point (20, 0.65) is inside the diamond only because it is turned; upright, the box would end
// at y = 0.5. The two circles near the post reach up to 4.1 and 3.9, either side of its lowest
// point at 4.
INSTANTIATE_TEST_SUITE_P(
    Overlaps, OverlapTest,
    ::testing::Values(OverlapCase{"point_in_wall", {5, 1.9f}, 0, Physics2D::kAllLayers, "Wall"},
                      OverlapCase{"point_beside_wall", {4.4f, 0}, 0, Physics2D::kAllLayers, "nothing"},
                      OverlapCase{"point_masked_out", {5, 0}, 0, kNotWalls, "nothing"},
                      OverlapCase{"point_in_turned_box_corner", {20, 0.65f}, 0, Physics2D::kAllLayers, "Diamond"},
                      OverlapCase{"circle_touching_post", {0, 3.6f}, 0.5f, Physics2D::kAllLayers, "Post"},
                      OverlapCase{"circle_short_of_post", {0, 3.4f}, 0.5f, Physics2D::kAllLayers, "nothing"},
                      OverlapCase{"circle_across_edge", {0, -3.2f}, 0.5f, Physics2D::kAllLayers, "Floor"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PolygonCase {
    const char* name;
    std::vector<Vec2> points;
    // Sample points that must be covered and points that must not be; none lies on an outline,
    // where the answer would hang on rounding.
    std::vector<Vec2> inside, outside;
};

void PrintTo(const PolygonCase& c, std::ostream* os) { *os << c.name; }

// Starts from a scene without the shapes of QueryTest, so whatever an overlap finds is the
// polygon.
class PolygonTest : public ::testing::TestWithParam<PolygonCase> {
protected:
    testing_support::FrameDriver driver;
};

TEST_P(PolygonTest, CoversExactlyItsInside) {
    auto* o = SceneObject::Create("Polygon");
    // The object stays at the origin, so the polygon's own points are also world points.
    o->AddComponent<PolygonCollider2D>(GetParam().points);
    for (Vec2 p : GetParam().inside) EXPECT_NE(Physics2D::OverlapPoint(p), nullptr) << p.x << "," << p.y;
    for (Vec2 p : GetParam().outside) EXPECT_EQ(Physics2D::OverlapPoint(p), nullptr) << p.x << "," << p.y;
}

// Gives n points counter-clockwise from (r, 0), without repeating the first one at the end; the
// collider closes the outline.
std::vector<Vec2> Ring(int n, float r) {
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) out.push_back({r * std::cos(6.2831853f * i / n), r * std::sin(6.2831853f * i / n)});
    return out;
}

// The notches catch a polygon replaced by its convex hull: (1.1, 1.1) is outside the L but inside
// its hull. The arrow lists its points clockwise, the other shapes counter-clockwise. Sixteen
// corners are more than the eight that one Box2D polygon holds by default.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PolygonTest,
    ::testing::Values(PolygonCase{"triangle", {{0, 0}, {2, 0}, {0, 2}}, {{0.5f, 0.5f}}, {{1.2f, 1.2f}, {-0.1f, 1}}},
                      PolygonCase{"l_shape_keeps_its_notch",
                                  {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},
                                  {{0.5f, 1.5f}, {1.5f, 0.5f}, {0.5f, 0.5f}},
                                  {{1.5f, 1.5f}, {1.1f, 1.1f}}},
                      PolygonCase{"clockwise_arrow",
                                  {{0, 0}, {-1, 2}, {0, 1}, {1, 2}},
                                  {{0, 0.5f}, {-0.6f, 1.6f}, {0.6f, 1.6f}},
                                  {{0, 1.5f}, {0, -0.1f}}},
                      PolygonCase{"sixteen_sided", Ring(16, 2), {{1.9f, 0}, {0, -1.9f}, {1.3f, 1.3f}}, {{1.5f, 1.5f}, {2.1f, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, QueriesSeeWhereObjectsAreNowAndIgnoreDisabledColliders) {
    // Runs a frame with the wall in its first place, so the query below has to notice a later
    // move.
    driver.Frame();
    SceneObject* wall = SceneObject::Find("Wall");
    wall->transform().SetPosition({8, 0});
    // No frame runs after the move. The face is now at 7.5, and the radius leaves a distance of 7.
    EXPECT_NEAR(Physics2D::CircleCast({0, 0}, 0.5f, {1, 0}, 20).distance, 7, 0.005f);
    wall->GetComponent<Collider2D>()->SetEnabled(false);
    // A length of 10 would reach the wall at 7.5 but not the diamond near 19.3, so a disabled wall
    // leaves nothing to hit.
    EXPECT_FALSE(Physics2D::CircleCast({0, 0}, 0.5f, {1, 0}, 10));
    wall->GetComponent<Collider2D>()->SetEnabled(true);
    // This ray is long enough for the diamond too, so the name also shows that the nearer shape
    // wins.
    EXPECT_EQ(NameOf(Physics2D::Raycast({0, 0}, {1, 0}, 20)), "Wall");
}

}  // namespace
