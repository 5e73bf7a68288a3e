/*
 * Picks a purchase back end in Awake and passes purchases to it, one at a time. ProcessBuyItem
 * builds on the BuyItem with a popup, which builds on the plain BuyItem, and each wraps the result
 * action of the one above. A new paid result without an action goes to Unclaimed and from there to
 * the hook on G::Store(). Awake has to run before a purchase or check, as these use _storeManager
 * directly.
 */
#include "shop/store_manager.hpp"

#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/log.hpp"
#include "shop/billing_store_manager.hpp"
#include "shop/molpay.hpp"
#include "shop/one_store_iap_manager.hpp"
#include "shop/pay_record.hpp"
#include "ui/stm.hpp"

void StoreManager::Awake() {
    switch (G::BuildSettings().PublisherType) {
        case PublisherType::Zivodadarivav: {
            // The component belongs to its own object; the facade only borrows it.
            OneStoreIapManager* oneStore = OneStoreIapManager::Instance();
            // Built on an empty owner, this pointer has no reference count, so releasing it does
            // not delete the component.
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

void StoreManager::Unclaimed(const std::string& productKeyOrSku) {
    std::string key = productKeyOrSku;
    // The text is tried as a key first, then as a store id. If neither matches, it is passed on
    // unchanged.
    if (!shop::FindTemplate(key))
        if (const InAppProductTemplate* t = shop::FindTemplateBySku(key)) key = t->Key;
    engine::Log::Info("Tarkel: a paid purchase reached no caller: " + key);
    StoreManager& store = G::Store();
    if (store.OnUnclaimedPayment) store.OnUnclaimedPayment(key);
}

void StoreManager::BuyItem(const std::string& productKey, PaymentAction resultAction) {
    if (_purchasePending) {
        // One purchase at a time: the back ends keep one result action, and a second would
        // take the first one's answer.
        engine::Log::Warning("StoreManager.BuyItem : a purchase is pending; " + productKey + " is refused");
        if (resultAction) resultAction({false, false, "", "Store Not Available"});
        return;
    }
    // Set before the back end is called, because an answer given inside that call has to find it
    // set in order to clear it.
    _purchasePending = true;
    engine::Ref<StoreManager> self = this;
    // Shared by all copies of the callback. A repeated answer is dropped, so it can neither credit
    // twice nor clear the flag of a later purchase.
    auto answered = std::make_shared<bool>(false);
    _storeManager->BuyItem(productKey, [self, answered, resultAction](const PaymentResult& r) {
        if (*answered) return;
        *answered = true;
        // Cleared before the action runs, so the action may start the next purchase.
        if (self) self->_purchasePending = false;
        if (resultAction) resultAction(r);
        else if (r.IsSuccess && !r.IsAlreadyPurchased) Unclaimed(r.InAppProductKey);
    });
}

void StoreManager::BuyItem(const std::string& productKey, engine::Transform* parent, PaymentAction resultAction) {
    auto popup = std::make_shared<engine::Ref<engine::SceneObject>>(STM::I().PopupLoading(parent));
    BuyItem(productKey, [popup, resultAction](const PaymentResult& r) {
        // The inner BuyItem sees this wrapper as its action, so the unclaimed case has to be
        // handled here. A refused purchase also passes through and takes its popup away.
        if (resultAction) resultAction(r);
        else if (r.IsSuccess && !r.IsAlreadyPurchased) Unclaimed(r.InAppProductKey);
        if (*popup) engine::SceneObject::Destroy(popup->get());
    });
}

// The parameters are taken by value because the coroutine still needs them after it has been
// suspended.
engine::Task StoreManager::ProcessBuyItem(std::string productKey, engine::Transform* parent, PaymentAction resultAction) {
    auto result = std::make_shared<std::optional<PaymentResult>>();
    BuyItem(productKey, parent, [result](const PaymentResult& r) { *result = r; });
    while (!*result) co_await engine::NextFrame();
    if (resultAction) resultAction(**result);
}

engine::Task StoreManager::ProcessCheckPurchased(std::string productKey, std::function<void(bool)> completeAction) {
    const engine::TaskId id = StartTask(_storeManager->ProcessCheckPurchased(productKey, std::move(completeAction)));
    // The check may already be over when StartTask returns, and then there is nothing to wait for.
    if (IsTaskRunning(id)) co_await engine::WaitTask(id);
}
