#pragma once

#include "CalculatorState.h"

#include <QString>

class FormControls;
class QKeyEvent;
class QObject;

// The computed field as users and assistive tools meet it: a tooltip tells
// that the copy key copies the result, the accessible description tells that
// the field holds a computed value. Only the computed field carries either.
namespace ComputedField {

QString toolTip();
QString accessibleDescription();

// Moves the tooltip and the description to the computed field and clears
// them on the two input fields.
void mark(FormControls &controls, Field computed);

// Whether a copy key pressed in `receiver` copies the result: anywhere in the
// window, except in a field with selected text, which copies its selection.
bool copyKeyCopiesResult(const QObject *receiver, const QKeyEvent &event);

// Puts the computed field's text on the clipboard as it stands, as plain
// text. An empty field leaves the clipboard as it was.
void copyResult(FormControls &controls, Field computed);

} // namespace ComputedField
