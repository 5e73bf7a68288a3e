// The offline guard on a server button: dimmed, unclickable and marked while the server cannot
// be reached, restored when it can.
#include <gtest/gtest.h>

#include "app/wall_clock.hpp"
#include "net/script_offline_guard.hpp"
#include "net_fixture.hpp"
#include "widgets/button.hpp"
#include "widgets/sprite.hpp"

namespace net_test {
namespace {

// The guard makes the icon, so icon() fetches it through the guard each time instead of caching a
// pointer in SetUp. The sprite and the button are already on the object when the guard is added,
// and the button's depth 5 and z 0 are the base for the icon's expected depth 6 and z -1.
class OfflineGuardTest : public NetStTest {
protected:
    void SetUp() override {
        NetStTest::SetUp();
        ScriptOfflineGuard::RegisterIconTemplate();
        engine::SceneObject* parent = engine::SceneObject::Create("Buttons");
        buttonObject = engine::SceneObject::Create("Rank", parent);
        buttonObject->transform().SetLocalPosition({40, 80, 0});
        sprite = buttonObject->AddComponent<widgets::UISprite>();
        sprite->SetAtlas("Common");
        sprite->SetSpriteName("white");
        sprite->SetDepth(5);
        button = buttonObject->AddComponent<widgets::UIButton>();
        guard = buttonObject->AddComponent<ScriptOfflineGuard>();
    }
    engine::SceneObject* icon() { return guard->m_InstantIcon.get(); }
    // All three signs must agree. With no icon yet, both this and LooksOnline are false, so
    // neither is the negation of the other.
    bool LooksOffline() {
        return sprite->color().a == ScriptOfflineGuard::kOfflineAlpha && !button->isEnabled() && icon() &&
               icon()->activeSelf();
    }
    bool LooksOnline() { return sprite->color().a == 1.f && button->isEnabled() && icon() && !icon()->activeSelf(); }

    engine::SceneObject* buttonObject = nullptr;
    widgets::UISprite* sprite = nullptr;
    widgets::UIButton* button = nullptr;
    ScriptOfflineGuard* guard = nullptr;
};

TEST_F(OfflineGuardTest, OfflineAtFirstThenOnlineWhenTheConnectionComes) {
    const auto t0 = WallClock::Now();
    // Holding the clock keeps the forced-offline minute from running out by itself; the jump to 61
    // seconds later ends it.
    WallClock::Set(t0);
    net().SetDisConnect(1);  // unreachable for certain, whatever the pump is doing
    driver->Frame();
    ASSERT_TRUE(LooksOffline());
    // In front of the button, one depth above it, beside it rather than inside it.
    EXPECT_EQ(icon()->GetComponent<widgets::UISprite>()->depth(), 6);
    EXPECT_EQ(icon()->parent(), buttonObject->parent());
    EXPECT_EQ(icon()->transform().localPosition().z, -1.f);

    WallClock::Set(t0 + std::chrono::seconds(61));
    Ready();
    driver->Frame();
    EXPECT_TRUE(LooksOnline());
}

TEST_F(OfflineGuardTest, TheForcedOfflineMinuteKeepsTheButtonGuarded) {
    const auto t0 = WallClock::Now();
    WallClock::Set(t0);
    Ready();
    // Online comes first, so that the change seen below can only come from SetDisConnect.
    driver->Frame();
    ASSERT_TRUE(LooksOnline());
    net().SetDisConnect(1);
    driver->Frame();
    EXPECT_TRUE(LooksOffline());
    WallClock::Set(t0 + std::chrono::seconds(61));
    driver->Frame();
    EXPECT_TRUE(LooksOnline());
}

TEST_F(OfflineGuardTest, TheIconFollowsTheButtonAndItsVisibility) {
    // Offline for certain: the pump would otherwise start connecting, which counts as online.
    const auto t0 = WallClock::Now();
    WallClock::Set(t0);
    net().SetDisConnect(1);
    driver->Frame();
    ASSERT_TRUE(LooksOffline());
    // The icon is a sibling and inherits nothing from the button's transform, so a frame must run
    // for the guard to copy position and scale.
    buttonObject->transform().SetLocalPosition({-10, 5, 0});
    buttonObject->transform().SetLocalScale({2, 2, 1});
    driver->Frame();
    EXPECT_EQ(icon()->transform().localPosition(), (engine::Vec3{-10, 5, -1}));
    EXPECT_EQ(icon()->transform().localScale(), (engine::Vec3{2, 2, 1}));

    // No frame runs between SetActive and the check: the icon has to follow within the call
    // itself.
    buttonObject->SetActive(false);
    EXPECT_FALSE(icon()->activeSelf());
    buttonObject->SetActive(true);
    EXPECT_TRUE(icon()->activeSelf());

    WallClock::Set(t0 + std::chrono::seconds(61));
    Ready();
    driver->Frame();
    buttonObject->SetActive(false);
    buttonObject->SetActive(true);
    EXPECT_FALSE(icon()->activeSelf()) << "online, the icon stays hidden";

    // The reference is taken now because icon() reads through the guard, which dies with the
    // button; afterwards the reference tests false.
    engine::Ref<engine::SceneObject> made = icon();
    engine::SceneObject::Destroy(buttonObject);
    driver->Frame();
    EXPECT_FALSE(made) << "the icon goes with its button";
}

}  // namespace
}  // namespace net_test
