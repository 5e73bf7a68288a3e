// The ONE store adapter's JSON answers: payment, product information and purchase history.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shop/one_store_iap_manager.hpp"

// One parsed answer goes through each reader in turn, whatever kind it is, so a reader also meets
// answers shaped for another.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto answer = onestore::jsonOnstoeErrorControl(text);
    // Input that gives no answer stops here, because the calls below dereference it.
    if (!answer) return 0;
    (void)onestore::ResultCode(*answer);
    (void)onestore::ResultMessage(*answer);
    (void)onestore::Method(*answer);
    (void)onestore::ReadPayment(*answer);
    (void)onestore::ReadPrices(*answer);
    (void)onestore::ReadHistory(*answer);
    return 0;
}
