// The single-table ranking popup, the two-tab popup's offline view and reward-mail check when
// the server fails, the reward list that cannot open, replies that come while a popup closes,
// and the mail banner's download bounds: each against the loopback server in a test-made scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "app/wall_clock.hpp"
#include "engine/resources.hpp"
#include "game/block_manager.hpp"
#include "game/player_manager.hpp"
#include "menu/mail_names.hpp"
#include "menu/menu_popup_fixture.hpp"
#include "menu/popup_mail_detail.hpp"
#include "menu/popup_multi_ranking.hpp"
#include "menu/popup_ranking.hpp"
#include "menu/popup_ranking_detail.hpp"
#include "support/http_stub.hpp"

namespace net_test {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

// Noon UTC on 10 March 2024: sys_days counts in UTC, so the local zone plays no part. Resets below
// are chosen against it, for example "2024-03-10-14" lies two hours ahead.
const auto kNow = std::chrono::sys_days(std::chrono::year(2024) / 3 / 10) + hours(12);

// Holds the wall clock still and puts a flag in place of the two-tab popup's static play-scene
// question, so a test picks its scene by setting inGame.
class RankingPopupsTest : public MenuPopupTest {
protected:
    void SetUp() override {
        MenuPopupTest::SetUp();
        WallClock::Set(kNow);
        // The hook is static and outlives the fixture, while the lambda set next captures this.
        // The old function is kept so that TearDown can put it back; otherwise a later call would
        // reach into a destroyed fixture.
        keptIsInGame = ScriptPopupMultiRanking::IsInGame;
        ScriptPopupMultiRanking::IsInGame = [this] { return inGame; };
    }
    void TearDown() override {
        ScriptPopupMultiRanking::IsInGame = keptIsInGame;
        WallClock::Set(std::nullopt);
        MenuPopupTest::TearDown();
    }
    // Nine players: kim fourth (week score 97) and a nameless one last.
    void Table() {
        // First rule: place 1 earns 30 gems. Second rule: the upper 50 % earn 5 gems, since the
        // first piece, gem:5, wins over gold:100.
        mail->SetRules("score_week", {"2|A위 이내|1|gem:30|A% 이내|50|gem:5,gold:100", "2024-03-10-14", "unused"});
        // p0 to p6 score 100 down to 94, so p3 has the same 97 that kim gets below. The fourth
        // place the tests expect for kim therefore also rests on how the mail stub orders equal
        // scores.
        for (int i = 0; i < 7; ++i) mail->AddRanked("score_week", "p" + std::to_string(i), 100 - i);
        mail->AddRanked("score_week", "", 1);
        server->UpdateAccount(account, [](auto& a) { a.values["score_week"] = "97"; });
    }
    // Every component of type T, hidden ones too.
    template <class T>
    static int Count() {
        // The dynamic_cast also counts classes derived from T, and hidden components count too, so
        // a result of 0 means destroyed and not merely hidden.
        int n = 0;
        engine::World::Current().ForEachComponent([&](engine::Component& c) { n += dynamic_cast<T*>(&c) != nullptr; });
        return n;
    }
    // A path that finds nothing gives a fully transparent black instead of following a null
    // pointer. An object that is found must carry a UILabel.
    static widgets::Color ColourOf(SceneObject* row, const std::string& path) {
        SceneObject* o = menu::layout::Find(row, path);
        return o ? o->GetComponent<widgets::UILabel>()->color() : widgets::Color(0, 0, 0, 0);
    }
    // Child 0 of the item table is not a ranking row, so row i is child i + 1. That is also why
    // nine players make ten children.
    SceneObject* Row(ScriptPopupRanking* p, int i) { return &p->m_item_table->transform().GetChild(i + 1)->object(); }
    // "se" is the command that uploads a value; rest is what follows the command word, such as
    // "score_week|25".
    std::vector<std::string> SetValues() const {
        std::vector<std::string> out;
        for (const auto& r : server->received("se")) out.push_back(r.rest);
        return out;
    }
    // The hook reads this at each call, so a test may change it after SetUp and before it opens a
    // popup.
    bool inGame = false;
    std::function<bool()> keptIsInGame;
};

// Loads the whole popup from the server once and then checks its parts: requests sent, countdown,
// own place, reward boxes and row colours.
TEST_F(RankingPopupsTest, SingleTableShowsOwnPlaceTwiceRewardIconsAndTheResetWithoutSeconds) {
    Table();
    // Lower than the 97 on the server. In the play scene it would be replaced by the server's
    // value, so finding 25 afterwards shows that no comparison took place.
    PlayerManager::Instance()->highscore = 25;
    auto* ranking = Open<ScriptPopupRanking>(ScriptPopupRanking::kTemplate);
    ranking->Init("랭킹", "score_week");
    // Waits for the rows and the ready state together: the ten children are the leading child plus
    // nine rows.
    ASSERT_TRUE(Await([&] { return ranking->m_item_table->transform().childCount() == 10 && ranking->IsReadyTouch(); }));
    ASSERT_TRUE(Drain());
    EXPECT_EQ(server->received("rank_my").at(0).rest, "score_week|0|100");
    EXPECT_EQ(server->received("rank_msg").at(0).rest, "score_week");
    // Outside the play scene nothing is uploaded and the local score stays.
    EXPECT_TRUE(SetValues().empty());
    EXPECT_EQ(PlayerManager::Instance()->highscore, 25);

    // Reset at 14:00 UTC, now 12:00 UTC: two hours, no seconds, not ticking.
    EXPECT_EQ(LabelText(&ranking->object(), "Body/Label_초기화"), "2h 0m ");
    EXPECT_EQ(LabelText(&ranking->object(), "Body/Label_전체"), "9");
    // The own place is drawn in two sets of labels, and both have to follow the same reply.
    for (auto* label : {ranking->m_my_rank.get(), ranking->m_my_rank_mr.get()})
        EXPECT_EQ(label->GetComponent<widgets::UILabel>()->text(), "4");
    for (auto* label : {ranking->m_my_nick.get(), ranking->m_my_nick_mr.get()})
        EXPECT_EQ(label->GetComponent<widgets::UILabel>()->text(), "kim");
    // 4 of 9 is 44 %: within 50 %.
    EXPECT_EQ(LabelText(ranking->m_my_reward.get(), "Label_갯수"), "x5");

    // Rank 1 earns the 30 gems with the gem's icon; ranks up to 50 % earn 5.
    SceneObject* first = Row(ranking, 0);
    // Rank 1 also lies within 50 % (1 of 9 is 11 %), but the place rule comes first in the reply,
    // so x30 wins over x5.
    EXPECT_EQ(LabelText(first, "Sprite_보상박스/Label_갯수"), "x30");
    auto* icon = menu::layout::Find(first, "Sprite_보상박스/Sprite_아이콘")->GetComponent<widgets::UISprite>();
    // The expected sprite name is looked up in the item table, so a change of the icon there needs
    // no change here.
    EXPECT_EQ(icon->spriteName(), STM::I().Table_Text("item", 3, 1));
    // Rank 2 misses the rule for place 1, and 2 of 9 is 22 %, so the 50 % rule applies.
    EXPECT_EQ(LabelText(Row(ranking, 1), "Sprite_보상박스/Label_갯수"), "x5");
    // Rank 9 of 9 (100 %) matches no rule: its box is hidden.
    EXPECT_FALSE(menu::layout::Find(Row(ranking, 8), "Sprite_보상박스")->activeSelf());
    // The own row is yellow, the others white; a nameless one shows as it came.
    SceneObject* own = Row(ranking, 3);
    EXPECT_EQ(LabelText(own, "Sprite_본문박스/Label_닉네임"), "kim");
    EXPECT_EQ(ColourOf(own, "Label_순위"), ScriptPopupRanking::kOwnColor);
    EXPECT_EQ(ColourOf(own, "Sprite_본문박스/Label_점수"), ScriptPopupRanking::kOwnColor);
    EXPECT_EQ(ColourOf(first, "Sprite_본문박스/Label_닉네임"), ScriptPopupRanking::kOtherColor);
    // This popup leaves an empty name empty and in the ordinary colour; the two-tab popup writes
    // "no name" in grey instead.
    EXPECT_EQ(LabelText(Row(ranking, 8), "Sprite_본문박스/Label_닉네임"), "");
    EXPECT_EQ(ColourOf(Row(ranking, 8), "Sprite_본문박스/Label_닉네임"), ScriptPopupRanking::kOtherColor);
    Capture("PopupRanking");
}

// Pins the order of the score exchange: the stage played may raise the local score, that score is
// compared with the server's, an upload follows only if the local one is higher, and the ranking
// is requested last.
TEST_F(RankingPopupsTest, SingleTableInThePlaySceneUploadsOnlyAWeekScoreBetterThanTheServers) {
    struct Case {
        // Example for the last case: stage 40 raises the local 25 to 40, which beats the server's
        // 20, so 40 is kept and uploaded. In the other cases stage 10 is below 25 and changes
        // nothing.
        int server, local, stage;
        int localAfter;
        const char* uploaded;  // the "se" line, or empty
    } cases[] = {
        {30, 25, 10, 30, ""},                // the server knows better: taken, nothing sent
        {20, 25, 10, 25, "score_week|25"},   // the local week score goes up
        {20, 25, 40, 40, "score_week|40"},   // the stage played raises it first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uploaded);
        // Without this the "rank_my" of the case before would satisfy the wait below at once.
        server->ClearReceived();
        server->UpdateAccount(account, [&](auto& a) { a.values["score_week"] = std::to_string(c.server); });
        inGame = true;
        PlayerManager::Instance()->highscore = c.local;
        BlockManager::Instance()->stage = c.stage;
        auto* ranking = Open<ScriptPopupRanking>(ScriptPopupRanking::kTemplate);
        ranking->Init("랭킹", "score_week");
        // The ranking request comes after any upload, so once it has arrived the decision to
        // upload or not has been made.
        ASSERT_TRUE(Await([&] { return !server->received("rank_my").empty(); }));
        ASSERT_TRUE(Drain());
        EXPECT_EQ(PlayerManager::Instance()->highscore, c.localAfter);
        const auto sent = SetValues();
        // An empty text marks a case in which nothing may be sent.
        if (*c.uploaded) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], c.uploaded);
            // The ranking is read after the upload.
            const auto all = Commands();
            // Compares positions in the list of commands. Both are known to be present here, so
            // neither search can stop at end() and distort the comparison.
            EXPECT_LT(std::find(all.begin(), all.end(), "se") - all.begin(),
                      std::find(all.begin(), all.end(), "rank_my") - all.begin());
        } else {
            EXPECT_TRUE(sent.empty());
        }
        // The popup goes before the next case opens its own; the frame lets the destruction take
        // effect.
        SceneObject::Destroy(&ranking->object());
        driver->Frame();
    }
}

