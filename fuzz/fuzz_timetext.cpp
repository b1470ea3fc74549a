// StrToMs on any text, and MsToStr on any 32-bit value together with the
// round trips between the two that hold.
#include "FuzzCheck.h"
#include "TimeText.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    checkStrToMs(text);
    if (size >= sizeof(Milliseconds)) {
        Milliseconds value;
        std::memcpy(&value, data, sizeof value);
        checkMsToStr(value);
    }
    return 0;
}
