// The play screen's dialogs drawn headless in Korean and in English as a player sees them: the
// continue offer, the not-enough-stars notice, the game over, both panels and a page of each help
// sheet, the pause and the nickname dialog (fresh and after a refused name). The captures are
// written to the test's temporary folder (and, when VOLLEY_UI_CAPTURE_DIR is set, copied there as
// <Screen>_<lang>.png for a look).
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/core_links.hpp"
#include "app/std.hpp"
#include "engine/render/renderer.hpp"
#include "game/play_ui.hpp"
#include "game_fixture.hpp"
#include "ui/popup_base.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "support/capture.hpp"

using namespace engine;
using namespace GlobalDefines;
namespace fs = std::filesystem;

namespace {

using testing_support::Rgb;

class PlayCaptureTest : public GameTest {
protected:
    void TearDown() override {
        GameTest::TearDown();
        CoreLinks::Reset();
        STM::Reset();
    }
    void Open(const std::string& code) {
        Stop();
        CoreLinks::I().currentLanguage = [code] { return code; };
        STM::I().SetLang_X(-1);
        Start(7, true);
        GameServices::I().GetGems = [] { return 0; };
        GameServices::I().IsConnect = [] { return false; };
        GameServices::I().OFF_Load = [](Component&, std::shared_ptr<PlayerValues>, std::function<void()> done) { done(); };
        GameServices::I().OFF_Save = [](Component&, PlayerValues, std::function<void()> done) {
            if (done) done();
        };
        lang = code;
    }
    Image Capture(const std::string& screen) {
        return testing_support::CaptureFrame(*driver, screen + "_" + lang + ".png");
    }
    // A point of the UI root's space (design pixels from the screen's centre, y up).
    static Rgb At(const Image& f, int x, int y) { return testing_support::PixelAt(f, x, y); }
    template <class Pred> static int Count(const Image& f, int x0, int y0, int x1, int y1, Pred pred) {
        return testing_support::CountPixels(f, x0, y0, x1, y1, pred);
    }
    // The texts of the labels a player sees (active, under the UI root).
    std::set<std::string> Shown() {
        std::set<std::string> out;
        if (SceneObject* ui = SceneObject::Find("UI Root"))
            for (auto* l : ui->GetComponentsInChildren<widgets::UILabel>(false))
                if (l->object().activeInHierarchy()) out.insert(l->text());
        return out;
    }
    std::string T(const std::string& ko, const std::string& en) const { return lang == "ko" ? ko : en; }
    template <class C> C* One() {
        SceneObject* ui = SceneObject::Find("UI Root");
        auto all = ui ? ui->GetComponentsInChildren<C>(true) : std::vector<C*>{};
        return all.empty() ? nullptr : all[0];
    }
    // The dialogs under the popup host, newest last.
    std::vector<ui::FourStatePopup*> Dialogs() {
        std::vector<ui::FourStatePopup*> out;
        for (auto* p : PopupParent::Find()->object().GetComponentsInChildren<ui::FourStatePopup>(false))
            if (!p->object().isDestroying()) out.push_back(p);
        return out;
    }
    // Frames until the newest dialog takes touches.
    ui::FourStatePopup* Opened() {
        ui::FourStatePopup* p = nullptr;
        EXPECT_TRUE(driver->Until([&] {
            auto d = Dialogs();
            p = d.empty() ? nullptr : d.back();
            return p && p->IsReadyTouch();
        }, 120));
        return p;
    }
    void CloseDialogs() {
        for (auto* p : Dialogs()) SceneObject::Destroy(&p->object());
        driver->Frames(2);
    }

