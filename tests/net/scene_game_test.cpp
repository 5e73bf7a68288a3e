// The server-value sample scene offline and against the loopback server: the gem label, the
// three buttons, and the death stage that must stay one number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/std.hpp"
#include "app/wall_clock.hpp"
#include "engine/log.hpp"
#include "engine/strings.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "gallery/server_value_sample.hpp"
#include "net/scene_game.hpp"
#include "net_fixture.hpp"
#include "ui/stm.hpp"
#include "widgets/input.hpp"
#include "support/capture.hpp"

namespace net_test {
namespace {

class SceneGameTest : public NetStTest {
protected:
    void Open() {
        RegisterServerValueSample();
        ASSERT_TRUE(engine::Scenes::BuildNow("ServerValueSample"));
        scene = engine::SceneObject::FindObjectOfType<SceneGame>();
        ASSERT_NE(scene, nullptr);
    }
    // Offline for certain: the forced-offline minute, with the clock held.
    void Offline() {
        WallClock::Set(WallClock::Now());
        net().SetDisConnect(1);
    }
    std::string GemLabel() { return scene->m_Label_Gem->text(); }
    void Type(const std::string& text) {
        engine::SceneObject::Find("StageInput")->GetComponent<widgets::UIInput>()->SetValue(text);
    }
    std::vector<std::string> Pending() { return engine::Split(net().LOADTEXT("PRIVATE_UP_LIST", ""), ','); }

    SceneGame* scene = nullptr;
};

TEST_F(SceneGameTest, OfflineAFreshAccountShowsNoGemsAndEachPressAddsTen) {
    Offline();
    Open();
    driver->Frames(2);
    EXPECT_EQ(GemLabel(), "0");
    scene->AddGem_10();
    // The target comes from the label, which follows the wallet a frame later.
    driver->Frames(2);
    EXPECT_EQ(GemLabel(), "10");
    scene->AddGem_10();
    driver->Frames(2);
    EXPECT_EQ(GemLabel(), "20");
    EXPECT_EQ(net().LOADTEXT("PRIVATE_VALUE_gem", ""), "20");
    EXPECT_EQ(Pending(), std::vector<std::string>{"gem"});
}

TEST_F(SceneGameTest, PointsGrowByFiftyAPressOffline) {
    Offline();
    Open();
    const int before = STD::I().m_textPOINT;
    scene->AddPoint_50();
    scene->AddPoint_50();
    EXPECT_EQ(STD::I().m_textPOINT, before + 100);
    EXPECT_EQ(net().LOADTEXT("PLAYING_POINT", ""), std::to_string(before + 100));
}

TEST_F(SceneGameTest, TheDeathStageIsOneNumberOrNothingAndTheGuideFollowsEither) {
    struct Case {
        const char* typed;
        std::string saved;  // the stored value, empty when nothing may be stored
    } cases[] = {
        {"", ""},
        {"1|gem|99999", ""},  // unquoted on the wire, it would set the gems too
        {"12a", ""},
        {"-3", ""},
        {"17", "17"},
    };
    Offline();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        net().SAVETEXT("PRIVATE_VALUE_death_stage", "");
        net().SAVETEXT("PRIVATE_UP_LIST", "");
        Open();
        driver->Frame();
        Type(c.typed);
        scene->Send_Death_Stage(engine::SceneObject::Find("StageInput"));
        ASSERT_TRUE(driver->Until([] { return engine::Scenes::ActiveScene() == SceneGame::kGuideScene; }, 30));
        EXPECT_EQ(net().LOADTEXT("PRIVATE_VALUE_death_stage", ""), c.saved);
        EXPECT_EQ(Pending().size() == 1 && Pending()[0] == "death_stage", !c.saved.empty());
    }
}

TEST_F(SceneGameTest, AStoredGemCountThatIsNoNumberLeavesTheWallet) {
    Offline();
    net().SAVETEXT("PRIVATE_VALUE_gem", "12x");
    net().INVEN_GEM = 7;
    engine::LogCapture log;
    Open();
    driver->Frames(2);
    EXPECT_EQ(int(net().INVEN_GEM), 7);
    EXPECT_EQ(GemLabel(), "7");
    EXPECT_TRUE(log.Contains("not a number"));
}

TEST_F(SceneGameTest, OnlineTheGemsComeFromTheServer) {
    server->On("ge", [](const auto&) { return Response::Reply("kim|42"); });
    LoggedIn();
    Open();
    ASSERT_TRUE(Pump([&] { return GemLabel() == "42"; }));
    EXPECT_EQ(STD::I().m_myNick, "kim");
}

TEST_F(SceneGameTest, CapturesInKoreanAndEnglish) {
    // A picture needs the offscreen renderer: a fresh engine with it, and a fresh client there.
    Net_ST::Reset();
    driver.reset();
    engine::EngineOptions headless;
    headless.video = engine::EngineOptions::Video::Headless;
    driver = std::make_unique<testing_support::FrameDriver>(headless);
    Offline();
    for (const char* code : {"ko", "en"}) {
        CoreLinks::I().currentLanguage = [code] { return std::string(code); };
        STM::I().SetLang_X(-1);
        Open();
        driver->Frames(3);
        testing_support::CaptureFrame(*driver, std::string("ServerValueSample_") + code + ".png");
    }
}

}  // namespace
}  // namespace net_test
