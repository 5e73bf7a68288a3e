/*
 * Runs ONE store purchases and restores: requests go out through the adapter, and the answers come
 * back later as text through four registered messages. A purchase goes through a stored answer,
 * then an ownership lookup, then a payment request. A paid answer is stored, sent to the game
 * server, and deleted once accepted. One slot holds the waiting purchase action; a pair of restore
 * slots serves both Restore and the ownership lookup. Awake must have found an activity before
 * anything can be requested.
 */
#include "shop/one_store_iap_manager.hpp"

#include <exception>

#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "net/net_st.hpp"
#include "plugins/android_bridge.hpp"
#include "shop/pay_record.hpp"

using nlohmann::json;

// ---------------------------------------------------------------- readers

namespace onestore {
namespace {

// The pointer returned points into j, so j must outlive it. Null covers both a missing key and a j
// that is not an object, which lets the readers chain without type checks.
const json* Member(const json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

const json* Result(const json& answer) { return Member(answer, "result"); }

// Accepts a whole number as well as a string, so 1100 and "1100" both read as "1100". Null,
// fractions, booleans and nested values read as empty.
std::string Text(const json* v) {
    if (!v) return "";
    if (v->is_string()) return v->get<std::string>();
    if (v->is_number_integer() || v->is_number_unsigned()) return v->dump();
    return "";
}

std::optional<int> WholeNumber(const json* v) {
    if (!v) return std::nullopt;
    if (v->is_string()) return engine::ParseInt<int>(v->get<std::string>());
    return engine::JsonInt<int>(*v);
}

// An empty array is returned as it is, not as null, so a caller that needs an entry must test for
// that too.
const json* Products(const json& answer) {
    const json* result = Result(answer);
    const json* products = result ? Member(*result, "product") : nullptr;
    return products && products->is_array() ? products : nullptr;
}

}  // namespace

// Parsing runs with exceptions off, so bad text gives a discarded value instead of a throw. Valid
// JSON whose top level is not an object, such as [1], is refused as well.
std::optional<json> jsonOnstoeErrorControl(const std::string& text) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

// An answer without a code gives "", which differs from "0000", so callers treat it as a failure
// without a separate check.
std::string ResultCode(const json& answer) {
    const json* r = Result(answer);
    return r ? Text(Member(*r, "code")) : "";
}

std::string ResultMessage(const json& answer) {
    const json* r = Result(answer);
    return r ? Text(Member(*r, "message")) : "";
}

std::string Method(const json& answer) { return Text(Member(answer, "method")); }

// Only entry 0 is examined: if its id is not a non-empty string or its price is not whole, later
// entries are not tried. Receipt and txid may come back empty.
std::optional<Payment> ReadPayment(const json& answer) {
    if (ResultCode(answer) != "0000") return std::nullopt;
    const json* products = Products(answer);
    if (!products || products->empty()) return std::nullopt;
    const json& first = (*products)[0];
    const json* id = Member(first, "id");
    const std::optional<int> price = WholeNumber(Member(first, "price"));
    if (!id || !id->is_string() || id->get<std::string>().empty() || !price) return std::nullopt;
    // Cannot be null here: the code could only match "0000" if "result" exists.
    const json* r = Result(answer);
    return Payment{id->get<std::string>(), *price, Text(Member(*r, "receipt")), Text(Member(*r, "txid"))};
}

std::map<std::string, std::string> ReadPrices(const json& answer) {
    std::map<std::string, std::string> out;
    const json* products = Products(answer);
    const json* r = Result(answer);
    // A missing or unreadable count becomes 0 and yields no prices. The loop stops at the smaller
    // of count and array size: count 2 with three entries reads two, count 5 with three entries
    // reads three.
    const int count = r ? WholeNumber(Member(*r, "count")).value_or(0) : 0;
    if (!products) return out;
    for (size_t i = 0; i < products->size() && int64_t(i) < int64_t(count); ++i) {
        const json& e = (*products)[i];
        const std::string id = Text(Member(e, "id"));
        // With a repeated id the first entry's price stays.
        if (!id.empty() && !out.count(id)) out[id] = Text(Member(e, "price"));
    }
    return out;
}

std::vector<HistoryEntry> ReadHistory(const json& answer) {
    std::vector<HistoryEntry> out;
    const json* products = Products(answer);
    if (!products) return out;
    for (const json& e : *products) {
        const json* status = Member(e, "status");
        const std::string code = status ? Text(Member(*status, "code")) : "";
        const std::string kind = Text(Member(e, "kind"));
        // Owned needs status "PH00" and a kind that is present and not "consumable"; an entry
        // without a kind counts as not owned. Entries that are not owned are still listed. The
        // replace handler keeps dump from throwing on invalid UTF-8.
        out.push_back({Text(Member(e, "id")), code == "PH00" && !kind.empty() && kind != "consumable",
                       e.dump(-1, ' ', false, json::error_handler_t::replace)});
    }
    return out;
}

}  // namespace onestore

// ---------------------------------------------------------------- component

OneStoreIapManager* OneStoreIapManager::Instance() {
    static engine::Ref<OneStoreIapManager> instance;
    if (!instance) {
        auto* object = engine::SceneObject::Create("OneStoreIapManager");
        engine::SceneObject::DontDestroyOnLoad(object);
        instance = object->AddComponent<OneStoreIapManager>();
    }
    return instance.get();
}

void OneStoreIapManager::Awake() {
    object().SetName("OneStoreIapManager");
    // The handlers are registered before the adapter exists, so they are in place for its first
    // answer.
    RegisterMessage("PaymentResponse", [this](const std::string& t) { PaymentResponse(t); });
    RegisterMessage("PaymentError", [this](const std::string& t) { PaymentError(t); });
    RegisterMessage("CommandResponse", [this](const std::string& t) { CommandResponse(t); });
    RegisterMessage("CommandError", [this](const std::string& t) { CommandError(t); });

    currentActivity = plugins::AndroidBridge::currentActivity();
    // Without an activity there is no adapter and the store stays uninitialized; later purchases
    // are answered with "Store Not Available".
    if (currentActivity.empty()) return;
    iapRequestAdapter = std::make_unique<plugins::OneStoreAdapter>("OneStoreIapManager", currentActivity,
                                                                    BuildSettings::Build() == BuildType::Test);
    _isInitialized = true;
    // Prices are requested at once; CommandResponse fills localLizePrice when the answer arrives.
    iapRequestAdapter->requestProductInfo(false, G::BuildSettings().OneStoreAppId);
}

// BuyItem, CheckOwned and Restore test for a null adapter, so after this they report failure
// instead of sending a request.
void OneStoreIapManager::Destroy() {
    if (iapRequestAdapter) iapRequestAdapter->exit();
    iapRequestAdapter.reset();
    currentActivity.clear();
}

void OneStoreIapManager::Answer(const PaymentResult& result) {
    if (!_resultAction) {
        // With no action waiting, only a new successful purchase is passed on; failures and
        // already owned products are dropped.
        if (result.IsSuccess && !result.IsAlreadyPurchased) StoreManager::Unclaimed(result.InAppProductKey);
        return;
    }
    // The slot is emptied before the call, so an action that starts another purchase does not have
    // its new action wiped, and each action is answered at most once.
    PaymentAction action = std::move(_resultAction);
    _resultAction = nullptr;
    action(result);
}

void OneStoreIapManager::resetPaymentCallBack() { Answer({false, false, "", "Store Not Available"}); }

void OneStoreIapManager::BuyItem(const std::string& productKey, PaymentAction resultAction) {
    // Stored before the checks below, because their failure answers are delivered through this
    // slot.
    _resultAction = std::move(resultAction);
    const InAppProductTemplate* t = shop::FindTemplate(productKey);
    if (!iapRequestAdapter || !t) return resetPaymentCallBack();
    const std::string productId = t->PlatformSku();
    const std::string stored = Net_ST::I().LOADTEXT(Key_prefs + productId, "");
    // A stored answer means this product was paid for but its record was not yet accepted, for
    // example because the game closed in between. It is processed again, without a new payment
    // request.
    if (!stored.empty()) return HandlePayment(stored);
    CheckOwned(productKey, [this, productId](Owned owned) {
        if (owned == Owned::Yes) return Answer({true, true, "", "Already Purchased"});
        // The adapter is tested again because the lookup answers later and Destroy may have run
        // meanwhile. A failed lookup also stops here, so no payment is requested while ownership
        // is unknown.
        if (owned == Owned::Failed || !iapRequestAdapter) return resetPaymentCallBack();
        const std::string& login = Net_ST::I().m_LoginId();
        const std::string reference = shop::GenerateReferenceId();
        iapRequestAdapter->requestPayment(G::BuildSettings().OneStoreAppId, productId, "", reference, login);
    });
}

// Uses the two restore slots for a history request on one product, and calls done once. For an
// owned product the entry action reports Yes first, and the closing result action then finds the
// flag set and returns.
void OneStoreIapManager::CheckOwned(const std::string& productKey, std::function<void(Owned)> done) {
    const InAppProductTemplate* t = shop::FindTemplate(productKey);
    if (!iapRequestAdapter || !t) return done(Owned::Failed);
    const std::string productId = t->PlatformSku();
    // Shared, because the two lambdas are stored separately and must see the same flag.
    auto reported = std::make_shared<bool>(false);
    _restoreAction = [productId, done, reported](const RestoreProductParam& p) {
        if (*reported || p.InAppProductKey != productId) return;
        *reported = true;
        done(p.IsSuccess ? Owned::Yes : Owned::No);
    };
    // A history that does not list the product says it is not owned; a failed one says nothing.
    _resultRestoreAction = [done, reported](const StoreRestoreResult& r) {
        if (*reported) return;
        *reported = true;
        done(r.IsSuccess ? Owned::No : Owned::Failed);
    };
    RequestHistory({productId});
}

// Callers must have checked that the adapter exists.
void OneStoreIapManager::RequestHistory(const std::vector<std::string>& productIds) {
    iapRequestAdapter->requestPurchaseHistory(false, G::BuildSettings().OneStoreAppId, productIds);
}

// The task ends once the lookup is started, not when it is answered; only completeAction carries
// the outcome. A failed lookup reports false, the same as not owned.
engine::Task OneStoreIapManager::ProcessCheckPurchased(std::string productKey, std::function<void(bool)> completeAction) {
    CheckOwned(productKey, [completeAction](Owned owned) {
        if (completeAction) completeAction(owned == Owned::Yes);
    });
    co_return;
}

void OneStoreIapManager::Restore(RestoreResultAction resultAction, RestoreProductAction restoreAction) {
    // Both actions are stored before the adapter test, so that the failure path can reach
    // resultAction.
    _resultRestoreAction = std::move(resultAction);
    _restoreAction = std::move(restoreAction);
    if (!iapRequestAdapter) return resetCallBackObj(false);
    std::vector<std::string> ids;
    for (const auto& t : G::GameSettings().InAppProducts) ids.push_back(t.PlatformSku());
    RequestHistory(ids);
}

// Ends a request without product entries: the per-product action is dropped uncalled. The result
// action is moved out first, so it may start a new request.
void OneStoreIapManager::resetCallBackObj(bool success) {
    RestoreResultAction action = std::move(_resultRestoreAction);
    _resultRestoreAction = nullptr;
    _restoreAction = nullptr;
    if (action) action({success});
}

void OneStoreIapManager::PaymentError(const std::string& text) {
    engine::Log::Error("OneStoreIapManager.PaymentError : " + text);
    resetPaymentCallBack();
}

void OneStoreIapManager::PaymentResponse(const std::string& text) { HandlePayment(text); }

// Takes both a fresh answer from the adapter and a stored one from BuyItem.
void OneStoreIapManager::HandlePayment(const std::string& text) {
    const std::optional<json> answer = onestore::jsonOnstoeErrorControl(text);
    if (!answer) {
        // The answer holds the receipt: only its size goes to the log.
        engine::Log::Error("OneStoreIapManager.PaymentResponse : not JSON (" + std::to_string(text.size()) + " bytes)");
        return resetPaymentCallBack();
    }
    if (onestore::ResultCode(*answer) != "0000") {
        engine::Log::Error("OneStoreIapManager.PaymentResponse : " + onestore::ResultMessage(*answer));
        return resetPaymentCallBack();
    }
    const std::optional<onestore::Payment> payment = onestore::ReadPayment(*answer);
    if (!payment) {
        // Nothing names what was bought, or for how much: nothing to record.
        engine::Log::Error("OneStoreIapManager.PaymentResponse : no product entry with a whole price");
        return resetPaymentCallBack();
    }
    StartTask(ProcessRecord(*payment, text));
}

// Parameters are held by value because the task can outlive the call that started it. A throw and
// a refusal by the server both leave ok false and end in the same failure answer.
engine::Task OneStoreIapManager::ProcessRecord(onestore::Payment payment, std::string text) {
    bool ok = false;
    try {
        shop::PayRecord record;
        record.name = payment.productId;
        record.money = payment.price;
        record.signature = payment.receipt;
        record.data = text;
        record.orderId = payment.txid;
        record.payType = "onestore";
        // An answer that cannot be sent is not kept either: it would be refused at every later
        // purchase of the product.
        if (!shop::CanSend(record)) throw std::runtime_error("a payment answer that cannot be sent");
        // Saved before the server is asked, so an interruption or refusal leaves the text for the
        // next BuyItem of this product. That lookup uses PlatformSku(), so the id in the answer
        // must equal it.
        Net_ST::I().SAVETEXT(Key_prefs + payment.productId, text);
        auto accepted = std::make_shared<bool>(false);
        engine::Task nested1 = shop::RecordPayment(record, accepted);
        co_await nested1;
        ok = *accepted;
        // Deleted only after acceptance. ok is already set, so a throw from the deletion would
        // still report success.
        if (ok) shop::DeleteStoredText(Key_prefs + payment.productId);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("OneStoreIapManager.ProcessRecord : ") + e.what());
    }
    if (!ok) {
        resetPaymentCallBack();
        co_return;
    }
    Answer({true, false, payment.productId, "Success"});
}

