/*
 * Converts doubles to their shortest text that reads back the same, and text to doubles. Where
 * __cpp_lib_to_chars is defined the standard library does both; elsewhere printf and strtod stand
 * in, returning the same result types. Those two follow the C locale, and the code around them
 * expects its decimal mark to be a point.
 */
#include "NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

std::to_chars_result shortestTextByPrintf(char *first, char *last, double value)
{
    std::string text;
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
    } else {
        // The fewest significant digits that read back as the value.
        char scientific[40];
        int precision = 0;
        // The precision counts digits after the first: 0.1 stops at 0 with "1e-01", while 16 gives
        // 17 significant digits, enough for every finite double.
        for (; precision < 17; ++precision) {
            std::snprintf(scientific, sizeof scientific, "%.*e", precision, value);
            if (std::strtod(scientific, nullptr) == value)
                break;
        }
        const bool negative = scientific[0] == '-';
        const char *mantissa = scientific + (negative ? 1 : 0);
        const char *mark = std::strchr(mantissa, 'e');
        const int exponent = std::atoi(mark + 1);
        std::string digits;
        for (const char *c = mantissa; c < mark; ++c) {
            if (*c != '.')
                digits += *c;
        }
        const int count = static_cast<int>(digits.size());
        std::string sign = negative ? "-" : "";

        std::string shortScientific = sign + digits[0];
        if (count > 1)
            shortScientific += '.' + digits.substr(1);
        char exponentText[8];
        std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        shortScientific += exponentText;

        std::string fixed;
        // No digit falls after the point: 1500 has the digits "15" and exponent 3.
        if (exponent >= count - 1) {
            // A whole number: printed exactly, as printf's fixed notation does.
            char whole[400];
            std::snprintf(whole, sizeof whole, "%.0f", value);
            fixed = whole;
        } else if (exponent >= 0) {
            // 12.5 has the digits "125" and exponent 1, so two of them precede the point.
            const auto integral = static_cast<std::size_t>(exponent + 1);
            fixed = sign + digits.substr(0, integral) + '.' + digits.substr(integral);
        } else {
            // 0.00125 has exponent -3, so two zeros come before "125".
            fixed = sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        }
        // A tie goes to fixed notation: 10000 stays as it is against "1e+04", but 100000 becomes
        // "1e+05".
        text = fixed.size() <= shortScientific.size() ? fixed : shortScientific;
    }
    if (text.size() > static_cast<std::size_t>(last - first))
        return {last, std::errc::value_too_large};
    // No terminating null is written; the returned pointer marks the end.
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

std::to_chars_result shortestText(char *first, char *last, double value)
{
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value);
#else
    return shortestTextByPrintf(first, last, value);
#endif
}

std::from_chars_result numberFromTextByStrtod(const char *first, const char *last, double &value)
{
    // strtod needs a terminated string, which the range need not be.
    std::string text(first, last);
    const std::size_t sign = text.starts_with('-') ? 1 : 0;
    // What strtod reads and from_chars does not: a leading blank or '+'.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    if (text.size() == sign || blank(text[sign]) || text[sign] == '+' || (sign == 0 && blank(text[0])))
        return {first, std::errc::invalid_argument};
    // Nor hexadecimal: "0x10" is the number 0 followed by "x10".
    if (text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X'))
        text.resize(sign + 1);
    // strtod sets errno on a range error but does not clear it on success.
    errno = 0;
    char *end = nullptr;
    const double read = std::strtod(text.c_str(), &end);
    if (end == text.c_str())
        return {first, std::errc::invalid_argument};
    // The copy starts where the input does, so an offset in one holds in the other, even after the
    // cut at "0x".
    const char *past = first + (end - text.c_str());
    // `value` keeps what it held before, as with from_chars.
    if (errno == ERANGE)
        return {past, std::errc::result_out_of_range};
    value = read;
    return {past, std::errc{}};
}

std::from_chars_result numberFromText(const char *first, const char *last, double &value)
{
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return numberFromTextByStrtod(first, last, value);
#endif
}
