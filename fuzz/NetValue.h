#pragma once

#include "NetTime.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// What a net time's text is worth, for the checks that compare MsNet with
// the text the net field shows.
namespace windowchecks {

inline std::vector<std::string> plainSplit(const std::string &text, char separator)
{
    std::vector<std::string> items(1);
    for (char c : text) {
        if (c == separator)
            items.emplace_back();
        else
            items.back() += c;
    }
    return items;
}

inline std::optional<std::int64_t> plainNumber(const std::string &digits)
{
    if (digits.empty() || digits.size() > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return value;
}

// The value of a net time typed with digits, ':' and '.' only, worked out
// from the short form directly: the parts before the '.' are, from the left,
// hours, minutes and seconds when there are three, minutes and seconds when
// two, seconds when one (a fourth is ignored); one fraction digit is tenths,
// two are hundredths, three or more count nothing. Empty when the text is
// not of that kind or does not read.
inline std::optional<std::int64_t> plainNetValue(const std::string &text)
{
    if (text.find('.') == std::string::npos || text.find_first_not_of("0123456789:.") != std::string::npos)
        return std::nullopt;
    const auto dotItems = plainSplit(text, '.');
    const std::string &fraction = dotItems[1];
    std::int64_t fractionMs = 0;
    if (fraction.size() == 1 || fraction.size() == 2) {
        if (fraction.find(':') != std::string::npos)
            return std::nullopt;
        fractionMs = *plainNumber(fraction) * (fraction.size() == 1 ? 100 : 10);
    }
    // Nothing before the '.' is no part at all: the fraction alone counts.
    const auto colonItems = dotItems[0].empty() ? std::vector<std::string>() : plainSplit(dotItems[0], ':');
    const std::size_t count = std::min<std::size_t>(colonItems.size(), 3);
    std::int64_t seconds = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto part = plainNumber(colonItems[i]);
        if (!part)
            return std::nullopt;
        seconds = seconds * 60 + *part;
    }
    return seconds * 1000 + fractionMs;
}

// The value that the net field's text stands for.
inline std::optional<std::int64_t> netValueOf(const std::string &text)
{
    if (const auto plain = plainNetValue(text))
        return plain;
    try {
        return readNetTime(netTimeDotItems(text), text).value;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace windowchecks
