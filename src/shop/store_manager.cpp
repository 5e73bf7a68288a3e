#include "shop/store_manager.hpp"

#include <vector>

#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/log.hpp"
#include "plugins/android_bridge.hpp"
#include "plugins/store_billing.hpp"

void StoreManager::Awake() {
    switch (G::BuildSettings().PublisherType) {
        case PublisherType::Zivodadarivav: {
            // The component belongs to its own object; the facade only borrows it.
            OneStoreIapManager* oneStore = OneStoreIapManager::Instance();
            _storeManager = std::shared_ptr<IStoreManager>(std::shared_ptr<void>(), oneStore);
            break;
        }
        case PublisherType::Vezerurizovidu: _storeManager = std::make_shared<MolPayStoreManager>(); break;
        default: _storeManager = std::make_shared<BillingStoreManager>(); break;
    }
}

MolPayStoreManager* StoreManager::GetMolPayStore() const {
    if (G::BuildSettings().PublisherType != PublisherType::Vezerurizovidu) return nullptr;
    return dynamic_cast<MolPayStoreManager*>(_storeManager.get());
}

bool BillingStoreManager::IsPurchaseEnabled() { return plugins::StoreBilling::IsBillingAvailable(); }

void BillingStoreManager::Init() {
    if (!_eventsRegistered) {
        _eventsRegistered = true;
        std::weak_ptr<BillingStoreManager> weak = weak_from_this();
        plugins::StoreBilling::RegisterEvents({
            [weak](const std::vector<plugins::StoreBilling::Product>& products) {
                auto self = weak.lock();
                if (!self) return;
                for (const auto& p : products) self->_localizedPrices[p.sku] = p.localizedPrice;
                self->_productsLoaded = true;
            },
            [](const std::string& error) { engine::Log::Error("BillingStoreManager: product list failed: " + error); },
        });
    }
    std::vector<std::string> skus;
    for (const auto& product : G::GameSettings().InAppProducts) skus.push_back(product.PlatformSku());
    plugins::StoreBilling::RequestProducts(skus);
}

void MolPayStoreManager::Init() {
    if (_isInitialized) return;
    const GameSettings& settings = G::GameSettings();
    const char* method = BuildSettings::Build() == BuildType::Test ? "initTest" : "init";
    try {
        plugins::AndroidBridge::CallStatic(plugins::AndroidBridge::kMolPayHandler, method,
                                           {settings.MolPaySecretKey, settings.MolPayApplicationCode});
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("MolPayStoreManager.Init : ") + e.what());
    }
    _isInitialized = true;
}

OneStoreIapManager* OneStoreIapManager::Instance() {
    static engine::Ref<OneStoreIapManager> instance;
    if (!instance) {
        auto* object = engine::SceneObject::Create("OneStoreIapManager");
        engine::SceneObject::DontDestroyOnLoad(object);
        instance = object->AddComponent<OneStoreIapManager>();
    }
    return instance.get();
}
