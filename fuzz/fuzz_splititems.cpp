// The item split at '.' and ':' on any text.
#include "FuzzCheck.h"
#include "ItemSplit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

std::string joined(const std::vector<std::string> &items, char separator)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += separator;
        text += items[i];
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char separator = (data[0] & 1) ? ':' : '.';
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    const auto items = splitItems(text, separator);

    std::size_t itemBytes = 0;
    for (const auto &item : items)
        itemBytes += item.size();
    fuzzCheck(itemBytes <= text.size(), "the items of '" + text + "' hold more than the text");

    bool onlyBlanks = true;
    for (char c : text)
        onlyBlanks = onlyBlanks && isBlank(c);
    fuzzCheck(!onlyBlanks || items.empty(), "a text of blanks alone gave items");

    if (text.find('"') != std::string::npos)
        return 0;

    // Without quotes every byte other than a blank or the separator lands in
    // exactly one item, in order, and no item holds a blank or a separator.
    std::string kept;
    for (char c : text) {
        if (!isBlank(c) && c != separator)
            kept += c;
    }
    std::string concatenated;
    bool cleanItems = true;
    for (const auto &item : items) {
        for (char c : item)
            cleanItems = cleanItems && !isBlank(c) && c != separator;
        concatenated += item;
    }
    fuzzCheck(cleanItems, "an item of '" + text + "' holds a blank or a separator");
    fuzzCheck(concatenated == kept, "the items of '" + text + "' do not hold its other bytes in order");

    // Rejoined with the separator alone, the items split back the same.
    const std::string rejoined = joined(items, separator);
    fuzzCheck(splitItems(rejoined, separator) == items, "'" + rejoined + "', rejoined from '" + text
                                                          + "', splits differently");
    return 0;
}
