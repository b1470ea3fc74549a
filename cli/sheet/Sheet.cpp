/*
 * Converts between spreadsheet conventions and plain values: number texts, cell references, day
 * serials and number formats. Columns and rows count from 0 here, while references start at A1.
 * Dates are whole days counted from 1899-12-30, and a time of day is a fraction of a day.
 */
#include "Sheet.h"

#include <charconv>
#include <cmath>

bool readNumber(std::string_view text, double &value)
{
    if (text.starts_with('+'))
        text.remove_prefix(1);
    // from_chars takes no leading '+', hence the removal above. It stops at the first character
    // that does not fit, so the end is compared too, and it accepts "inf" and "nan", which
    // isfinite() refuses.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

std::string cellReference(std::uint32_t column, std::uint32_t row)
{
    std::string letters;
    // Letters have no zero digit, hence the n - 1: column 26 starts at n = 27, gives 'A', then n =
    // 1 gives 'A' again, for "AA".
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
        // Tested at each letter, so a long run of letters cannot overflow `column`.
        if (column > long(sheetMaxColumns))
            return -1;
    }
    return i == 0 ? -1 : column - 1;
}

// The days of a civil date from 1970-01-01 (the usual algorithm over eras of
// 400 years), shifted to the spreadsheets' day 0, 1899-12-30.
double serialOfDate(int year, unsigned month, unsigned day)
{
    // Years start in March here, so a leap day comes last: 1970-01-01 belongs to 1969 and gives
    // serial 25569.
    const long y = long(year) - (month <= 2);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (long(month) + (month > 2 ? -3 : 9)) + 2) / 5 + long(day) - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return double(era * 146097 + doe - 719468 + 25569);
}

// The inverse of serialOfDate(), for whole days: 25569 gives 1970-01-01.
void dateOfSerial(long days, int &year, unsigned &month, unsigned &day)
{
    const long z = days - 25569 + 719468;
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
    // Rounded, as most times have no exact binary fraction of a day and cutting could lose a
    // millisecond.
    return std::llround(days * 86400000.0);
}

// Counts the zeros after the mark that follows the last 's': "hh:mm:ss.000" gives 3, "hh:mm:ss"
// gives 0.
int secondDecimals(std::string_view format)
{
    const std::size_t s = format.find_last_of("sS");
    if (s == std::string_view::npos || s + 1 >= format.size() || (format[s + 1] != '.' && format[s + 1] != ','))
        return 0;
    int count = 0;
    for (std::size_t i = s + 2; i < format.size() && format[i] == '0'; ++i)
        ++count;
    return count;
}
