/*
 * Maps a mode to the quantity it computes and the two it reads, and applies the matching sum or
 * difference to the state. Each switch leaves the net case to the return after it, so a value
 * outside the enumeration is treated as net too.
 */
#include "CalculatorState.h"

// A pointer to member lets the const and non-const valueOf share this one mapping.
Milliseconds CalculatorState::*CalculatorState::valueMember(Field field)
{
    switch (field) {
    case Field::EditDepart:
        return &CalculatorState::MsDepart;
    case Field::EditArrivee:
        return &CalculatorState::MsArrivee;
    case Field::EditNet:
        break;
    }
    return &CalculatorState::MsNet;
}

Field computedField(CalcMode mode)
{
    switch (mode) {
    case CalcDepart:
        return Field::EditDepart;
    case CalcArrivee:
        return Field::EditArrivee;
    case CalcNet:
        break;
    }
    return Field::EditNet;
}

std::array<Field, 2> inputFields(CalcMode mode)
{
    switch (mode) {
    case CalcDepart:
        return {Field::EditArrivee, Field::EditNet};
    case CalcArrivee:
        return {Field::EditDepart, Field::EditNet};
    case CalcNet:
        break;
    }
    return {Field::EditDepart, Field::EditArrivee};
}

Field otherInput(CalcMode mode, Field own)
{
    const auto inputs = inputFields(mode);
    if (own == inputs[0])
        return inputs[1];
    if (own == inputs[1])
        return inputs[0];
    return own;
}

// Overwrites only the computed quantity. Nothing wraps at midnight: departure 82800000 (23:00)
// plus net 7200000 (2:00) stores 90000000, which is 25:00.
Milliseconds applyRule(CalculatorState &state)
{
    switch (state.ModeCalcul) {
    case CalcDepart:
        return state.MsDepart = wrappingSub(state.MsArrivee, state.MsNet);
    case CalcArrivee:
        return state.MsArrivee = wrappingAdd(state.MsDepart, state.MsNet);
    case CalcNet:
        break;
    }
    return state.MsNet = wrappingSub(state.MsArrivee, state.MsDepart);
}
