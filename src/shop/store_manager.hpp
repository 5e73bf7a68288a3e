#pragma once
// The purchase facade on "_PaymentManager": picks one purchase back end for the process from
// the build's publisher and forwards to it, buys behind the loading popup, and lets one
// purchase be pending at a time.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/object.hpp"
#include "engine/task.hpp"
#include "net/msg_event.hpp"

struct PaymentResult {
    bool IsSuccess = false;
    bool IsAlreadyPurchased = false;
    std::string InAppProductKey;
    std::string Message;
};

struct RestoreProductParam {
    bool IsSuccess = false;
    std::string Message;
    std::string InAppProductKey;
};

struct StoreRestoreResult {
    bool IsSuccess = false;
};

using PaymentAction = std::function<void(const PaymentResult&)>;
using RestoreResultAction = std::function<void(const StoreRestoreResult&)>;
using RestoreProductAction = std::function<void(const RestoreProductParam&)>;

class IStoreManager {
public:
    virtual ~IStoreManager() = default;
    virtual bool IsInitialized() = 0;
    virtual bool IsLoaded() = 0;
    virtual bool IsPurchaseEnabled() = 0;
    virtual void Init() = 0;
    virtual void BuyItem(const std::string& productKey, PaymentAction resultAction) = 0;
    virtual void Restore(RestoreResultAction resultAction, RestoreProductAction restoreAction) = 0;
    virtual engine::Task ProcessCheckPurchased(std::string productKey, std::function<void(bool)> completeAction) = 0;
    virtual std::string GetLocalizedPrice(const std::string& productKey) = 0;
};

class MolPayStoreManager;

class StoreManager : public engine::Component, public MSG_Event, public IStoreManager {
public:
    // The back ends send their records with their own senders; nothing arrives here.
    void Event(MSG_TYPE, MSG_paser*) override {}

    bool IsInitialized() override { return _storeManager->IsInitialized(); }
    bool IsLoaded() override { return _storeManager->IsLoaded(); }
    bool IsPurchaseEnabled() override { return _storeManager->IsPurchaseEnabled(); }
    void Init() override { _storeManager->Init(); }
    // While a purchase is pending a second one is answered at once {false, "Store Not
    // Available"}; the first keeps its action.
    void BuyItem(const std::string& productKey, PaymentAction resultAction) override;
    void Restore(RestoreResultAction resultAction, RestoreProductAction restoreAction) override {
        _storeManager->Restore(std::move(resultAction), std::move(restoreAction));
    }
    // Runs the back end's check as a task of this object and ends with it.
    engine::Task ProcessCheckPurchased(std::string productKey, std::function<void(bool)> completeAction) override;
    std::string GetLocalizedPrice(const std::string& productKey) override {
        return _storeManager->GetLocalizedPrice(productKey);
    }

    // Buying behind the loading popup: the popup opens under parent and goes after the result
    // has been handed to resultAction.
    void BuyItem(const std::string& productKey, engine::Transform* parent, PaymentAction resultAction);
    // The same as a task that ends once it has handed over the result; no time limit.
    engine::Task ProcessBuyItem(std::string productKey, engine::Transform* parent, PaymentAction resultAction);

    // The MolPay back end for publisher 8, otherwise null.
    MolPayStoreManager* GetMolPayStore() const;
    IStoreManager& backEnd() const { return *_storeManager; }
    bool IsPurchasePending() const { return _purchasePending; }

    // A paid and recorded purchase that reached no caller (a transaction the store finished on
    // its own, a purchase started without a result action): the shop credits it here. Gets the
    // product key.
    std::function<void(const std::string& productKey)> OnUnclaimedPayment;
    // Hands a paid product (key or store product id) to G.Store's hook.
    static void Unclaimed(const std::string& productKeyOrSku);

    void Awake() override;

private:
    std::shared_ptr<IStoreManager> _storeManager;
    bool _purchasePending = false;
};

// The three back ends, for code that tells them apart.
#include "shop/billing_store_manager.hpp"
#include "shop/molpay.hpp"
#include "shop/one_store_iap_manager.hpp"
