// The more-games list as the server or the store hands it over: rows read, every picture's icon
// variant worked out and every product turned into the link a touch would open.
#include <string>

#include "support/fuzz_env.hpp"
#include "ui/more_games.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Engine();
    fuzz::Input in(data, size);
    const std::string text = in.Rest();
    const auto rows = ui::more_games::ParseList(text);
    if (rows.size() * 5 > text.size() + 5) __builtin_trap();  // more rows than fields
    for (const auto& row : rows) {
        if (auto icon = ui::more_games::Variant(row.picture, "_i"); icon && icon->size() != row.picture.size() + 2)
            __builtin_trap();
        (void)ui::more_games::GameLink(row.product);
    }
    (void)ui::more_games::ParseStamp(text);
    return 0;
}
