#pragma once
// MolPay: its records, the bridge to the maker's Android payment handler on "_MolPay", and the
// MolPay back end (publisher 8).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.hpp"
#include "engine/task.hpp"
#include "shop/store_manager.hpp"

class MSG_paser;

class MolPay {
public:
    struct PayData {
        std::string ReferenceId;
        int32_t Amount = 0;  // US cents
        std::string CurrencyCode;
        std::string CustomerId;
        std::string Description;
    };
    struct PayWithOutAmountData {
        std::string ReferenceId;
        std::string CustomerId;
        std::string VirtualCurrencyName;
        float VirtualCurrencyRate = 0;
        std::string Description;
    };
    struct PaymentQueryData {
        std::string ReferenceId;
    };
    struct PayResultData {
        bool IsSuccess = false;
        std::string Result;
        std::string ResultInfo;
        std::string ReferenceId;
        std::string PaymentId;
        std::string CurrencyCode;
        int32_t Amount = 0;
        std::string PamentStatusDate;
        int32_t VirtualCurrencyAmount = 0;
        std::string CustomerId;
    };
    struct MolPinPayResult {
        bool IsSuccess = false;
        int32_t VirtualCurrencyAmount = 0;
        std::string Message;
    };

    static std::string GenerateReferenceId();
    static std::string GetCustomerId();

    // The handler's answer "name::f0||...||f9": the name before the first "::", the fields up
    // to the next "::". Missing fields read as empty and a short answer is a failure; fields
    // after the tenth are ignored.
    struct Answer {
        std::string name;
        PayResultData data;
    };
    static Answer ReadAnswer(const std::string& message);
    // The answer as the "pay" record's JSON: record order, false and 0 left out.
    static std::string ToJson(const PayResultData& data);
};

class MolPayAndroid : public engine::Component {
public:
    using CompleteAction = std::function<void(const MolPay::PayResultData&)>;

    static MolPayAndroid& Instance();

    // "init" (Public builds) or "initTest" (Test builds) with the two texts unchanged.
    void Init(const std::string& secretKey, const std::string& applicationCode);
    // Each ends once completeAction has had the answer; no time limit. A second call of a kind
    // while one waits is answered at once with a failure, and the first keeps waiting.
    engine::Task Pay(MolPay::PayData data, CompleteAction completeAction);
    engine::Task PayWithOutAmount(MolPay::PayWithOutAmountData data, CompleteAction completeAction);
    engine::Task PaymentQuery(MolPay::PaymentQueryData data, CompleteAction completeAction);
    // The handler's answers.
    void OnEvent(const std::string& message);

    bool IsPending(const std::string& kind) const;
    void Awake() override;

private:
    enum class Kind { Pay, PayWithOutAmount, PaymentQuery };
    CompleteAction& Pending(Kind kind);
    engine::Task Call(Kind kind, std::string method, std::vector<std::string> args, CompleteAction completeAction);
    void CallAndroidNative(Kind kind, const std::string& methodName, std::vector<std::string> args);
    void Complete(Kind kind, const MolPay::PayResultData& data);

    CompleteAction _payCompleteAction, _payWithOutAmountCompleteAction, _paymentQueryCompleteAction;
};

class MolPayStoreManager : public IStoreManager {
public:
    bool IsInitialized() override { return _isInitialized; }
    bool IsLoaded() override { return _isInitialized; }
    bool IsPurchaseEnabled() override { return _isInitialized; }
    // Starts the MolPay handler; its answer is not awaited.
    void Init() override;
    void BuyItem(const std::string& productKey, PaymentAction resultAction) override;
    void Restore(RestoreResultAction resultAction, RestoreProductAction restoreAction) override;
    engine::Task ProcessCheckPurchased(std::string productKey, std::function<void(bool)> completeAction) override;
    // "$ " and the dollars with two decimals; "???" for a key the settings do not hold.
    std::string GetLocalizedPrice(const std::string& productKey) override;
    // A PIN payment of an in-game currency at a rate; a rate that is not positive and finite
    // fails without paying.
    void BuyMolPinPay(float currencyRate, const std::string& currencyName,
                      std::function<void(const MolPay::MolPinPayResult&)> resultAction);

private:
    enum class Owned { Yes, No, LookupFailed };
    engine::Task ProcessBuyItem(std::string productKey, PaymentAction resultAction);
    engine::Task ProcessRestore(RestoreResultAction resultAction, RestoreProductAction restoreAction);
    engine::Task ProcessPinPay(float currencyRate, std::string currencyName,
                               std::function<void(const MolPay::MolPinPayResult&)> resultAction);
    engine::Task CheckOwned(std::string productKey, std::shared_ptr<Owned> owned);
    engine::Task ReadLookup(std::shared_ptr<MSG_paser> parser, RestoreProductAction restoreAction);

    bool _isInitialized = false;
};
