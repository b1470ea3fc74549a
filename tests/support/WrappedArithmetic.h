#pragma once

#include <cstdint>

// Expected values of sums and differences of stored times, worked out by the
// tests themselves: exact in 64 bits, then wrapped by hand to the signed 32
// bits a stored time holds (the low 32 bits, read back as two's complement).
// No test takes its expectation from the program's own wrapping arithmetic.
constexpr std::int32_t wrappedTo32(std::int64_t exact)
{
    constexpr std::int64_t range = std::int64_t{1} << 32;
    std::int64_t low = exact % range;       // in (-2^32, 2^32)
    if (low < 0)
        low += range;                       // in [0, 2^32)
    if (low >= range / 2)
        low -= range;                       // in [-2^31, 2^31)
    return static_cast<std::int32_t>(low);
}

static_assert(wrappedTo32(2147483647) == 2147483647);
static_assert(wrappedTo32(2147483648) == -2147483647 - 1);
static_assert(wrappedTo32(-2147483649) == 2147483647);
static_assert(wrappedTo32(std::int64_t{2147483000} + 1000) == -2147483296);
static_assert(wrappedTo32((std::int64_t{1} << 32) + 5) == 5);
static_assert(wrappedTo32(-5) == -5);
