#pragma once

#include <cstdint>

// Every stored time is a signed 32-bit count of milliseconds. Sums and
// differences wrap around on overflow; they go through unsigned arithmetic so
// that the wrap is defined behaviour.
using Milliseconds = std::int32_t;

constexpr Milliseconds wrappingAdd(Milliseconds a, Milliseconds b)
{
    return static_cast<Milliseconds>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr Milliseconds wrappingSub(Milliseconds a, Milliseconds b)
{
    return static_cast<Milliseconds>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// A stored time counts as entered only when it is strictly positive.
constexpr bool isEntered(Milliseconds value)
{
    return value > 0;
}
