#pragma once

#include "Milliseconds.h"

#include <optional>
#include <string_view>

// Strict readers for the command line and the CSV cells. Unlike the window's
// fixed-slice reading, a text that is not a well-formed time never reads: a
// typo must not turn into a plausible but wrong time in a result list.
//
// `decimalMark` is the character before the fraction; where a list uses ','
// between cells it is '.', elsewhere ',' is read as well ('.' always is).

// A clock time: "hh:mm:ss.mmm" (hours with two digits, or three from 100 on)
// or the nine digits typed in the window ("081530250"). Minutes and seconds
// are at most 59. A leading '-' reads a negative time, as the full layout
// writes it.
std::optional<Milliseconds> readClockTime(std::string_view text, bool commaIsDecimal = false);

// A net time in the net field's forms: seconds, the decimal mark and one to
// three fraction digits (tenths, hundredths, milliseconds), optionally after
// minutes, or hours and minutes, each followed by ':' ("5.25", "1:05.25",
// "1:02:03.45", ".50", "100:00.00", "00:20:00.000"). The leading part has any
// number of digits; a part after a ':' has two, at most 59. A leading '-'
// reads a negative time.
std::optional<Milliseconds> readNetDuration(std::string_view text, bool commaIsDecimal = false);

// Which decimal mark a text that read uses, or '\0' when it has none.
char decimalMarkOf(std::string_view text);
