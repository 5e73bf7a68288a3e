// The MolPay payment handler's answers ("name::f0||...||f9") as the bridge reads them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shop/molpay.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const MolPay::Answer a = MolPay::ReadAnswer(text);
    (void)MolPay::ToJson(a.data);
    return 0;
}
