// The store-billing back end through the facade: every result text, the "pay" record on the
// wire, one record per transaction, stale replies, one purchase at a time, the kept record of a
// paid purchase, and the loading popup.
#include "shop/store_fixture.hpp"

#include "engine/log.hpp"
#include "ui/stm.hpp"

namespace shop_test {
namespace {

using plugins::StoreBilling;
using Response = LoopbackServer::Response;
const char* const kStar = "InAppProductConsumable1";

class BillingTest : public StoreTest {
protected:
    // One-letter values keep the expected records readable: the receipt, purchase data and
    // transaction id show up as "R|D|T". They are set after the base SetUp and a test overrides
    // just what it needs.
    void SetUp() override {
        StoreTest::SetUp();
        StoreBilling::script().receipt = "R";
        StoreBilling::script().purchaseData = "D";
        StoreBilling::script().transactionId = "T";
    }
};

TEST_F(BillingTest, PublisherPicksTheBackEndSeenInItsPrices) {
    const std::pair<int, const char*> cases[] = {{0, "???"}, {1, "???"},        {2, "\xEF\xBF\xA6 0"}, {3, "???"}, {4, "???"},
                                                 {5, "???"}, {6, "???"}, {7, "???"}, {8, "$ 0.99"}};
    for (auto [publisher, price] : cases) {
        SCOPED_TRACE(publisher);
        // The old driver goes before the globals are reset, and the publisher is set before
        // G::Init, so every round starts up as a new program would. No frame runs before the price
        // is read.
        driver.reset();
        G::Reset();
        ResetStoreStandIns();
        driver = std::make_unique<testing_support::FrameDriver>();
        Publisher(publisher);
        G::Init();
        // Before any store answer: billing has no list yet, ONE store no product information.
        EXPECT_EQ(G::Store().GetLocalizedPrice(kStar), price);
    }
}

TEST_F(BillingTest, EveryOutcomeGivesItsResultAndItsRecords) {
    struct Case {
        const char* name;
        PurchaseOutcome outcome;
        // The verification state that comes with a finished purchase. Only Failed stops it:
        // NotVerified is still recorded and succeeds.
        StoreBilling::VerificationState finished;
        std::optional<Response> server;  // the pay answer; none: the default "ok"
        // The store already lists the product as owned before the purchase. That ends in success
        // without a payment record, while the Owned outcome, reported by the purchase itself, is a
        // failure.
        bool owned;
        const char* key;
        const char* expected;
        // Counts the records sent, not the ones accepted: the ERR and MSG cases expect 1 although
        // the purchase fails.
        int payLines;
    };
    using V = StoreBilling::VerificationState;
    const Case cases[] = {
        {"paid", PurchaseOutcome::Success, V::Success, {}, false, kStar, "ok [InAppProductConsumable1] Success", 1},
        {"paid, not yet verified", PurchaseOutcome::Success, V::NotVerified, {}, false, kStar, "ok [InAppProductConsumable1] Success", 1},
        {"verification failed", PurchaseOutcome::Success, V::Failed, {}, false, kStar, "fail [InAppProductConsumable1] NULL : State Failed", 0},
        {"cancel", PurchaseOutcome::Cancel, V::Success, {}, false, kStar, "fail [InAppProductConsumable1] User canceled : State Failed", 0},
        {"refused", PurchaseOutcome::Failure, V::Success, {}, false, kStar,
         "fail [InAppProductConsumable1] Payment declined (local stand-in) : State Failed", 0},
        {"store says owned", PurchaseOutcome::Owned, V::Success, {}, false, kStar, "fail [InAppProductConsumable1] Item already owned : State Failed", 0},
        {"no transaction", PurchaseOutcome::Malformed, V::Success, {}, false, kStar, "fail [] Unknown Error", 0},
        {"owned query", PurchaseOutcome::Success, V::Success, {}, true, kStar, "ok owned [] Already Purchased", 0},
        {"server ERR", PurchaseOutcome::Success, V::Success, Response::Err(7), false, kStar, "fail [InAppProductConsumable1] Verification Failed", 1},
        {"server MSG", PurchaseOutcome::Success, V::Success, Response::Msg(12), false, kStar, "fail [InAppProductConsumable1] Verification Failed", 1},
        {"unknown key", PurchaseOutcome::Success, V::Success, {}, false, "NoSuchProduct", "fail [] Store Not Available", 0},
    };
    Start(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->ClearReceived();
        StoreBilling::script().purchase = c.outcome;
        StoreBilling::script().finishedVerification = c.finished;
        StoreBilling::script().owned = c.owned ? std::set<std::string>{"volley.star.100"} : std::set<std::string>{};
        // A transaction is recorded once only, so each case needs an id of its own; a repeated one
        // could leave the count of pay lines at 0.
        StoreBilling::script().transactionId = std::string("T-") + c.name;
        if (c.server) server->QueuePayAnswers({*c.server});
        const auto got = Buy(c.key);
        ASSERT_TRUE(got);
        EXPECT_EQ(Describe(*got), c.expected);
        EXPECT_EQ(int(PayLines().size()), c.payLines);
        EXPECT_FALSE(store().IsPurchasePending());
        // A paid purchase whose record was refused stays pending, and the next Buy of the same
        // product would settle it instead of starting a purchase. Dropping it keeps the cases
        // apart.
        shop::DropPendingRecord(kStar);
        if (c.server && c.server->kind == Response::Kind::Err) {
            // An ERR also breaks the connection, so the next case waits until the socket is ready
            // again.
            ASSERT_TRUE(Until([&] { return socket().STATE() == SOCKET_STATE::MSGREADY; }));
        }
    }
}

TEST_F(BillingTest, RecordIsByteExactAndOutsideFieldsAreQuoted) {
    Start(3);
    ASSERT_EQ(Describe(*Buy(kStar)), "ok [InAppProductConsumable1] Success");
    // The fields are the store's product id, price, receipt, purchase data, transaction id and pay
    // type.
    EXPECT_EQ(PayLines(), std::vector<std::string>{"volley.star.100|1200|R|D|T|google"});

    // A '|' in a receipt stays one field and reads back as sent.
    server->ClearReceived();
    StoreBilling::script().receipt = "a|b`c";
    StoreBilling::script().transactionId = "T2";
    ASSERT_TRUE(Buy(kStar)->IsSuccess);
    const auto kept = server->payments();
    // ClearReceived empties the received lines but not the recorded payments, so the first
    // purchase is still at index 0 and the quoted one is at index 1.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].signature, "a|b`c");
    EXPECT_EQ(kept[1].orderId, "T2");
    EXPECT_EQ(kept[1].payType, "google");

    // A NUL cannot go on the wire: nothing is sent and the purchase is not confirmed.
    server->ClearReceived();
    // The length 11 is needed: built from the bare literal, the string would end at the NUL and
    // hold just "bad".
    StoreBilling::script().receipt = std::string("bad\0receipt", 11);
    StoreBilling::script().transactionId = "T3";
    EXPECT_EQ(Describe(*Buy(kStar)), "fail [InAppProductConsumable1] Verification Failed");
    EXPECT_TRUE(PayLines().empty());
}

TEST_F(BillingTest, VerificationStepRecordsEachTransactionOnce) {
    Start(3);
    // With this step on, the plug-in asks for an answer before it finishes the purchase. The
    // record is sent to give that answer and must not be sent again at the finish, hence one pay
    // line.
    StoreBilling::script().verificationStep = true;
    EXPECT_EQ(Describe(*Buy(kStar)), "ok [InAppProductConsumable1] Success");
    EXPECT_EQ(PayLines().size(), 1u);
    EXPECT_TRUE(StoreBilling::log().Contains("AnswerVerification T true"));

    // A refused record answers the plug-in false, and the purchase fails.
    server->ClearReceived();
    StoreBilling::script().transactionId = "T9";
    server->QueuePayAnswers({Response::Msg(12)});
    // The text differs from the run without the step: there the refusal itself gives "Verification
    // Failed", here the plug-in, answered false, reports the purchase as failed.
    EXPECT_EQ(Describe(*Buy(kStar)), "fail [InAppProductConsumable1] NULL : State Failed");
    EXPECT_TRUE(StoreBilling::log().Contains("AnswerVerification T9 false"));
}

TEST_F(BillingTest, LateAndDoubledRepliesNeverAnswerTheNextPurchase) {
    Start(3);
    // A reply after the 5 s limit, then a purchase the server refuses with ERR.
    StoreBilling::script().transactionId = "late";
    // The first answer comes after 6 s, one second past the limit, so the first purchase has
    // already failed by then. The ERR belongs to the second purchase. If the late "ok" were taken
    // for it, the second would report Success.
    server->QueuePayAnswers({Response::Reply("").After(6000), Response::Err(7)});
    EXPECT_EQ(Describe(*Buy(kStar, 15)), "fail [InAppProductConsumable1] Verification Failed");
    shop::DropPendingRecord(kStar);
    StoreBilling::script().transactionId = "refused";
    EXPECT_EQ(Describe(*Buy(kStar, 15)), "fail [InAppProductConsumable1] Verification Failed");
    shop::DropPendingRecord(kStar);
    ASSERT_TRUE(Until([&] { return socket().STATE() == SOCKET_STATE::MSGREADY; }));

    // An ERR is delivered twice (the error, then the broken connection): the second delivery
    // is not the next purchase's answer.
    StoreBilling::script().transactionId = "accepted";
    // Both queued answers are used up, so the server gives its default "ok". A leftover second
    // delivery of the ERR would turn this into a failure.
    const auto got = Buy(kStar, 15);
    EXPECT_EQ(Describe(*got), "ok [InAppProductConsumable1] Success");
}

TEST_F(BillingTest, OnePurchaseAtATime) {
    Start(3);
    std::vector<std::string> got;
    store().BuyItem(kStar, [&](const PaymentResult& r) { got.push_back("first " + Describe(r)); });
    store().BuyItem("InAppProductConsumable2", [&](const PaymentResult& r) { got.push_back("second " + Describe(r)); });
    // The second call is answered inside BuyItem itself, before the first has any result, and it
    // leaves the first one running.
    EXPECT_EQ(got, std::vector<std::string>{"second fail [] Store Not Available"});
    ASSERT_TRUE(Until([&] { return got.size() == 2; }));
    EXPECT_EQ(got[1], "first ok [InAppProductConsumable1] Success");
    EXPECT_EQ(StoreBilling::log().Count("Purchase "), 1);
}

TEST_F(BillingTest, PaidPurchaseWhoseRecordFailedIsRecordedAtTheNextBuyWithoutPayingAgain) {
    Restart();
    Start(3);
    // The store takes the payment but the server refuses the record, which is the state in which a
    // purchase is kept as pending.
    server->QueuePayAnswers({Response::Msg(12)});
    EXPECT_EQ(Describe(*Buy(kStar)), "fail [InAppProductConsumable1] Verification Failed");
    ASSERT_TRUE(shop::PendingRecord(kStar));

    // A restart of the program, then the same product again.
    Restart();
    // Cleared after the restart, so the count of "Purchase " entries below covers the second run
    // alone. It must be 0: the product is not paid for again.
    StoreBilling::log().Clear();
    server->ClearReceived();
    Start(3);
    EXPECT_EQ(Describe(*Buy(kStar)), "ok [InAppProductConsumable1] Success");
    EXPECT_EQ(StoreBilling::log().Count("Purchase "), 0);
    // The kept record is sent with the receipt, data and transaction id of the first payment, and
    // it is dropped once the server accepts it.
    EXPECT_EQ(PayLines(), std::vector<std::string>{"volley.star.100|1200|R|D|T|google"});
    EXPECT_FALSE(shop::PendingRecord(kStar));
}

TEST_F(BillingTest, UnsolicitedTransactionIsRecordedAndCreditedThroughTheHook) {
    Start(3);
    std::vector<std::string> credited;
    // The hook receives the product key and not the store's id: "volley.star.550" arrives as
    // InAppProductConsumable2.
    store().OnUnclaimedPayment = [&](const std::string& key) { credited.push_back(key); };
    // The transaction id comes second here but fifth in the record, so "U1", "R", "D" turns into
    // "R|D|U1" on the wire.
    StoreBilling::DeliverUnsolicited({"volley.star.550", "U1", "R", "D", "", StoreBilling::TransactionState::Purchased,
                                      StoreBilling::VerificationState::Success});
    ASSERT_TRUE(Until([&] { return !credited.empty(); }));
    EXPECT_EQ(credited, std::vector<std::string>{"InAppProductConsumable2"});
    EXPECT_EQ(PayLines(), std::vector<std::string>{"volley.star.550|5900|R|D|U1|google"});

    // A purchase started without a result action (the ad removal) goes there too.
    store().BuyItem("InAppProductNonConsumableTest", nullptr, nullptr);
    ASSERT_TRUE(Until([&] { return credited.size() == 2; }));
    EXPECT_EQ(credited[1], "InAppProductNonConsumableTest");
}

TEST_F(BillingTest, UnmatchedProductsAreSkippedAndLoadingEnds) {
    // The list holds two known products and a foreign one, and leaves out InAppProductConsumable3.
    // The foreign entry is logged and skipped without keeping the list from counting as loaded;
    // the missing product cannot be bought.
    StoreBilling::script().products = {{"volley.star.100", "$0.99"}, {"not.ours", "$1.00"}, {"volley.star.550", "$4.99"}};
    engine::LogCapture log;
    Start(3);
    auto& billing = dynamic_cast<BillingStoreManager&>(store().backEnd());
    EXPECT_TRUE(billing.IsLoaded());
    EXPECT_FALSE(billing.isLoading());
    EXPECT_EQ(store().GetLocalizedPrice("InAppProductConsumable2"), "$4.99");
    bool logged = false;
    for (const auto& l : log.lines()) logged = logged || l.find("not.ours") != std::string::npos;
    EXPECT_TRUE(logged);
    // A list failure also ends the loading; the next unknown key asks again.
    EXPECT_EQ(Describe(*Buy("InAppProductConsumable3")), "fail [] Store Not Available");
    EXPECT_EQ(StoreBilling::log().Count("RequestProducts"), 1);  // a list has arrived
}

TEST_F(BillingTest, RestoreLooksUpEachKnownTransaction) {
    Start(3);
    using S = StoreBilling::TransactionState;
    using V = StoreBilling::VerificationState;
    // The three entries cover the three ways a restored transaction can go: A1 is known to the
    // server through AddPayment, X belongs to a foreign product, and A2 is ours but has no payment
    // on the server.
    StoreBilling::script().restorable = {{"volley.remove_ads", "A1", "", "", "", S::Restored, V::Success},
                                         {"not.ours", "X", "", "", "", S::Restored, V::Success},
                                         {"volley.star.100", "A2", "", "", "", S::Purchased, V::Success}};
    server->AddPayment("", {"InAppProductNonConsumableTest", "3300", "", "", "A1", "google"});
    std::vector<std::string> got;
    // Left empty until the final action runs, so "not answered yet" and "answered with a failure"
    // stay apart.
    std::optional<bool> done;
    store().Restore([&](const StoreRestoreResult& r) { done = r.IsSuccess; },
                    [&](const RestoreProductParam& p) { got.push_back(std::string(p.IsSuccess ? "ok " : "fail ") + p.InAppProductKey + " " + p.Message); });
    ASSERT_TRUE(Until([&] { return done.has_value(); }));
    EXPECT_TRUE(*done);
    // The foreign product gets neither a result nor a pay_find request. The missing payment fails
    // its own product only; the restore as a whole still succeeds.
    EXPECT_EQ(got, (std::vector<std::string>{"ok InAppProductNonConsumableTest Success",
                                             "fail InAppProductConsumable1 NULL : State Failed"}));
    EXPECT_EQ(PayLines("pay_find"), (std::vector<std::string>{"InAppProductNonConsumableTest", "InAppProductConsumable1"}));
}

TEST_F(BillingTest, LoadingPopupGoesAfterTheActionEvenForAnAtOnceAnswer) {
    Start(3);
    auto* parent = engine::SceneObject::Create("Shop");
    // A popup already marked for destruction counts as gone, since the object can still be found
    // until it is really removed.
    auto popups = [] {
        engine::SceneObject* o = engine::SceneObject::Find("PopupLoading");
        return o && !o->isDestroying() ? 1 : 0;
    };
    int seenInAction = -1;
    // The unknown key is answered before BuyItem returns. The action must still find the popup
    // (1), and it must be gone when the call comes back (0).
    store().BuyItem("NoSuchProduct", &parent->transform(), [&](const PaymentResult&) { seenInAction = popups(); });
    EXPECT_EQ(seenInAction, 1);
    EXPECT_EQ(popups(), 0);

    // ProcessBuyItem ends in the frame of the result, and the popup goes with it.
    std::optional<uint64_t> endFrame;
    // Three frames of delay keep the purchase open, so the popup can be seen between the start of
    // the task and its result.
    StoreBilling::script().delayFrames = 3;
    store().StartTask(store().ProcessBuyItem(kStar, &parent->transform(), [&](const PaymentResult& r) {
        EXPECT_TRUE(r.IsSuccess);
        endFrame = engine::detail::CurrentFrame();
    }));
    EXPECT_EQ(popups(), 1);
    ASSERT_TRUE(Until([&] { return endFrame.has_value(); }));
    EXPECT_EQ(popups(), 0);
}

}  // namespace
}  // namespace shop_test