// Feeds reset texts straight into both readers, without the server, while the process runs in
// another time zone.
TEST_F(RankingPopupsTest, BothPopupsReadTheResetAsUtcWhateverTheLocalZone) {
    // A zone nine hours ahead: reading the reset as local time would be nine hours off.
    const char* oldZone = std::getenv("TZ");
    // Copied because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string keep = oldZone ? oldZone : "";
    // POSIX zone strings count westward, so the minus sign in "KST-9" puts local time nine hours
    // ahead of UTC.
    setenv("TZ", "KST-9", 1);
    // Makes the C library take over the changed TZ; it is called again after the old value is
    // back.
    tzset();
    // From 10 March 12:00 to 12 March 15:00 is 2 days and 3 hours. The single table always ends in
    // minutes and the two-tab popup in seconds; parts in between that are not above zero are left
    // out, so "2d 3h 0s " has no minutes.
    struct Case {
        const char* reset;
        const char* single;
        const char* multi;
    } cases[] = {
        {"2024-03-10-14", "2h 0m ", "2h 0s "},
        {"2024-03-12-15", "2d 3h 0m ", "2d 3h 0s "},
        // Passed: no part is above zero.
        {"2024-03-10-11", "0m ", "0s "},
    };
    auto* single = Open<ScriptPopupRanking>(ScriptPopupRanking::kTemplate);
    auto* multi = Open<ScriptPopupMultiRanking>(ScriptPopupMultiRanking::kTemplate);
    for (const Case& c : cases) {
        // The two replies differ: after the rules, here none, the single table skips one field
        // before the reset, whereas the two-tab popup finds the reset at once.
        MSG_paser forSingle(std::string("0|passed over|") + c.reset, 0);
        single->Parsing_Reward(forSingle);
        EXPECT_EQ(single->m_finishDayLabel->GetComponent<widgets::UILabel>()->text(), c.single) << c.reset;
        MSG_paser forMulti(std::string("0|") + c.reset, 0);
        multi->Parsing_Reward(forMulti);
        EXPECT_EQ(multi->m_finishDayLabel->GetComponent<widgets::UILabel>()->text(), c.multi) << c.reset;
    }
    // 2 h 5 min and 40 min ahead, as the single table shows them.
    WallClock::Set(kNow - minutes(5));
    MSG_paser twoFive("0||2024-03-10-14", 0);
    single->Parsing_Reward(twoFive);
    EXPECT_EQ(single->m_finishDayLabel->GetComponent<widgets::UILabel>()->text(), "2h 5m ");
    // The clock now stands at 13:20, so 40 minutes remain until 14:00 and no hour part is shown.
    WallClock::Set(kNow + minutes(80));
    MSG_paser forty("0||2024-03-10-14", 0);
    single->Parsing_Reward(forty);
    EXPECT_EQ(single->m_finishDayLabel->GetComponent<widgets::UILabel>()->text(), "40m ");
    // A table without a reset keeps no countdown; a malformed one leaves the label.
    MSG_paser bad("0||2024-03-10", 0);
    // The hour is missing, so the text is no valid reset and the "40m " from the step before has
    // to survive.
    single->Parsing_Reward(bad);
    EXPECT_EQ(single->m_finishDayLabel->GetComponent<widgets::UILabel>()->text(), "40m ");
    MSG_paser none("0||", 0);
    // An empty reset field differs from a malformed one: it clears the label.
    single->Parsing_Reward(none);
    EXPECT_EQ(single->m_finishDayLabel->GetComponent<widgets::UILabel>()->text(), "");
    // TZ is process-wide and must be put back for later tests. The checks above are EXPECT, so a
    // mismatch doesn't skip this, and a variable that was unset is removed because an empty TZ
    // isn't the same as none.
    if (oldZone)
        setenv("TZ", keep.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// The reader fills two boxes from one "rank:points" field under different rules: the second needs
// only the colon, not numbers on both sides.
TEST_F(RankingPopupsTest, SingleTableOwnPlaceWithoutAColonLeavesTheSecondBox) {
    auto* ranking = Open<ScriptPopupRanking>(ScriptPopupRanking::kTemplate);
    ranking->m_my_rank_mr->GetComponent<widgets::UILabel>()->SetText("before");
    // The fields are own place, number of users and number of rows. The place "7" has no colon,
    // and with 0 rows nothing else follows.
    MSG_paser page("7|10|0", 0);
    ranking->Parsing_Rank(page);
    EXPECT_EQ(ranking->m_my_rank_mr->GetComponent<widgets::UILabel>()->text(), "before");
    // The nickname does not come from the place field, so it is written even though the rank
    // beside it is left alone.
    EXPECT_EQ(ranking->m_my_nick_mr->GetComponent<widgets::UILabel>()->text(), "kim");
    MSG_paser good("3:abc|10|0", 0);
    ranking->Parsing_Rank(good);
    // The parts show as they come, even when the first box could not read them.
    EXPECT_EQ(ranking->m_my_rank_mr->GetComponent<widgets::UILabel>()->text(), "3");
    EXPECT_EQ(ranking->m_my_point_mr->GetComponent<widgets::UILabel>()->text(), "abc");
}

// Feeds one page of three players to both tabs, with the tab type set by hand, so that only the
// tab can account for the differences.
TEST_F(RankingPopupsTest, TwoTabRowsMarkTheOwnAndTheNamelessAndShowRewardsOnlyInTheWeek) {
    auto* ranking = Open<ScriptPopupMultiRanking>(ScriptPopupMultiRanking::kTemplate);
    // The rules are read once and must still serve both passes of the loop, since Parsing_Rank
    // receives only the page.
    MSG_paser rules("2|A위 이내|1|gem:30|A% 이내|50|gem:5,gold:100|2024-03-10-14", 0);
    ranking->Parsing_Reward(rules);
    const widgets::Color grey(0.5f, 0.5f, 0.5f, 1);
    for (auto tab : {ScriptPopupMultiRanking::TAB_TYPE::WEEKLY, ScriptPopupMultiRanking::TAB_TYPE::BEST}) {
        SCOPED_TRACE(int(tab));
        const bool weekly = tab == ScriptPopupMultiRanking::TAB_TYPE::WEEKLY;
        // Set directly and not through a tab click; the rows built by Parsing_Rank below depend on
        // it.
        ranking->m_tab_type = tab;
        menu::layout::ClearRows(ranking->m_item_table.get());
        driver->Frames(1);  // destroys come at the frame's end
        // Three players: p0 first, kim second, a nameless one last (3 of 3 earns no rule).
        MSG_paser page("2:90|3|3|p0|100|kim|90||1", 0);
        // The page holds own place 2 with 90 points, 3 users and 3 rows, then pairs of name and
        // score. The last pair has an empty name and 1 point.
        ranking->Parsing_Rank(page);
        ASSERT_EQ(ranking->m_item_table->transform().childCount(), 4);
        auto row = [&](int i) { return &ranking->m_item_table->transform().GetChild(i + 1)->object(); };
        EXPECT_EQ(LabelText(row(1), "Label_순위"), "2");
        for (const char* path : {"Label_순위", "Sprite_본문박스/Label_닉네임", "Sprite_본문박스/Label_점수"}) {
            EXPECT_EQ(ColourOf(row(1), path), ranking->m_rank_emphasis) << path;
            EXPECT_EQ(ColourOf(row(0), path), ranking->m_rank_base) << path;
        }
        // Only the name label of a nameless player changes in text and colour; the score beside it
        // keeps the base colour.
        EXPECT_EQ(LabelText(row(2), "Sprite_본문박스/Label_닉네임"), "no name");
        EXPECT_EQ(ColourOf(row(2), "Sprite_본문박스/Label_닉네임"), grey);
        EXPECT_EQ(ColourOf(row(2), "Sprite_본문박스/Label_점수"), ranking->m_rank_base);
        // The reward boxes (count only, no "x") show in the week; without them the body reaches the row's end.
        SceneObject* first = menu::layout::Find(row(0), "Sprite_보상박스");
        EXPECT_EQ(first->activeSelf(), weekly);
        if (weekly) {
            EXPECT_EQ(LabelText(row(0), "Sprite_보상박스/Label_갯수"), "30");
        }
        // Hidden on both tabs, but for different reasons: in the week 3 of 3 is 100 % and matches
        // no rule, while the best tab shows no boxes at all.
        EXPECT_FALSE(menu::layout::Find(row(2), "Sprite_보상박스")->activeSelf());
        auto* body = menu::layout::Find(row(0), "Sprite_본문박스")->GetComponent<widgets::UIWidget>();
        // In the week the body stops 91 units short of the row's right edge to leave room for the
        // reward box; on the best tab it fills the row.
        EXPECT_EQ(int(body->rightAnchor.absolute), weekly ? -91 : 0);
    }
}

// The opener may close only once the list has proved readable. If it closed first, a broken list
// would leave the player with neither popup.
TEST_F(RankingPopupsTest, ARewardListThatCannotBeReadIsDestroyedAndTheRankingStaysOpen) {
    auto* single = Open<ScriptPopupRanking>(ScriptPopupRanking::kTemplate);
    auto* multi = Open<ScriptPopupMultiRanking>(ScriptPopupMultiRanking::kTemplate);
    ASSERT_TRUE(Await([&] { return single->IsReadyTouch() && multi->IsReadyTouch(); }));
    // The empty text lacks even the number of rules; the second has one rule whose item "gem"
    // lacks the colon and count.
    for (const char* payload : {"", "1|A% 이내|10|gem"}) {
        single->m_reward_info = payload;
        multi->m_reward_info = payload;
        single->Show_RewardList();
        multi->Show_RewardList();
        // Destruction takes effect at the end of a frame, so the failed lists are counted only
        // after frames have passed.
        driver->Frames(2);
        EXPECT_EQ(Count<ScriptPopupRanking_Detail>(), 0) << payload;
        EXPECT_TRUE(single->IsReadyTouch());
        EXPECT_TRUE(multi->IsReadyTouch());
    }
    // A readable list opens under the title of its opener and closes the opener.
    single->m_reward_info = "1|A위 이내|3|gem:10|";
    single->Show_RewardList();
    driver->Frame();
    auto* detail = engine::SceneObject::FindObjectOfType<ScriptPopupRanking_Detail>();
    // An ASSERT, because the checks that follow use the pointer.
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->m_titleLabel->GetComponent<widgets::UILabel>()->text(), STM::I().Trans("랭킹 보상"));
    // A successful opening moves the opener into its closing animation, in contrast to the failed
    // openings above.
    EXPECT_EQ(single->m_UI_SATATE, ui::FourStatePopup::UI_STATE::CLOSE_ANI);
}

// Replies are handed straight to the receivers during the closing animation. A handler that set
// the ready state without looking would bring a closing popup back to life.
TEST_F(RankingPopupsTest, NoReplyMovesAClosingPopupBackToReady) {
    ThreeKinds();
    auto* single = Open<ScriptPopupRanking>(ScriptPopupRanking::kTemplate);
    auto* multi = Open<ScriptPopupMultiRanking>(ScriptPopupMultiRanking::kTemplate);
    auto* box = Open<ScriptPopupMail>(ScriptPopupMail::kTemplate);
    auto* detail = Open<ScriptPopupMailDetail>(ScriptPopupMailDetail::kTemplate);
    // Closing starts from the ready state in all four popups, which is the state a late reply
    // might wrongly restore.
    ASSERT_TRUE(Await([&] {
        return single->IsReadyTouch() && multi->IsReadyTouch() && box->IsReadyTouch() && detail->IsReadyTouch();
    }));
    ASSERT_TRUE(Drain());
    // One popup seen through two base classes: the state machine that closes and the receiver that
    // takes server messages.
    struct Target {
        ui::FourStatePopup* popup;
        MSG_Event* receiver;
    } targets[] = {{single, single}, {multi, multi}, {box, box}, {detail, detail}};
    // These references turn empty when the object is destroyed, which the final wait relies on;
    // plain pointers would dangle.
    std::vector<engine::Ref<SceneObject>> objects;
    for (const Target& t : targets) {
        t.popup->Close();
        objects.emplace_back(&t.popup->object());
    }
    // All popups get the whole list, so they also meet messages meant for another one. The
    // time-out is included because it too can arrive during closing.
    const struct {
        MSG_TYPE type;
        const char* text;
    } replies[] = {
        {MSG_TYPE::RANK_MY, "1:10|1|1|kim|10"}, {MSG_TYPE::RANK_INFO, "0|"}, {MSG_TYPE::MAIL_LIST, "0"},
        {MSG_TYPE::MAIL_DEL, "ok"},              {MSG_TYPE::MAIL_READ, "ok"}, {MSG_TYPE(1011), ""},
        {MSG_TYPE::SOCKET_TIMEOUT, ""},
    };
    for (const Target& t : targets)
        for (const auto& r : replies) {
            // Reading moves a parser forward, so each delivery needs a fresh one.
            MSG_paser p(r.text, 0);
            t.receiver->Event(r.type, &p);
            EXPECT_EQ(t.popup->m_UI_SATATE, ui::FourStatePopup::UI_STATE::CLOSE_ANI) << int(r.type);
        }
    // And they finish closing.
    ASSERT_TRUE(Await([&] { return std::all_of(objects.begin(), objects.end(), [](auto& o) { return !o; }); },
                      std::chrono::seconds(10)));
}

// Without a connection the popup fills itself from PlayerManager: the weekly tab shows highscore
// and the best tab bestscore.
TEST_F(RankingPopupsTest, OfflineTheRankingShowsTheLocalScoresAndAsksNothing) {
    PlayerManager::Instance()->highscore = 25;
    PlayerManager::Instance()->bestscore = 40;
    // Must be set before the popup opens, since it decides between the offline and the online
    // view. It holds for the whole process, so the test sets a connection again at its end.
    engine::Device::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    auto* ranking = Open<ScriptPopupMultiRanking>(ScriptPopupMultiRanking::kTemplate);
    ranking->Init(parent, true);
    driver->Frames(3);
    auto text = [](SceneObject* o) { return o->GetComponent<widgets::UILabel>()->text(); };
    EXPECT_TRUE(ranking->OfflineRoot->activeSelf());
    EXPECT_FALSE(ranking->OnlineRoot->activeSelf());
    EXPECT_EQ(text(ranking->m_my_rank.get()), "N/A");
    EXPECT_EQ(text(ranking->m_info_full_user.get()), "?");
    EXPECT_EQ(text(ranking->m_my_nick.get()), "kim");
    EXPECT_EQ(text(ranking->m_my_point.get()), "25");
    EXPECT_EQ(LabelText(ranking->m_my_reward.get(), "Label_갯수"), "?");
    // Changing tabs must stay offline as well: the points go from 25 to 40 with no request sent.
    ranking->OnBestTabClicked();
    driver->Frames(3);
    EXPECT_EQ(text(ranking->m_my_point.get()), "40");
    // Being offline doesn't count as having looked for reward mail, so the flag stays false.
    EXPECT_FALSE(ranking->rewardChecked);
    Capture("PopupMultiRanking_Offline");
    EXPECT_TRUE(server->received("rank_my").empty());
    EXPECT_TRUE(server->received("m_l").empty());
    engine::Device::SetReachabilityOverride(engine::NetworkReachability::ViaLocalArea);
}

// The check may end without an answer. It must then release the screen, leave the mail for another
// time and credit nothing.
TEST_F(RankingPopupsTest, ARewardCheckThatTimesOutRemovesTheLoadingAndCreditsNothing) {
    mail->AddRewardMail(account, "gem:50");
    // The server accepts the mail list request but never replies, so only the client's own time
    // limit can end the check.
    server->On("m_l", [](const LoopbackServer::Request&) { return LoopbackServer::Response::Silence(); });
    auto* ranking = Open<ScriptPopupMultiRanking>(ScriptPopupMultiRanking::kTemplate);
    ranking->Init(parent, true);
    // The loading popup is already up when Init returns; without this check the wait below could
    // succeed before anything had started.
    ASSERT_NE(ranking->m_loading.get(), nullptr);
    // The check gives up after 5 s and the loading popup goes; the ranking load starts (its
    // requests wait behind the unanswered list).
    ASSERT_TRUE(Await([&] { return !ranking->m_loading; }, std::chrono::seconds(20)));
    // Still false, because a check that timed out has not been completed.
    EXPECT_FALSE(ranking->rewardChecked);
    EXPECT_EQ(int(Net_ST::I().INVEN_GEM), 0);
    EXPECT_EQ(mail->Mailbox(account).size(), 1u);
}

// Credit and deletion are separate steps. When the deletion fails, the stored mail id is what
// keeps the same mail from being credited again.
TEST_F(RankingPopupsTest, AFailedDeletionKeepsTheMailCreditedOnceAndIsRetried) {
    const std::string id = mail->AddRewardMail(account, "gem:50");
    // Only the deletion fails; listing the mail and crediting it work as usual.
    server->On("m_d", [](const LoopbackServer::Request&) { return LoopbackServer::Response::Err(5); });
    auto* ranking = Open<ScriptPopupMultiRanking>(ScriptPopupMultiRanking::kTemplate);
    ranking->Init(parent, true);
    ASSERT_TRUE(Await([&] { return !server->received("rank_my").empty(); }));
    ASSERT_TRUE(Drain());
    ASSERT_TRUE(Await([&] { return int(Net_ST::I().INVEN_GEM) == 50; }));
    EXPECT_EQ(mail->Mailbox(account).size(), 1u);
    // The id stays stored as long as the credited mail is still in the mailbox.
    EXPECT_EQ(Net_ST::I().LOADTEXT(ScriptPopupMultiRanking::kCreditedKey, ""), id);
    SceneObject::Destroy(&ranking->object());
    driver->Frame();

    // A new popup meets the same mail: no second credit, the deletion again, the id forgotten.
    mail->Install();
    server->ClearReceived();
    auto* again = Open<ScriptPopupMultiRanking>(ScriptPopupMultiRanking::kTemplate);
    again->Init(parent, true);
    ASSERT_TRUE(Await([&] { return mail->Mailbox(account).empty(); }));
    ASSERT_TRUE(Await([&] { return !server->received("rank_my").empty(); }));
    ASSERT_TRUE(Drain());
    // No value is uploaded and the balance stays at 50: the second popup recognised the id and
    // only deleted the mail.
    EXPECT_TRUE(server->received("se").empty());
    EXPECT_EQ(int(Net_ST::I().INVEN_GEM), 50);
    // Once the mail is gone the id has done its work and is cleared.
    EXPECT_EQ(Net_ST::I().LOADTEXT(ScriptPopupMultiRanking::kCreditedKey, ""), "");
}

// A one-shot HTTP server on the loopback address with a canned answer, or none at all.
class Http {
public:
    // Listening starts before the thread does, so port_ is set and a client may connect as soon as
    // the constructor returns. The answer is captured by value because the parameter ends with the
    // constructor.
    explicit Http(std::function<void(int client)> answer) {
        listener_ = testing_support::ListenOnLoopback(4, port_);
        thread_ = std::thread([this, answer] {
            int client = accept(listener_, nullptr, nullptr);
            // accept fails when the destructor shuts the listener down before anyone has
            // connected; the thread then simply ends.
            if (client < 0) return;
            testing_support::ReadHttpHead(client);
            answer(client);
        });
    }
    // shutdown wakes a thread still blocked in accept, so it has to come before join. An answer
    // already running is waited for, which takes up to 3 seconds in the silent case.
    ~Http() {
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }
    std::string Address(const std::string& path) const { return "127.0.0.1:" + std::to_string(port_) + path; }

private:
    int listener_ = -1, port_ = 0;
    std::thread thread_;
};

std::string Png(int w, int h) {
    engine::Image image;
    image.width = w;
    image.height = h;
    // Four bytes per pixel, all of the same value, alpha included. A 400 by 120 image takes
    // 192,000 bytes before encoding.
    image.rgba.assign(size_t(w * h * 4), 0xC0);
    const auto bytes = engine::EncodePng(image);
    return std::string(bytes.begin(), bytes.end());
}

// Runs the download task directly against one server per case. The task has to end in all cases,
// but only a complete image within the byte limit may reach the banner.
TEST_F(RankingPopupsTest, TheBannerShowsOnlyADecodedImageWithinItsBounds) {
    const std::string png = Png(400, 120);
    // The failures are kept apart: "too big" is one byte over its limit, "error status" carries a
    // perfectly good image, and "not an image" stays well below 1 MiB.
    struct Case {
        const char* name;
        std::function<void(int)> answer;
        size_t maxBytes;
        bool shown;
    } cases[] = {
        {"image", [&](int c) { testing_support::AnswerHttp(c, 200, png); }, 1 << 20, true},
        {"too big", [&](int c) { testing_support::AnswerHttp(c, 200, png); }, png.size() - 1, false},
        {"not an image", [](int c) { testing_support::AnswerHttp(c, 200, std::string(5000, 'x')); }, 1 << 20, false},
        {"error status", [&](int c) { testing_support::AnswerHttp(c, 404, png); }, 1 << 20, false},
        // Accepted, never answered: the time-out ends it.
        {"silent", [](int c) { std::this_thread::sleep_for(std::chrono::seconds(3)); close(c); }, 1 << 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Http http(c.answer);
        auto* detail = Open<ScriptPopupMailDetail>(ScriptPopupMailDetail::kTemplate);
        // Both bounds are set before the task starts. Half a second is far shorter than the 3
        // seconds for which the silent server holds the connection.
        detail->m_bannerMaxBytes = c.maxBytes;
        detail->m_bannerTimeout = 0.5;
        auto* image = detail->m_banner_img->GetComponent<widgets::UITexture>();
        // Taken before the download, as the height that a failed one must leave untouched.
        const int templateHeight = detail->m_banner->GetComponent<widgets::UIWidget>()->height();
        // What SetLayout starts for an "img" piece, on a port of our own.
        const engine::TaskId task = detail->StartTask(detail->ImageLoad(detail->m_banner, "http://" + http.Address("/b.png")));
        // Waits for the task to end and not for a texture, because the failing cases never set
        // one.
        ASSERT_TRUE(Await([&] { return !engine::detail::TaskAlive(task); }, std::chrono::seconds(10)));
        EXPECT_EQ(image->mainTexture() != nullptr, c.shown);
        EXPECT_EQ(detail->m_banner->GetComponent<widgets::UIWidget>()->height(), c.shown ? 120 : templateHeight);
        SceneObject::Destroy(&detail->object());
        driver->Frame();
    }
}

}  // namespace
}  // namespace net_test
