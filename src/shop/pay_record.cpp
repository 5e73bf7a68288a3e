/*
 * Reports paid purchases to the game server and holds on to those it has not accepted.
 * RecordPayment sends a record and writes the outcome to a shared flag; a caller can store the
 * record as JSON under its product key, read it back later and drop it. The rest serves the same
 * purchase flow: template lookups, the parser for lookup answers, the purchase event and the
 * reference id.
 */
#include "shop/pay_record.hpp"

#include <chrono>
#include <ctime>

#include <nlohmann/json.hpp>

#include "app/android_native_object.hpp"
#include "app/g.hpp"
#include "app/settings.hpp"
#include "app/wall_clock.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/prefs.hpp"
#include "net/msg_paser.hpp"
#include "net/script_net.hpp"
#include "plugins/facebook_sdk.hpp"

namespace shop {

// The message field is left out of the check because SendPayRecord does not transmit it.
bool CanSend(const PayRecord& r) {
    for (const std::string* field : {&r.name, &r.signature, &r.data, &r.orderId, &r.payType})
        if (!net::CanQuote(*field)) return false;
    return true;
}

void SendPayRecord(MSG_Event* sender, const PayRecord& r) {
    Net_ST& net = Net_ST::I();
    if (!CanSend(r)) return net.RefuseRequest(sender, MSG_TYPE::PAY_LOG, "a purchase field that cannot be quoted");
    net.Call_PayLog(sender, Net_ST::CPC(r.name), r.money, Net_ST::CPC(r.signature), Net_ST::CPC(r.data),
                    Net_ST::CPC(r.orderId), Net_ST::CPC(r.payType));
}

// The record is taken by value and the flag is shared, so both stay valid while the coroutine is
// suspended, whatever the caller does meanwhile.
engine::Task RecordPayment(PayRecord record, std::shared_ptr<bool> accepted) {
    auto sender = std::make_shared<ScriptNet>();
    auto result = std::make_shared<Net_ST::QueueObj>();
    SendPayRecord(sender.get(), record);
    engine::Task nested1 = Net_ST::I().Receive_Coroutine(EventRef(sender), result);
    co_await nested1;
    *accepted = result->IsError == Net_ST::QueueObj::ERR_TYPE::NONE;
    if (!*accepted)
        engine::Log::Warning("네트워크 에러 RecordPayment: " + ToString(result->m_netType) + "[pay " + record.name + "]");
}

// The product key is part of the storage key, so records of different products do not overwrite
// each other.
void KeepPendingRecord(const std::string& productKey, const PayRecord& r) {
    const nlohmann::json j = {{"name", r.name},   {"money", r.money},     {"signature", r.signature},
                              {"data", r.data},   {"orderId", r.orderId}, {"payType", r.payType},
                              {"message", r.message}};
    Net_ST::I().SAVETEXT(kPendingPayPrefix + productKey, j.dump());
}

std::optional<PayRecord> PendingRecord(const std::string& productKey) {
    const std::string text = Net_ST::I().LOADTEXT(kPendingPayPrefix + productKey, "");
    if (text.empty()) return std::nullopt;
    // With exceptions off, broken JSON yields a discarded value. That is no object, so the field
    // readers below return nothing and the record takes the drop branch.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    auto str = [&j](const char* k) -> std::optional<std::string> {
        if (!j.is_object() || !j.contains(k) || !j[k].is_string()) return std::nullopt;
        return j[k].get<std::string>();
    };
    PayRecord r;
    const auto name = str("name"), signature = str("signature"), data = str("data"), orderId = str("orderId"),
               payType = str("payType"), message = str("message");
    const std::optional<int> money = j.is_object() && j.contains("money") ? engine::JsonInt<int>(j["money"]) : std::nullopt;
    // All fields but the message are required. A stored "{}" has no name, for example, so it is
    // deleted here and is not met again at the next lookup; a missing message just becomes empty.
    if (!name || !signature || !data || !orderId || !payType || !money) {
        engine::Log::Error("Store : a kept purchase record of " + productKey + " does not read; it is dropped");
        DropPendingRecord(productKey);
        return std::nullopt;
    }
    r.name = *name;
    r.money = *money;
    r.signature = *signature;
    r.data = *data;
    r.orderId = *orderId;
    r.payType = *payType;
    r.message = message.value_or("");
    return r;
}

void DropPendingRecord(const std::string& productKey) { DeleteStoredText(kPendingPayPrefix + productKey); }

// Prefs is given the key in the form Invers_233 produces, not the plain name.
void DeleteStoredText(const std::string& key) { engine::Prefs::DeleteKey(Net_ST::Invers_233(key)); }

const InAppProductTemplate* FindTemplate(const std::string& productKey) {
    const auto& table = G::GameSettings().InAppProductTable;
    auto it = table.find(productKey);
    return it == table.end() ? nullptr : &it->second;
}

// The list is searched by store id, but the pointer returned is the keyed table's entry. It is
// null too when the matching product's key is not in that table.
const InAppProductTemplate* FindTemplateBySku(const std::string& sku) {
    for (const auto& t : G::GameSettings().InAppProducts)
        if (t.PlatformSku() == sku) return FindTemplate(t.Key);
    return nullptr;
}

std::vector<std::pair<std::string, std::string>> ReadLookupTokens(MSG_paser& parser) {
    std::vector<std::pair<std::string, std::string>> out;
    for (;;) {
        const std::string token = parser.NextToken();
        if (token.empty()) break;
        const size_t colon = token.find(':');
        if (colon == std::string::npos) {
            engine::Log::Warning("Store : a purchase lookup token without ':' is skipped");
            continue;
        }
        // The split is at the first colon, so a reference may hold colons itself: "a:b:c" gives
        // "a" and "b:c".
        out.emplace_back(token.substr(0, colon), token.substr(colon + 1));
    }
    return out;
}

void LogPurchaseEvent(const std::string& sku, const std::string& transactionId, float amountUsd,
                      const std::string& revenueText) {
    G::AppsFlyer().LogPurchase("mol", sku, transactionId, revenueText);
    plugins::FacebookSdk::LogPurchase(amountUsd, "usd",
                                      {{"login_id", Net_ST::I().m_LoginId()},
                                       {"store", "mol"},
                                       {"sku", sku},
                                       {"transaction_id", transactionId}});
}

std::string GenerateReferenceId() {
    using namespace std::chrono;
    constexpr long long kEpochDays = 719162;  // 0001-01-01 to 1970-01-01
    const auto now = WallClock::Now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const long long unixTicks = duration_cast<microseconds>(now.time_since_epoch()).count() * 10;
    // The day count and the zone offset are in seconds and are scaled to ticks; the Unix part is
    // already in ticks, at 10 per microsecond. With an offset of 32400 s (UTC+9) the Unix epoch
    // gives (62135596800 + 32400) × 10000000 = 621356292000000000, well inside 64 bits.
    const long long ticks = (kEpochDays * 86400LL + local.tm_gmtoff) * 10000000LL + unixTicks;
    return Net_ST::I().m_LoginId() + "_" + std::to_string(ticks);
}

}  // namespace shop