void OneStoreIapManager::CommandResponse(const std::string& text) {
    const std::optional<json> answer = onestore::jsonOnstoeErrorControl(text);
    if (!answer) {
        engine::Log::Error("OneStoreIapManager.CommandResponse : not JSON (" + std::to_string(text.size()) + " bytes)");
        return resetCallBackObj(false);
    }
    const std::string method = onestore::Method(*answer);
    if (onestore::ResultCode(*answer) != "0000") {
        engine::Log::Error("OneStoreIapManager.CommandResponse : " + onestore::ResultMessage(*answer));
        // A failed product information is no answer to the pending history request.
        if (method != "request_product_info") resetCallBackObj(false);
        return;
    }
    if (method == "request_product_info") {
        const std::map<std::string, std::string> prices = onestore::ReadPrices(*answer);
        // The new list replaces the old one whole. Prices arrive by store product id and are kept
        // by product key; a product left out of the answer has no entry.
        localLizePrice.clear();
        for (const auto& t : G::GameSettings().InAppProducts) {
            auto it = prices.find(t.PlatformSku());
            if (it != prices.end()) localLizePrice[t.Key] = it->second;
        }
        return;
    }
    if (method == "request_purchase_history") {
        // The actions are taken first: one of them may start the next request.
        RestoreProductAction restoreAction = std::move(_restoreAction);
        RestoreResultAction resultAction = std::move(_resultRestoreAction);
        _restoreAction = nullptr;
        _resultRestoreAction = nullptr;
        // Entries are reported before the closing result. CheckOwned depends on this order: a
        // successful result that arrives with nothing reported means the product is not owned.
        for (const auto& e : onestore::ReadHistory(*answer))
            if (restoreAction) restoreAction({e.owned, e.text, e.id});
        if (resultAction) resultAction({true});
    }
}

void OneStoreIapManager::CommandError(const std::string& text) {
    engine::Log::Error("OneStoreIapManager.CommandError : " + text);
    resetCallBackObj(false);
}

std::string OneStoreIapManager::GetLocalizedPrice(const std::string& productKey) {
    auto it = localLizePrice.find(productKey);
    // The escaped bytes are the UTF-8 form of U+FFE6, the fullwidth won sign.
    return "\xEF\xBF\xA6 " + (it == localLizePrice.end() ? std::string("0") : it->second);
}
