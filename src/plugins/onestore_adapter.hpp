#pragma once
// Stand-in for the ONE store in-app-purchase Android adapter. It is created with the name of
// the scene object that takes its answers, the current activity and a debug flag, and answers
// each request with JSON text in an engine message to that object: "PaymentResponse" /
// "PaymentError" for payments, "CommandResponse" / "CommandError" for product information and
// purchase history.
#include <memory>
#include <string>
#include <vector>

#include "plugins/script.hpp"
#include "plugins/store_sheet.hpp"

namespace plugins {

class OneStoreAdapter {
public:
    OneStoreAdapter(std::string objectName, std::string activity, bool debug);

    void requestProductInfo(bool background, const std::string& appId);
    void requestPayment(const std::string& appId, const std::string& productId, const std::string& productName,
                        const std::string& developerPayload, const std::string& loginId);
    void requestPurchaseHistory(bool background, const std::string& appId, const std::vector<std::string>& productIds);
    void exit();

    struct Product {
        std::string id;
        std::string price;  // won, as the store writes it
        std::string kind;   // "consumable" or "non-consumable"
    };
    struct HistoryEntry {
        std::string id;
        std::string kind;
        std::string status;  // "PH00" owned, "PH01".."PH03"
    };
    // How a command (product information, history) is answered.
    enum class Answer { Success, Failure, Error, Malformed, Never };
    struct Script {
        Answer productInfo = Answer::Success;
        std::vector<Product> products = DefaultProducts();
        PurchaseOutcome payment = DefaultPurchaseOutcome();
        Answer history = Answer::Success;
        std::vector<HistoryEntry> historyEntries;  // non-consumables bought here are added
        // Sent as it is in place of the made-up answer (empty: made up).
        std::string rawPaymentAnswer, rawCommandAnswer;
        int delayFrames = 1;
    };
    static std::vector<Product> DefaultProducts();
    static void SetScript(Script script);
    static Script& script();
    // "create <object> <activity> <debug>", "requestProductInfo <appId>", "requestPayment
    // <appId> <productId> <payload> <loginId>", "requestPurchaseHistory <appId> <id,id>",
    // "exit".
    static CallLog& log();
    static void Reset();

private:
    void Send(const std::string& method, std::string text) const;
    std::string object_;
};

}  // namespace plugins
