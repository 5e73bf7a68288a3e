#pragma once
// Stand-in for the store-billing plug-in, as far as the purchase back end starts it: event
// registration, billing availability and the product list.
#include <functional>
#include <string>
#include <vector>

#include "plugins/script.hpp"

namespace plugins {

class StoreBilling {
public:
    struct Product {
        std::string sku;
        std::string localizedPrice;
    };
    struct Events {
        std::function<void(const std::vector<Product>&)> productsReceived;
        std::function<void(const std::string& error)> productsFailed;
    };

    static void RegisterEvents(Events events);
    static bool IsBillingAvailable();
    static void RequestProducts(const std::vector<std::string>& skus);

    struct Script {
        bool billingAvailable = true;
        Outcome products = Outcome::Success;
        int delayFrames = 1;
    };
    static void SetScript(Script script);
    static CallLog& log();
    static void Reset();
};

}  // namespace plugins
