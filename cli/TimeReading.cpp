/*
 * Turns text into milliseconds, or into nothing when its form or range is wrong. Both readers take
 * off a leading '-', build a magnitude in 64 bits and leave the sign and the 32-bit range check to
 * fitting(). Inside, -1 stands for text that does not read, which works because a magnitude is
 * never negative. Clock times have fixed positions, while net times are walked part by part.
 */
#include "TimeReading.h"

#include <cstdint>
#include <limits>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isDecimalMark(char c, bool commaIsDecimal)
{
    return c == '.' || (commaIsDecimal && c == ',');
}

// The value of `count` digits at `at`, or -1 when one of them is not a digit.
std::int64_t digitsValue(std::string_view text, std::size_t at, std::size_t count)
{
    // Checked before the loop, so that no index passes the end of the text.
    if (at + count > text.size())
        return -1;
    std::int64_t value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!isDigit(text[i]))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Narrows only after the comparison; a cast made first would wrap a large time into a plausible
// one.
std::optional<Milliseconds> fitting(std::int64_t magnitude, bool negative)
{
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<Milliseconds>::min() || value > std::numeric_limits<Milliseconds>::max())
        return std::nullopt;
    return static_cast<Milliseconds>(value);
}

// Takes the -1 of digitsValue() for any part and passes it on, so callers test one result. Hours
// have no upper limit here; fitting() applies it.
std::int64_t clockMagnitude(std::int64_t hours, std::int64_t minutes, std::int64_t seconds, std::int64_t millis)
{
    if (hours < 0 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 || millis < 0)
        return -1;
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis;
}

} // namespace

std::optional<Milliseconds> readClockTime(std::string_view text, bool commaIsDecimal)
{
    // The common form is tried first; a text it does not take still gets the complete reading
    // below.
    if (Milliseconds value; readUsualClockTime(text, commaIsDecimal, value))
        return value;
    return readClockTimeByParts(text, commaIsDecimal);
}

std::optional<Milliseconds> readClockTimeByParts(std::string_view text, bool commaIsDecimal)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);

    // Stays -1 for any length other than 9, 12 or 13, which then reads as nothing.
    std::int64_t magnitude = -1;
    if (text.size() == 9) {
        // "081530250" splits into 08, 15, 30 and 250, giving 29730250.
        magnitude = clockMagnitude(digitsValue(text, 0, 2), digitsValue(text, 2, 2), digitsValue(text, 4, 2),
                                   digitsValue(text, 6, 3));
    } else if (text.size() == 12 || text.size() == 13) {
        const std::size_t h = text.size() - 10; // two or three hour digits
        // Three hour digits start at 100, so "008:15:30.250" is refused.
        if (h == 3 && text[0] == '0')
            return std::nullopt;
        if (text[h] != ':' || text[h + 3] != ':' || !isDecimalMark(text[h + 6], commaIsDecimal))
            return std::nullopt;
        magnitude = clockMagnitude(digitsValue(text, 0, h), digitsValue(text, h + 1, 2),
                                   digitsValue(text, h + 4, 2), digitsValue(text, h + 7, 3));
    }
    if (magnitude < 0)
        return std::nullopt;
    return fitting(magnitude, negative);
}

std::optional<Milliseconds> readNetDuration(std::string_view text, bool commaIsDecimal)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);

    // The first mark counts; a second one lands among the fraction digits and fails there. The
    // text's size means none was found.
    std::size_t mark = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isDecimalMark(text[i], commaIsDecimal)) {
            mark = i;
            break;
        }
    }
    const std::size_t fractionDigits = text.size() - mark - (mark < text.size() ? 1 : 0);
    // The mark is required: "65" alone is not a net time.
    if (mark == text.size() || fractionDigits < 1 || fractionDigits > 3)
        return std::nullopt;
    std::int64_t fraction = digitsValue(text, mark + 1, fractionDigits);
    if (fraction < 0)
        return std::nullopt;
    // Scales tenths and hundredths to milliseconds: ".5" gives 500, ".25" gives 250.
    for (std::size_t i = fractionDigits; i < 3; ++i)
        fraction *= 10;

    // The parts before the mark: the leading one with any number of digits,
    // each one after a ':' with two. ".50" has none.
    const std::string_view whole = text.substr(0, mark);
    std::int64_t total = 0;
    if (!whole.empty()) {
        std::size_t begin = 0;
        int parts = 0;
        while (true) {
            const std::size_t colon = whole.find(':', begin);
            const std::size_t end = colon == std::string_view::npos ? whole.size() : colon;
            // Zero for "5:.25" or ":05.25", where a ':' has nothing on one side.
            const std::size_t length = end - begin;
            // Eleven digits pass the 32-bit range in any unit.
            if (length == 0 || length > 10 || (parts > 0 && length != 2))
                return std::nullopt;
            const std::int64_t value = digitsValue(whole, begin, length);
            if (value < 0 || (parts > 0 && value > 59))
                return std::nullopt;
            // Each further part moves the earlier ones up a unit: "1:05.25" goes 1, then 1 * 60 +
            // 5 = 65, and ends as 65250.
            total = total * 60 + value;
            // Hours, minutes and seconds at most; a fourth part is refused.
            if (++parts > 3)
                return std::nullopt;
            if (colon == std::string_view::npos)
                break;
            begin = colon + 1;
        }
    }
    total *= 1000;
    return fitting(total + fraction, negative);
}

// Looks only for the first mark and does not check the text, which must already have read. Nine
// typed digits give '\0'.
char decimalMarkOf(std::string_view text)
{
    for (char c : text) {
        if (c == '.' || c == ',')
            return c;
    }
    return '\0';
}
