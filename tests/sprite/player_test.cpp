// AF_SPRITE_ANI: play time, ends and chains, selection, missing and broken files, materials.
#include <cmath>

#include "engine/log.hpp"
#include "sprite/sprite_fixture.hpp"

namespace sprite_test {
namespace {

// The fixture gives each test a player on a two-animation file and collects the names its end
// callback reports. Most tests then drive the clock by hand: SetTime picks a starting point,
// AdvanceTime makes one step, and the time, the return value and the collected ends are compared.
// The engine moves the player only when a test runs driver frames. Tests further down that need
// other files use SpriteTest directly and create their own players.
class PlayerTest : public SpriteTest {
protected:
    // Animation 1 "ten": 10 frames at 20 fps (0.5 s); 2 "five": 5 frames.
    void SetUp() override {
        // The base fixture goes first, because Write and Player come from it.
        SpriteTest::SetUp();
        Write("t/anim", FileOf({Simple(1, "ten", 10), Simple(2, "five", 5)}));
        ani = Player("t/anim.spb");
        ani->m_onAnimationLastFrame = [this](const std::string& name) { ends.push_back(name); };
    }
    AF_SPRITE_ANI* ani = nullptr;
    std::vector<std::string> ends;
};

TEST_F(PlayerTest, LoadsTheFileAndStartsOnItsFirstAnimation) {
    EXPECT_FALSE(ani->IsEmpty());
    EXPECT_EQ(ani->GetAnimationID(), 1);
    EXPECT_EQ(ani->GetAnimationName(), "ten");
    EXPECT_EQ(ani->Get_AniIDs(), (std::vector<int>{1, 2}));
    EXPECT_EQ(ani->Get_AniNAMEs(), (std::vector<std::string>{"ten", "five"}));
    // 10 frames / 20 fps = 0.5 s, the length that the times in the tests below build on.
    EXPECT_FLOAT_EQ(ani->GetMaxTime(), 0.5f);
}

// A loop keeps what is left over after the end: 0.45 + 0.10 = 0.55, which becomes 0.05. A dt of
// 1.00 is first cut to 0.1 and gives the same result. AdvanceTime returns true even in the step
// that crosses the end.
TEST_F(PlayerTest, AdvancingWrapsALoopAndReportsTheEndInTheStepThatCrossesIt) {
    struct Case {
        float start, dt, time;
        bool end;
    } cases[] = {
        {0.30f, 0.05f, 0.35f, false},
        {0.00f, 0.20f, 0.10f, false},  // a step is at most 0.1 s
        {0.00f, 1.00f, 0.10f, false},
        {0.45f, 0.10f, 0.05f, true},
        {0.45f, 1.00f, 0.05f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.dt));
        // The cases share one player and one list, so ends of an earlier case must be dropped.
        ends.clear();
        ani->SetTime(c.start);
        EXPECT_TRUE(ani->AdvanceTime(c.dt));
        EXPECT_NEAR(ani->GetTime(), c.time, 1e-5f);
        EXPECT_EQ(ends, c.end ? std::vector<std::string>{"ten"} : std::vector<std::string>{});
    }
}

TEST_F(PlayerTest, ANonLoopingAnimationStopsJustBeforeItsEnd) {
    ani->m_isLoop = false;
    ani->SetTime(0.45f);
    EXPECT_FALSE(ani->AdvanceTime(0.1f));
    EXPECT_TRUE(ani->m_isPause);
    // The time rests 0.001 s before the end. At 20 fps that is still inside the last frame (9.98),
    // while 0.5 itself would wrap to the first frame.
    EXPECT_FLOAT_EQ(ani->GetTime(), 0.499f);
    // A second step on the paused player changes nothing and must not report the end again.
    EXPECT_FALSE(ani->AdvanceTime(0.1f));
    EXPECT_EQ(ends, std::vector<std::string>{"ten"}) << "reported once";
    // Selecting an animation, even the current one, rewinds it and lifts the pause.
    ani->SetAnimation(1);
    EXPECT_FALSE(ani->m_isPause);
    EXPECT_EQ(ani->GetTime(), 0.f);
}

// Times are kept from 0 up to but not including 0.5. So -0.1 becomes 0.4, 1.2 loses two whole
// lengths and becomes 0.2, and 0.5 itself becomes 0.
TEST_F(PlayerTest, TimeAndFrameSettersWrapIntoTheAnimation) {
    struct Case {
        float t, expected;
    } cases[] = {{-0.1f, 0.4f}, {0.2f, 0.2f}, {1.2f, 0.2f}, {0.5f, 0.f}};
    for (const Case& c : cases) {
        ani->SetTime(c.t);
        EXPECT_NEAR(ani->GetTime(), c.expected, 1e-5f) << c.t;
    }
    // Frame 4 / 20 fps = 0.2 s, and converting back must not slip to frame 3.
    ani->SetFrame(4);
    EXPECT_FLOAT_EQ(ani->GetTime(), 0.2f);
    EXPECT_EQ(ani->GetFrameNum(), 4);
}

TEST_F(PlayerTest, AChainedAnimationTakesOverOnceAtTheEnd) {
    ani->m_isNextAuto = true;
    ASSERT_TRUE(ani->SetNextAnimation(2));
    EXPECT_EQ(ani->GetNextAnimationName(), "five");
    ani->SetTime(0.45f);
    // False means that the animation that was playing has ended, although the player now runs the
    // next one. The 0.05 s left over is not carried across: the new animation starts at 0.
    EXPECT_FALSE(ani->AdvanceTime(0.1f));
    EXPECT_EQ(ani->GetAnimationID(), 2);
    EXPECT_EQ(ani->GetTime(), 0.f);
    // The chain flag is cleared on use, so animation 2 does not chain again when it ends.
    EXPECT_FALSE(ani->m_isNextAuto);
    EXPECT_EQ(ends, std::vector<std::string>{"five"}) << "named after the new animation";
}

TEST_F(PlayerTest, SelectionsFallBackToTheFirstAnimationAndChainsRefuseUnknownOnes) {
    // Moves off the first animation, so that the fallback in the next line is visible as a change.
    EXPECT_TRUE(ani->SetAnimation(2));
    EXPECT_TRUE(ani->SetAnimation(999));
    EXPECT_EQ(ani->GetAnimationID(), 1);
    EXPECT_TRUE(ani->SetAnimation("five"));
    EXPECT_EQ(ani->GetAnimationID(), 2);
    EXPECT_TRUE(ani->SetAnimation("nothing"));
    EXPECT_EQ(ani->GetAnimationName(), "ten");
    engine::LogCapture log;
    // Unlike SetAnimation, the chain setters have no fallback: an unknown id or name returns false
    // and is logged.
    EXPECT_FALSE(ani->SetNextAnimation(999));
    EXPECT_FALSE(ani->SetNextAnimation("nothing"));
    EXPECT_EQ(log.Count("AF_SPRITE_ANI.SetNextAnimation"), 2);
}

TEST_F(PlayerTest, TheEngineAdvancesThePlayerByItsFrameTime) {
    // Selecting the animation puts the time at 0, so six frames of 1/60 s give 0.1 s.
    ani->SetAnimation(1);
    driver.Frames(6);  // 1/60 s each
    EXPECT_NEAR(ani->GetTime(), 0.1f, 1e-4f);
    ani->m_isAutoUpdate = false;
    driver.Frames(3);
    EXPECT_NEAR(ani->GetTime(), 0.1f, 1e-4f);
}

// Animations of no length: a remainder by 0 would make the time NaN and a caller waiting for
// the end (logo, curtain) would wait for ever.
TEST_F(SpriteTest, AnimationsOfNoLengthKeepTheTimeAtZeroAndEndAtTheFirstAdvance) {
    Animation noFrames = Simple(1, "still", 0);
    Animation noFps = Simple(2, "nofps", 10, 0);
    Animation negativeFps = Simple(3, "negative", 10, -5);
    // All three have no usable length: no frames, a rate of 0, or a negative rate.
    Write("t/zero", FileOf({noFrames, noFps, negativeFps}));
    for (int id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        AF_SPRITE_ANI* ani = Player("t/zero");
        int ends = 0;
        ani->m_onAnimationLastFrame = [&](const std::string&) { ++ends; };
        ASSERT_TRUE(ani->SetAnimation(id));
        ani->SetTime(0.3f);
        EXPECT_EQ(ani->GetTime(), 0.f);
        ani->SetFrame(4);
        EXPECT_EQ(ani->GetTime(), 0.f);
        EXPECT_TRUE(ani->AdvanceTime(0.1f));
        EXPECT_EQ(ani->GetTime(), 0.f);
        EXPECT_EQ(ends, 0) << "a loop of no length plays on";

        // Only the loop flag differs from the step above, and it decides whether a caller waiting
        // for the end is told.
        ani->m_isLoop = false;
        EXPECT_FALSE(ani->AdvanceTime(0.1f));
        EXPECT_TRUE(ani->m_isPause);
        EXPECT_EQ(ani->GetTime(), 0.f);
        EXPECT_EQ(ends, 1);
        // Runs the engine's own update as well, since the calls above step the player by hand.
        driver.Frames(2);
        EXPECT_FALSE(std::isnan(ani->GetTime()));
    }
}

TEST_F(SpriteTest, AMissingFileIsLookedForEveryFrameAndLoadsOnceItExists) {
    engine::LogCapture log;
    AF_SPRITE_ANI* ani = Player("t/later.spb");
    // False only says that the animation cannot play yet. The id is remembered and applied when
    // the file loads.
    EXPECT_FALSE(ani->SetAnimation(2));
    driver.Frames(5);
    EXPECT_TRUE(ani->IsEmpty());
    EXPECT_EQ(log.Count("베스페린 바이너리 빌드 파일이 없음 : t/later.spb"), 1) << "once, not every frame";
    // A miss leaves no entry in the shared cache, so the file can still be found later.
    EXPECT_TRUE(AF_STM::I().Dic_Sprite.empty());

    Write("t/later", FileOf({Simple(1, "a", 10), Simple(2, "b", 10)}));
    driver.Frame();
    EXPECT_FALSE(ani->IsEmpty());
    EXPECT_EQ(ani->GetAnimationID(), 2) << "the selection made meanwhile holds";
}

TEST_F(SpriteTest, AFileThatFailsToParseIsReportedOncePerPathAndNeverCached) {
    // The module count is read after a 12-byte header, so here it comes from bytes 13 to 16 and is
    // far larger than a 20-byte file can hold.
    WriteBytes("t/bad.spb", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    engine::LogCapture log;
    AF_SPRITE_ANI* one = Player("t/bad.spb");
    // The path with and without its extension leads to the same file, so both players together
    // give one report.
    AF_SPRITE_ANI* two = Player("t/bad");
    driver.Frames(5);
    EXPECT_TRUE(one->IsEmpty());
    EXPECT_TRUE(two->IsEmpty());
    EXPECT_EQ(log.Count("AF_SPRITE_DATA.Parsing : vesperin/t/bad"), 1);
    EXPECT_TRUE(log.Contains("module count"));
    EXPECT_TRUE(AF_STM::I().Dic_Sprite.empty());
}

TEST_F(SpriteTest, ScriptValuesAreReadFromTheLoadedFile) {
    SpbFile f = FileOf({Simple(1, "a", 10)});
    f.scripts = {{"backsize", "1080,1920"}, {"backcolor", "1,2,3"}};
    Write("bg/x", f);
    AF_SPRITE_ANI* ani = Player("bg/x.spb");
    EXPECT_EQ(ani->GetScript("backsize"), "1080,1920");
    EXPECT_EQ(ani->GetScript("none"), std::nullopt);
    // Keys are listed in file order, not sorted.
    EXPECT_EQ(ani->GetScript_List(), (std::vector<std::string>{"backsize", "backcolor"}));
    AF_SPRITE_ANI* none = Player("");
    EXPECT_EQ(none->GetScript("backsize"), std::nullopt);
    EXPECT_EQ(none->GetScript_List(), std::nullopt);
}

TEST_F(SpriteTest, PlayersOfOneFileShareItsMaterialInBatchModeOnly) {
    Write("t/anim", FileOf({Simple(1, "a", 10)}));
    WriteTexture("t/anim", 16, 16);
    AF_SPRITE_ANI* a = Player("t/anim.spb");
    AF_SPRITE_ANI* b = Player("t/anim.spb");
    SceneObject* o = SceneObject::Create("own");
    auto* own = o->AddComponent<AF_SPRITE_ANI>();
    // Set before SetSprite, so that the file is taken up with batch mode already off.
    own->m_isBatchRender = false;
    own->SetSprite("t/anim.spb");

    EXPECT_EQ(a->m_ResData, b->m_ResData);
    EXPECT_EQ(a->GetTexture(), b->GetTexture());
    ASSERT_NE(a->GetTexture(), nullptr);
    EXPECT_EQ(a->m_material, b->m_material);
    EXPECT_EQ(a->m_material, a->m_ResData->m_material);
    EXPECT_EQ(a->m_material->shaderName, AF_SPRITE_ANI::kShaderScene);
    // Outside batch mode the player has a material of its own, while the texture is still the
    // shared one.
    EXPECT_NE(own->m_material, a->m_material);
    EXPECT_EQ(own->m_material->mainTexture, a->GetTexture());
    EXPECT_EQ(a->rendererObj->texture, a->GetTexture());
}

}  // namespace
}  // namespace sprite_test
