// The ONE store back end: the record of a payment, the kept answer across a restart, answers
// that name no product, the owned check through the history, and a device without an activity.
#include "shop/store_fixture.hpp"

namespace shop_test {
namespace {

using plugins::OneStoreAdapter;
using Response = LoopbackServer::Response;
// The key used inside the game. Results and records carry the store's own id for it,
// volley.star.100.
const char* const kStar = "InAppProductConsumable1";

class OneStoreTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        OneStoreAdapter::script().payment = PurchaseOutcome::Success;
    }
};

TEST_F(OneStoreTest, PaymentIsRecordedAndPricesComeFromTheStore) {
    Start(2);
    EXPECT_TRUE(store().IsLoaded());
    EXPECT_EQ(store().GetLocalizedPrice(kStar), "\xEF\xBF\xA6 1200");
    EXPECT_EQ(Describe(*Buy(kStar)), "ok [volley.star.100] Success");
    const auto lines = PayLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("volley.star.100|1200|onestore-receipt-1|", 0), 0u) << lines[0];
    // The last 21 characters are the transaction id and the back end's name, each with its leading
    // bar. What lies between receipt and transaction id is not compared.
    EXPECT_EQ(lines[0].substr(lines[0].size() - 21), "|TSTORE00001|onestore");
    EXPECT_EQ(server->payments()[0].data.rfind("{\"method\":\"request_payment\"", 0), 0u);
}

TEST_F(OneStoreTest, AcceptedLaterAfterARestartWithoutPayingAgain) {
    Restart();
    Start(2);
    // The payment succeeds but its record is refused, so the purchase fails while the answer stays
    // kept on the device.
    server->QueuePayAnswers({Response::Msg(12)});
    EXPECT_EQ(Describe(*Buy(kStar)), "fail [] Store Not Available");
    Restart();
    // Clears the requestPayment of the first try, so the count of 0 below speaks for the second
    // run alone. That run sends the kept answer again, which leaves one payment on the server.
    OneStoreAdapter::log().Clear();
    Start(2);
    EXPECT_EQ(Describe(*Buy(kStar)), "ok [volley.star.100] Success");
    EXPECT_EQ(OneStoreAdapter::log().Count("requestPayment"), 0);
    EXPECT_EQ(server->payments().size(), 1u);
}

TEST_F(OneStoreTest, AnswersThatNameNoProductFailUnstoredAndUnsent) {
    Start(2);
    // In turn: no product, a price with a fraction, a price that is no number, a refusal code, and
    // text that is not JSON. The first three carry a success code, so the code alone is not enough
    // to accept an answer.
    const char* answers[] = {
        R"({"result":{"code":"0000","receipt":"r","txid":"t","product":[]}})",
        R"({"result":{"code":"0000","receipt":"r","txid":"t","product":[{"id":"volley.star.100","price":"12.9"}]}})",
        R"({"result":{"code":"0000","receipt":"r","txid":"t","product":[{"id":"volley.star.100","price":"abc"}]}})",
        R"({"result":{"code":"9100","message":"declined"}})",
        R"(not json)",
    };
    for (const char* a : answers) {
        SCOPED_TRACE(a);
        OneStoreAdapter::script().rawPaymentAnswer = a;
        EXPECT_EQ(Describe(*Buy(kStar)), "fail [] Store Not Available");
        EXPECT_TRUE(PayLines().empty());
        // Nothing may be kept under the product's key, since a kept answer is sent at a later
        // purchase without a new payment.
        EXPECT_EQ(Net_ST::I().LOADTEXT(std::string(OneStoreIapManager::Key_prefs) + "volley.star.100", ""), "");
    }
}

TEST_F(OneStoreTest, OwnedCheckThroughTheHistory) {
    Start(2);
    const char* kAds = "InAppProductNonConsumableTest";
    // Not listed: not owned, so it is paid.
    EXPECT_EQ(Describe(*Buy(kAds)), "ok [volley.remove_ads] Success");
    // Listed as owned now (the stand-in adds what it sold).
    EXPECT_EQ(Describe(*Buy(kAds)), "ok owned [] Already Purchased");
    // A failing history: nothing is paid.
    OneStoreAdapter::script().history = OneStoreAdapter::Answer::Error;
    OneStoreAdapter::log().Clear();
    // The consumable goes through the history check too, so a failing history stops its payment as
    // well.
    EXPECT_EQ(Describe(*Buy(kStar)), "fail [] Store Not Available");
    EXPECT_EQ(OneStoreAdapter::log().Count("requestPayment"), 0);
}

TEST_F(OneStoreTest, ProductInformationLeavesAPendingHistoryRequestAlone) {
    Start(2);
    // Holds the history answer back for some frames, so that the product information below arrives
    // while the owned check is still waiting.
    OneStoreAdapter::script().delayFrames = 5;
    std::optional<bool> owned;
    store().StartTask(store().ProcessCheckPurchased(kStar, [&](bool o) { owned = o; }));
    auto& one = dynamic_cast<OneStoreIapManager&>(store().backEnd());
    // Both kinds of answer come in through this one method. Product information must update the
    // price to 1100 but not complete the history request, whose own answer then says not owned.
    one.CommandResponse(R"({"method":"request_product_info","result":{"code":"0000","count":1,"product":[{"id":"volley.star.100","price":"1100"}]}})");
    ASSERT_TRUE(Until([&] { return owned.has_value(); }));
    EXPECT_FALSE(*owned);
    EXPECT_EQ(store().GetLocalizedPrice(kStar), "\xEF\xBF\xA6 1100");
}

TEST_F(OneStoreTest, WithoutAnActivityNothingIsAvailable) {
    // Set before Start, because the store decides while starting whether it has an activity to
    // work with.
    engine::Device::SetPlatform(engine::RuntimePlatform::LinuxEditor);
    Start(2);
    EXPECT_FALSE(store().IsInitialized());
    EXPECT_FALSE(store().IsLoaded());
    EXPECT_FALSE(store().IsPurchaseEnabled());
    std::optional<PaymentResult> got;
    store().BuyItem(kStar, [&](const PaymentResult& r) { got = r; });
    ASSERT_TRUE(got);  // at once
    EXPECT_EQ(Describe(*got), "fail [] Store Not Available");
    std::optional<bool> restored;
    // Both callbacks must come inside the call itself: no frame runs before the checks, and a
    // caller waiting for a later answer would hang.
    store().Restore([&](const StoreRestoreResult& r) { restored = r.IsSuccess; }, nullptr);
    ASSERT_TRUE(restored);
    EXPECT_FALSE(*restored);
    EXPECT_EQ(OneStoreAdapter::log().calls().size(), 0u);
}

}  // namespace
}  // namespace shop_test
