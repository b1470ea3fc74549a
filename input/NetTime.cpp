#include "NetTime.h"

#include "Errors.h"
#include "IntegerReading.h"
#include "ItemSplit.h"

#include <array>
#include <cstdint>
#include <limits>

namespace {

std::int64_t readPart(const std::string &text)
{
    if (const auto value = readInteger(text))
        return *value;
    throw EConvertError('"' + text + "\" is an invalid integer");
}

std::int64_t fractionMilliseconds(const std::string &fraction)
{
    switch (fraction.size()) {
    case 1:
        return readPart(fraction) * 100;
    case 2:
        return readPart(fraction) * 10;
    default:
        return 0;
    }
}

} // namespace

std::vector<std::string> netTimeDotItems(std::string_view text)
{
    auto items = splitItems(text, '.');
    if (items.size() < 2)
        throw EStringListError("List index (1) out of bounds");
    return items;
}

NetTime readNetTime(const std::vector<std::string> &dotItems, std::string_view text)
{
    const std::string &fraction = dotItems.at(1);
    const std::int64_t fractionMs = fractionMilliseconds(fraction);

    // The parts before the fraction are, from the right, seconds, minutes and
    // hours; a fourth part and beyond is ignored.
    const auto colonItems = splitItems(dotItems.front(), ':');
    const std::size_t partCount = std::min<std::size_t>(colonItems.size(), 3);
    std::array<std::int64_t, 3> hms{0, 0, 0};
    for (std::size_t i = 0; i < partCount; ++i)
        hms[3 - partCount + i] = readPart(colonItems[i]);

    // Each part is at most 2^31 in magnitude, so the total cannot overflow 64 bits.
    const std::int64_t total = ((hms[0] * 60 + hms[1]) * 60 + hms[2]) * 1000 + fractionMs;
    if (total < std::numeric_limits<Milliseconds>::min() || total > std::numeric_limits<Milliseconds>::max())
        throw EConvertError('"' + std::string(text) + "\" is out of range");

    return {static_cast<Milliseconds>(total), fraction.size() == 2};
}

std::string withoutLastCharacter(std::string_view text)
{
    std::size_t end = text.size();
    // Step back over at most three UTF-8 continuation bytes to the character's first byte.
    for (int i = 0; i < 3 && end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80; ++i)
        --end;
    if (end > 0)
        --end;
    return std::string(text.substr(0, end));
}
