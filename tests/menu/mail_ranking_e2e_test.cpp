// The mailbox, the mail detail and the ranking popup against the loopback server, in a
// test-made scene: what the player sees and what went over the wire, with captures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/std.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "menu/menu_templates.hpp"
#include "menu/popup_mail.hpp"
#include "menu/popup_mail_detail.hpp"
#include "menu/mail_names.hpp"
#include "menu/popup_multi_ranking.hpp"
#include "menu/popup_ranking_detail.hpp"
#include "menu/menu_popup_fixture.hpp"
#include "support/loopback_mail.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"

namespace net_test {
namespace {

// Opens each popup under a test-made parent and compares three places: the rows and labels on
// screen, the wallet, and the mailbox the server still holds. A test fills the mailbox first, then
// opens the popup and waits for its rows, and calls the click handlers or CallBack directly, with
// the text a dialog's button would send. Since answers arrive later, each server-side result is
// awaited, while what the popup does at once is checked straight after the call. The ranking test
// uses the same mailbox, because rewards arrive there as mails.
TEST_F(MenuPopupTest, MailboxShowsThreeKindsAndDeleteReadAfterReceiveAllEmptiesIt) {
    ThreeKinds();
    auto* box = Open<ScriptPopupMail>(ScriptPopupMail::kTemplate);
    ASSERT_TRUE(Await([&] { return box->IsReadyTouch() && box->m_dicRow.size() == 3; }));
    ASSERT_TRUE(Drain());
    SceneObject* first = box->m_dicRow["Item_0"].get();
    EXPECT_EQ(LabelText(first, "Label_타이틀"), "Welcome gift");
    EXPECT_EQ(LabelText(first, "Label_수신일자"), "2024/03/05");
    EXPECT_EQ(LabelText(box->m_dicRow["Item_1"].get(), "Label_발송자"), "lee");
    EXPECT_EQ(LabelText(box->m_dicRow["Item_2"].get(), "Label_발송자"), "park");
    EXPECT_EQ(Markers(box), 2);
    Capture("PopupMail");

    box->Click_Mail_ReceiveAll();
    // The markers go with the tap itself, before the server has answered.
    EXPECT_EQ(Markers(box), 0);
    ASSERT_TRUE(Await([&] { return !server->received("m_r").empty(); }));
    ASSERT_TRUE(Drain());
    // One request claims all the mails, their ids joined by '|'.
    EXPECT_EQ(server->received("m_r").at(0).rest, giftId + "|5002|5003");
    // The gift's two gem entries make the sum: 10 + 20 = 30.
    ASSERT_TRUE(Await([&] { return int(Net_ST::I().INVEN_GEM) == 30 && box->IsReadyTouch(); }));
    box->CallBack("ok_읽은메일지운다");
    // The rows go at once; the server's mailbox follows later and is awaited.
    EXPECT_TRUE(box->m_dicRow.empty());
    ASSERT_TRUE(Await([&] { return mail->Mailbox(account).empty(); }));
}

TEST_F(MenuPopupTest, AFailedReceiveAllShowsTheMarkersAgainAndDeleteReadKeepsThoseMails) {
    ThreeKinds();
    auto* box = Open<ScriptPopupMail>(ScriptPopupMail::kTemplate);
    ASSERT_TRUE(Await([&] { return box->IsReadyTouch() && box->m_dicRow.size() == 3; }));
    ASSERT_TRUE(Drain());
    // Must be set before the tap, as it applies to the next read request.
    mail->FailNextRead();
    box->Click_Mail_ReceiveAll();
    // Before the answer nothing is claimed: a delete-read now keeps every mail.
    box->CallBack("ok_읽은메일지운다");
    // Nothing was awaited since the tap, so the claim is still open. Hidden markers alone must not
    // make a mail count as received, or its attachment would be lost here.
    EXPECT_EQ(box->m_dicRow.size(), 3u);
    // The tap took the count to 0, so its return to 2 shows that the failed answer has been
    // handled.
    ASSERT_TRUE(Await([&] { return Markers(box) == 2; }));
    ASSERT_TRUE(Drain());
    box->CallBack("ok_읽은메일지운다");
    EXPECT_EQ(box->m_dicRow.size(), 2u);  // only the read message went
    ASSERT_TRUE(Await([&] { return mail->Mailbox(account).size() == 2; }));
    // The gift is still on the server with its whole attachment, so it can be claimed again.
    EXPECT_EQ(mail->Mailbox(account).at(0).attach, "gem:10,gold:500,gem:20,url:example.com/news");
}

TEST_F(MenuPopupTest, DetailShowsTheMailItsReplyAnswersAndReceiveRefreshesTheWallet) {
    ThreeKinds();
    std::string opened;
    engine::Device::SetUrlOpener([&](const std::string& url) { opened = url; return true; });
    auto* box = Open<ScriptPopupMail>(ScriptPopupMail::kTemplate);
    ASSERT_TRUE(Await([&] { return box->IsReadyTouch() && box->m_dicRow.size() == 3; }));
    ASSERT_TRUE(Drain());
    box->Click_ViewDetail(box->m_dicRow["Item_0"].get());
    // A second tap while the first mail is on its way waits.
    box->Click_ViewDetail(box->m_dicRow["Item_1"].get());
    ScriptPopupMailDetail* detail = nullptr;
    // The detail popup may not exist yet, so it is looked up again at each poll. m_isNeedLayout
    // must be down too, because the checks below read the finished layout.
    ASSERT_TRUE(Await([&] {
        detail = engine::SceneObject::FindObjectOfType<ScriptPopupMailDetail>();
        return detail && detail->IsReadyTouch() && !detail->m_isNeedLayout;
    }));
    // One request for two taps: the second tap sent nothing.
    EXPECT_EQ(server->received("m_g").size(), 1u);
    EXPECT_EQ(detail->m_mail_detail.mail_id, giftId);
    EXPECT_EQ(LabelText(&detail->object(), "Body/Label_타이틀"), "Welcome gift");
    EXPECT_EQ(detail->m_label_date->GetComponent<widgets::UILabel>()->text(), "2024/03/05 14:30");
    EXPECT_FALSE(detail->m_label_text->GetComponent<widgets::UILabel>()->supportEncoding());
    SceneObject* gem = menu::layout::Find(detail->m_item_table.get(), "gem");
    ASSERT_NE(gem, nullptr);
    // The attachment lists gem:10 and gem:20 as separate entries. The item found here shows the
    // first one, not the sum of 30 that the wallet gets later.
    EXPECT_EQ(LabelText(gem, "Label_갯수"), "x10");
    EXPECT_EQ(LabelText(menu::layout::Find(detail->m_item_table.get(), "gold"), "Label_갯수"), "x500");
    EXPECT_TRUE(detail->HasLink());
    detail->Click_Link();
    EXPECT_EQ(opened, "http://example.com/news");
    Capture("PopupMailDetail");

    detail->Click_Receive();
    ASSERT_TRUE(Await([&] { return int(Net_ST::I().INVEN_GEM) == 30 && int(Net_ST::I().INVEN_GOLD) == 500; }));
    ASSERT_TRUE(Drain());
    EXPECT_FALSE(detail->m_group_item->activeSelf());
    // Received: delete no longer asks.
    detail->Click_Delete();
    ASSERT_TRUE(Await([&] { return mail->Mailbox(account).size() == 2; }));
    // The opener refers to the local string opened, so it is taken out before that string goes out
    // of scope.
    engine::Device::SetUrlOpener({});
}

// A reward mail is paid out and removed when the ranking opens, without the player touching the
// mailbox.
TEST_F(MenuPopupTest, RankingCreditsTheSystemRewardMailOnceAndLeavesTheOthers) {
    ThreeKinds();
    // A player's mail titled with the tag is an ordinary mail.
    LoopbackMail::Mail fake;
    fake.senderId = "100777";
    fake.senderNick = "lee";
    fake.title = menu::kRankRewardMailTag;
    fake.attach = "gem:999";
    mail->AddMail(account, fake);
    const std::string rewardId = mail->AddRewardMail(account, "gold:100,gem:50");
    // The first tier gives gem:30 up to place 1, the second gem:5 and gold:100 up to 50 percent.
    mail->SetRules("score_week", {"2|A위 이내|1|gem:30|A% 이내|50|gem:5,gold:100", "2099-01-01-00"});
    // p0 to p8 get the scores 100 down to 92.
    for (int i = 0; i < 9; ++i) mail->AddRanked("score_week", "p" + std::to_string(i), 100 - i);
    mail->AddRanked("score_week", "", 1);
    server->UpdateAccount(account, [](auto& a) { a.values["score_week"] = "95"; a.values["score_best"] = "120"; });

    auto* ranking = Open<ScriptPopupMultiRanking>(ScriptPopupMultiRanking::kTemplate);
    ranking->Init(parent, true);
    // The first ranked row is child 1 and the nameless entry, with the lowest score, is child 11,
    // which makes twelve children.
    ASSERT_TRUE(Await([&] { return ranking->m_item_table->transform().childCount() == 12; }));
    ASSERT_TRUE(Drain());
    // Only the reward's 50 arrives: neither the 999 of the look-alike mail nor the gift's gems are
    // added.
    EXPECT_EQ(int(Net_ST::I().INVEN_GEM), 50);
    const auto left = mail->Mailbox(account);
    // Three ordinary mails and the look-alike stay; the reward mail is gone.
    ASSERT_EQ(left.size(), 4u);
    for (const auto& m : left) EXPECT_NE(m.id, rewardId);
    EXPECT_EQ(Net_ST::I().LOADTEXT(ScriptPopupMultiRanking::kCreditedKey, ""), "");
    // Head, then one page, never the head again.
    ASSERT_EQ(server->received("m_l").size(), 2u);
    EXPECT_EQ(server->received("m_l")[1].rest, "0|20");
    // p0 to p4 (100 to 96) are ahead of the player's 95. p5 has 95 as well and does not push the
    // player down, so the place is 6.
    EXPECT_EQ(ranking->m_my_rank->GetComponent<widgets::UILabel>()->text(), "6");
    SceneObject* noName = ranking->m_item_table->transform().GetChild(11) ? &ranking->m_item_table->transform().GetChild(11)->object() : nullptr;
    EXPECT_EQ(LabelText(noName, "Sprite_본문박스/Label_닉네임"), "no name");
    SceneObject* firstRow = &ranking->m_item_table->transform().GetChild(1)->object();
    // Place 1 falls in the first tier, hence gem:30.
    EXPECT_EQ(LabelText(firstRow, "Sprite_보상박스/Label_갯수"), "30");
    ASSERT_TRUE(Await([&] { return ranking->IsReadyTouch(); }));
    Capture("PopupMultiRanking");
    ranking->OnBestTabClicked();
    // Opening the popup sent the first rank_my, and the change of tab sends the second.
    ASSERT_TRUE(Await([&] { return server->received("rank_my").size() == 2; }));
    ASSERT_TRUE(Drain());
    driver->Frames(30);
    Capture("PopupMultiRanking_Best");
    ranking->Show_RewardList();
    driver->Frames(30);
    EXPECT_NE(engine::SceneObject::FindObjectOfType<ScriptPopupRanking_Detail>(), nullptr);
    Capture("PopupRanking_Detail");
}

}  // namespace
}  // namespace net_test
