#pragma once

#include <QList>
#include <QRect>
#include <QSizeF>

class QWidget;
namespace Ui {
class Form1;
}

// The window is designed in pixels for a small default font. A larger one
// (a desktop's "large text" setting) would cut the fields' text and the
// labels, so the whole design then grows by one factor: places, sizes, the
// fonts given in pixels and the inner area. One factor for all keeps the
// design's proportions and alignments, and the fonts given in pixels, which
// the desktop's setting does not reach, stay in step with those it does.
// Where the font fits nothing changes.
namespace DesignScale {

// What a control needs in its font, and the room the design gives it.
struct Fit {
    QSizeF needed;
    QSizeF room;
};

// The smallest factor, 1 or more, by which every room must grow to hold
// what it needs.
double factorFor(const QList<Fit> &fits);

// `rect` grown by `factor`: its edges move out to whole pixels, so that it
// holds at least the grown rectangle and an unscaled one stays as it is.
QRect scaled(const QRect &rect, double factor);

// The needs of the controls whose text comes in the default font: each
// field showing "-00:00:00.000" in bold within its frame, and Label2
// within the inner area.
QList<Fit> fitsOf(const QWidget &window, const Ui::Form1 &ui);

// Scales the window, its controls and their pixel fonts by the factor the
// controls' fonts need, if any; and again from the design whenever the
// application's font changes while the program runs.
void fitToFont(QWidget &window, Ui::Form1 &ui);

} // namespace DesignScale
