/*
 * Converts between the text of a sheet and typed values: numbers, cell references, dates and
 * durations. Dates and times are counts of days in a double; to write a date, the serial is first
 * rounded to whole milliseconds, so its day and clock fields all come from one integer and agree.
 * The append functions add to the caller's string, and nothing is kept between calls.
 */
#include "Sheet.h"

#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

bool readNumber(std::string_view text, double &value)
{
    if (text.starts_with('+'))
        text.remove_prefix(1);
    const auto [end, ec] = numberFromText(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool isFormulaError(std::string_view text)
{
    for (const std::string_view error : {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"}) {
        if (text == error)
            return true;
    }
    return false;
}

std::string cellReference(std::uint32_t column, std::uint32_t row)
{
    std::string letters;
    // Letters have no zero digit, hence the n - 1. Column 27 starts at n = 28: 27 % 26 gives 'B',
    // then n = 1 gives 'A', so "AB".
    for (std::uint64_t n = std::uint64_t(column) + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(std::uint64_t(row) + 1);
}

long columnOfReference(std::string_view reference)
{
    long column = 0;
    std::size_t i = 0;
    for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i) {
        column = column * 26 + (reference[i] - 'A' + 1);
        // Tested at each letter, so a long run of them cannot overflow. "XFD" reaches 16384 and
        // passes; "XFE" does not.
        if (column > long(sheetMaxColumns))
            return -1;
    }
    // Lowercase letters end up here too, with i still 0. Refusing a leading '0' rules out both
    // "A0" and "A01", so the row read below is at least 1.
    if (i == 0 || i == reference.size() || reference[i] == '0')
        return -1;
    // The row's number: 1 to the last row, digits only.
    std::uint32_t row = 0;
    for (; i < reference.size(); ++i) {
        if (reference[i] < '0' || reference[i] > '9')
            return -1;
        row = row * 10 + std::uint32_t(reference[i] - '0');
        if (row > sheetMaxRows)
            return -1;
    }
    return column - 1;
}

// The days of a civil date from 1970-01-01 (the usual algorithm over eras of
// 400 years), shifted to the spreadsheets' day 0, 1899-12-30.
double serialOfDate(int year, unsigned month, unsigned day)
{
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before.
    const long y = long(year) - (month <= 2);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (long(month) + (month > 2 ? -3 : 9)) + 2) / 5 + long(day) - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1899-12-30, era is 4 and doe 109511: 584388 + 109511 - 719468 + 25569 = 0.
    return double(era * 146097 + doe - 719468 + 25569);
}

void dateOfSerial(long days, int &year, unsigned &month, unsigned &day)
{
    const long z = days - 25569 + 719468;
    // Division truncates toward zero, so a negative z is moved down first to keep doe within 0 to
    // 146096.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

long long millisecondsOfDays(double days)
{
    return std::llround(days * 86400000.0);
}

int secondDecimals(std::string_view format)
{
    // The last 's' is the one next to the decimals: in "[hh]:mm:ss.00" the two zeros after its
    // point give 2.
    const std::size_t s = format.find_last_of("sS");
    if (s == std::string_view::npos || s + 1 >= format.size() || (format[s + 1] != '.' && format[s + 1] != ','))
        return 0;
    int count = 0;
    for (std::size_t i = s + 2; i < format.size() && format[i] == '0'; ++i)
        ++count;
    return count;
}

void appendDurationText(std::string &out, long long ms, int decimals)
{
    // The magnitude through unsigned, which the most negative value has too.
    const unsigned long long magnitude = ms < 0 ? 0ull - static_cast<unsigned long long>(ms) : static_cast<unsigned long long>(ms);
    const unsigned long long hours = magnitude / 3600000;
    const auto minutes = static_cast<unsigned>(magnitude / 60000 % 60);
    const auto seconds = static_cast<unsigned>(magnitude / 1000 % 60);
    const auto millis = static_cast<unsigned>(magnitude % 1000);
    char text[48];
    const char *sign = ms < 0 ? "-" : "";
    // The sign is written apart, so -1509 ms keeps it though its hours are 0: with 2 decimals, 509
    // / 10 gives "-00:00:01.50".
    const int length = decimals == 0
        ? std::snprintf(text, sizeof text, "%s%02llu:%02u:%02u", sign, hours, minutes, seconds)
        : std::snprintf(text, sizeof text, "%s%02llu:%02u:%02u.%0*u", sign, hours, minutes, seconds, decimals,
                        decimals == 2 ? millis / 10 : millis);
    out.append(text, static_cast<std::size_t>(length));
}

namespace {

// A serial's day and its milliseconds into that day (0 to 86399999).
void splitSerial(double serial, long long &day, long long &inDay)
{
    // Rounding before the split carries into the day: 2.9999999999 becomes 259200000 ms, day 3 at
    // midnight.
    const long long ms = millisecondsOfDays(serial);
    // Rounds down, where plain division would leave a negative time: -1 ms is day -1 and 86399999
    // ms into it.
    day = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
    inDay = ms - day * 86400000;
}

} // namespace

bool hasTimeOfDay(double serial)
{
    long long day = 0, inDay = 0;
    splitSerial(serial, day, inDay);
    return inDay != 0;
}

void appendDateText(std::string &out, double serial, char timeSeparator, bool milliseconds)
{
    long long day = 0, inDay = 0;
    splitSerial(serial, day, inDay);
    int year = 0;
    unsigned month = 0, d = 0;
    dateOfSerial(static_cast<long>(day), year, month, d);
    char text[64];
    int length = std::snprintf(text, sizeof text, "%04d-%02u-%02u", year, month, d);
    if (timeSeparator != '\0') {
        length += std::snprintf(text + length, sizeof text - std::size_t(length), "%c%02lld:%02lld:%02lld", timeSeparator,
                                inDay / 3600000, inDay / 60000 % 60, inDay / 1000 % 60);
        if (milliseconds && inDay % 1000 != 0)
            length += std::snprintf(text + length, sizeof text - std::size_t(length), ".%03lld", inDay % 1000);
    }
    out.append(text, static_cast<std::size_t>(length));
}
