#pragma once
// The ONE store back end (publisher 2): a component on its own kept object
// "OneStoreIapManager" that drives the ONE store adapter and takes its JSON answers. A paid
// purchase stays in the local store under "verificationOne" + product id until the game server
// has accepted its record.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/object.hpp"
#include "plugins/onestore_adapter.hpp"
#include "shop/store_manager.hpp"

enum class PurchaseHistoryStatus { PH00 = 0, PH01 = 1, PH02 = 2, PH03 = 3 };

// Readers of the adapter's answers; none of them throws.
namespace onestore {
// The text as JSON, or none.
std::optional<nlohmann::json> jsonOnstoeErrorControl(const std::string& text);
// "result"."code" (as text; empty when missing) and "result"."message".
std::string ResultCode(const nlohmann::json& answer);
std::string ResultMessage(const nlohmann::json& answer);
std::string Method(const nlohmann::json& answer);
// A "0000" payment answer's first product entry with a whole price; none otherwise.
struct Payment {
    std::string productId;
    int price = 0;
    std::string receipt;
    std::string txid;
};
std::optional<Payment> ReadPayment(const nlohmann::json& answer);
// Product information: store product id -> price text, from the first "count" entries.
std::map<std::string, std::string> ReadPrices(const nlohmann::json& answer);
// Purchase history: one per entry of "product".
struct HistoryEntry {
    std::string id;
    bool owned = false;
    std::string text;  // the entry as JSON text
};
std::vector<HistoryEntry> ReadHistory(const nlohmann::json& answer);
}  // namespace onestore

class OneStoreIapManager : public engine::Component, public IStoreManager {
public:
    static constexpr const char* Key_prefs = "verificationOne";

    static OneStoreIapManager* Instance();

    bool IsInitialized() override { return _isInitialized; }
    bool IsLoaded() override { return _isInitialized; }
    bool IsPurchaseEnabled() override { return _isInitialized; }
    void Init() override {}
    void BuyItem(const std::string& productKey, PaymentAction resultAction) override;
    void Restore(RestoreResultAction resultAction, RestoreProductAction restoreAction) override;
    engine::Task ProcessCheckPurchased(std::string productKey, std::function<void(bool)> completeAction) override;
    // "￦ " and the store's price text, "￦ 0" before the product information or for a product
    // it did not list.
    std::string GetLocalizedPrice(const std::string& productKey) override;

    // The adapter's answers.
    void PaymentResponse(const std::string& text);
    void PaymentError(const std::string& text);
    void CommandResponse(const std::string& text);
    void CommandError(const std::string& text);

    void Destroy();
    void Awake() override;

private:
    enum class Owned { Yes, No, Failed };
    void CheckOwned(const std::string& productKey, std::function<void(Owned)> done);
    void RequestHistory(const std::vector<std::string>& productIds);
    void resetPaymentCallBack();
    void resetCallBackObj(bool success);
    void HandlePayment(const std::string& text);
    engine::Task ProcessRecord(onestore::Payment payment, std::string text);
    void Answer(const PaymentResult& result);

    std::string currentActivity;
    std::unique_ptr<plugins::OneStoreAdapter> iapRequestAdapter;
    bool _isInitialized = false;
    PaymentAction _resultAction;
    RestoreResultAction _resultRestoreAction;
    RestoreProductAction _restoreAction;
    std::map<std::string, std::string> localLizePrice;  // product key -> price text
};
