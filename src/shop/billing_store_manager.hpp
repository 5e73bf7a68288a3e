#pragma once
// The store-billing back end (every publisher but 2 and 8): buys through the native-services
// plug-in's store billing; a purchase counts once the game server has accepted its "pay" record.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "plugins/store_billing.hpp"
#include "shop/store_manager.hpp"

struct InAppProductTemplate;

class BillingStoreManager : public IStoreManager, public std::enable_shared_from_this<BillingStoreManager> {
public:
    using Transaction = plugins::StoreBilling::Transaction;

    bool IsInitialized() override { return _isInitialized; }
    bool IsLoaded() override { return _isLoaded; }
    bool IsPurchaseEnabled() override;
    // Registers the plug-in events once and asks for the product list (again only while none
    // has arrived).
    void Init() override;
    void BuyItem(const std::string& productKey, PaymentAction resultAction) override;
    void Restore(RestoreResultAction resultAction, RestoreProductAction restoreAction) override;
    engine::Task ProcessCheckPurchased(std::string productKey, std::function<void(bool)> completeAction) override;
    // The store's price text, "???" before the list or for a key it does not hold.
    std::string GetLocalizedPrice(const std::string& productKey) override;
    bool CheckPurchased(const std::string& productKey);

    bool isLoading() const { return _isLoading; }

    // The plug-in's events.
    void OnProductList(const std::vector<plugins::StoreBilling::Product>& products, const std::optional<std::string>& error);
    void OnVerificationRequest(const Transaction& transaction);
    void OnPurchaseFinished(const std::optional<Transaction>& transaction);
    void OnRestoreFinished(const std::optional<std::vector<Transaction>>& transactions, const std::optional<std::string>& error);

private:
    void RequestProducts();
    engine::Task ProcessPurchaseFinished(Transaction transaction);
    engine::Task ProcessVerification(Transaction transaction);
    engine::Task ProcessPendingRecord(std::string productKey);
    engine::Task ProcessRestore(std::optional<std::vector<Transaction>> transactions);
    void Report(const PaymentResult& result);
    void ReportRestored(const std::optional<Transaction>& transaction, bool verified);

    PaymentAction _paymentResultAction;
    RestoreResultAction _restoreResultAction;
    RestoreProductAction _restoreAction;
    std::map<std::string, plugins::StoreBilling::Product> _keyProductMap;         // product key -> store product
    std::map<std::string, const InAppProductTemplate*> _billingProductTemplateMap;  // store product id -> template
    // Transactions whose record the server accepted when the plug-in asked to verify them: the
    // finished purchase is not recorded a second time.
    std::set<std::string> _acceptedTransactions;
    bool _isInitialized = false;
    bool _isLoaded = false;
    bool _isLoading = false;
};
