// The settings records: the encoded assets the build ships (protobuf wire format) and the text
// files a person puts in VOLLEY_SETTINGS_DIR (protobuf text format), for each of the three.
#include <span>
#include <string>

#include "app/settings.hpp"
#include "support/fuzz_env.hpp"

namespace {

template <class T> void ReadOne(bool text, const std::string& bytes) {
    try {
        T record = text ? SettingsReaders::ReadText<T>(bytes, "fuzz.txtpb")
                        : SettingsReaders::Read<T>(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                                                   "fuzz.data");
        if constexpr (std::is_same_v<T, GameSettings>) {
            for (const auto& product : record.InAppProducts) product.PriceUsdText();
            record.Init();
        }
        if constexpr (std::is_same_v<T, BuildSettings>) {
            record.UrlEncodedProductName();
            record.PatchUrl_GOOGLE();
            record.PatchUrl_APPLE();
        }
    } catch (const SettingsError&) {
    } catch (const std::invalid_argument&) {
        // a Key given twice in one array (GameSettings::Init)
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SettingsReaders::Register();
    fuzz::Input in(data, size);
    const uint8_t mode = in.Byte();
    const std::string bytes = in.Rest();
    const bool text = mode & 1;
    switch ((mode >> 1) % 3) {
        case 0: ReadOne<BuildSettings>(text, bytes); break;
        case 1: ReadOne<AdsSettings>(text, bytes); break;
        default: ReadOne<GameSettings>(text, bytes); break;
    }
    return 0;
}
