#pragma once

#include "CalculatorState.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// What a command computes, through the window's own rule and texts.

// The command names of a mode: French as in the window, accented or not, and English.
std::optional<CalcMode> modeOfCommand(std::string_view name);

// The short name of a field's quantity: "depart", "arrivee", "net".
const char *roleName(Field field);

// A departure or arrival reads as a clock time, a net time as a duration.
std::optional<Milliseconds> readFieldValue(Field field, std::string_view text, bool commaIsDecimal = false);

// What a text of `field` was expected to be, for error messages.
const char *expectedForm(Field field);

// The mode's rule applied to its two inputs, given in the order of inputFields(mode).
Milliseconds compute(CalcMode mode, Milliseconds first, Milliseconds second);

// The same for many rows: one calculator state, whose two inputs are set in
// place for each row before the rule runs.
class RowRule
{
public:
    explicit RowRule(CalcMode mode);
    RowRule(const RowRule &) = delete;
    RowRule &operator=(const RowRule &) = delete;

    Milliseconds operator()(Milliseconds first, Milliseconds second)
    {
        m_first = first;
        m_second = second;
        return applyRule(m_state);
    }

private:
    CalculatorState m_state;
    Milliseconds &m_first;
    Milliseconds &m_second;
};

// The text the window shows in the computed field; `netToMillisecond` keeps a
// net time's last digit.
std::string windowText(CalcMode mode, Milliseconds result, bool netToMillisecond);
