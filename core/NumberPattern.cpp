/*
 * Writes signed integers zero-padded to a minimum width and grouped in threes, with one separator
 * string shared by the setter, the getter and the formatter. No lock guards that string, so
 * setting it must not overlap with its use on another thread.
 */
#include "NumberPattern.h"

#include <utility>

namespace {

// Built on first call, so it is ready even for code running during static initialisation.
std::string &separatorSetting()
{
    static std::string separator = ",";
    return separator;
}

std::string formatWithWidth(std::int64_t value, std::size_t minWidth)
{
    const bool negative = value < 0;
    // The magnitude of the smallest 64-bit value does not fit in a signed type.
    const std::uint64_t magnitude = negative ? 0ULL - static_cast<std::uint64_t>(value)
                                             : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);

    const std::size_t signWidth = negative ? 1 : 0;
    // The sign takes one place of the width: -5 at width 3 gives "-05".
    if (signWidth + digits.size() < minWidth)
        digits.insert(0, minWidth - signWidth - digits.size(), '0');

    std::string result = negative ? "-" : "";
    const std::string &separator = separatorSetting();
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0 && digits.size() >= 4)
            result += separator;
        result += digits[i];
    }
    return result;
}

} // namespace

std::string formatTwoDigits(std::int64_t value)
{
    return formatWithWidth(value, 2);
}

std::string formatThreeDigits(std::int64_t value)
{
    return formatWithWidth(value, 3);
}

void setThousandsSeparator(std::string separator)
{
    separatorSetting() = std::move(separator);
}

// Refers to the live setting, so a later change shows through a reference already held.
const std::string &thousandsSeparator()
{
    return separatorSetting();
}
