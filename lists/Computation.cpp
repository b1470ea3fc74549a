#include "Computation.h"

#include "TimeText.h"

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

TimeReading readFieldValue(Field field, std::string_view text, bool commaIsDecimal, Milliseconds &value)
{
    if (field == Field::EditNet)
        return readNetDuration(text, commaIsDecimal, value);
    return readClockTime(text, commaIsDecimal, value);
}

RowRule::RowRule(CalcMode mode)
    : m_firstSign(mode == CalcNet ? -1 : 1)    // net: arrival - departure
    , m_secondSign(mode == CalcDepart ? -1 : 1) // departure: arrival - net
{
}

std::string windowText(CalcMode mode, Milliseconds result, bool netToMillisecond)
{
    // Departure and arrival are written to the millisecond; so is a net time on request.
    return MsToStr(result, netToMillisecond && mode == CalcNet ? CalcArrivee : mode);
}
