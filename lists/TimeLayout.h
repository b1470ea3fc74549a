#pragma once

#include "Milliseconds.h"

#include <cstddef>
#include <string>

// The full layout of a computed cell: "hh:mm:ss.mmm", hours with three digits
// from 100 on, a negative time as '-' then the text of its magnitude. Unlike
// the window's shortest form, every cell of a column has the same shape, so a
// spreadsheet reads the whole column as times.
enum class Fraction { Milliseconds, Hundredths };

// Longest text: "-596:31:23.648".
constexpr std::size_t fullLayoutMaxLength = 14;

// Writes the text at `out` (room for fullLayoutMaxLength characters) and
// returns its length. Hundredths are cut, not rounded, as in the window.
std::size_t writeFullLayout(char *out, Milliseconds value, Fraction fraction, char decimalMark = '.');

std::string fullLayout(Milliseconds value, Fraction fraction, char decimalMark = '.');
