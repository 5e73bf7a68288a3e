#pragma once
// The purchase facade on "_PaymentManager": picks one purchase back end for the process from the
// build's publisher and forwards to it. The back ends start here; buying, restoring and the
// owned check come with the shop's purchase work.
#include <map>
#include <memory>
#include <string>

#include "engine/object.hpp"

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

class IStoreManager {
public:
    virtual ~IStoreManager() = default;
    virtual bool IsInitialized() = 0;
    virtual bool IsLoaded() = 0;
    virtual bool IsPurchaseEnabled() = 0;
    virtual void Init() = 0;
};

// Store billing (every publisher but 2 and 8).
class BillingStoreManager : public IStoreManager, public std::enable_shared_from_this<BillingStoreManager> {
public:
    bool IsInitialized() override { return _eventsRegistered; }
    bool IsLoaded() override { return _productsLoaded; }
    bool IsPurchaseEnabled() override;
    // Registers for the store's events once and asks for the product list.
    void Init() override;

    const std::map<std::string, std::string>& localizedPrices() const { return _localizedPrices; }

private:
    bool _eventsRegistered = false;
    bool _productsLoaded = false;
    std::map<std::string, std::string> _localizedPrices;  // by store product id
};

// MolPay (publisher 8).
class MolPayStoreManager : public IStoreManager {
public:
    bool IsInitialized() override { return _isInitialized; }
    bool IsLoaded() override { return _isInitialized; }
    bool IsPurchaseEnabled() override { return _isInitialized; }
    // Starts the MolPay handler once; its answer is not awaited.
    void Init() override;

private:
    bool _isInitialized = false;
};

// The ONE store (publisher 2): a component on its own kept object "OneStoreIapManager".
class OneStoreIapManager : public engine::Component, public IStoreManager {
public:
    static OneStoreIapManager* Instance();

    bool IsInitialized() override { return _isInitialized; }
    bool IsLoaded() override { return _isInitialized; }
    bool IsPurchaseEnabled() override { return _isInitialized; }
    void Init() override {}

private:
    // Set when the store's adapter is made, which comes with the ONE store work.
    bool _isInitialized = false;
};

class StoreManager : public engine::Component, public IStoreManager {
public:
    bool IsInitialized() override { return _storeManager->IsInitialized(); }
    bool IsLoaded() override { return _storeManager->IsLoaded(); }
    bool IsPurchaseEnabled() override { return _storeManager->IsPurchaseEnabled(); }
    void Init() override { _storeManager->Init(); }

    // The MolPay back end for publisher 8, otherwise null.
    MolPayStoreManager* GetMolPayStore() const;
    IStoreManager& backEnd() const { return *_storeManager; }

    void Awake() override;

private:
    std::shared_ptr<IStoreManager> _storeManager;
};
