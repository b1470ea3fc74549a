#pragma once

#include "CalculatorState.h"
#include "FieldOperations.h"

#include <cstdint>

// The window's logic: the calculator state and the six event handlers. It
// reaches the controls only through the field operations, so every handler
// runs the same with the real widgets and with a test double.
//
// The handlers that take `Key` follow the platform's convention: a key
// release carries a Windows virtual-key code, a typed character one byte.
class TForm1
{
public:
    explicit TForm1(FieldOperations &controls)
        : m_controls(controls)
    {
    }

    CalculatorState state;

    void FormActivate();
    void RadioGroup1SelectionChanged();

    void EditDepartKeyUp(std::uint16_t &Key);
    void EditArriveeKeyUp(std::uint16_t &Key);
    void EditNetKeyUp(std::uint16_t &Key);
    // The key-release handler of `field`.
    void keyUp(Field field, std::uint16_t &Key);

    // Sets Key to the null character to refuse the typed character.
    void FormKeyPress(char &Key);

private:
    void timeFieldKeyUp(Field own, std::uint16_t key);

    FieldOperations &m_controls;
};
