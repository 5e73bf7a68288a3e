#include "shop/billing_store_manager.hpp"

#include <exception>

#include "app/g.hpp"
#include "app/platform_manager.hpp"
#include "app/settings.hpp"
#include "engine/log.hpp"
#include "net/network_object.hpp"
#include "shop/pay_record.hpp"

using plugins::StoreBilling;
using TxState = StoreBilling::TransactionState;
using VerState = StoreBilling::VerificationState;

namespace {

std::string ErrorText(const BillingStoreManager::Transaction& t) { return (t.error.empty() ? "NULL" : t.error) + " : State Failed"; }

shop::PayRecord RecordOf(const InAppProductTemplate& t, const BillingStoreManager::Transaction& tx) {
    shop::PayRecord r;
    r.name = tx.productId;
    r.money = t.PriceKrw;
    r.signature = tx.receipt;
    r.data = tx.purchaseData;
    r.orderId = tx.transactionId;
    r.payType = G::Platform().StoreType();
    return r;
}

bool LogsPurchases() {
    const PublisherType p = G::BuildSettings().PublisherType;
    return p == PublisherType::Zephrane || p == PublisherType::Vezerurizovidu;
}

}  // namespace

bool BillingStoreManager::IsPurchaseEnabled() { return StoreBilling::IsBillingAvailable(); }

void BillingStoreManager::Init() {
    if (!_isInitialized) {
        _isInitialized = true;
        std::weak_ptr<BillingStoreManager> weak = weak_from_this();
        StoreBilling::RegisterEvents({
            [weak](const std::vector<StoreBilling::Product>& products, const std::optional<std::string>& error) {
                if (auto self = weak.lock()) self->OnProductList(products, error);
            },
            [weak](const Transaction& tx) {
                if (auto self = weak.lock()) self->OnVerificationRequest(tx);
            },
            [weak](const std::optional<Transaction>& tx) {
                if (auto self = weak.lock()) self->OnPurchaseFinished(tx);
            },
            [weak](const std::optional<std::vector<Transaction>>& list, const std::optional<std::string>& error) {
                if (auto self = weak.lock()) self->OnRestoreFinished(list, error);
            },
        });
        RequestProducts();
        return;
    }
    if (!_isLoaded) RequestProducts();
}

void BillingStoreManager::RequestProducts() {
    _isLoading = true;
    StoreBilling::RequestProducts();
}

void BillingStoreManager::OnProductList(const std::vector<StoreBilling::Product>& products,
                                        const std::optional<std::string>& error) {
    _isLoading = false;
    if (error) {
        engine::Log::Info("Tarkel: Billing Init Failed: " + *error);
        return;
    }
    _isLoaded = true;
    std::map<std::string, StoreBilling::Product> keyProducts;
    std::map<std::string, const InAppProductTemplate*> templates;
    for (const auto& product : products) {
        const InAppProductTemplate* t = shop::FindTemplateBySku(product.productId);
        if (!t) {
            // The plug-in's configuration names a product the game does not sell.
            engine::Log::Warning("Tarkel: Product without a template is skipped: " + product.productId);
            continue;
        }
        keyProducts[t->Key] = product;
        templates[product.productId] = t;
        engine::Log::Info("Tarkel: Product: " + product.productId);
    }
    _keyProductMap = std::move(keyProducts);
    _billingProductTemplateMap = std::move(templates);
    engine::Log::Info("Tarkel: Billing Init Succeeded Available products count: " + std::to_string(products.size()));
}

void BillingStoreManager::BuyItem(const std::string& productKey, PaymentAction resultAction) {
    auto it = _keyProductMap.find(productKey);
    if (it == _keyProductMap.end()) {
        if (!_isLoading) Init();
        if (resultAction) resultAction({false, false, "", "Store Not Available"});
        return;
    }
    if (StoreBilling::IsOwned(it->second)) {
        engine::Log::Info("Tarkel: Already Purchased");
        if (resultAction) resultAction({true, true, "", "Already Purchased"});
        return;
    }
    _paymentResultAction = std::move(resultAction);
    if (shop::PendingRecord(productKey)) {
        // Paid before, never recorded: finish that one rather than charge again.
        G::Store().StartTask(ProcessPendingRecord(productKey));
        return;
    }
    StoreBilling::Purchase(it->second);
}

