#pragma once
// A 32-bit integer never held in plain form: its bytes are masked and carry an additive
// checksum. A read whose checksum does not match means the memory was altered: the application
// says so and quits.
#include <cstdint>
#include <string>

class D_Int32 {
public:
    D_Int32() = default;
    D_Int32(int32_t value) { SetVal(value); }
    D_Int32& operator=(int32_t value) {
        SetVal(value);
        return *this;
    }
    operator int32_t() const { return GetVal(); }
    std::string ToString() const { return std::to_string(GetVal()); }

private:
    friend struct D_Int32Access;
    static constexpr uint8_t kMask = 0xA7;

    void SetVal(int32_t value) const;
    int32_t GetVal() const;

    // Mutable: a never-assigned value stores 0 on its first read.
    mutable uint8_t newByte_0 = 0;
    mutable uint8_t newByte_1 = 0;
    mutable uint8_t newByte_2 = 0;
    mutable uint8_t newByte_3 = 0;
    mutable int32_t hash = 0;
    mutable bool Is_init = false;
};
