// StrToMs on any text, MsToStr on any 32-bit value together with the round
// trips between the two that hold, the number patterns on any 64-bit value
// with any of a few thousands separators, and the command line's strict
// readers against a plain statement of their forms.
#include "FuzzCheck.h"
#include "NumberPattern.h"
#include "TimeLayout.h"
#include "TimeReading.h"
#include "TimeText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <vector>

namespace {

void checkStrToMs(const std::string &text)
{
    const Milliseconds value = StrToMs(text);
    // Two-character slices read -9 to 99 and the three-character one -99 to 999.
    fuzzCheck(value >= -32949099 && value <= 362439999, "StrToMs out of its range for '" + text + "'");
    // Only the four fixed slices count: not what follows byte 12, nor the
    // bytes where the layout has its separators.
    fuzzCheck(StrToMs(text.substr(0, 12)) == value, "StrToMs looked past byte 12 of '" + text + "'");
    std::string otherSeparators = text;
    for (std::size_t position : {2, 5, 8}) {
        if (position < otherSeparators.size())
            otherSeparators[position] = '#';
    }
    fuzzCheck(StrToMs(otherSeparators) == value, "StrToMs read a separator of '" + text + "'");
}

void checkMsToStr(Milliseconds value)
{
    const std::string text = MsToStr(value, CalcDepart);
    const std::string name = std::to_string(value);
    fuzzCheck(MsToStr(value, CalcArrivee) == text, "MsToStr differs between the two time modes for " + name);
    fuzzCheck(text.size() >= 6, "MsToStr of " + name + " is shorter than 'ss.mmm'");
    fuzzCheck(MsToStr(value, CalcNet) == text.substr(0, text.size() - 1),
              "the net text of " + name + " is not the time text less its last digit");

    if (value < 0) {
        // The magnitude of the smallest value does not fit; its text is fixed.
        const std::string magnitude = value == std::numeric_limits<Milliseconds>::min()
            ? std::string("596:31:23.648")
            : MsToStr(-value, CalcDepart);
        fuzzCheck(text == "-" + magnitude, "MsToStr of " + name + " is not '-' and its magnitude");
        return;
    }

    // Below 100 hours the text completed with leading "00:" units is the
    // twelve-character layout, and reads back to the same value.
    if (value < 360000000) {
        std::string layout = text;
        while (layout.size() < 12)
            layout.insert(0, "00:");
        fuzzCheck(layout.size() == 12, "MsToStr of " + name + " does not fit the layout: '" + text + "'");
        fuzzCheck(StrToMs(layout) == value, "'" + layout + "' does not read back as " + name);
    }
}

// Without its separators a pattern is the sign and the digits of the
// magnitude, zeros put in between to reach the width; the separators cut the
// digits into groups of three, the first one of one to three, and only from
// four digits on.
void checkPattern(std::int64_t value, const std::string &separator)
{
    setThousandsSeparator(separator);
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? 0ULL - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    for (std::size_t width : {2, 3}) {
        const std::string text = width == 2 ? formatTwoDigits(value) : formatThreeDigits(value);
        const std::string name = "pattern of width " + std::to_string(width) + " for " + std::to_string(value)
            + " with separator '" + separator + "': '" + text + "'";

        fuzzCheck(text.starts_with('-') == negative, name + " has the wrong sign");
        std::vector<std::string> groups(1);
        for (std::size_t i = negative ? 1 : 0; i < text.size();) {
            if (!separator.empty() && text.compare(i, separator.size(), separator) == 0) {
                groups.emplace_back();
                i += separator.size();
            } else {
                groups.back() += text[i++];
            }
        }
        std::string digits;
        for (const auto &group : groups)
            digits += group;
        const std::string plain = std::to_string(magnitude);
        const std::size_t padding = std::max<std::size_t>(plain.size() + (negative ? 1 : 0), width) - plain.size()
            - (negative ? 1 : 0);
        fuzzCheck(digits == std::string(padding, '0') + plain, name + " does not hold the digits of the value");

        if (separator.empty())
            continue;
        fuzzCheck((groups.size() > 1) == (digits.size() >= 4), name + " is grouped wrongly for its length");
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const bool fits = i == 0 ? !groups[i].empty() && groups[i].size() <= 3 : groups[i].size() == 3;
            fuzzCheck(fits, name + " has a group of " + std::to_string(groups[i].size()) + " digits");
        }
    }
    setThousandsSeparator(",");
}

// How a text should read, from regular expressions of the forms: the reading
// and, when it reads, the value.
struct Expected {
    TimeReading reading = TimeReading::NotATime;
    std::int64_t value = 0;
};

Expected fromMagnitude(bool negative, std::int64_t magnitude)
{
    if (magnitude > largestTime)
        return {TimeReading::OutOfRange, 0};
    return {TimeReading::Read, negative ? -magnitude : magnitude};
}