engine::Task BillingStoreManager::ProcessPendingRecord(std::string productKey) {
    PaymentResult result{false, false, productKey, "Verification Failed"};
    try {
        if (std::optional<shop::PayRecord> record = shop::PendingRecord(productKey)) {
            auto accepted = std::make_shared<bool>(false);
            engine::Task nested1 = shop::RecordPayment(*record, accepted);
            co_await nested1;
            if (*accepted) {
                shop::DropPendingRecord(productKey);
                result = {true, false, productKey, "Success"};
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("BillingStoreManager.ProcessPendingRecord : ") + e.what());
    }
    Report(result);
}

void BillingStoreManager::OnVerificationRequest(const Transaction& transaction) {
    G::Store().StartTask(ProcessVerification(transaction));
}

engine::Task BillingStoreManager::ProcessVerification(Transaction tx) {
    bool verified = false;
    try {
        if (_acceptedTransactions.count(tx.transactionId)) {
            verified = true;
        } else if (const InAppProductTemplate* t = shop::FindTemplateBySku(tx.productId)) {
            auto accepted = std::make_shared<bool>(false);
            engine::Task nested2 = shop::RecordPayment(RecordOf(*t, tx), accepted);
            co_await nested2;
            verified = *accepted;
            if (verified) _acceptedTransactions.insert(tx.transactionId);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("BillingStoreManager.ProcessVerification : ") + e.what());
    }
    StoreBilling::AnswerVerification(tx.transactionId, verified);
}

void BillingStoreManager::OnPurchaseFinished(const std::optional<Transaction>& transaction) {
    if (!transaction) return Report({false, false, "", "Unknown Error"});
    const Transaction& tx = *transaction;
    const InAppProductTemplate* t = shop::FindTemplateBySku(tx.productId);
    if (tx.state != TxState::Purchased || tx.verification == VerState::Failed)
        return Report({false, false, t ? t->Key : "", ErrorText(tx)});
    if (!t) {
        engine::Log::Error("BillingStoreManager : a transaction of an unknown product: " + tx.productId);
        return Report({false, false, "", "Unknown Error"});
    }
    engine::Log::Info("Tarkel: OnDidFinishTransaction: " + tx.productId);
    G::Store().StartTask(ProcessPurchaseFinished(tx));
}

engine::Task BillingStoreManager::ProcessPurchaseFinished(Transaction tx) {
    const InAppProductTemplate* t = shop::FindTemplateBySku(tx.productId);
    const std::string key = t ? t->Key : "";
    PaymentResult result{false, false, key, "Verification Failed"};
    try {
        if (!t) throw std::runtime_error("no template of " + tx.productId);
        const shop::PayRecord record = RecordOf(*t, tx);
        bool accepted = _acceptedTransactions.count(tx.transactionId) > 0;
        if (!accepted) {
            auto ok = std::make_shared<bool>(false);
            engine::Task nested3 = shop::RecordPayment(record, ok);
            co_await nested3;
            accepted = *ok;
        }
        _acceptedTransactions.erase(tx.transactionId);
        if (accepted) {
            // The server's acceptance is what counts: "not yet verified" by the plug-in is no
            // reason to withhold a paid, recorded purchase.
            result = {true, false, key, "Success"};
            if (LogsPurchases())
                shop::LogPurchaseEvent(t->PlatformSku(), tx.transactionId, float(t->PriceUsd) / 100.f, t->PriceUsdText());
        } else {
            shop::KeepPendingRecord(key, record);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("BillingStoreManager.ProcessPurchaseFinished : ") + e.what());
    }
    Report(result);
}

void BillingStoreManager::Report(const PaymentResult& result) {
    if (!_paymentResultAction) {
        if (result.IsSuccess && !result.IsAlreadyPurchased) StoreManager::Unclaimed(result.InAppProductKey);
        return;
    }
    PaymentAction action = std::move(_paymentResultAction);
    _paymentResultAction = nullptr;
    action(result);
}

void BillingStoreManager::Restore(RestoreResultAction resultAction, RestoreProductAction restoreAction) {
    _restoreResultAction = std::move(resultAction);
    _restoreAction = std::move(restoreAction);
    StoreBilling::Restore();
}

void BillingStoreManager::OnRestoreFinished(const std::optional<std::vector<Transaction>>& transactions,
                                            const std::optional<std::string>& error) {
    engine::Log::Info("Received restore purchases response. Error = " + error.value_or("NULL") + ".");
    if (error) {
        RestoreResultAction action = std::move(_restoreResultAction);
        _restoreResultAction = nullptr;
        _restoreAction = nullptr;
        if (action) action({false});
        return;
    }
    G::Store().StartTask(ProcessRestore(transactions));
}

engine::Task BillingStoreManager::ProcessRestore(std::optional<std::vector<Transaction>> transactions) {
    try {
        if (transactions && !transactions->empty()) {
            engine::Log::Info("Count of transaction information received = " + std::to_string(transactions->size()) + ".");
            for (const Transaction& tx : *transactions) {
                auto it = _billingProductTemplateMap.find(tx.productId);
                if (it == _billingProductTemplateMap.end()) continue;
                const std::string key = it->second->Key;
                auto found = std::make_shared<bool>(false);
                engine::Task nested4 = G::Net().ProcessCall(
                    [key](MSG_Event* sender) { Net_ST::I().Call_PayLog_Find(sender, key); },
                    [found](const Net_ST::QueueObj& r) { *found = r.m_netType == MSG_TYPE::PAY_LOG_FIND; });
                co_await nested4;
                ReportRestored(tx, *found);
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("BillingStoreManager.ProcessRestore : ") + e.what());
    }
    RestoreResultAction action = std::move(_restoreResultAction);
    _restoreResultAction = nullptr;
    _restoreAction = nullptr;
    if (action) action({true});
}

void BillingStoreManager::ReportRestored(const std::optional<Transaction>& transaction, bool verified) {
    if (!_restoreAction) return;
    if (!transaction) return _restoreAction({false, "Unknown Error", ""});
    auto it = _billingProductTemplateMap.find(transaction->productId);
    if (it == _billingProductTemplateMap.end()) return;
    const std::string& key = it->second->Key;
    if (transaction->verification == VerState::Success && transaction->state == TxState::Restored)
        _restoreAction({verified, verified ? "Success" : "Verification Failed", key});
    else
        _restoreAction({false, ErrorText(*transaction), key});
}

engine::Task BillingStoreManager::ProcessCheckPurchased(std::string productKey, std::function<void(bool)> completeAction) {
    const bool owned = CheckPurchased(productKey);
    if (completeAction) completeAction(owned);
    co_return;
}

bool BillingStoreManager::CheckPurchased(const std::string& productKey) {
    auto it = _keyProductMap.find(productKey);
    return it != _keyProductMap.end() && StoreBilling::IsOwned(it->second);
}

std::string BillingStoreManager::GetLocalizedPrice(const std::string& productKey) {
    auto it = _keyProductMap.find(productKey);
    return it == _keyProductMap.end() ? "???" : it->second.localizedPrice;
}
