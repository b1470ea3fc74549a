#pragma once

#include <cstdint>
#include <string>

// The number patterns "00," and "000,": a signed integer written with at
// least two (three) characters, the sign counted, zeros between the sign and
// the digits, and the thousands separator between groups of three digits.
std::string formatTwoDigits(std::int64_t value);
std::string formatThreeDigits(std::int64_t value);

// The thousands separator is process-wide: the window sets it from the user's
// locale at start and whenever the locale changes; tests set it directly.
// It is the UTF-8 text of one character, or empty for no grouping.
void setThousandsSeparator(std::string separator);
const std::string &thousandsSeparator();