std::int64_t fractionMillis(const std::string &digits)
{
    return digits.empty() ? 0 : std::stoll((digits + "00").substr(0, 3));
}

Expected expectedClockTime(const std::string &text, bool commaIsDecimal)
{
    static const std::regex withDot(R"(^(-?)(?:(\d\d)(\d\d)(\d\d)(\d{3})|(\d{1,3}):(\d\d):(\d\d)(?:\.(\d{1,3}))?)$)");
    static const std::regex withComma(R"(^(-?)(?:(\d\d)(\d\d)(\d\d)(\d{3})|(\d{1,3}):(\d\d):(\d\d)(?:[.,](\d{1,3}))?)$)");
    std::smatch m;
    if (!std::regex_match(text, m, commaIsDecimal ? withComma : withDot))
        return {};
    const bool nine = m[2].matched;
    const std::int64_t hours = std::stoll(m[nine ? 2 : 6]);
    const std::int64_t minutes = std::stoll(m[nine ? 3 : 7]);
    const std::int64_t seconds = std::stoll(m[nine ? 4 : 8]);
    const std::int64_t millis = nine ? std::stoll(m[5]) : fractionMillis(m[9]);
    if (minutes > 59 || seconds > 59)
        return {};
    return fromMagnitude(m[1].length() == 1, ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis);
}

Expected expectedNetDuration(const std::string &text, bool commaIsDecimal)
{
    static const std::regex withDot(R"(^(-?)(?:(\d+)((?::\d\d){0,2}))?\.(\d{1,3})$)");
    static const std::regex withComma(R"(^(-?)(?:(\d+)((?::\d\d){0,2}))?[.,](\d{1,3})$)");
    std::smatch m;
    if (!std::regex_match(text, m, commaIsDecimal ? withComma : withDot))
        return {};
    const std::string parts = m[3];
    for (std::size_t at = 0; at < parts.size(); at += 3) {
        if (std::stoll(parts.substr(at + 1, 2)) > 59)
            return {};
    }
    std::string leading = m[2];
    leading.erase(0, std::min(leading.find_first_not_of('0'), leading.size()));
    // Thirteen digits are past the range even as seconds.
    if (leading.size() > 12)
        return {TimeReading::OutOfRange, 0};
    std::int64_t seconds = leading.empty() ? 0 : std::stoll(leading);
    for (std::size_t at = 0; at < parts.size(); at += 3)
        seconds = seconds * 60 + std::stoll(parts.substr(at + 1, 2));
    return fromMagnitude(m[1].length() == 1, seconds * 1000 + fractionMillis(m[4]));
}

void checkReading(const char *reader, const std::string &text, TimeReading reading, Milliseconds value,
                  const Expected &expected)
{
    const std::string name = std::string(reader) + " of '" + text + "'";
    fuzzCheck(reading == expected.reading, name + " reads otherwise than its forms say");
    if (reading == TimeReading::Read)
        fuzzCheck(value == expected.value, name + " has the wrong value");
}

void checkStrictReaders(const std::string &text, bool commaIsDecimal)
{
    Milliseconds clock = 0;
    Milliseconds net = 0;
    const TimeReading clockReading = readClockTime(text, commaIsDecimal, clock);
    const TimeReading netReading = readNetDuration(text, commaIsDecimal, net);
    if (Milliseconds usual = 0; readUsualClockTime(text, commaIsDecimal, usual))
        fuzzCheck(clockReading == TimeReading::Read && usual == clock, "the usual shape reads '" + text + "' otherwise");
    // The regular expressions of libstdc++ recurse on each character.
    if (text.size() <= 64) {
        checkReading("readClockTime", text, clockReading, clock, expectedClockTime(text, commaIsDecimal));
        checkReading("readNetDuration", text, netReading, net, expectedNetDuration(text, commaIsDecimal));
    }
    // What reads is written back in the full layout, which reads again as the same value.
    for (const auto &[reading, value] : {std::pair(clockReading, clock), std::pair(netReading, net)}) {
        if (reading != TimeReading::Read)
            continue;
        const std::string layout = fullLayout(value, Fraction::Milliseconds, commaIsDecimal ? ',' : '.');
        Milliseconds again = 0;
        fuzzCheck(readClockTime(layout, commaIsDecimal, again) == TimeReading::Read && again == value,
                  "the full layout '" + layout + "' of '" + text + "' does not read back");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    checkStrToMs(text);
    checkStrictReaders(text, false);
    checkStrictReaders(text, true);
    if (size >= sizeof(Milliseconds)) {
        Milliseconds value;
        std::memcpy(&value, data, sizeof value);
        checkMsToStr(value);
    }
    if (size >= 1 + sizeof(std::int64_t)) {
        static const std::string separators[] = {",", "", ".", " ", "\xC2\xA0", "'"};
        std::int64_t value;
        std::memcpy(&value, data + 1, sizeof value);
        checkPattern(value, separators[data[0] % std::size(separators)]);
    }
    return 0;
}