    std::string lang;
};

bool Light(Rgb c) { return c.luma() > 200; }
bool Yellow(Rgb c) { return c.r > 220 && c.g > 170 && c.b < 100; }
bool Blue(Rgb c) { return c.b > 200 && c.r < 120; }
bool Dark(Rgb c) { return c.luma() < 120; }

TEST_F(PlayCaptureTest, ThePlayDialogsInKoreanAndEnglish) {
    for (const char* code : {"ko", "en"}) {
        SCOPED_TRACE(code);
        Open(code);

        // The end line: the continue offer, counting from 10; offline without stars only the video.
        PlayerManager::Instance()->useReattackChance = 2;
        blocks().stage = 7;
        balls().GameOver();
        driver->Seconds(0.5);
        ContinueUI* c = One<ContinueUI>();
        ASSERT_TRUE(c && c->object().activeInHierarchy());
        Image shot = Capture("Continue");
        EXPECT_EQ(c->titleLabel->text(), T("Continue", "Continue") + "? (2/2)");
        EXPECT_EQ(c->retryLabel->text(), "10");
        EXPECT_GT(Count(shot, -200, 240, 200, 300, Dark), 300) << "the title on the light frame";
        EXPECT_GT(Count(shot, -40, 40, 40, 80, [](Rgb p) { return p.r > 180 && p.g < 110; }), 100) << "the red seconds";
        EXPECT_EQ(Count(shot, -190, -190, -110, -110, Yellow), 0) << "no star button offline without stars";
        EXPECT_GT(Count(shot, -80, -190, 80, -110, Blue), 5000) << "the video button, centred";

        // Too few stars for the star continue (shown online): the notice of the host.
        GameServices::I().IsConnect = [] { return true; };
        c->object().SetActive(false);
        c->object().SetActive(true);
        driver->Frames(2);
        c->StarReattack();
        ASSERT_TRUE(Opened());
        shot = Capture("PoorStars");
        EXPECT_TRUE(Shown().count(T("별 부족", "Not Enough Stars")));
        EXPECT_TRUE(Shown().count(T("별이 부족합니다.", "You don't have enough stars.")));
        CloseDialogs();
        PopupParent::Find()->CallBack("ok_상점가기취소");
        GameServices::I().IsConnect = [] { return false; };

        // The countdown runs out: the game over with the stage reached.
        driver->Seconds(11);
        GameOverUI* over = One<GameOverUI>();
        ASSERT_TRUE(over->object().activeInHierarchy());
        driver->Seconds(0.5);
        shot = Capture("GameOver");
        EXPECT_TRUE(Shown().count(T("게임 오버", "Game Over")));
        EXPECT_TRUE(Shown().count(T("다시 하기", "Play Again")));
        EXPECT_EQ(over->finalScore->text(), "7");

        // A new game, then the booster panel and a page of its help.
        over->ResetGame();
        driver->Frames(3);
        ASSERT_EQ(balls().gameState, WAIT);
        ItemUseUI* items = One<ItemUseUI>();
        items->object().SetActive(true);
        balls().gameState = POPUP;
        driver->Frames(2);
        shot = Capture("Boosters");
        EXPECT_TRUE(Shown().count(T("부스터", "Boosters")));
        EXPECT_TRUE(Shown().count("10")) << "the first FIVE price";
        EXPECT_GT(Count(shot, -280, -350, 280, 240, Light), 60000) << "the four light slots";
        items->InfoClick();
        One<UpgradeSubUI>()->ClickRight();
        driver->Frames(2);
        shot = Capture("BoosterHelp");
        EXPECT_TRUE(Shown().count(T("공 2배", "Double Balls")));
        EXPECT_GT(Count(shot, -60, 80, 60, 160, Blue), 3000) << "the DOUBLE icon";
        EXPECT_EQ(Count(shot, -60, 80, 60, 160, Yellow), 0) << "no other page drawn over it";
        items->object().SetActive(false);
        balls().gameState = WAIT;

        // The upgrade panel and its help's last page.
        UpgradeUI* upgrades = One<UpgradeUI>();
        upgrades->object().SetActive(true);
        balls().gameState = POPUP;
        driver->Frames(2);
        shot = Capture("Upgrades");
        EXPECT_TRUE(Shown().count(T("업그레이드", "Upgrades")));
        EXPECT_TRUE(Shown().count("Lv.0"));
        EXPECT_TRUE(Shown().count("50")) << "the first ball level";
        upgrades->InfoClick();
        for (auto* sheet : upgrades->object().GetComponentsInChildren<UpgradeSubUI>(false)) sheet->Click(3);
        driver->Frames(2);
        shot = Capture("UpgradeHelp");
        EXPECT_TRUE(Shown().count(T("십자 빔", "Cross Beam")));
        upgrades->object().SetActive(false);
        balls().gameState = WAIT;

        // The pause, with its main-menu choice.
        One<PauseButton>()->DoYourJob();
        ASSERT_TRUE(Opened());
        shot = Capture("Pause");
        EXPECT_TRUE(Shown().count(T("일시 정지", "Paused")));
        CloseDialogs();
        PopupParent::Find()->CallBack("ok_일시정지취소");
        EXPECT_EQ(balls().gameState, WAIT);

        // The nickname the ranking needs, then the same dialog after a name that is too short.
        STD::I().m_myNick = "";
        PopupParent::Find()->RankingPopup();
        ASSERT_TRUE(Opened());
        shot = Capture("Nickname");
        EXPECT_TRUE(Shown().count(T("닉네임 설정", "Set Nickname")));
        CloseDialogs();
        PopupParent::Find()->CallBack("ok_닉네임변경|a");
        ASSERT_TRUE(Opened());
        shot = Capture("NicknameRefused");
        EXPECT_TRUE(Shown().count(T("잘못된 닉네임입니다. (2~8 글자)", "Invalid nickname. (2~8 characters)")));
        CloseDialogs();
    }
}

}  // namespace
