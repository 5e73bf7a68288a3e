#pragma once
// The star packs and their credit. The credit is the client's: the pack's stars are added to the
// server's count of "gem" (read first, so that stars the server added meanwhile are kept) and
// stored as a player value. It runs on the purchase facade's object, which lives for the
// process, so a shop closed while the credit is under way loses nothing; credits run one after
// another. It also serves the facade's hook for paid purchases that reached no shop.
#include <string>

struct PaymentResult;

namespace shop {

struct StarPack {
    const char* key;
    int stars;
};
inline constexpr StarPack kStarPacks[5] = {{"InAppProductConsumable1", 100},
                                           {"InAppProductConsumable2", 550},
                                           {"InAppProductConsumable3", 1200},
                                           {"InAppProductConsumable4", 2600},
                                           {"InAppProductConsumable5", 7500}};
inline constexpr const char* kRemoveAdKey = "InAppProductNonConsumableTest";

// The stars of a pack's product key; 0 for any other key.
int PackStars(const std::string& productKey);

class PackCredit {
public:
    // Fills G.Store's OnUnclaimedPayment (once; later calls do nothing).
    static void Install();
    // Credits the pack of packKey when the result is a new purchase (IsSuccess and not
    // IsAlreadyPurchased); true when stars were queued.
    static bool Credit(const PaymentResult& result, const std::string& packKey);
    // Queues the stars of a pack key; false for a key that is no pack.
    static bool CreditKey(const std::string& productKey);
    // Credits queued and not yet stored (tests).
    static int Pending();
    // Forgets queued credits, as a restart would (tests).
    static void Reset();
};

}  // namespace shop
