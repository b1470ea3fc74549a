#include "DesignScale.h"

#include "ui_Form1.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLayout>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace DesignScale {
namespace {
// The widest text a field shows in normal use, and the computed field is bold.
const QString widestFieldText = QStringLiteral("-00:00:00.000");

// What a field needs to show the text whole, worked out as the field lays
// its text out: inside the style's contents rectangle, two pixels in from
// its sides, one pixel more than the text's width and the bearings of the
// font, and the font's full height.
QSizeF fieldNeeds(const QLineEdit &edit)
{
    QStyleOptionFrame panel;
    panel.initFrom(&edit);
    panel.rect = edit.rect();
    panel.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, &edit) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &panel, &edit)
                               .marginsRemoved(edit.textMargins());
    constexpr int horizontalMargin = 2;

    QFont bold = edit.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int bearings = std::max(0, -metrics.minLeftBearing()) + std::max(0, -metrics.minRightBearing());
    const double textWidth = QFontMetricsF(bold).horizontalAdvance(widestFieldText);
    const double width = edit.width() - contents.width() + 2 * horizontalMargin + bearings + std::round(textWidth) + 1;
    const double height = edit.height() - contents.height() + std::max(metrics.height(), QFontMetrics(edit.font()).height());
    return {width, height};
}

int scaledFontPixels(int pixels, double factor)
{
    return std::max(1, static_cast<int>(std::lround(pixels * factor)));
}
} // namespace

double factorFor(const QList<Fit> &fits)
{
    double factor = 1.0;
    for (const Fit &fit : fits) {
        if (fit.room.width() > 0)
            factor = std::max(factor, fit.needed.width() / fit.room.width());
        if (fit.room.height() > 0)
            factor = std::max(factor, fit.needed.height() / fit.room.height());
    }
    return factor;
}

QRect scaled(const QRect &rect, double factor)
{
    const int left = static_cast<int>(std::floor(rect.x() * factor));
    const int top = static_cast<int>(std::floor(rect.y() * factor));
    const int right = static_cast<int>(std::ceil((rect.x() + rect.width()) * factor));
    const int bottom = static_cast<int>(std::ceil((rect.y() + rect.height()) * factor));
    return QRect(left, top, right - left, bottom - top);
}

QList<Fit> fitsOf(const QWidget &window, const Ui::Form1 &ui)
{
    QList<Fit> fits;
    for (const QLineEdit *edit : {ui.EditDepart, ui.EditArrivee, ui.EditNet})
        fits.append({fieldNeeds(*edit), edit->size()});
    // Label2 sizes itself to its text; the inner area must hold it.
    const QPoint corner = ui.Label2->pos();
    fits.append({ui.Label2->sizeHint(), QSizeF(window.width() - corner.x(), window.height() - corner.y())});
    return fits;
}

void scale(QWidget &window, Ui::Form1 &ui, double factor)
{
    for (QWidget *control : {static_cast<QWidget *>(ui.RadioGroup1), static_cast<QWidget *>(ui.Label1)}) {
        QFont font = control->font();
        if (font.pixelSize() > 0) {
            font.setPixelSize(scaledFontPixels(font.pixelSize(), factor));
            control->setFont(font);
        }
    }
    if (QLayout *choices = ui.RadioGroup1->layout()) {
        const QMargins margins = choices->contentsMargins();
        auto grown = [factor](int pixels) { return static_cast<int>(std::lround(pixels * factor)); };
        choices->setContentsMargins(grown(margins.left()), grown(margins.top()), grown(margins.right()),
                                    grown(margins.bottom()));
    }
    for (QWidget *control : {static_cast<QWidget *>(ui.RadioGroup1), static_cast<QWidget *>(ui.EditDepart),
                             static_cast<QWidget *>(ui.EditArrivee), static_cast<QWidget *>(ui.EditNet)})
        control->setGeometry(scaled(control->geometry(), factor));
    for (QLabel *label : {ui.Label1, ui.Label2}) {
        label->move(scaled(label->geometry(), factor).topLeft());
        label->adjustSize();
    }
    window.resize(scaled(QRect(QPoint(0, 0), window.size()), factor).size());
}

void fitToFont(QWidget &window, Ui::Form1 &ui)
{
    const double factor = factorFor(fitsOf(window, ui));
    if (factor > 1.0)
        scale(window, ui, factor);
}

} // namespace DesignScale
