#pragma once

#include "Milliseconds.h"

#include <string>
#include <string_view>
#include <vector>

// The short form of a net time: seconds, '.', a fraction, optionally preceded
// by minutes, or by hours and minutes, each followed by ':' ("5.25",
// "1:05.25", "1:02:03.45").

// The text cut at '.'; throws EStringListError when it gives fewer than two items.
std::vector<std::string> netTimeDotItems(std::string_view text);

struct NetTime {
    Milliseconds value = 0;
    bool complete = false; // the fraction has exactly its two digits
};

// The net time that the dot items of `text` stand for. One fraction digit is
// tenths, two are hundredths, three or more count zero. Throws EConvertError
// for a part that does not read, or when the total does not fit in 32 bits.
NetTime readNetTime(const std::vector<std::string> &dotItems, std::string_view text);

// `text` less its last character; a multi-byte UTF-8 character goes whole.
std::string withoutLastCharacter(std::string_view text);
