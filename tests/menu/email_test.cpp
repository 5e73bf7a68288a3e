// The e-mail subscription popup: the address rule, the state check, the consent box, the
// verification mail and its link, and a failed mail that lets the player try again.
#include "community_fixture.hpp"
#include "menu/email_address.hpp"
#include "menu/popup_email.hpp"
#include "widgets/toggle.hpp"

using namespace community_test;

namespace {

// The accepted endings have two or three characters, as in .kr and .com, while .c and .info are
// refused. Length is counted in characters rather than bytes: .한국 passes with two characters that
// take six bytes in UTF-8.
TEST(EmailAddressTest, TheRuleWithUnicodeWordCharacters) {
    for (const char* good : {"first.last-name_1@my-host.com", "a@bc.co.kr", "유저.이름@도메인.한국", "x@y.ab.cd"})
        EXPECT_TRUE(menu::IsEmailAddress(good)) << good;
    // Also refused are spaces, including a trailing one, bars and backquotes, empty parts around
    // the dots, a doubled @ and a byte that is not valid UTF-8.
    for (const char* bad : {"a@host.info", "a@host", "a b@host.com", "a@host.com ", "`a|b@c.com`", "a|b@c.com",
                            "a@@b.com", "@b.com", "a@.com", "a@b..com", "", "a@b.c", "\xff@b.com"})
        EXPECT_FALSE(menu::IsEmailAddress(bad)) << bad;
}

class EmailTest : public CommunityTest {
protected:
    // The popup is not opened here because it asks for the account's e-mail state on opening, and
    // some tests must set that state first.
    void SetUp() override {
        CommunityTest::SetUp();
        LogIn();
    }
    // Waits for the state request "ge" and its reply, so a dialog caused by that state has had the
    // chance to open before the test goes on.
    ScriptPopupEmail* OpenEmail() {
        auto* p = Open<ScriptPopupEmail>("PopupEmail");
        EXPECT_TRUE(UntilReady(p));
        EXPECT_TRUE(Await([&] { return !server->received("ge").empty(); }));
        EXPECT_TRUE(Drain());
        driver->Frames(2);
        return p;
    }
    // The frame after the change lets the popup react to the toggle before the test looks at the
    // OK button.
    void Tick(ScriptPopupEmail* p, bool on) {
        p->m_toggle_apply->GetComponent<widgets::UIToggle>()->SetValue(on);
        driver->Frame();
    }
    // Reads the account on the server, not the client's copy. A missing account and a missing key
    // both give an empty string.
    std::string Value(const std::string& key) {
        auto a = server->FindAccount(account);
        return a && a->values.count(key) ? a->values.at(key) : "";
    }
};

TEST_F(EmailTest, AVerifiedAddressIsToldAtOnceAndTheDialogClosesThePopup) {
    struct Case {
        std::string verified, pending, text;
    } cases[] = {
        {"me@mail.com", "other@mail.com", "이미 이메일 구독중입니다."},
        {"", "me@mail.com", "이메일 인증 대기중입니다.\r\n이메일 수신함을 확인해주세요"},
    };
    for (const Case& c : cases) {
        server->UpdateAccount(account, [&](auto& a) {
            a.values["e_mail"] = c.verified;
            a.values["pre_e_mail"] = c.pending;
        });
        auto* p = OpenEmail();
        EXPECT_EQ(AwaitDialog(), (DialogText{"이메일 등록 불가", c.text}));
        engine::Ref<SceneObject> gone(&p->object());
        DismissDialogs();
        // The popup must be gone before the next case opens its own.
        EXPECT_TRUE(Await([&] { return !gone; }, std::chrono::seconds(5))) << c.text;
    }
}

TEST_F(EmailTest, TheOkButtonShowsExactlyWhileTheConsentBoxIsTicked) {
    auto* p = OpenEmail();
    EXPECT_FALSE(p->m_buttonOk->activeSelf());
    Tick(p, true);
    EXPECT_TRUE(p->m_buttonOk->activeSelf());
    Tick(p, false);
    EXPECT_FALSE(p->m_buttonOk->activeSelf());
}

TEST_F(EmailTest, AnAddressOffTheRuleIsRefusedAndNothingIsRecorded) {
    auto* p = OpenEmail();
    Tick(p, true);
    // The address looks ordinary but ends in four letters, which the rule does not accept. No "se"
    // request, the one that records an address, may follow.
    Type(p, "Body/Input", "me@host.info");
    Press(p, "Body/BtnOk");
    EXPECT_EQ(AwaitDialog(), (DialogText{"이메일 오류", "존재하지않는 이메일 입니다."}));
    EXPECT_TRUE(server->received("se").empty());
}

TEST_F(EmailTest, ARecordedAddressGetsItsVerificationMailWithTheExactLinkAndTheConsentLog) {
    auto* p = OpenEmail();
    Tick(p, true);
    Type(p, "Body/Input", "me.name@my-host.com");
    Press(p, "Body/BtnOk");
    EXPECT_EQ(AwaitDialog(), (DialogText{"이메일 등록", "등록용 메일을 발송합니다."}));
    EXPECT_EQ(Value("pre_e_mail"), "me.name@my-host.com");
    // Taken before the dialog is dismissed, since OK also closes the popup and p must not be used
    // after that.
    engine::Ref<SceneObject> gone(&p->object());
    DismissDialogs();
    ASSERT_TRUE(Await([&] { return !community->adminMails().empty(); }));
    ASSERT_TRUE(Await([&] { return !gone; }, std::chrono::seconds(5)));
    // Lets the remaining traffic finish, so the consent log has reached the server before it is
    // compared below.
    ASSERT_TRUE(Drain());

    const auto sent = community->adminMails()[0];
    // Without a social account the link's user is the account id. The hash is worked out again
    // from the typed address, so the link must carry that address's hash.
    const std::string link = "https://mail-gateway.example.invalid/volley/graph/regist.aspx?type=mail&uId=" + account +
                             "&hash=" + std::to_string(Net_ST::GetHash("me.name@my-host.com")) + "&lang=ko&title=volley";
    EXPECT_EQ(sent.address, "me.name@my-host.com");
    EXPECT_EQ(sent.title, "[Volley] - 이메일 인증");
    // The link is HTML-escaped inside the href, so its & separators appear there as &amp;.
    EXPECT_EQ(sent.body, "<div style=\"text-align:center\">Volley Team <br>[이메일 구독 신청]<br><img "
                         "src=\"https://example.invalid/volley/icon-180.png\" width=\"180\" height=\"180\"><br><br>아래 "
                         "버튼을 눌러 이메일 인증을 완료하세요<br><a href=\"" +
                             menu::HtmlEscape(link) + "\"><button>e-mail authentication</button></a>");
    EXPECT_EQ(community->logs(), std::vector<std::string>{"이메일 수집 동의|1"});
}

TEST_F(EmailTest, ASocialAccountIsTheLinksUserAndValuesAreEncodedAndEscaped) {
    net().SAVETEXT("SOCIAL_TYPE", "google");
    net().SAVETEXT("SOCIAL_ID", "12 3&x");
    // Type and id are joined by an underscore and left unencoded. Encoding belongs to the link, so
    // that it is not applied twice.
    EXPECT_EQ(ScriptPopupEmail::UserId(), "google_12 3&x");
    EmailSettings s;
    s.gateway = "https://g.example/";
    s.productCode = "v&v";
    s.brand = "<b>Team & co</b>";
    const std::string link = ScriptPopupEmail::VerificationLink(s, "a@b.com");
    // Values are percent-encoded one by one: the space becomes %20 and the & becomes %26, so
    // neither can be taken for part of the query's structure. The gateway already ends in a slash
    // and gets no second one.
    EXPECT_EQ(link, "https://g.example/graph/regist.aspx?type=mail&uId=google_12%203%26x&hash=" +
                        std::to_string(Net_ST::GetHash("a@b.com")) + "&lang=ko&title=v%26v");
    // The body adds a second layer, HTML escaping, to both the brand and the finished link. The
    // brand's tags therefore show as text.
    const std::string body = ScriptPopupEmail::MailBody(s, link);
    EXPECT_NE(body.find("&lt;b&gt;Team &amp; co&lt;/b&gt; <br>"), std::string::npos);
    EXPECT_NE(body.find("href=\"https://g.example/graph/regist.aspx?type=mail&amp;uId="), std::string::npos);
}

TEST_F(EmailTest, AFailedVerificationMailClearsThePendingAddressSoThePlayerCanTryAgain) {
    // Only the mail request fails. Recording the address still succeeds, which leaves a pending
    // address that has to be cleared.
    server->On("m_s_admin", [](const Request&) { return Response::Msg(12); });
    auto* p = OpenEmail();
    Tick(p, true);
    Type(p, "Body/Input", "me@host.com");
    Press(p, "Body/BtnOk");
    ASSERT_EQ(AwaitDialog().title, "이메일 등록");
    DismissDialogs();
    ASSERT_TRUE(Await([&] { return !server->received("m_s_admin").empty(); }));
    EXPECT_EQ(AwaitDialog().title, "오류");
    EXPECT_TRUE(Await([&] { return Value("pre_e_mail").empty(); }));
    DismissDialogs();

    // The next visit offers the subscription again.
    OpenEmail();
    // Had the pending address remained, the popup would now be showing the dialog that says
    // verification is awaited.
    driver->Frames(5);
    EXPECT_TRUE(Dialogs().empty());
}

}  // namespace
