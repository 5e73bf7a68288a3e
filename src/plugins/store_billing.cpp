#include "plugins/store_billing.hpp"

namespace plugins {
namespace {

struct State {
    StoreBilling::Script script;
    std::vector<StoreBilling::Events> events;
    CallLog log;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

void StoreBilling::RegisterEvents(Events events) {
    S().log.Add("RegisterEvents");
    S().events.push_back(std::move(events));
}

bool StoreBilling::IsBillingAvailable() { return S().script.billingAvailable; }

void StoreBilling::RequestProducts(const std::vector<std::string>& skus) {
    std::string list;
    for (const auto& s : skus) list += (list.empty() ? "" : ",") + s;
    S().log.Add("RequestProducts " + list);
    if (S().script.products == Outcome::Never) return;
    Deliver(S().script.delayFrames, [skus] {
        auto events = S().events;
        if (S().script.products != Outcome::Success) {
            for (auto& e : events)
                if (e.productsFailed) e.productsFailed("Billing unavailable (local stand-in)");
            return;
        }
        std::vector<Product> products;
        for (const auto& sku : skus) products.push_back({sku, "$0.99"});
        for (auto& e : events)
            if (e.productsReceived) e.productsReceived(products);
    });
}

void StoreBilling::SetScript(Script script) { S().script = script; }
CallLog& StoreBilling::log() { return S().log; }
void StoreBilling::Reset() { S() = State{}; }

}  // namespace plugins
