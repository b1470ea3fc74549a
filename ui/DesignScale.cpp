#include "DesignScale.h"

#include "ui_Form1.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QEvent>
#include <QLayout>
#include <QMetaObject>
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

namespace {
// The design as the window's definition left it, kept so that a later font
// change scales from it afresh rather than from an earlier scaling; and the
// follower of such changes.
class Design : public QObject
{
public:
    Design(QWidget &window, Ui::Form1 &ui)
        : QObject(&window)
        , m_window(window)
        , m_ui(ui)
        , m_size(window.size())
        , m_groupFontPixels(ui.RadioGroup1->font().pixelSize())
        , m_label1FontPixels(ui.Label1->font().pixelSize())
        , m_choicesMargins(ui.RadioGroup1->layout() ? ui.RadioGroup1->layout()->contentsMargins() : QMargins())
    {
        for (QWidget *control : placed())
            m_places.append(control->geometry());
        window.installEventFilter(this);
    }

    // Puts every control at its designed place grown by `factor`.
    void apply(double factor)
    {
        setPixelSize(*m_ui.RadioGroup1, m_groupFontPixels, factor);
        setPixelSize(*m_ui.Label1, m_label1FontPixels, factor);
        if (QLayout *choices = m_ui.RadioGroup1->layout()) {
            auto grown = [factor](int pixels) { return static_cast<int>(std::lround(pixels * factor)); };
            choices->setContentsMargins(grown(m_choicesMargins.left()), grown(m_choicesMargins.top()),
                                        grown(m_choicesMargins.right()), grown(m_choicesMargins.bottom()));
        }
        const QList<QWidget *> controls = placed();
        for (qsizetype i = 0; i < controls.size(); ++i) {
            const QRect place = scaled(m_places[i], factor);
            if (auto *label = qobject_cast<QLabel *>(controls[i])) {
                // Labels size themselves to their text.
                label->move(place.topLeft());
                label->adjustSize();
            } else {
                controls[i]->setGeometry(place);
            }
        }
        m_window.resize(scaled(QRect(QPoint(0, 0), m_size), factor).size());
    }

    void fit()
    {
        apply(1.0);
        const double factor = factorFor(fitsOf(m_window, m_ui));
        if (factor > 1.0)
            apply(factor);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The controls take the new font from events of their own; fit
        // once they have.
        if (watched == &m_window && event->type() == QEvent::ApplicationFontChange)
            QMetaObject::invokeMethod(this, &Design::fit, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QWidget *> placed() const
    {
        return {m_ui.RadioGroup1, m_ui.EditDepart, m_ui.EditArrivee, m_ui.EditNet, m_ui.Label1, m_ui.Label2};
    }

    static void setPixelSize(QWidget &control, int pixels, double factor)
    {
        if (pixels <= 0)
            return;
        QFont font = control.font();
        font.setPixelSize(scaledFontPixels(pixels, factor));
        control.setFont(font);
    }

    QWidget &m_window;
    Ui::Form1 &m_ui;
    QSize m_size;
    int m_groupFontPixels;
    int m_label1FontPixels;
    QMargins m_choicesMargins;
    QList<QRect> m_places;
};
} // namespace

void fitToFont(QWidget &window, Ui::Form1 &ui)
{
    auto *design = new Design(window, ui);
    const double factor = factorFor(fitsOf(window, ui));
    if (factor > 1.0)
        design->apply(factor);
}

} // namespace DesignScale
