#pragma once

#include "CalculatorState.h"
#include "Milliseconds.h"

#include <string>
#include <string_view>

// Reads a time in the layout "hh:mm:ss.mmm" by its fixed slices: bytes 1-2
// hours, 4-5 minutes, 7-8 seconds, 10-12 milliseconds. The separators are
// never looked at; a slice that is missing or does not read counts as zero.
Milliseconds StrToMs(std::string_view text);

// Writes a time in its shortest form: hours and minutes are left out while
// they are zero. A negative time is "-" before the text of its magnitude.
// While the net time is computed, the text stops at hundredths (cut, not rounded).
std::string MsToStr(Milliseconds value, CalcMode mode);
