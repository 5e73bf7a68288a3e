// Scene loads at the end of the frame, survivors, templates.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "support/frame_driver.hpp"

using namespace engine;
using testing_support::FrameDriver;

namespace {

// Kept outside the component, which is gone by the time a test reads the count; SetUp zeroes it
// for each test.
int g_destroyed = 0;
struct Counted : Component {
    void OnDestroy() override { ++g_destroyed; }
};

class SceneTest : public ::testing::Test {
protected:
    // Registration happens once for the suite, and the lambdas build fresh objects whenever a
    // scene or template is asked for.
    static void SetUpTestSuite() {
        Scenes::Register("First", [] { SceneObject::Create("first-thing")->AddComponent<Counted>(); });
        Scenes::Register("Second", [] { SceneObject::Create("second-thing"); });
        Templates::Register("Prefabs/Box", [](SceneObject* parent) {
            auto* root = SceneObject::Create("Box", parent);
            SceneObject::Create("Lid", root);
            return root;
        });
    }
    void SetUp() override { g_destroyed = 0; }
    FrameDriver driver;
};

TEST_F(SceneTest, LoadReplacesTheSceneAtTheEndOfTheFrameKeepingSurvivors) {
    // BuildNow builds at once, so first-thing exists before LoadScene is called.
    ASSERT_TRUE(Scenes::BuildNow("First"));
    auto* keeper = SceneObject::Create("_Manager");
    SceneObject::Create("child-of-keeper", keeper);
    // Only the keeper is marked; its child is expected to survive along with it.
    SceneObject::DontDestroyOnLoad(keeper);
    // A Ref can be tested after the load, when a raw pointer might dangle.
    Ref<SceneObject> keeperRef(keeper);

    Scenes::LoadScene("Second");
    EXPECT_NE(SceneObject::Find("first-thing"), nullptr) << "nothing changes before the frame ends";
    driver.Frame();
    EXPECT_EQ(Scenes::ActiveScene(), "Second");
    EXPECT_EQ(SceneObject::Find("first-thing"), nullptr);
    // First holds a single Counted component, so replacing that scene destroys exactly one.
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_NE(SceneObject::Find("second-thing"), nullptr);
    EXPECT_TRUE(keeperRef);
    EXPECT_NE(SceneObject::Find("child-of-keeper"), nullptr);
}

TEST_F(SceneTest, SurviveMarkWorksOnRootsOnly) {
    auto* root = SceneObject::Create("root");
    auto* child = SceneObject::Create("child", root);
    LogCapture log;
    // The refused call leaves no mark on the child, while marking the root further down covers the
    // child too.
    SceneObject::DontDestroyOnLoad(child);
    EXPECT_TRUE(log.Contains("root objects"));
    EXPECT_FALSE(child->survivesSceneLoad());
    SceneObject::DontDestroyOnLoad(root);
    EXPECT_TRUE(child->survivesSceneLoad());
}

TEST_F(SceneTest, UnknownScenesAndTemplatesAreReported) {
    LogCapture log;
    Scenes::LoadScene("Nowhere");
    EXPECT_EQ(Templates::Instantiate("Prefabs/Nothing"), nullptr);
    driver.Frame();
    EXPECT_TRUE(log.Contains("Scene 'Nowhere' is not registered"));
    EXPECT_TRUE(log.Contains("Template 'Prefabs/Nothing' is not registered"));
}

TEST_F(SceneTest, TemplatesBuildUnderTheirParent) {
    auto* parent = SceneObject::Create("parent");
    TemplateRef ref{"Prefabs/Box"};
    ASSERT_TRUE(ref.valid());
    SceneObject* a = ref.Instantiate(parent);
    SceneObject* b = ref.Instantiate(parent);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b) << "each instance is a new tree";
    // Counts direct children: the two boxes, not the lids inside them.
    EXPECT_EQ(parent->transform().childCount(), 2);
    EXPECT_NE(a->transform().Find("Lid"), nullptr);
}

}  // namespace
