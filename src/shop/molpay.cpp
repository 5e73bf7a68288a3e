#include "shop/molpay.hpp"

#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "app/application_object.hpp"
#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "net/msg_paser.hpp"
#include "net/net_st.hpp"
#include "net/network_object.hpp"
#include "plugins/android_bridge.hpp"
#include "shop/pay_record.hpp"

// ---------------------------------------------------------------- records

std::string MolPay::GenerateReferenceId() { return shop::GenerateReferenceId(); }
std::string MolPay::GetCustomerId() { return Net_ST::I().m_LoginId(); }

MolPay::Answer MolPay::ReadAnswer(const std::string& message) {
    Answer a;
    const size_t mark = message.find("::");
    a.name = message.substr(0, mark);
    std::string fieldText;
    if (mark != std::string::npos) {
        const size_t from = mark + 2;
        const size_t next = message.find("::", from);
        fieldText = message.substr(from, next == std::string::npos ? std::string::npos : next - from);
    }
    std::vector<std::string> f;
    for (size_t at = 0; mark != std::string::npos && f.size() < 10;) {
        const size_t bar = fieldText.find("||", at);
        f.push_back(fieldText.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos) break;
        at = bar + 2;
    }
    const bool complete = f.size() == 10;
    f.resize(10);
    PayResultData& d = a.data;
    // An answer short of fields is no success, whatever its first field says.
    d.IsSuccess = complete && f[0] == "1";
    d.Result = f[1];
    d.ResultInfo = f[2];
    d.ReferenceId = f[3];
    d.PaymentId = f[4];
    d.CurrencyCode = f[5];
    d.Amount = engine::ParseInt<int32_t>(f[6]).value_or(0);
    d.PamentStatusDate = f[7];
    // A decimal amount, cut toward zero; one beyond the 32-bit range is no amount.
    const std::optional<float> v = engine::ParseFloat(f[8]);
    const double whole = v ? std::trunc(double(*v)) : 0.0;
    d.VirtualCurrencyAmount =
        whole >= double(std::numeric_limits<int32_t>::min()) && whole <= double(std::numeric_limits<int32_t>::max())
            ? int32_t(whole)
            : 0;
    d.CustomerId = f[9];
    return a;
}

std::string MolPay::ToJson(const PayResultData& d) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    if (d.IsSuccess) j["IsSuccess"] = true;
    j["Result"] = d.Result;
    j["ResultInfo"] = d.ResultInfo;
    j["ReferenceId"] = d.ReferenceId;
    j["PaymentId"] = d.PaymentId;
    j["CurrencyCode"] = d.CurrencyCode;
    if (d.Amount != 0) j["Amount"] = d.Amount;
    j["PamentStatusDate"] = d.PamentStatusDate;
    if (d.VirtualCurrencyAmount != 0) j["VirtualCurrencyAmount"] = d.VirtualCurrencyAmount;
    j["CustomerId"] = d.CustomerId;
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// ---------------------------------------------------------------- bridge

namespace {
engine::Ref<MolPayAndroid> g_molPay;

MolPay::PayResultData Refused(const std::string& why) {
    MolPay::PayResultData d;
    d.ResultInfo = why;
    return d;
}
}  // namespace

MolPayAndroid& MolPayAndroid::Instance() {
    if (!g_molPay) {
        auto* object = engine::SceneObject::Create("_MolPay");
        engine::SceneObject::DontDestroyOnLoad(object);
        g_molPay = object->AddComponent<MolPayAndroid>();
    }
    return *g_molPay;
}

void MolPayAndroid::Awake() {
    RegisterMessage("OnEvent", [this](const std::string& text) { OnEvent(text); });
}

