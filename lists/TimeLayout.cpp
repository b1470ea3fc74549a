/*
 * Writes a time as hh:mm:ss with hundredths or milliseconds, straight into a caller's buffer.
 * writeFullLayout adds no terminator and returns the length, which fullLayout uses to build its
 * string.
 */
#include "TimeLayout.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// "00" to "99": two digits copied at once instead of a division each.
constexpr auto digitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// `value` must be under 100, or the copy would read past the table.
char *putTwo(char *out, std::uint32_t value)
{
    std::memcpy(out, &digitPairs[2 * value], 2);
    return out + 2;
}

} // namespace

std::size_t writeFullLayout(char *out, Milliseconds value, Fraction fraction, char decimalMark)
{
    char *p = out;
    // The magnitude of the smallest 32-bit value still fits in 32 unsigned bits.
    std::uint32_t rest = static_cast<std::uint32_t>(value);
    if (value < 0) {
        *p++ = '-';
        // Negated as unsigned, because the smallest 32-bit value has no signed opposite:
        // -2147483648 becomes 2147483648, written -596:31:23.648.
        rest = 0u - rest;
    }
    const std::uint32_t hours = rest / 3600000;
    rest %= 3600000;
    if (hours >= 100)
        *p++ = static_cast<char>('0' + hours / 100);
    p = putTwo(p, hours % 100);
    *p++ = ':';
    p = putTwo(p, rest / 60000);
    rest %= 60000;
    *p++ = ':';
    p = putTwo(p, rest / 1000);
    rest %= 1000;
    *p++ = decimalMark;
    // Hundredths are cut, not rounded: 648 milliseconds give "64", and the 8 follows only in the
    // millisecond layout.
    p = putTwo(p, rest / 10);
    if (fraction == Fraction::Milliseconds)
        *p++ = static_cast<char>('0' + rest % 10);
    return static_cast<std::size_t>(p - out);
}

std::string fullLayout(Milliseconds value, Fraction fraction, char decimalMark)
{
    char text[fullLayoutMaxLength];
    return std::string(text, writeFullLayout(text, value, fraction, decimalMark));
}
