/*
 * Walks the text once, with one position shared by the loop and its blank skipping. Each pass
 * takes at most one separator, then one quoted or plain item, which may be empty.
 */
#include "ItemSplit.h"

namespace {

bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

} // namespace

std::vector<std::string> splitItems(std::string_view text, char separator)
{
    std::vector<std::string> items;
    const std::size_t end = text.size();
    std::size_t pos = 0;

    const auto skipBlanks = [&] {
        while (pos < end && isBlank(text[pos]))
            ++pos;
    };

    for (bool firstPass = true; pos < end; firstPass = false) {
        // The first pass leaves a leading separator in place, so ":1" split at ':' gives an empty
        // item and "1".
        if (!firstPass && text[pos] == separator)
            ++pos;
        skipBlanks();
        if (pos == end) {
            // Blanks were skipped after the previous item, so a later pass gets here only past a
            // final separator.
            if (!firstPass)
                items.emplace_back();
            break;
        }

        std::string item;
        if (text[pos] == '"') {
            ++pos;
            while (pos < end) {
                if (text[pos] == '"') {
                    if (pos + 1 < end && text[pos + 1] == '"') {
                        item += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                item += text[pos++];
            }
        } else {
            const std::size_t start = pos;
            while (pos < end && text[pos] != separator && !isBlank(text[pos]))
                ++pos;
            item.assign(text.substr(start, pos - start));
        }
        items.push_back(std::move(item));
        skipBlanks();
    }
    return items;
}
