#include "TimeReading.h"

#include <algorithm>
#include <cstdint>

namespace {

// Far past largestTime in any unit, yet times 3,600,000 still far inside 64 bits.
constexpr std::int64_t saturated = 100'000'000'000;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isDecimalMark(char c, bool commaIsDecimal)
{
    return c == '.' || (commaIsDecimal && c == ',');
}

// The value of `count` digits at `at` (held at `saturated` once past it), or
// -1 when one of them is not a digit or the text is shorter.
std::int64_t digitsValue(std::string_view text, std::size_t at, std::size_t count)
{
    if (at + count > text.size())
        return -1;
    std::int64_t value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!isDigit(text[i]))
            return -1;
        value = std::min(value * 10 + (text[i] - '0'), saturated);
    }
    return value;
}

// The fraction that ends a time: empty, or the decimal mark then one to three
// digits (",25" is 250 ms). -1 when it is anything else.
std::int64_t fractionMillis(std::string_view text, bool commaIsDecimal)
{
    if (text.empty())
        return 0;
    const std::size_t digits = text.size() - 1;
    if (!isDecimalMark(text[0], commaIsDecimal) || digits < 1 || digits > 3)
        return -1;
    std::int64_t value = digitsValue(text, 1, digits);
    for (std::size_t i = digits; value >= 0 && i < 3; ++i)
        value *= 10;
    return value;
}

std::int64_t clockMagnitude(std::int64_t hours, std::int64_t minutes, std::int64_t seconds, std::int64_t millis)
{
    if (hours < 0 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 || millis < 0)
        return -1;
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis;
}

TimeReading fitting(std::int64_t magnitude, bool negative, Milliseconds &value)
{
    if (magnitude < 0)
        return TimeReading::NotATime;
    if (magnitude > largestTime)
        return TimeReading::OutOfRange;
    value = static_cast<Milliseconds>(negative ? -magnitude : magnitude);
    return TimeReading::Read;
}

} // namespace

TimeReading readClockTime(std::string_view text, bool commaIsDecimal, Milliseconds &value)
{
    if (readUsualClockTime(text, commaIsDecimal, value))
        return TimeReading::Read;
    return readClockTimeByParts(text, commaIsDecimal, value);
}

TimeReading readClockTimeByParts(std::string_view text, bool commaIsDecimal, Milliseconds &value)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);

    if (text.size() == 9 && digitsValue(text, 0, 9) >= 0) {
        return fitting(clockMagnitude(digitsValue(text, 0, 2), digitsValue(text, 2, 2), digitsValue(text, 4, 2),
                                      digitsValue(text, 6, 3)),
                       negative, value);
    }
    // "h:mm:ss" with one to three hour digits, then the fraction if any.
    const std::size_t h = text.find(':');
    if (h == 0 || h > 3 || h == std::string_view::npos || text.size() < h + 6 || text[h + 3] != ':')
        return TimeReading::NotATime;
    const std::int64_t millis = fractionMillis(text.substr(h + 6), commaIsDecimal);
    return fitting(clockMagnitude(digitsValue(text, 0, h), digitsValue(text, h + 1, 2), digitsValue(text, h + 4, 2),
                                  millis),
                   negative, value);
}

TimeReading readNetDuration(std::string_view text, bool commaIsDecimal, Milliseconds &value)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);

    std::size_t mark = 0;
    while (mark < text.size() && !isDecimalMark(text[mark], commaIsDecimal))
        ++mark;
    // The mark and its fraction are not optional here.
    if (mark == text.size())
        return TimeReading::NotATime;
    const std::int64_t fraction = fractionMillis(text.substr(mark), commaIsDecimal);
    if (fraction < 0)
        return TimeReading::NotATime;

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
            const std::size_t length = end - begin;
            if (length == 0 || (parts > 0 && length != 2))
                return TimeReading::NotATime;
            const std::int64_t part = digitsValue(whole, begin, length);
            if (part < 0 || (parts > 0 && part > 59))
                return TimeReading::NotATime;
            total = total * 60 + part;
            if (++parts > 3)
                return TimeReading::NotATime;
            if (colon == std::string_view::npos)
                break;
            begin = colon + 1;
        }
    }
    return fitting(total * 1000 + fraction, negative, value);
}

char decimalMarkOf(std::string_view text)
{
    for (char c : text) {
        if (c == '.' || c == ',')
            return c;
    }
    return '\0';
}
