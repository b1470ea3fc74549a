#pragma once

#include <charconv>

// A number's shortest text that reads back as the same double, as
// std::to_chars(first, last, value) writes it: the fewest digits, in fixed
// or scientific notation whichever is shorter (fixed on a tie). A C++
// library without to_chars for doubles (the page's WebAssembly build)
// gets it from printf, by the same rule.
std::to_chars_result shortestText(char *first, char *last, double value);

// The printf way, on every build, so that tests compare it with to_chars.
std::to_chars_result shortestTextByPrintf(char *first, char *last, double value);

// A number read as std::from_chars(first, last, value) reads a double in
// its general format: no blank or '+' before it, no hexadecimal, the
// longest prefix that is a number. From strtod where the C++ library has
// no from_chars for doubles.
std::from_chars_result numberFromText(const char *first, const char *last, double &value);

// The strtod way, on every build, so that tests compare it with from_chars.
std::from_chars_result numberFromTextByStrtod(const char *first, const char *last, double &value);
