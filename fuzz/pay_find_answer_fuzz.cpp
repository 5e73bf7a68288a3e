// The server's "pay_find" answer: product key ':' reference tokens after the check field.
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/msg_paser.hpp"
#include "shop/pay_record.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MSG_paser parser(std::string(reinterpret_cast<const char*>(data), size), 0);
    (void)shop::ReadLookupTokens(parser);
    return 0;
}
