// The MolPay back end and its Android bridge: the handler's answers read field by field, the
// "pay" record with its JSON, the owned check that must not charge twice, lookups and restore.
#include "shop/store_fixture.hpp"

#include "app/application_object.hpp"

namespace shop_test {
namespace {

using plugins::MolPayHandler;
using Response = LoopbackServer::Response;

// An answer is a name, "::", then ten fields split by "||". Only "1" means success, not "true".
// Amounts lose their fraction toward zero (12.9 gives 12, -3.7 gives -3), and text that is no
// number or does not fit an int gives 0. An eleventh field is ignored. An answer with too few
// fields is a failure even if it starts with "1".
TEST(MolPayAnswerTest, FieldsReadAsTheirTypes) {
    struct Case {
        const char* text;
        const char* name;
        bool ok;
        int amount, virtualAmount;
        const char* info;
    };
    // In the last case the second "::" ends the field part, leaving "1||00||a": three fields, so
    // the info is "a" and the success flag is dropped.
    const Case cases[] = {
        {"pay::1||00||ok||R||P||USD||99||2020-01-01||0||C", "pay", true, 99, 0, "ok"},
        {"pay::0||00||no||R||P||USD||99||d||0||C", "pay", false, 99, 0, "no"},
        {"pay::true||00||x||R||P||USD||99||d||0||C", "pay", false, 99, 0, "x"},
        {"payWithOutAmount::1||00||ok||R||P||MYR||abc||d||12.9||C", "payWithOutAmount", true, 0, 12, "ok"},
        {"payWithOutAmount::1||00||ok||R||P||MYR||0||d||-3.7||C||extra", "payWithOutAmount", true, 0, -3, "ok"},
        {"pay::1||00||big||R||P||USD||99999999999||d||1e30||C", "pay", true, 0, 0, "big"},
        {"pay::1||00", "pay", false, 0, 0, ""},   // short: the missing fields are empty
        {"paymentQuery", "paymentQuery", false, 0, 0, ""},  // no "::": no fields at all
        {"pay::1||00||a::ignored||x", "pay", false, 0, 0, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const MolPay::Answer a = MolPay::ReadAnswer(c.text);
        EXPECT_EQ(a.name, c.name);
        EXPECT_EQ(a.data.IsSuccess, c.ok);
        EXPECT_EQ(a.data.Amount, c.amount);
        EXPECT_EQ(a.data.VirtualCurrencyAmount, c.virtualAmount);
        EXPECT_EQ(a.data.ResultInfo, c.info);
    }
    const MolPay::PayResultData d = MolPay::ReadAnswer("pay::1||00||ok||R||P||USD||99||2020-01-01||0||C").data;
    EXPECT_EQ(MolPay::ToJson(d),
              "{\"IsSuccess\":true,\"Result\":\"00\",\"ResultInfo\":\"ok\",\"ReferenceId\":\"R\",\"PaymentId\":\"P\","
              "\"CurrencyCode\":\"USD\",\"Amount\":99,\"PamentStatusDate\":\"2020-01-01\",\"CustomerId\":\"C\"}");
    // A false flag and a zero amount are left out of the JSON while empty strings stay, so a
    // reader must take an absent IsSuccess as false and an absent Amount as 0. The key spelling
    // "PamentStatusDate" is part of the format.
    EXPECT_EQ(MolPay::ToJson({}), "{\"Result\":\"\",\"ResultInfo\":\"\",\"ReferenceId\":\"\",\"PaymentId\":\"\","
                                  "\"CurrencyCode\":\"\",\"PamentStatusDate\":\"\",\"CustomerId\":\"\"}");
}

class MolPayTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The script is static and outlives a test, so each test starts from a payment that
        // succeeds.
        MolPayHandler::script().pay = PurchaseOutcome::Success;
    }
    MolPayStoreManager& molPay() { return *store().GetMolPayStore(); }
};

TEST_F(MolPayTest, StartUpPassesTheSettingsUnchangedAndLogsNoSecret) {
    const std::string secret = "molpay-secret-4410";
    // WithField takes the value as raw JSON text, hence the quotes added around both strings.
    OwnSettings("GameSettings", app_test::WithField(app_test::WithField(app_test::ShippedText("GameSettings"), "MolPaySecretKey",
                                                                        "\"" + secret + "\""),
                                                    "MolPayApplicationCode", "\"app-code\""));
    // The capture has to exist before Start, or the lines written while the store initialises
    // would escape the search below.
    engine::LogCapture log;
    Start(8);
    EXPECT_EQ(MolPayHandler::initMethod(), "initTest");  // a Test build
    // The handler itself must get the key as configured; the three loops then check that it
    // appears in neither the engine log nor either call log.
    EXPECT_EQ(MolPayHandler::initArguments(), (std::vector<std::string>{secret, "app-code"}));
    EXPECT_TRUE(molPay().IsLoaded());
    for (const auto& l : log.lines()) EXPECT_EQ(l.find(secret), std::string::npos) << l;
    for (const auto& c : plugins::AndroidBridge::log().calls()) EXPECT_EQ(c.find(secret), std::string::npos) << c;
    for (const auto& c : MolPayHandler::log().calls()) EXPECT_EQ(c.find(secret), std::string::npos) << c;
}

TEST_F(MolPayTest, PaymentOutcomesAndTheirRecords) {
    Start(8);
    const auto paid = Buy("InAppProductConsumable1");
    ASSERT_TRUE(paid);
    EXPECT_EQ(Describe(*paid), "ok [InAppProductConsumable1] Payment successful");
    const auto lines = PayLines();
    // One payment makes one record, and the analytics purchase is counted once as well.
    ASSERT_EQ(lines.size(), 1u);
    // name | won | empty | the answer as JSON | reference | "mol"
    EXPECT_EQ(lines[0].rfind("InAppProductConsumable1|1200||{\"IsSuccess\":true,\"Result\":\"00\"", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].substr(lines[0].size() - 4), "|mol");
    ASSERT_EQ(plugins::FacebookSdk::purchases().size(), 1u);
    EXPECT_FLOAT_EQ(plugins::FacebookSdk::purchases()[0].amount, 0.99f);
    EXPECT_EQ(plugins::FacebookSdk::purchases()[0].parameters.at("store"), "mol");

    const std::pair<PurchaseOutcome, const char*> refused[] = {{PurchaseOutcome::Cancel, "fail [InAppProductConsumable1] MolPay Failed"},
                                                               {PurchaseOutcome::Failure, "fail [InAppProductConsumable1] MolPay Failed"},
                                                               {PurchaseOutcome::Malformed, "fail [InAppProductConsumable1] MolPay Failed"}};
    // Cancelled, failed and unreadable answers look the same to the caller, and none of them may
    // leave a "pay" record, since nothing was paid.
    for (auto [outcome, expected] : refused) {
        // Without this the record of the successful purchase above would still be in the list.
        server->ClearReceived();
        MolPayHandler::script().pay = outcome;
        EXPECT_EQ(Describe(*Buy("InAppProductConsumable1")), expected);
        EXPECT_TRUE(PayLines().empty());
    }
    MolPayHandler::script().pay = PurchaseOutcome::Success;
    // Here the payment goes through but the server refuses to record it. The buyer sees a failure
    // although the money is taken, so the payment has to be kept for another try.
    server->QueuePayAnswers({Response::Msg(12)});
    EXPECT_EQ(Describe(*Buy("InAppProductConsumable1")), "fail [InAppProductConsumable1] Server Failed");
    // The paid one is recorded at the next purchase of the product, with no second payment.
    const int pays = MolPayHandler::log().Count("pay ");
    EXPECT_EQ(Describe(*Buy("InAppProductConsumable1")), "ok [InAppProductConsumable1] Payment successful");
    EXPECT_EQ(MolPayHandler::log().Count("pay "), pays);
    // An unknown key is turned down before any product is found, so the result carries an empty
    // name.
    EXPECT_EQ(Describe(*Buy("NoSuchProduct")), "fail [] Store Not Available");
}

TEST_F(MolPayTest, NonConsumableIsCheckedFirstAndAnUnansweredLookupNeverPays) {
    Start(8);
    const char* kAds = "InAppProductNonConsumableTest";
    // Ownership takes two steps: the server supplies the reference recorded for the product, and
    // the handler confirms that this reference was paid.
    server->AddPayment("", {kAds, "3300", "", "{}", "ref-1", "mol"});
    MolPayHandler::AddPaidReference("ref-1");
    EXPECT_EQ(Describe(*Buy(kAds)), "ok owned [InAppProductNonConsumableTest] Already Purchased");
    EXPECT_EQ(MolPayHandler::log().Count("pay "), 0);

    // Without an answer it is unknown whether the product is owned. Paying anyway could charge
    // twice, so the purchase must fail instead.
    server->On("pay_find", [](const LoopbackServer::Request&) { return Response::Silence(); });
    EXPECT_EQ(Describe(*Buy(kAds, 15)), "fail [InAppProductNonConsumableTest] Server Failed");
    EXPECT_EQ(MolPayHandler::log().Count("pay "), 0);
}

TEST_F(MolPayTest, LookupReportsEachKeyOnceWithItsFirstConfirmedReference) {
    Start(8);
    // Entries are split by "|", each a key and a reference. "broken" has no colon and is skipped.
    // Reference 1 is not confirmed, so A is reported through reference 2, and B through 3.
    server->On("pay_find", [](const LoopbackServer::Request&) { return Response::Reply("A:1|broken|A:2|B:3"); });
    MolPayHandler::AddPaidReference("2");
    MolPayHandler::AddPaidReference("3");
    std::vector<std::string> got;
    std::optional<bool> done;
    molPay().Restore([&](const StoreRestoreResult& r) { done = r.IsSuccess; },
                     [&](const RestoreProductParam& p) { got.push_back(p.InAppProductKey); });
    ASSERT_TRUE(Until([&] { return done.has_value(); }));
    EXPECT_TRUE(*done);
    EXPECT_EQ(got, (std::vector<std::string>{"A", "B"}));
    // References 1, 2 and 3 are each queried once, and the broken entry causes no query.
    EXPECT_EQ(MolPayHandler::log().Count("paymentQuery "), 3);
    // The lookup names the non-consumable product only; consumables are not restored.
    EXPECT_EQ(PayLines("pay_find"), std::vector<std::string>{"InAppProductNonConsumableTest"});
}

TEST_F(MolPayTest, PinPaymentNeedsAPositiveRate) {
    Start(8);
    // The rate is a divisor in the price, so zero, negative, infinite and NaN rates must be
    // refused before the handler is called. NaN needs its own case because every ordered
    // comparison with it is false.
    for (float rate : {0.f, -2.f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        std::optional<MolPay::MolPinPayResult> got;
        molPay().BuyMolPinPay(rate, "gem", [&](const MolPay::MolPinPayResult& r) { got = r; });
        ASSERT_TRUE(Until([&] { return got.has_value(); }));
        EXPECT_FALSE(got->IsSuccess);
        EXPECT_EQ(got->Message, "MolPinPay Failed");
    }
    EXPECT_EQ(MolPayHandler::log().Count("payWithOutAmount"), 0);
    // The fraction is cut before the price is worked out: 12 units at 250 won record 3000, where
    // 12.9 would have given 3225.
    MolPayHandler::script().virtualCurrencyAmount = "12.9";
    std::optional<MolPay::MolPinPayResult> got;
    molPay().BuyMolPinPay(4.f, "gem", [&](const MolPay::MolPinPayResult& r) { got = r; });
    ASSERT_TRUE(Until([&] { return got.has_value(); }));
    EXPECT_TRUE(got->IsSuccess);
    EXPECT_EQ(got->VirtualCurrencyAmount, 12);
    ASSERT_EQ(PayLines().size(), 1u);
    EXPECT_EQ(PayLines()[0].rfind("MolPinPayItem|3000||", 0), 0u) << PayLines()[0];  // 1000 / 4 * 12
}

TEST_F(MolPayTest, SecondCallOfAKindFailsAndTheFirstKeepsWaiting) {
    Start(8);
    // The handler gives no answer, so the first call is still waiting when the second one of the
    // same kind arrives.
    MolPayHandler::script().pay = PurchaseOutcome::Never;
    auto& bridge = MolPayAndroid::Instance();
    std::vector<std::string> got;
    bridge.StartTask(bridge.Pay({"r1", 99, "USD", "c", "d"}, [&](const MolPay::PayResultData& d) { got.push_back("first " + d.ResultInfo); }));
    bridge.StartTask(bridge.Pay({"r2", 99, "USD", "c", "d"}, [&](const MolPay::PayResultData& d) { got.push_back("second " + d.ResultInfo); }));
    // No frame has run yet: the second caller is refused at once, and the first has heard nothing.
    EXPECT_EQ(got, std::vector<std::string>{"second MolPay Busy"});
    driver->Frames(3);
    // The late answer must reach the first waiter; the refused second call must not have replaced
    // its callback.
    bridge.OnEvent("pay::1||00||late ok||r1||P||USD||99||d||0||c");
    EXPECT_EQ(got.back(), "first late ok");
    // A handler that cannot be called fails its waiter instead of leaving it for ever.
    plugins::AndroidBridge::SetClassMissing(plugins::AndroidBridge::kMolPayHandler, true);
    std::optional<bool> ok;
    bridge.StartTask(bridge.PaymentQuery({"r1"}, [&](const MolPay::PayResultData& d) { ok = d.IsSuccess; }));
    ASSERT_TRUE(Until([&] { return ok.has_value(); }));
    EXPECT_FALSE(*ok);
    // The switch is static, so it is turned back for the tests that follow.
    plugins::AndroidBridge::SetClassMissing(plugins::AndroidBridge::kMolPayHandler, false);
}

}  // namespace
}  // namespace shop_test
