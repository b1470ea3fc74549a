/*
 * Writes a time as [-]hh:mm:ss followed by the decimal mark and two or three digits.
 * writeFullLayout() peels hours, minutes and seconds off the magnitude into the caller's buffer,
 * and fullLayout() wraps it for callers that want a string.
 */
#include "TimeLayout.h"

#include <cstdint>

namespace {

// Fills from the right, padding with zeros, and returns the position after the last digit; digits
// beyond `count` would be dropped.
char *putDigits(char *out, std::int64_t value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + count;
}

} // namespace

// Adds no terminating '\0': the length returned is the only end. -3723045 gives "-01:02:03.045".
std::size_t writeFullLayout(char *out, Milliseconds value, Fraction fraction, char decimalMark)
{
    char *p = out;
    // In 64 bits the magnitude of the smallest 32-bit value is exact.
    std::int64_t rest = value;
    if (rest < 0) {
        *p++ = '-';
        rest = -rest;
    }
    const std::int64_t hours = rest / 3600000;
    rest %= 3600000;
    p = putDigits(p, hours, hours >= 100 ? 3 : 2);
    *p++ = ':';
    p = putDigits(p, rest / 60000, 2);
    rest %= 60000;
    *p++ = ':';
    p = putDigits(p, rest / 1000, 2);
    *p++ = decimalMark;
    // Hundredths are cut, not rounded: 45 ms is written "04".
    if (fraction == Fraction::Hundredths)
        p = putDigits(p, rest % 1000 / 10, 2);
    else
        p = putDigits(p, rest % 1000, 3);
    return static_cast<std::size_t>(p - out);
}

std::string fullLayout(Milliseconds value, Fraction fraction, char decimalMark)
{
    char text[fullLayoutMaxLength];
    return std::string(text, writeFullLayout(text, value, fraction, decimalMark));
}
