#pragma once

#include <string>
#include <string_view>
#include <vector>

// Cuts a text into items at `separator`. Blanks (codes 32 and below) around
// items are dropped and a blank ends an item as the separator does; a
// separator at the end gives a last, empty item. An item that starts with a
// double quote runs to the next single double quote, with doubled quotes
// standing for one. Linear in the text's length.
std::vector<std::string> splitItems(std::string_view text, char separator);
