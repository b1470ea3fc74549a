#pragma once

#include "Milliseconds.h"

#include <array>

// Which quantity the calculator computes; the values are the indices of the
// mode selector's items.
enum CalcMode : int { CalcDepart = 0, CalcArrivee = 1, CalcNet = 2 };

enum class Field { EditDepart, EditArrivee, EditNet };

constexpr std::array<Field, 3> allFields{Field::EditDepart, Field::EditArrivee, Field::EditNet};

struct CalculatorState {
    CalcMode ModeCalcul = CalcDepart;
    Milliseconds MsDepart = 0;
    Milliseconds MsArrivee = 0;
    Milliseconds MsNet = 0;

    Milliseconds &valueOf(Field field) { return this->*valueMember(field); }
    Milliseconds valueOf(Field field) const { return this->*valueMember(field); }

private:
    // The stored value that belongs to a field.
    static Milliseconds CalculatorState::*valueMember(Field field);
};

// The field of the quantity that the mode computes.
Field computedField(CalcMode mode);

// The two input fields of the mode; the first one takes the focus when the mode is selected.
std::array<Field, 2> inputFields(CalcMode mode);

// The input field besides `own`, or `own` itself when it is the computed one.
Field otherInput(CalcMode mode, Field own);

// The mode's rule: departure = arrival - net, arrival = departure + net,
// net = arrival - departure. Stores the result in the computed quantity and returns it.
Milliseconds applyRule(CalculatorState &state);
