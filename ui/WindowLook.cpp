#include "WindowLook.h"

#include "ui_Form1.h"

#include <QApplication>
#include <QEvent>

#include <cmath>

namespace WindowLook {
namespace {
// Dark grey text on the window's yellow reaches about 17:1. A greyed field's
// text gets about 5:1 on its face: above the 4.5:1 that body text needs to be
// read with ease, yet far enough below the other fields' text to look greyed.
const QColor captionText(0x10, 0x10, 0x10);
const QColor indicatorFace(Qt::white);
constexpr double greyedTextContrast = 5.0;

double linearChannel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

QColor mixed(const QColor &from, const QColor &to, double share)
{
    auto channel = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}
} // namespace

double relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF())
        + 0.0722 * linearChannel(rgb.blueF());
}

double contrastRatio(const QColor &first, const QColor &second)
{
    const double a = relativeLuminance(first) + 0.05;
    const double b = relativeLuminance(second) + 0.05;
    return a > b ? a / b : b / a;
}

QColor greyedText(const QColor &face, const QColor &text, double ratio)
{
    if (contrastRatio(face, text) <= ratio)
        return text.toRgb();
    // The contrast falls steadily as the text moves towards the face.
    double reaching = 0.0;
    double failing = 1.0;
    for (int step = 0; step < 24; ++step) {
        const double share = (reaching + failing) / 2;
        (contrastRatio(face, mixed(text, face, share)) >= ratio ? reaching : failing) = share;
    }
    QColor grey = mixed(text, face, reaching);
    // Rounding to whole channel values may take it just under the ratio.
    for (double share = reaching; contrastRatio(face, grey) < ratio && share > 0; share -= 1.0 / 256)
        grey = mixed(text, face, share);
    return grey;
}

QPalette captionPalette(QPalette palette)
{
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, captionText);
        palette.setColor(group, QPalette::Base, indicatorFace);
    }
    return palette;
}

QPalette readableGreyedField(QPalette palette)
{
    const QColor face = palette.color(QPalette::Active, QPalette::Base);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    QColor greyedFace = palette.color(QPalette::Disabled, QPalette::Base);
    // A theme whose greyed field keeps the normal face would leave the
    // greying to the text alone, which must now stay readable.
    if (greyedFace.rgb() == face.rgb())
        greyedFace = mixed(face, text, 0.08);
    palette.setColor(QPalette::Disabled, QPalette::Base, greyedFace);
    palette.setColor(QPalette::Disabled, QPalette::Text, greyedText(greyedFace, text, greyedTextContrast));
    return palette;
}

namespace {
void applyGreyedFields(const Ui::Form1 &ui)
{
    for (QWidget *field : {ui.EditDepart, ui.EditArrivee, ui.EditNet}) {
        // From the desktop's palette, not the field's, which holds the
        // greyed colours worked out for the previous one.
        const QPalette readable = readableGreyedField(QApplication::palette(field));
        // Only these two roles are the field's own; it takes the others
        // from the desktop, now and after a change.
        QPalette palette;
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text})
            palette.setColor(QPalette::Disabled, role, readable.color(QPalette::Disabled, role));
        field->setPalette(palette);
    }
}

class PaletteFollower : public QObject
{
public:
    PaletteFollower(QWidget &window, const Ui::Form1 &ui)
        : QObject(&window)
        , m_ui(ui)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange)
            applyGreyedFields(m_ui);
        return QObject::eventFilter(watched, event);
    }

private:
    const Ui::Form1 &m_ui;
};
} // namespace

void apply(QWidget &window, Ui::Form1 &ui)
{
    for (QWidget *caption : {static_cast<QWidget *>(ui.RadioGroup1), static_cast<QWidget *>(ui.Label1),
                             static_cast<QWidget *>(ui.Label2)})
        caption->setPalette(captionPalette(QPalette()));
    applyGreyedFields(ui);
    new PaletteFollower(window, ui);
}

} // namespace WindowLook
