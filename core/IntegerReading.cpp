/*
 * Parses left to right with a single position: blanks, sign, base mark, leading zeros, then digits
 * gathered in 64 bits against a limit chosen from base and sign. A character that does not fit
 * ends the reading with no value, so a partial number is never returned.
 */
#include "IntegerReading.h"

#include <limits>

namespace {

constexpr std::size_t maxReadableLength = 255;

// Accepts hexadecimal digits whatever the base; the caller rejects those too large for its own.
int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::optional<std::int32_t> readInteger(std::string_view text)
{
    if (text.empty() || text.size() > maxReadableLength)
        return std::nullopt;

    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;

    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    int base = 10;
    const std::string_view rest = text.substr(pos);
    // Tested before the one-character marks: the switch would leave the '0' in place, and the 'x'
    // would then fail as a digit.
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        pos += 2;
    } else if (!rest.empty()) {
        switch (rest.front()) {
        case '$':
        case 'x':
        case 'X':
            base = 16;
            ++pos;
            break;
        case '%':
            base = 2;
            ++pos;
            break;
        case '&':
            base = 8;
            ++pos;
            break;
        default:
            break;
        }
    }

    // Stops before the last character, so "000" still has a digit to read.
    while (pos + 1 < text.size() && text[pos] == '0')
        ++pos;
    // Only blanks, a sign or a base mark was there, as in "-" or "$".
    if (pos == text.size())
        return std::nullopt;

    // Decimal values may reach 2^31 only as a negative number; other bases
    // take any 32-bit pattern.
    const std::uint64_t limit = base == 10 ? (negative ? 2147483648ULL : 2147483647ULL)
                                           : std::numeric_limits<std::uint32_t>::max();
    std::uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = digitValue(text[pos]);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Checking after each digit keeps `value` small enough that the next multiplication cannot
        // overflow.
        if (value > limit)
            return std::nullopt;
    }

    // The pattern is negated modulo 2^32: "$FFFFFFFF" reads as -1 and "-$FFFFFFFF" as 1.
    auto bits = static_cast<std::uint32_t>(value);
    if (negative)
        bits = 0U - bits;
    return static_cast<std::int32_t>(bits);
}
