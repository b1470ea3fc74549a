#pragma once

#include "CalculatorState.h"

#include <string>

// What the handlers do to the window's controls. The window binds these to its
// widgets; tests bind them to a recording double. Texts are UTF-8 and every
// length or position counts bytes.
class FieldOperations
{
public:
    virtual ~FieldOperations() = default;

    virtual std::string text(Field field) const = 0;
    // Replaces the whole text; runs no handler.
    virtual void setText(Field field, const std::string &text) = 0;
    virtual void setEnabled(Field field, bool enabled) = 0;
    virtual void setBold(Field field, bool bold) = 0;
    // Focuses the field and selects its whole text, so that the next typed
    // character replaces it. The field must be enabled.
    virtual void setFocus(Field field) = 0;
    // Puts the caret after `position` bytes.
    virtual void setSelStart(Field field, int position) = 0;

    virtual int itemIndex() const = 0;
    // Selects the mode selector's item. On a real change the selection
    // handler runs once, before this returns; writing the selected index does nothing.
    virtual void setItemIndex(int index) = 0;

    // Gives the window the keyboard focus; never moves it away from the field
    // that last had it.
    virtual void focusForm() = 0;
};
