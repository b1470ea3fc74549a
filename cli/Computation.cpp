/*
 * Turns a command name into a mode, a field's text into milliseconds and a result into text, with
 * the rule run in between on two inputs given in the order of inputFields(mode).
 */
#include "Computation.h"

#include "TimeReading.h"
#include "TimeText.h"

// Names are compared byte for byte, so "Net" gives nullopt, as any unknown word does.
std::optional<CalcMode> modeOfCommand(std::string_view name)
{
    if (name == "net")
        return CalcNet;
    if (name == "arrivee" || name == "arriv\u00e9e" || name == "arrival")
        return CalcArrivee;
    if (name == "depart" || name == "d\u00e9part" || name == "departure")
        return CalcDepart;
    return std::nullopt;
}

const char *roleName(Field field)
{
    switch (field) {
    case Field::EditDepart:
        return "depart";
    case Field::EditArrivee:
        return "arrivee";
    case Field::EditNet:
        break;
    }
    return "net";
}

std::optional<Milliseconds> readFieldValue(Field field, std::string_view text, bool commaIsDecimal)
{
    if (field == Field::EditNet)
        return readNetDuration(text, commaIsDecimal);
    return readClockTime(text, commaIsDecimal);
}

const char *expectedForm(Field field)
{
    if (field == Field::EditNet)
        return "a net time [[hh:]mm:]ss.cc";
    return "a time hh:mm:ss.mmm";
}

// Builds a calculator state for this one call; a loop over rows keeps one RowRule instead.
Milliseconds compute(CalcMode mode, Milliseconds first, Milliseconds second)
{
    return RowRule(mode)(first, second);
}

// Both references point into this object's own m_state, which must be initialised before them; a
// copied RowRule would still write to the first one's state.
RowRule::RowRule(CalcMode mode)
    : m_state{mode}
    , m_first(m_state.valueOf(inputFields(mode)[0]))
    , m_second(m_state.valueOf(inputFields(mode)[1]))
{
}

std::string windowText(CalcMode mode, Milliseconds result, bool netToMillisecond)
{
    // Departure and arrival are written to the millisecond; so is a net time on request.
    return MsToStr(result, netToMillisecond && mode == CalcNet ? CalcArrivee : mode);
}
