/*
 * Plays a billing service from a script and reports to the registered event sets. A purchase goes
 * from Purchase, possibly by way of the store sheet, to Conclude, which makes a transaction and
 * passes it to Finish. With the verification step on, a paid transaction waits in verifying until
 * AnswerVerification sends it on to Finish. Events need to be registered before an answer arrives,
 * because answers are not kept for later handlers.
 */
#include "plugins/store_billing.hpp"

#include <map>

namespace plugins {
namespace {

struct State {
    StoreBilling::Script script;
    std::vector<StoreBilling::Events> events;
    // Transactions waiting for the game's verification answer, by transaction id.
    std::map<std::string, StoreBilling::Transaction> verifying;
    int nextTransaction = 1;
    CallLog log;
};

State& S() {
    static State s;
    return s;
}

// Runs fn over a snapshot of the event sets, so one registered during the call gets its first
// event from the next one. Callers test each callback before use, as a set may leave some empty.
template <class Fn>
void EachEvents(Fn fn) {
    auto events = S().events;  // a handler may register more
    for (auto& e : events) fn(e);
}

// Last stop of a purchase. An empty tx still reaches the handlers, which therefore have to check
// it before reading.
void Finish(const std::optional<StoreBilling::Transaction>& tx) {
    EachEvents([&](StoreBilling::Events& e) {
        if (e.purchaseFinished) e.purchaseFinished(tx);
    });
}

StoreBilling::Transaction MakeTransaction(const StoreBilling::Product& product) {
    State& s = S();
    // The number advances for any transaction made, including canceled and failed ones, and also
    // when the script sets the texts. If the first purchase is canceled, the second gets
    // GPA.0000-0000-2 and receipt-2.
    const int n = s.nextTransaction++;
    StoreBilling::Transaction tx;
    tx.productId = product.productId;
    tx.transactionId = s.script.transactionId.empty() ? "GPA.0000-0000-" + std::to_string(n) : s.script.transactionId;
    tx.receipt = s.script.receipt.empty() ? "receipt-" + std::to_string(n) : s.script.receipt;
    // Built from tx.transactionId, so the order id agrees with the transaction even when the
    // script supplies that id.
    tx.purchaseData = s.script.purchaseData.empty()
                          ? "{\"orderId\":\"" + tx.transactionId + "\",\"productId\":\"" + product.productId + "\"}"
                          : s.script.purchaseData;
    return tx;
}

void Paid(StoreBilling::Transaction tx) {
    State& s = S();
    if (s.script.verificationStep) {
        tx.verification = StoreBilling::VerificationState::NotVerified;
        // Stored before the handlers run, so one that calls AnswerVerification straight from its
        // request finds the entry. A repeated transaction id, as with a scripted one, replaces the
        // waiting entry.
        s.verifying[tx.transactionId] = tx;
        EachEvents([&](StoreBilling::Events& e) {
            if (e.verificationRequest) e.verificationRequest(tx);
        });
        return;
    }
    // Without the verification step the script decides which state the finished transaction shows.
    tx.verification = s.script.finishedVerification;
    Finish(tx);
}

void Conclude(const StoreBilling::Product& product, PurchaseOutcome outcome) {
    StoreBilling::Transaction tx = MakeTransaction(product);
    switch (outcome) {
        case PurchaseOutcome::Success: Paid(tx); return;
        // Handlers get no transaction at all here, unlike the failures below, which deliver one
        // with an error text.
        case PurchaseOutcome::Malformed: Finish(std::nullopt); return;
        case PurchaseOutcome::Cancel: tx.error = "User canceled"; break;
        case PurchaseOutcome::Owned: tx.error = "Item already owned"; break;
        default: tx.error = "Payment declined (local stand-in)"; break;
    }
    // Reached only by the cases that break. These transactions still carry an id, receipt and
    // purchase data, so handlers must go by the state and not by whether a receipt is present.
    tx.state = StoreBilling::TransactionState::Failed;
    tx.verification = StoreBilling::VerificationState::Failed;
    Finish(tx);
}

}  // namespace

std::vector<StoreBilling::Product> StoreBilling::DefaultProducts() {
    return {{"volley.star.100", "$0.99"},   {"volley.star.550", "$4.99"},   {"volley.star.1200", "$9.99"},
            {"volley.star.2600", "$19.99"}, {"volley.star.7500", "$49.99"}, {"volley.remove_ads", "$2.99"}};
}

void StoreBilling::RegisterEvents(Events events) {
    S().log.Add("RegisterEvents");
    S().events.push_back(std::move(events));
}

bool StoreBilling::IsBillingAvailable() { return S().script.billingAvailable; }

void StoreBilling::RequestProducts() {
    S().log.Add("RequestProducts");
    const Outcome outcome = S().script.productList;
    if (outcome == Outcome::Never) return;
    // The outcome is captured at the request, but the products are read on delivery, so a product
    // list changed in between is the one handed out.
    Deliver(S().script.delayFrames, [outcome] {
        const bool ok = outcome == Outcome::Success;
        const std::vector<Product> products = ok ? S().script.products : std::vector<Product>{};
        const std::optional<std::string> error =
            ok ? std::nullopt : std::optional<std::string>("Billing unavailable (local stand-in)");
        EachEvents([&](Events& e) {
            if (e.productList) e.productList(products, error);
        });
    });
}

void StoreBilling::Purchase(const Product& product) {
    S().log.Add("Purchase " + product.productId);
    const PurchaseOutcome outcome = S().script.purchase;
    if (outcome == PurchaseOutcome::Never) return;
    if (outcome == PurchaseOutcome::Ask) {
        StoreSheet::Show("Store", product.productId, product.localizedPrice, [product](bool buy) {
            // The delay counts from the choice on the sheet, not from the Purchase call. The
            // product is captured by value, as the caller's reference may be gone by then.
            Deliver(S().script.delayFrames, [product, buy] { Conclude(product, buy ? PurchaseOutcome::Success : PurchaseOutcome::Cancel); });
        });
        return;
    }
    Deliver(S().script.delayFrames, [product, outcome] { Conclude(product, outcome); });
}

void StoreBilling::AnswerVerification(const std::string& transactionId, bool verified) {
    S().log.Add("AnswerVerification " + transactionId + (verified ? " true" : " false"));
    auto it = S().verifying.find(transactionId);
    // An id that is unknown or already answered is logged and otherwise ignored.
    if (it == S().verifying.end()) return;
    Transaction tx = it->second;
    // Erased before the delayed delivery, so a second answer for the same id cannot finish the
    // purchase twice; tx was copied first because the erase invalidates the iterator.
    S().verifying.erase(it);
    tx.verification = verified ? VerificationState::Success : VerificationState::Failed;
    Deliver(S().script.delayFrames, [tx] { Finish(tx); });
}

bool StoreBilling::IsOwned(const Product& product) {
    S().log.Add("IsOwned " + product.productId);
    // Ownership comes from the script alone: a purchase made here does not add to it.
    return S().script.owned.count(product.productId) > 0;
}

void StoreBilling::Restore() {
    S().log.Add("Restore");
    const Outcome outcome = S().script.restore;
    if (outcome == Outcome::Never) return;
    Deliver(S().script.delayFrames, [outcome] {
        const bool ok = outcome == Outcome::Success;
        // Success with nothing to restore gives an empty list, while a failure gives no list and
        // an error text.
        const std::optional<std::vector<Transaction>> list =
            ok ? std::optional<std::vector<Transaction>>(S().script.restorable) : std::nullopt;
        const std::optional<std::string> error =
            ok ? std::nullopt : std::optional<std::string>("Restore failed (local stand-in)");
        EachEvents([&](Events& e) {
            if (e.restoreFinished) e.restoreFinished(list, error);
        });
    });
}

// Goes directly to the handlers within this call, without the log, the delay or the verification
// step.
void StoreBilling::DeliverUnsolicited(const Transaction& transaction) { Finish(transaction); }

void StoreBilling::SetScript(Script script) { S().script = std::move(script); }
StoreBilling::Script& StoreBilling::script() { return S().script; }
CallLog& StoreBilling::log() { return S().log; }
// Also forgets registered events and waiting verifications and restarts numbering at 1. Deliveries
// already queued still run, against the new state.
void StoreBilling::Reset() { S() = State{}; }

}  // namespace plugins
