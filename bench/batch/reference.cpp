// The same job written the plain way, as a yardstick: std::getline over the
// lines, std::from_chars for the numbers, the net time to the millisecond
// appended in the layout "hh:mm:ss.mmm". Expects dossard,depart,arrivee.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace {

// std::from_chars stops at the first character that is no digit, so the end pointer is compared
// too: "1:" reads as 1 but is refused. The caller makes sure that at + length lies within text.
bool readPart(std::string_view text, std::size_t at, std::size_t length, long &value)
{
    const char *first = text.data() + at;
    const auto result = std::from_chars(first, first + length, value);
    return result.ec == std::errc() && result.ptr == first + length;
}

bool readClock(std::string_view text, long &ms)
{
    long h = 0, m = 0, s = 0, f = 0;
    // The size is tested first because the reads at fixed offsets rely on it. ms is written only
    // when all four parts were read.
    if (text.size() != 12 || !readPart(text, 0, 2, h) || !readPart(text, 3, 2, m) || !readPart(text, 6, 2, s)
        || !readPart(text, 9, 3, f))
        return false;
    ms = ((h * 60 + m) * 60 + s) * 1000 + f;
    return true;
}

} // namespace

int main()
{
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    std::string line;
    std::string out;
    if (std::getline(std::cin, line))
        std::cout << line << ",net\n";
    while (std::getline(std::cin, line)) {
        const std::string_view text(line);
        const auto first = text.find(',');
        // Without a first comma, first + 1 wraps round to 0 and this search is harmless; the test
        // below refuses the line before any substr uses the positions.
        const auto second = text.find(',', first + 1);
        long depart = 0, arrivee = 0;
        // The arrival is all that follows the second comma, so a line with a fourth cell fails the
        // length test and gets an empty net time.
        if (first == std::string_view::npos || second == std::string_view::npos
            || !readClock(text.substr(first + 1, second - first - 1), depart)
            || !readClock(text.substr(second + 1), arrivee)) {
            std::cout << line << ",\n";
            continue;
        }
        long net = arrivee - depart;
        char cell[32];
        // Working on the absolute value keeps the minus sign out of the separate parts.
        const char *sign = net < 0 ? "-" : "";
        if (net < 0)
            net = -net;
        std::snprintf(cell, sizeof cell, "%s%02ld:%02ld:%02ld.%03ld", sign, net / 3600000, net / 60000 % 60,
                      net / 1000 % 60, net % 1000);
        std::cout << line << ',' << cell << '\n';
    }
}
