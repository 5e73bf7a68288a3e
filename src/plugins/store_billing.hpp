#pragma once
// Stand-in for the native-services plug-in's store billing: billing availability, the product
// list of the plug-in's own configuration, purchases (with the plug-in's optional verification
// step), the owned query and restore. Answers arrive on the main thread, delayFrames later.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "plugins/script.hpp"
#include "plugins/store_sheet.hpp"

namespace plugins {

class StoreBilling {
public:
    struct Product {
        std::string productId;
        std::string localizedPrice;
    };
    enum class TransactionState { Purchased, Failed, Restored, Refunded };
    enum class VerificationState { NotVerified, Success, Failed };
    struct Transaction {
        std::string productId;
        std::string transactionId;
        std::string receipt;
        std::string purchaseData;
        std::string error;  // empty: none
        TransactionState state = TransactionState::Purchased;
        VerificationState verification = VerificationState::Success;
    };
    struct Events {
        // The list, or an error text (the list is then empty).
        std::function<void(const std::vector<Product>&, const std::optional<std::string>& error)> productList;
        // Only with the verification step on; answer with AnswerVerification.
        std::function<void(const Transaction&)> verificationRequest;
        // None: the store reported no transaction.
        std::function<void(const std::optional<Transaction>&)> purchaseFinished;
        std::function<void(const std::optional<std::vector<Transaction>>&, const std::optional<std::string>& error)>
            restoreFinished;
    };

    static void RegisterEvents(Events events);
    static bool IsBillingAvailable();
    // Asks for the configured products (Script::products).
    static void RequestProducts();
    static void Purchase(const Product& product);
    static void AnswerVerification(const std::string& transactionId, bool verified);
    static bool IsOwned(const Product& product);
    static void Restore();

    struct Script {
        bool billingAvailable = true;
        Outcome productList = Outcome::Success;  // Failure: an error text; Never: no answer
        std::vector<Product> products = DefaultProducts();
        PurchaseOutcome purchase = DefaultPurchaseOutcome();
        // The plug-in asks the game to verify each purchase before it finishes it.
        bool verificationStep = false;
        // Without the step: the verification state a finished purchase carries.
        VerificationState finishedVerification = VerificationState::Success;
        std::set<std::string> owned;                // product ids the owned query says are owned
        Outcome restore = Outcome::Success;         // Failure: an error text; Never: no answer
        std::vector<Transaction> restorable;        // what a restore reports
        // Given: the next transaction carries these (empty: made up).
        std::string receipt, purchaseData, transactionId;
        int delayFrames = 1;
    };
    // The configured products: the shipped star packs and the ad removal, with dollar prices.
    static std::vector<Product> DefaultProducts();
    static void SetScript(Script script);
    static Script& script();
    // Delivers a finished transaction that no purchase asked for (a pending one the store
    // finishes at start-up, a purchase made on another device).
    static void DeliverUnsolicited(const Transaction& transaction);
    // The calls: "RegisterEvents", "RequestProducts", "Purchase <id>", "AnswerVerification <tx>
    // true|false", "IsOwned <id>", "Restore". Receipts never appear here.
    static CallLog& log();
    static void Reset();
};

}  // namespace plugins
