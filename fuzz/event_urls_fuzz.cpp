// The public value "event_urls": word, count, then title, image link and target link per banner.
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/msg_paser.hpp"
#include "services/promo_lists.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MSG_paser parser(std::string(reinterpret_cast<const char*>(data), size), 0);
    const EventUrls urls = ReadEventUrls(parser);
    if (int(urls.banners.size()) > urls.count) __builtin_trap();
    return 0;
}
