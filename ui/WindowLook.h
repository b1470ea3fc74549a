#pragma once

#include <QColor>
#include <QPalette>

class QWidget;
namespace Ui {
class Form1;
}

// Colours that keep the window readable whatever the desktop's palette.
// Everything drawn on the window's yellow (the selector with its caption and
// choices, both labels) keeps dark text on a light indicator face, as in a
// light theme, because a dark theme's near-white text vanishes on the yellow.
// The fields keep following the desktop, as input fields do, except that a
// greyed field gets a grey that can still be read: the computed result is
// the one number the user came for.
namespace WindowLook {

// WCAG 2 relative luminance (0 black .. 1 white) and contrast ratio (1 .. 21).
double relativeLuminance(const QColor &colour);
double contrastRatio(const QColor &first, const QColor &second);

// The colour between `text` and `face` nearest to `face` that still reaches
// `ratio` against `face`; `text` itself when even it does not.
QColor greyedText(const QColor &face, const QColor &text, double ratio);

// The colours of text on the yellow: `palette` with dark text roles and a
// white indicator face in every colour group.
QPalette captionPalette(QPalette palette);

// `palette` (a field's, from the desktop) with a greyed face that differs
// from the normal field face and a greyed text of about 5:1 on it.
QPalette readableGreyedField(QPalette palette);

// Sets both on the window's controls, and again whenever the desktop's
// palette changes while the program runs.
void apply(QWidget &window, Ui::Form1 &ui);

} // namespace WindowLook
