/*
 * Plays the store's side of product, payment and history requests from a script held in one static
 * State that all adapters share. A request logs its call, picks an answer by the script's outcome
 * and passes the text to Send, which queues an engine message to the object named at construction.
 * A payment may first wait for a choice on the store sheet. A successful non-consumable purchase
 * is written back into the script, so later history requests can list it.
 */
#include "plugins/onestore_adapter.hpp"

#include <nlohmann/json.hpp>

#include "engine/object.hpp"

namespace plugins {
namespace {

struct State {
    OneStoreAdapter::Script script;
    int nextPayment = 1;
    CallLog log;
};

State& S() {
    static State s;
    return s;
}

// The result points into the script's product vector, so it holds only until that vector changes
// or SetScript replaces it. With duplicate ids the first entry wins; an unknown id gives null.
const OneStoreAdapter::Product* FindProduct(const std::string& id) {
    for (const auto& p : S().script.products)
        if (p.id == id) return &p;
    return nullptr;
}

// Has the same method/result shape as a successful answer, so a receiver tells them apart by the
// code: "0000" is success, other codes are failures.
std::string Failure(const std::string& method, const char* code, const char* message) {
    return nlohmann::json{{"method", method}, {"result", {{"code", code}, {"message", message}}}}.dump();
}

}  // namespace

// Script takes this list as its initial products, so a fresh script, including the one Reset
// installs, sells these items.
std::vector<OneStoreAdapter::Product> OneStoreAdapter::DefaultProducts() {
    return {{"volley.star.100", "1200", "consumable"},   {"volley.star.550", "5900", "consumable"},
            {"volley.star.1200", "12000", "consumable"}, {"volley.star.2600", "25000", "consumable"},
            {"volley.star.7500", "65000", "consumable"}, {"volley.remove_ads", "3300", "non-consumable"}};
}

// The activity goes only into the log; the object name is kept because Send needs it as the
// message's target.
OneStoreAdapter::OneStoreAdapter(std::string objectName, std::string activity, bool debug) : object_(std::move(objectName)) {
    S().log.Add("create " + object_ + " " + activity + (debug ? " true" : " false"));
}

void OneStoreAdapter::Send(const std::string& method, std::string text) const {
    // Object name, method and text are copied into the callback, so a queued answer does not need
    // the adapter to be alive. With a delay of 0 frames the message is sent before Send returns.
    Deliver(S().script.delayFrames, [object = object_, method, text = std::move(text)] {
        engine::SendMessage(object, method, text);
    });
}

void OneStoreAdapter::requestProductInfo(bool, const std::string& appId) {
    S().log.Add("requestProductInfo " + appId);
    const Script& s = S().script;
    const std::string method = "request_product_info";
    switch (s.productInfo) {
        case Answer::Never: return;
        case Answer::Error: return Send("CommandError", "product info failed (local stand-in)");
        // The text breaks off after the key, so a JSON parser rejects it.
        case Answer::Malformed: return Send("CommandResponse", "{\"method\":");
        case Answer::Failure: return Send("CommandResponse", Failure(method, "9001", "not available"));
        case Answer::Success: break;
    }
    // The raw text replaces only a Success answer; the cases above have already returned. Purchase
    // history uses the same field.
    if (!s.rawCommandAnswer.empty()) return Send("CommandResponse", s.rawCommandAnswer);
    // Created explicitly as an array so that an empty product list is written as [] and not as
    // null.
    nlohmann::json products = nlohmann::json::array();
    for (const auto& p : s.products) products.push_back({{"id", p.id}, {"price", p.price}, {"kind", p.kind}});
    Send("CommandResponse",
         nlohmann::json{{"method", method},
                        {"result", {{"code", "0000"}, {"message", ""}, {"count", s.products.size()}, {"product", products}}}}
             .dump());
}

void OneStoreAdapter::requestPayment(const std::string& appId, const std::string& productId, const std::string&,
                                     const std::string& developerPayload, const std::string& loginId) {
    S().log.Add("requestPayment " + appId + " " + productId + " " + developerPayload + " " + loginId);
    // The outcome is fixed when the request is made, while conclude reads the raw answer, products
    // and delay when it runs. Changing the script while the sheet is open therefore affects those
    // but not whether the sheet was asked.
    const PurchaseOutcome outcome = S().script.payment;
    // Runs at once, or later from the sheet's callback. It holds the this pointer, so the adapter
    // has to live until the sheet has reported back.
    auto conclude = [this, productId](PurchaseOutcome o) {
        const Script& s = S().script;
        const std::string method = "request_payment";
        switch (o) {
            case PurchaseOutcome::Never: return;
            case PurchaseOutcome::Cancel: return Send("PaymentError", "user canceled (local stand-in)");
            case PurchaseOutcome::Malformed: return Send("PaymentResponse", "{\"result\":{\"code\":\"0000\"");
            case PurchaseOutcome::Failure: return Send("PaymentResponse", Failure(method, "9100", "payment declined"));
            case PurchaseOutcome::Owned: return Send("PaymentResponse", Failure(method, "9104", "already purchased"));
            // Success arrives here. Ask does not, since it is handled below and reaches conclude
            // as Success or Cancel.
            default: break;
        }
        // Returns before the payment number and the history are touched, so a raw answer leaves
        // both unchanged.
        if (!s.rawPaymentAnswer.empty()) return Send("PaymentResponse", s.rawPaymentAnswer);
        const Product* p = FindProduct(productId);
        if (!p) return Send("PaymentResponse", Failure(method, "9002", "unknown product"));
        // Only a made-up success for a known product uses up a number. The first gives
        // onestore-receipt-1 and TSTORE00001, the tenth onestore-receipt-10 and TSTORE000010, as
        // the number is not padded.
        const int n = S().nextPayment++;
        // Recorded before the answer is sent, so a receiver that asks for the history in response
        // already finds the purchase. The push goes to another vector than products, so p stays
        // valid.
        if (p->kind != "consumable") S().script.historyEntries.push_back({p->id, p->kind, "PH00"});
        // The additional braces around the product make it an array of one object, matching the
        // list form of the other answers.
        Send("PaymentResponse",
             nlohmann::json{{"method", method},
                            {"result",
                             {{"code", "0000"},
                              {"message", ""},
                              {"receipt", "onestore-receipt-" + std::to_string(n)},
                              {"txid", "TSTORE0000" + std::to_string(n)},
                              {"product", {{{"id", p->id}, {"price", p->price}, {"kind", p->kind}}}}}}}
                 .dump());
    };
    if (outcome == PurchaseOutcome::Ask) {
        const Product* p = FindProduct(productId);
        // An unknown product still gets a sheet, priced "?"; choosing to buy it then ends in the
        // 9002 failure.
        StoreSheet::Show("ONE store", productId, p ? "\xEF\xBF\xA6 " + p->price : "?", [conclude](bool buy) {
            conclude(buy ? PurchaseOutcome::Success : PurchaseOutcome::Cancel);
        });
        return;
    }
    conclude(outcome);
}

void OneStoreAdapter::requestPurchaseHistory(bool, const std::string& appId, const std::vector<std::string>& productIds) {
    std::string ids;
    for (const auto& id : productIds) ids += (ids.empty() ? "" : ",") + id;
    S().log.Add("requestPurchaseHistory " + appId + " " + ids);
    const Script& s = S().script;
    const std::string method = "request_purchase_history";
    switch (s.history) {
        case Answer::Never: return;
        case Answer::Error: return Send("CommandError", "history failed (local stand-in)");
        case Answer::Malformed: return Send("CommandResponse", "[\"request_purchase_history\"");
        case Answer::Failure: return Send("CommandResponse", Failure(method, "9003", "history not available"));
        case Answer::Success: break;
    }
    if (!s.rawCommandAnswer.empty()) return Send("CommandResponse", s.rawCommandAnswer);
    nlohmann::json entries = nlohmann::json::array();
    // The answer follows the order of the history, not of the requested ids. With history a, b and
    // request b, a, c it lists a, then b, and c is left out; no requested ids give an empty list
    // with code "0000".
    for (const auto& e : s.historyEntries)
        for (const auto& id : productIds)
            if (id == e.id) entries.push_back({{"id", e.id}, {"kind", e.kind}, {"status", {{"code", e.status}}}});
    Send("CommandResponse",
         nlohmann::json{{"method", method}, {"result", {{"code", "0000"}, {"message", ""}, {"product", entries}}}}.dump());
}

void OneStoreAdapter::exit() { S().log.Add("exit"); }

void OneStoreAdapter::SetScript(Script script) { S().script = std::move(script); }
OneStoreAdapter::Script& OneStoreAdapter::script() { return S().script; }
CallLog& OneStoreAdapter::log() { return S().log; }
// Restores the default script, clears the log and restarts payment numbers at 1. Answers already
// queued are still sent, because they carry their own text.
void OneStoreAdapter::Reset() { S() = State{}; }

}  // namespace plugins
