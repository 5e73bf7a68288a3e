#pragma once
// What the three back ends share: the "pay" record with the game server, sent with a fresh
// sender so that a late or doubled reply can never be taken for another purchase's; the kept
// record of a paid purchase whose record failed; template lookups; the purchase-event log.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/task.hpp"
#include "net/net_st.hpp"

struct InAppProductTemplate;
class MSG_Event;

// The tasks here await nested tasks through a named Task ("engine::Task nestedN = ...; co_await
// nestedN;"): g++ 12 destroys some temporaries of a co_await expression twice.
namespace shop {

// One "pay||" record. Every text field goes through Net_ST.CPC: most come from the store, and
// ours hold no '|' or backquote, so they stay as they are.
struct PayRecord {
    std::string name;
    int money = 0;
    std::string signature;
    std::string data;
    std::string orderId;
    std::string payType;
    std::string message;  // what the caller is told once the record is accepted (MolPay)
};

// Whether every field can be quoted (no NUL, no quoted value ending in a backslash).
bool CanSend(const PayRecord& record);
// Queues the record for sender; a field that cannot be quoted refuses it at once, and the sender
// gets the refusal like a server's.
void SendPayRecord(MSG_Event* sender, const PayRecord& record);
// Sends the record with a fresh sender and waits for its own result (at most 5 s); *accepted
// tells whether it carries no error.
engine::Task RecordPayment(PayRecord record, std::shared_ptr<bool> accepted);

// The record of a paid purchase the server has not accepted yet, kept in the local store under
// "verificationPay" + product key until it is.
constexpr const char* kPendingPayPrefix = "verificationPay";
void KeepPendingRecord(const std::string& productKey, const PayRecord& record);
std::optional<PayRecord> PendingRecord(const std::string& productKey);
void DropPendingRecord(const std::string& productKey);
// Removes a key of the scrambled local store.
void DeleteStoredText(const std::string& key);

// Templates of GameSettings by key and by store product id; null when there is none.
const InAppProductTemplate* FindTemplate(const std::string& productKey);
const InAppProductTemplate* FindTemplateBySku(const std::string& sku);

// The "pay_find" answer: product key ':' reference per token, up to the first empty token;
// tokens without ':' are skipped.
std::vector<std::pair<std::string, std::string>> ReadLookupTokens(MSG_paser& parser);

// The attribution call (ignored) and the social SDK's purchase event, amount in US cents.
void LogPurchaseEvent(const std::string& sku, const std::string& transactionId, float amountUsd,
                      const std::string& revenueText);

// Net_ST's login id + "_" + the local date and time in ticks (100 ns since 0001-01-01).
std::string GenerateReferenceId();

}  // namespace shop
