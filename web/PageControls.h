#pragma once

#include "FieldOperations.h"

#include <functional>

// The field operations on the page's elements. The page's script keeps the
// elements (web/controls.js); each operation is one call into it.
class PageControls : public FieldOperations
{
public:
    // Runs the selection handler, and what the page does after it, when a
    // write of the item index changes the selection.
    std::function<void()> selectionChanged;

    std::string text(Field field) const override;
    void setText(Field field, const std::string &text) override;
    void setEnabled(Field field, bool enabled) override;
    void setBold(Field field, bool bold) override;
    void setFocus(Field field) override;
    void setSelStart(Field field, int position) override;
    int itemIndex() const override;
    void setItemIndex(int index) override;
    void focusForm() override;

    // The tooltip and the accessible description go to the computed field.
    void markComputed(Field computed);
};
