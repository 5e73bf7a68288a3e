/*
 * Stores the integer as four masked bytes, highest first, with their sum, which each read compares
 * before it unmasks them.
 */
#include "app/d_int32.hpp"

#include "engine/log.hpp"
#include "plugins/native_services.hpp"

void D_Int32::SetVal(int32_t value) const {
    const auto u = static_cast<uint32_t>(value);
    newByte_0 = uint8_t(u >> 24) ^ kMask;
    newByte_1 = uint8_t(u >> 16) ^ kMask;
    newByte_2 = uint8_t(u >> 8) ^ kMask;
    newByte_3 = uint8_t(u) ^ kMask;
    // The sum is taken over the masked bytes: 0 stores four times 0xA7 (167), so hash is 668, and
    // 1 ends in 0xA6, giving 667.
    hash = newByte_0 + newByte_1 + newByte_2 + newByte_3;
    Is_init = true;
}

int32_t D_Int32::GetVal() const {
    if (!Is_init) SetVal(0);
    if (hash != newByte_0 + newByte_1 + newByte_2 + newByte_3) {
        engine::Log::Error("메모리 해킹됨");
        plugins::NativeServices::ShowToast("메모리 해킹됨", true);
        plugins::NativeServices::Quit();
    }
    const uint32_t u = (uint32_t(newByte_0 ^ kMask) << 24) | (uint32_t(newByte_1 ^ kMask) << 16) |
                       (uint32_t(newByte_2 ^ kMask) << 8) | uint32_t(newByte_3 ^ kMask);
    return static_cast<int32_t>(u);
}
