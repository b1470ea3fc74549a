#pragma once

#include "Milliseconds.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

// Strict readers for the command line and the CSV cells. Unlike the window's
// fixed-slice reading, a text that is not a well-formed time never reads: a
// typo must not turn into a plausible but wrong time in a result list.
//
// `commaIsDecimal`: ',' is read as the decimal mark as well as '.'. A list
// whose cells are separated by ',' reads '.' only, unless its times show ','
// (in quoted cells).

// The largest magnitude of a time, 596:31:23.647: what a field of the window
// can show. Readers and results stay within it, on both sides of zero.
constexpr Milliseconds largestTime = 2147483647;

// How a text read.
enum class TimeReading : unsigned char {
    Read,
    // Not in any of the reader's forms.
    NotATime,
    // Well formed, but past largestTime.
    OutOfRange,
};

// A clock time: hours of one to three digits, minutes and seconds of two,
// at most 59, and an optional fraction of one to three digits after the
// decimal mark (",25" is 250 ms): "8:15:30", "08:15:30,25", "100:00:00.000";
// or the nine digits typed in the window ("081530250"). A leading '-' reads
// a negative time, as the full layout writes it. `value` is set only when
// the text reads.
TimeReading readClockTime(std::string_view text, bool commaIsDecimal, Milliseconds &value);

// The same for "hh:mm:ss.mmm" exactly (two hour digits, so never out of
// range), the shape of nearly every cell of a list, read from its twelve
// bytes with a few integer operations; false for any other text. Inline, so
// that a list's loop reads it without a call.
// Little-endian only (byte 0 of a word is the first character).
[[gnu::always_inline]] inline bool readUsualClockTime(std::string_view text, bool commaIsDecimal, Milliseconds &value)
{
    if (std::endian::native != std::endian::little || text.size() != 12)
        return false;
    std::uint64_t clock; // "hh:mm:ss"
    std::uint32_t fraction; // ".mmm"
    std::memcpy(&clock, text.data(), 8);
    std::memcpy(&fraction, text.data() + 8, 4);
    const unsigned mark = fraction & 0xFFu;
    if ((clock & 0x0000FF0000FF0000u) != 0x00003A00003A0000u || !(mark == '.' || (commaIsDecimal && mark == ',')))
        return false;
    // Each byte's digit value, with the two ':' and the mark taken out. A
    // byte below '0' borrows from the next one, but then fails the test itself.
    const std::uint64_t d = (clock - 0x3030303030303030u) & ~0x0000FF0000FF0000u;
    const std::uint32_t f = (fraction - 0x30303000u) & ~0xFFu;
    // A byte is at most 9 when neither it nor it plus 0x76 reaches 0x80.
    constexpr std::uint64_t highs = 0x8080808080808080u;
    if (((d | (d + 0x7676767676767676u)) & highs) != 0 || ((f | (f + 0x76767676u)) & 0x80808080u) != 0)
        return false;
    const auto digit = [](std::uint64_t word, int index) { return static_cast<unsigned>(word >> (8 * index)) & 0xFFu; };
    const unsigned minutes = digit(d, 3) * 10 + digit(d, 4);
    const unsigned seconds = digit(d, 6) * 10 + digit(d, 7);
    if (minutes > 59 || seconds > 59)
        return false;
    const unsigned millis = digit(f, 1) * 100 + digit(f, 2) * 10 + digit(f, 3);
    value = static_cast<Milliseconds>(((digit(d, 0) * 10 + digit(d, 1)) * 60 + minutes) * 60000 + seconds * 1000 + millis);
    return true;
}

// The same as readClockTime, every shape read part by part.
TimeReading readClockTimeByParts(std::string_view text, bool commaIsDecimal, Milliseconds &value);

// A net time in the net field's forms: seconds, the decimal mark and one to
// three fraction digits (tenths, hundredths, milliseconds), optionally after
// minutes, or hours and minutes, each followed by ':' ("5.25", "1:05.25",
// "1:02:03.45", ".50", "100:00.00", "00:20:00.000"). The leading part has any
// number of digits; a part after a ':' has two, at most 59. A leading '-'
// reads a negative time.
TimeReading readNetDuration(std::string_view text, bool commaIsDecimal, Milliseconds &value);

// Which decimal mark a text that read uses, or '\0' when it has none.
char decimalMarkOf(std::string_view text);