void MolPayAndroid::Init(const std::string& secretKey, const std::string& applicationCode) {
    const char* method = BuildSettings::Build() == BuildType::Test ? "initTest" : "init";
    const std::vector<std::string> args{secretKey, applicationCode};
    ApplicationObject::ExecuteOnMainThread([method, args] {
        try {
            plugins::AndroidBridge::CallStatic(plugins::AndroidBridge::kMolPayHandler, method, args);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("MolPayAndroid.Init : ") + e.what());
        }
    });
}

MolPayAndroid::CompleteAction& MolPayAndroid::Pending(Kind kind) {
    switch (kind) {
        case Kind::Pay: return _payCompleteAction;
        case Kind::PayWithOutAmount: return _payWithOutAmountCompleteAction;
        default: return _paymentQueryCompleteAction;
    }
}

bool MolPayAndroid::IsPending(const std::string& kind) const {
    if (kind == "pay") return bool(_payCompleteAction);
    if (kind == "payWithOutAmount") return bool(_payWithOutAmountCompleteAction);
    return bool(_paymentQueryCompleteAction);
}

void MolPayAndroid::CallAndroidNative(Kind kind, const std::string& methodName, std::vector<std::string> args) {
    engine::Ref<MolPayAndroid> self = this;
    ApplicationObject::ExecuteOnMainThread([self, kind, methodName, args = std::move(args)] {
        try {
            plugins::AndroidBridge::CallStatic(plugins::AndroidBridge::kMolPayHandler, methodName, args);
        } catch (const std::exception& e) {
            // The handler will never answer this call: its waiter fails instead of hanging.
            engine::Log::Error("MolPayAndroid.CallAndroidNative : " + methodName + ": " + e.what());
            if (self) self->Complete(kind, Refused("MolPay handler failed"));
        }
    });
}

engine::Task MolPayAndroid::Call(Kind kind, std::string method, std::vector<std::string> args, CompleteAction completeAction) {
    if (Pending(kind)) {
        engine::Log::Warning("MolPayAndroid : " + method + " is already waiting for its answer; a second one is refused");
        if (completeAction) completeAction(Refused("MolPay Busy"));
        co_return;
    }
    auto done = std::make_shared<bool>(false);
    Pending(kind) = [done, completeAction](const MolPay::PayResultData& d) {
        *done = true;
        if (completeAction) completeAction(d);
    };
    CallAndroidNative(kind, method, std::move(args));
    while (!*done) co_await engine::NextFrame();
}

engine::Task MolPayAndroid::Pay(MolPay::PayData d, CompleteAction completeAction) {
    return Call(Kind::Pay, "pay", {d.ReferenceId, std::to_string(d.Amount), d.CurrencyCode, d.CustomerId, d.Description},
                std::move(completeAction));
}

engine::Task MolPayAndroid::PayWithOutAmount(MolPay::PayWithOutAmountData d, CompleteAction completeAction) {
    char rate[64];
    std::snprintf(rate, sizeof rate, "%.2f", double(d.VirtualCurrencyRate));
    return Call(Kind::PayWithOutAmount, "payWithOutAmount",
                {d.ReferenceId, d.CustomerId, d.VirtualCurrencyName, rate, d.Description}, std::move(completeAction));
}

engine::Task MolPayAndroid::PaymentQuery(MolPay::PaymentQueryData d, CompleteAction completeAction) {
    return Call(Kind::PaymentQuery, "paymentQuery", {d.ReferenceId}, std::move(completeAction));
}

void MolPayAndroid::Complete(Kind kind, const MolPay::PayResultData& d) {
    CompleteAction action = std::move(Pending(kind));
    Pending(kind) = nullptr;
    if (action) action(d);
    if (BuildSettings::Build() != BuildType::Test) return;
    const std::string ok = d.IsSuccess ? "True" : "False";
    if (kind == Kind::Pay) {
        engine::Log::Info("OnPayCompleted: " + ok + "\nResult: " + d.Result + "\nResultInfo: " + d.ResultInfo +
                          "\nReferenceId: " + d.ReferenceId + "\nAmount: " + std::to_string(d.Amount) +
                          "\nCurrencyCode: " + d.CurrencyCode + "\nCustomerId: " + d.CustomerId +
                          "\nVirtualCurrencyAmount: " + std::to_string(d.VirtualCurrencyAmount) +
                          "\nPamentStatusDate: " + d.PamentStatusDate + "\nPaymentId: " + d.PaymentId);
    } else {
        engine::Log::Info(std::string(kind == Kind::PayWithOutAmount ? "OnPayWithOutAmountCompleted: " : "OnPaymentQueryCompleted: ") + ok);
    }
}

