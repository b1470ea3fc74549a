#pragma once

#include "CalculatorState.h"
#include "ListFileBasics.h"
#include "TimeReading.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a command computes: the window's three rules and its texts.

// The command names of a mode: French as in the window, accented or not, and English.
std::optional<CalcMode> modeOfCommand(std::string_view name);

// A departure or arrival reads as a clock time, a net time as a duration.
TimeReading readFieldValue(Field field, std::string_view text, bool commaIsDecimal, Milliseconds &value);

// The mode's rule (departure = arrival - net, arrival = departure + net,
// net = arrival - departure) on its two inputs, given in the order of
// inputFields(mode). Unlike the window's 32-bit fields it does not wrap
// around: a result past largestTime is refused.
class RowRule
{
public:
    explicit RowRule(CalcMode mode);

    // False, with `result` untouched, when the result is out of range.
    bool operator()(Milliseconds first, Milliseconds second, Milliseconds &result) const
    {
        const std::int64_t value = m_firstSign * first + m_secondSign * second;
        if (value > largestTime || value < -largestTime)
            return false;
        result = static_cast<Milliseconds>(value);
        return true;
    }

private:
    // Each input is added or taken away.
    std::int64_t m_firstSign;
    std::int64_t m_secondSign;
};

// The text the window shows in the computed field; `netToMillisecond` keeps a
// net time's last digit.
std::string windowText(CalcMode mode, Milliseconds result, bool netToMillisecond);
