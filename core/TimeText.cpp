#include "TimeText.h"

#include "IntegerReading.h"
#include "NumberPattern.h"

#include <cstdint>

namespace {

std::int32_t sliceValue(std::string_view text, std::size_t first, std::size_t length)
{
    if (first >= text.size())
        return 0;
    return readInteger(text.substr(first, length)).value_or(0);
}

} // namespace

Milliseconds StrToMs(std::string_view text)
{
    // Slices hold at most two or three characters, so the sum stays far from
    // the 32-bit limits.
    return sliceValue(text, 0, 2) * 3600000 + sliceValue(text, 3, 2) * 60000
        + sliceValue(text, 6, 2) * 1000 + sliceValue(text, 9, 3);
}

std::string MsToStr(Milliseconds value, CalcMode mode)
{
    const bool negative = value < 0;
    // In 64 bits the magnitude of the smallest 32-bit value is exact.
    std::int64_t rest = negative ? -static_cast<std::int64_t>(value) : value;

    const std::int64_t hours = rest / 3600000;
    rest -= hours * 3600000;
    const std::int64_t minutes = rest / 60000;
    rest -= minutes * 60000;
    const std::int64_t seconds = rest / 1000;
    const std::int64_t millis = rest - seconds * 1000;

    std::string text = negative ? "-" : "";
    if (hours != 0)
        text += formatTwoDigits(hours) + ':';
    if (hours != 0 || minutes != 0)
        text += formatTwoDigits(minutes) + ':';
    text += formatTwoDigits(seconds) + '.' + formatThreeDigits(millis);

    if (mode == CalcNet)
        text.pop_back();
    return text;
}