void MolPayAndroid::OnEvent(const std::string& message) {
    const MolPay::Answer a = MolPay::ReadAnswer(message);
    if (a.name == "pay") Complete(Kind::Pay, a.data);
    else if (a.name == "payWithOutAmount") Complete(Kind::PayWithOutAmount, a.data);
    else if (a.name == "paymentQuery") Complete(Kind::PaymentQuery, a.data);
}

// ---------------------------------------------------------------- back end

namespace {

// The record through the network object's single-call runner; *accepted when it has no error.
engine::Task Record(shop::PayRecord record, std::shared_ptr<bool> accepted) {
    engine::Task nested1 = G::Net().ProcessCall([record](MSG_Event* sender) { shop::SendPayRecord(sender, record); },
                                  [accepted](const Net_ST::QueueObj& r) {
                                      *accepted = r.IsError == Net_ST::QueueObj::ERR_TYPE::NONE;
                                  });
    co_await nested1;
}

shop::PayRecord RecordOf(const std::string& name, int money, const MolPay::PayResultData& d, const std::string& reference) {
    shop::PayRecord r;
    r.name = name;
    r.money = money;
    r.data = MolPay::ToJson(d);
    r.orderId = reference;
    r.payType = "mol";
    r.message = d.ResultInfo;
    return r;
}

}  // namespace

void MolPayStoreManager::Init() {
    if (_isInitialized) return;
    const GameSettings& settings = G::GameSettings();
    MolPayAndroid::Instance().Init(settings.MolPaySecretKey, settings.MolPayApplicationCode);
    _isInitialized = true;
}

void MolPayStoreManager::BuyItem(const std::string& productKey, PaymentAction resultAction) {
    G::Store().StartTask(ProcessBuyItem(productKey, std::move(resultAction)));
}

