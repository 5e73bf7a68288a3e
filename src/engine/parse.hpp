#pragma once
// The one reader per kind of number for text that comes from outside: server lines, saved
// records, tables, assets, options. Every caller gets the same rule, and a value that does not
// fit the range it asks for is no value, so a number from outside never overflows a sum or a
// conversion later.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <string_view>

namespace engine {

// A whole decimal integer: spaces or tabs around it, an optional sign, digits, nothing else.
std::optional<int64_t> ParseInteger(std::string_view text);

// The same, inside [lo, hi] (by default the range of T).
template <std::integral T>
std::optional<T> ParseInt(std::string_view text, T lo = std::numeric_limits<T>::min(),
                          T hi = std::numeric_limits<T>::max()) {
    const std::optional<int64_t> v = ParseInteger(text);
    if (!v) return std::nullopt;
    if constexpr (std::is_unsigned_v<T>) {
        if (*v < 0 || uint64_t(*v) < uint64_t(lo) || uint64_t(*v) > uint64_t(hi)) return std::nullopt;
    } else {
        if (*v < int64_t(lo) || *v > int64_t(hi)) return std::nullopt;
    }
    return T(*v);
}

// A finite decimal number (no infinities, no NaN, no hexadecimal) that fits a float.
std::optional<float> ParseFloat(std::string_view text);

// The fields of a "yyyyMMddHHmmss" stamp of exactly 14 digits, each in its range and the year
// from minYear to 2261 (the system clock's 64-bit nanoseconds end in 2262); tm_isdst is -1. A
// day past its month's end still passes: the caller's conversion to a time finds it.
std::optional<std::tm> ParseStampDigits(std::string_view text, int minYear);

// An integer-valued JSON number inside [lo, hi]; a float with a fraction, or any other type, is
// no value. Json is any nlohmann-style value.
template <std::integral T, class Json>
std::optional<T> JsonInt(const Json& v, T lo = std::numeric_limits<T>::min(),
                         T hi = std::numeric_limits<T>::max()) {
    long double n;
    if (v.is_number_unsigned())
        n = static_cast<long double>(v.template get<uint64_t>());
    else if (v.is_number_integer())
        n = static_cast<long double>(v.template get<int64_t>());
    else if (v.is_number_float())
        n = static_cast<long double>(v.template get<double>());
    else
        return std::nullopt;
    if (!std::isfinite(n) || n != std::floor(n) || n < static_cast<long double>(lo) ||
        n > static_cast<long double>(hi))
        return std::nullopt;
    return static_cast<T>(n);
}

// A finite JSON number that fits a float.
template <class Json>
std::optional<float> JsonFloat(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.template get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

}  // namespace engine