engine::Task MolPayStoreManager::ProcessBuyItem(std::string productKey, PaymentAction resultAction) {
    PaymentResult result{false, false, "", "Store Not Available"};
    try {
        const InAppProductTemplate* t = shop::FindTemplate(productKey);
        if (!t) throw std::runtime_error("no product " + productKey);
        const std::string key = t->Key;

        if (std::optional<shop::PayRecord> kept = shop::PendingRecord(key)) {
            // Paid before and never recorded: record that payment rather than charge again.
            auto accepted = std::make_shared<bool>(false);
            engine::Task nested2 = Record(*kept, accepted);
            co_await nested2;
            if (*accepted) shop::DropPendingRecord(key);
            result = *accepted ? PaymentResult{true, false, key, kept->message} : PaymentResult{false, false, key, "Server Failed"};
        } else {
            bool go = true;
            if (t->Type == ProductBuyType::NonConsumable) {
                auto owned = std::make_shared<Owned>(Owned::LookupFailed);
                engine::Task nested3 = CheckOwned(key, owned);
                co_await nested3;
                if (*owned == Owned::Yes) {
                    result = {true, true, key, "Already Purchased"};
                    go = false;
                } else if (*owned == Owned::LookupFailed) {
                    // Unknown whether it is owned: paying now could charge twice.
                    result = {false, false, key, "Server Failed"};
                    go = false;
                }
            }
            if (go) {
                const std::string reference = MolPay::GenerateReferenceId();
                MolPay::PayData pay;
                pay.ReferenceId = reference;
                pay.Amount = t->PriceUsd;
                pay.CurrencyCode = "USD";
                pay.CustomerId = MolPay::GetCustomerId();
                pay.Description = t->GetMolpayDescription(reference);
                auto answer = std::make_shared<MolPay::PayResultData>();
                engine::Task nested4 = MolPayAndroid::Instance().Pay(pay, [answer](const MolPay::PayResultData& d) { *answer = d; });
                co_await nested4;
                if (!answer->IsSuccess) {
                    result = {false, false, key, "MolPay Failed"};
                } else {
                    const shop::PayRecord record = RecordOf(key, t->PriceKrw, *answer, reference);
                    auto accepted = std::make_shared<bool>(false);
                    engine::Task nested5 = Record(record, accepted);
                    co_await nested5;
                    if (!*accepted) {
                        shop::KeepPendingRecord(key, record);
                        result = {false, false, key, "Server Failed"};
                    } else {
                        shop::LogPurchaseEvent(t->PlatformSku(), answer->PaymentId, float(t->PriceUsd) / 100.f, t->PriceUsdText());
                        result = {true, false, key, answer->ResultInfo};
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("MolPayStoreManager.BuyItem : ") + e.what());
    }
    if (resultAction) resultAction(result);
}

engine::Task MolPayStoreManager::CheckOwned(std::string productKey, std::shared_ptr<Owned> owned) {
    auto parser = std::make_shared<std::shared_ptr<MSG_paser>>();
    auto found = std::make_shared<bool>(false);
    engine::Task nested6 = G::Net().ProcessCall([productKey](MSG_Event* sender) { Net_ST::I().Call_PayLog_Find(sender, productKey); },
                                  [parser, found](const Net_ST::QueueObj& r) {
                                      *found = r.m_netType == MSG_TYPE::PAY_LOG_FIND;
                                      *parser = r.m_msg_receive;
                                  });
    co_await nested6;
    if (!*found || !*parser) {
        *owned = Owned::LookupFailed;
        co_return;
    }
    auto any = std::make_shared<bool>(false);
    engine::Task nested7 = ReadLookup(*parser, [any](const RestoreProductParam&) { *any = true; });
    co_await nested7;
    *owned = *any ? Owned::Yes : Owned::No;
}

engine::Task MolPayStoreManager::ReadLookup(std::shared_ptr<MSG_paser> parser, RestoreProductAction restoreAction) {
    std::set<std::string> handled;
    const std::vector<std::pair<std::string, std::string>> tokens = shop::ReadLookupTokens(*parser);
    for (const auto& [key, reference] : tokens) {
        if (handled.count(key)) continue;
        handled.insert(key);
        auto answer = std::make_shared<MolPay::PayResultData>();
        MolPay::PaymentQueryData query;
        query.ReferenceId = reference;
        engine::Task nested8 = MolPayAndroid::Instance().PaymentQuery(query, [answer](const MolPay::PayResultData& d) { *answer = d; });
        co_await nested8;
        if (!answer->IsSuccess) {
            // Try a later reference of the same key.
            handled.erase(key);
            continue;
        }
        if (restoreAction) restoreAction({true, answer->ResultInfo, key});
    }
}

engine::Task MolPayStoreManager::ProcessCheckPurchased(std::string productKey, std::function<void(bool)> completeAction) {
    auto owned = std::make_shared<Owned>(Owned::LookupFailed);
    try {
        engine::Task nested9 = CheckOwned(productKey, owned);
        co_await nested9;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("MolPayStoreManager.ProcessCheckPurchased : ") + e.what());
    }
    if (completeAction) completeAction(*owned == Owned::Yes);
}

void MolPayStoreManager::Restore(RestoreResultAction resultAction, RestoreProductAction restoreAction) {
    G::Store().StartTask(ProcessRestore(std::move(resultAction), std::move(restoreAction)));
}

engine::Task MolPayStoreManager::ProcessRestore(RestoreResultAction resultAction, RestoreProductAction restoreAction) {
    bool ok = false;
    try {
        std::string keys;
        bool first = true;
        for (const auto& t : G::GameSettings().InAppProducts) {
            if (t.Type != ProductBuyType::NonConsumable) continue;
            keys += (first ? "" : "|") + t.Key;
            first = false;
        }
        auto parser = std::make_shared<std::shared_ptr<MSG_paser>>();
        auto found = std::make_shared<bool>(false);
        engine::Task nested10 = G::Net().ProcessCall([keys](MSG_Event* sender) { Net_ST::I().Call_PayLog_Find(sender, keys); },
                                      [parser, found](const Net_ST::QueueObj& r) {
                                          *found = r.m_netType == MSG_TYPE::PAY_LOG_FIND;
                                          *parser = r.m_msg_receive;
                                      });
        co_await nested10;
        if (*found && *parser) {
            engine::Task nested11 = ReadLookup(*parser, restoreAction);
            co_await nested11;
            ok = true;
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("MolPayStoreManager.Restore : ") + e.what());
    }
    if (resultAction) resultAction({ok});
}

std::string MolPayStoreManager::GetLocalizedPrice(const std::string& productKey) {
    const InAppProductTemplate* t = shop::FindTemplate(productKey);
    return t ? "$ " + t->PriceUsdText() : "???";
}

void MolPayStoreManager::BuyMolPinPay(float currencyRate, const std::string& currencyName,
                                      std::function<void(const MolPay::MolPinPayResult&)> resultAction) {
    G::Store().StartTask(ProcessPinPay(currencyRate, currencyName, std::move(resultAction)));
}

engine::Task MolPayStoreManager::ProcessPinPay(float currencyRate, std::string currencyName,
                                               std::function<void(const MolPay::MolPinPayResult&)> resultAction) {
    MolPay::MolPinPayResult result{false, 0, "MolPinPay Failed"};
    try {
        if (!(std::isfinite(currencyRate) && currencyRate > 0)) throw std::runtime_error("a currency rate that is not positive");
        const std::string reference = MolPay::GenerateReferenceId();
        MolPay::PayWithOutAmountData pay;
        pay.ReferenceId = reference;
        pay.CustomerId = MolPay::GetCustomerId();
        pay.VirtualCurrencyName = currencyName;
        pay.VirtualCurrencyRate = currencyRate;
        pay.Description = currencyName + " (" + reference + ")";
        auto answer = std::make_shared<MolPay::PayResultData>();
        engine::Task nested12 = MolPayAndroid::Instance().PayWithOutAmount(pay, [answer](const MolPay::PayResultData& d) { *answer = d; });
        co_await nested12;
        if (answer->IsSuccess) {
            const float amount = (1000.f / currencyRate) * float(answer->VirtualCurrencyAmount);
            const double whole = std::isfinite(amount) ? std::trunc(double(amount)) : 0.0;
            const int money = whole > double(std::numeric_limits<int>::max())   ? std::numeric_limits<int>::max()
                              : whole < double(std::numeric_limits<int>::min()) ? std::numeric_limits<int>::min()
                                                                                 : int(whole);
            auto accepted = std::make_shared<bool>(false);
            engine::Task nested13 = Record(RecordOf("MolPinPayItem", money, *answer, reference), accepted);
            co_await nested13;
            if (!*accepted) {
                result = {false, 0, "Server Failed"};
            } else {
                const float dollars = float(answer->VirtualCurrencyAmount) / currencyRate;
                shop::LogPurchaseEvent("MolPinPayItem", answer->PaymentId, dollars, std::to_string(dollars));
                result = {answer->IsSuccess, answer->VirtualCurrencyAmount, answer->ResultInfo};
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("MolPayStoreManager.BuyMolPinPay : ") + e.what());
    }
    if (resultAction) resultAction(result);
}
