// The window's colours and its scaling for large fonts: text on the yellow
// stays dark under a dark desktop palette, the greyed result stays readable,
// and a default font too large for the design scales the whole window.
#include "DesignScale.h"
#include "MainWindow.h"
#include "WidgetTestSupport.h"
#include "WindowLook.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTest>


// Makes Fit known to QVariant, which carries the QList<Fit> column from factorOfTheNeeds_data() to
// factorOfTheNeeds().
Q_DECLARE_METATYPE(DesignScale::Fit)

namespace {
const QColor yellow(255, 253, 159);

// A dark desktop palette, as GTK's Adwaita dark gives it through Qt.
QPalette darkPalette()
{
    QPalette palette(QColor(0x35, 0x35, 0x35));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, QColor(0xee, 0xee, 0xec));
        palette.setColor(group, QPalette::Text, QColor(0xff, 0xff, 0xff));
        palette.setColor(group, QPalette::ButtonText, QColor(0xee, 0xee, 0xec));
        palette.setColor(group, QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
    }
    // This grey on the greyed face gives only about 4.1:1, so the dark row of greyedFieldFace(),
    // which asks for 4.5, passes only if readableGreyedField() replaces the text colour.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x91, 0x91, 0x90));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x91, 0x91, 0x90));
    // Differs from the normal 0x2d2d2d face, so greyedColoursFollowADesktopThatTurnsDark() can
    // expect this face to be kept as it is.
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(0x32, 0x32, 0x32));
    return palette;
}

// The colour in `area` of `image` that differs most from `background`.
QColor mostContrasting(const QImage &image, const QRect &area, const QColor &background)
{
    // Starting from the background, whose ratio to itself is 1, makes an area without any text
    // return the background, and the callers' minimum ratios then fail. Blended pixels at the
    // edges of letters lose to the solid strokes.
    QColor best = background;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=. The
    // area is in image pixels.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (WindowLook::contrastRatio(colour, background) > WindowLook::contrastRatio(best, background))
                best = colour;
        }
    }
    return best;
}

// The colour that fills most of `area`.
QColor commonest(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    // Below any count, so the first entry is always taken. An empty area leaves `best` at 0, which
    // comes back as black.
    int most = -1;
    // QHash has no fixed order, so a tie could go either way; the callers pass areas where the
    // face far outnumbers the text.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    // fromRgb() ignores the alpha bits and gives an opaque colour, which can be compared with the
    // opaque palette colours.
    return QColor::fromRgb(best);
}

// Restores the application's palette and font when a test leaves, passed or not.
struct ApplicationLook {
    // Both values are read when the object is created, so it must be declared before the test's
    // first setPalette() or setFont().
    QPalette palette = QApplication::palette();
    QFont font = QApplication::font();
    ~ApplicationLook()
    {
        QApplication::setPalette(palette);
        QApplication::setFont(font);
    }
};
} // namespace

// QTest runs each private slot as a test, once per row where a slot of the same name with _data
// supplies rows, and init() and cleanup() run around every one. Some tests call WindowLook and
// DesignScale directly with plain values; the others show a MainWindow and check its pixels,
// palettes or geometry. Those change application-wide settings, so each holds an ApplicationLook
// to keep the next test unaffected.
class TestWindowLook : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests: init() resets it, and cleanup() fails the test that leaves a failure
    // text in it.
    ModalBoxGuard m_boxes;

private slots:
    void init() { m_boxes.reset(); }
    void cleanup() { QVERIFY2(m_boxes.failure().isEmpty(), qPrintable(m_boxes.failure())); }

    void contrastRatios_data()
    {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("ratio");
        // Reference values of the WCAG 2 formula.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("same colour") << QColor(0x35, 0x35, 0x35) << QColor(0x35, 0x35, 0x35) << 1.0;
        // This row and the next are neighbouring greys on either side of 4.5, so a small error in
        // the formula shows up.
        QTest::newRow("#767676 on white, the lightest grey at 4.5") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
        QTest::newRow("#777777 on white, just under") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        // The same pair as above, swapped: contrastRatio() must find the lighter colour itself.
        QTest::newRow("order does not matter") << QColor(Qt::white) << QColor(0x76, 0x76, 0x76) << 4.54;
    }
    void contrastRatios()
    {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, ratio);
        // The reference values are rounded to two decimals, so half a unit of the second decimal
        // is the tolerance.
        QVERIFY2(qAbs(WindowLook::contrastRatio(first, second) - ratio) < 0.005,
                 qPrintable(QString::number(WindowLook::contrastRatio(first, second))));
    }

    void greyedTextReachesTheRatioAndNoMore_data()
    {
        QTest::addColumn<QColor>("face");
        QTest::addColumn<QColor>("text");
        QTest::newRow("light: black on #efefef") << QColor(0xef, 0xef, 0xef) << QColor(Qt::black);
        QTest::newRow("dark: white on #323232") << QColor(0x32, 0x32, 0x32) << QColor(Qt::white);
        QTest::newRow("coloured: navy on pale blue") << QColor(0xdd, 0xee, 0xff) << QColor(0x00, 0x00, 0x80);
    }
    void greyedTextReachesTheRatioAndNoMore()
    {
        QFETCH(QColor, face);
        QFETCH(QColor, text);
        const QColor grey = WindowLook::greyedText(face, text, 5.0);
        const double ratio = WindowLook::contrastRatio(grey, face);
        // Colour channels are whole steps, so 5.0 can't be met exactly; the upper bound catches a
        // result left darker or lighter than needed. Black on #efefef starts at about 18:1 and
        // must come down to just over 5:1.
        QVERIFY2(ratio >= 5.0 && ratio < 5.2, qPrintable(QString::number(ratio)));
        // Greyed: well below the text's own contrast.
        QVERIFY(WindowLook::contrastRatio(text, face) > ratio * 1.5);
    }

    void greyedTextKeepsATextThatCannotReach()
    {
        // This pair gives about 1.6:1. Black on the same face would reach 5.3:1, so the test also
        // shows that greyedText() doesn't go beyond the text colour it was given.
        const QColor face(0x80, 0x80, 0x80);
        const QColor text(0x60, 0x60, 0x60);
        QCOMPARE(WindowLook::greyedText(face, text, 5.0), text);
    }

    void captionsDarkOnTheYellowInEveryGroup()
    {
        const QPalette palette = WindowLook::captionPalette(darkPalette());
        // Disabled is included: captions must stay as readable in a greyed control as in an active
        // one.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                QVERIFY(WindowLook::contrastRatio(palette.color(group, role), yellow) >= 7.0);
            // The radio indicator's face and its mark.
            QVERIFY(WindowLook::contrastRatio(palette.color(group, QPalette::Base),
                                              palette.color(group, QPalette::Text)) >= 7.0);
        }
    }

    void greyedFieldFace_data()
    {
        QTest::addColumn<QPalette>("desktop");
        QTest::newRow("Fusion light") << QApplication::style()->standardPalette();
        QTest::newRow("dark") << darkPalette();
        QPalette plain = darkPalette();
        // Both faces are now 0x2d2d2d, so readableGreyedField() can't just keep the desktop's
        // greyed face; it has to find a different one.
        plain.setColor(QPalette::Disabled, QPalette::Base, plain.color(QPalette::Active, QPalette::Base));
        QTest::newRow("greyed face same as the normal face") << plain;
    }
    void greyedFieldFace()
    {
        QFETCH(QPalette, desktop);
        const QPalette field = WindowLook::readableGreyedField(desktop);
        const QColor face = field.color(QPalette::Disabled, QPalette::Base);
        // Compares rgb() values because QColor's own comparison also takes in how the colour is
        // specified, and could call two identical-looking colours different.
        QVERIFY(face.rgb() != desktop.color(QPalette::Active, QPalette::Base).rgb());
        QVERIFY(WindowLook::contrastRatio(field.color(QPalette::Disabled, QPalette::Text), face) >= 4.5);
        // A field that is not greyed keeps the desktop's colours.
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text})
            QCOMPARE(field.color(QPalette::Active, role), desktop.color(QPalette::Active, role));
    }

    void windowUnderADarkPalette()
    {
        // Declared before the window, so it is destroyed after it: the old look returns once the
        // window is gone, also when a failed check leaves the function early.
        ApplicationLook restore;
        QApplication::setPalette(darkPalette());
        MainWindow window;
        QVERIFY(showAndActivate(window));
        auto *net = field(window, "EditNet");
        // The contrast check at the end is about greyed text, so the field has to be disabled from
        // the start.
        QVERIFY(!net->isEnabled());
        // Gives the greyed field something to paint; in an empty one mostContrasting() would find
        // only the face.
        net->setText(QStringLiteral("01:44:29.75"));
        const QImage image = window.grab().toImage();
        const int scale = qRound(image.devicePixelRatio());
        // At a scale of 1, widget coordinates are image coordinates, and the geometries below can
        // index the image directly.
        QCOMPARE(scale, 1);

        for (const char *name : {"Label1", "Label2"}) {
            auto *label = window.findChild<QLabel *>(QString::fromLatin1(name));
            const double ratio = WindowLook::contrastRatio(mostContrasting(image, label->geometry(), yellow), yellow);
            QVERIFY2(ratio >= 7.0, qPrintable(QStringLiteral("%1: %2").arg(name).arg(ratio)));
        }
        // A radio button's geometry is relative to its group box, so the box's position is added
        // to get window coordinates.
        for (QRadioButton *item : window.findChildren<QRadioButton *>()) {
            // The caption, right of the indicator.
            QRect caption = item->geometry().translated(item->parentWidget()->pos());
            // setLeft() moves only the left edge. Cutting off the indicator keeps its dark mark
            // from passing as caption text.
            caption.setLeft(caption.left() + item->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + 4);
            const double ratio = WindowLook::contrastRatio(mostContrasting(image, caption, yellow), yellow);
            QVERIFY2(ratio >= 7.0, qPrintable(QStringLiteral("%1: %2").arg(item->text()).arg(ratio)));
        }

        // The fields follow the desktop; the greyed one still reads.
        auto *depart = field(window, "EditDepart");
        // The caption checks above have already run by now, so only the field checks are skipped.
        if (depart->style()->name() == u"windowsvista")
            QSKIP("Windows' own style draws the fields with the system's theme, whatever the palette says");
        // Three pixels in from each side leaves the frame out, so its colours count neither as
        // face nor as text.
        const QRect inside = net->geometry().adjusted(3, 3, -3, -3);
        const QColor face = commonest(image, inside);
        QCOMPARE(commonest(image, depart->geometry().adjusted(3, 3, -3, -3)), depart->palette().color(QPalette::Active, QPalette::Base));
        QVERIFY(face.rgb() != depart->palette().color(QPalette::Active, QPalette::Base).rgb());
        // Both colours come from the painted pixels, so this tests what the style draws and not
        // just what the palette holds.
        const double result = WindowLook::contrastRatio(mostContrasting(image, inside, face), face);
        QVERIFY2(result >= 4.5, qPrintable(QString::number(result)));
    }

    void greyedColoursFollowADesktopThatTurnsDark()
    {
        ApplicationLook restore;
        MainWindow window;
        QVERIFY(showAndActivate(window));
        // The window already exists here, unlike in windowUnderADarkPalette(), so its colours must
        // be worked out again from the new desktop palette.
        QApplication::setPalette(darkPalette());
        // The widgets hear of the change through posted events.
        QTRY_COMPARE(field(window, "EditNet")->palette().color(QPalette::Active, QPalette::Base),
                     darkPalette().color(QPalette::Active, QPalette::Base));
        for (const char *name : {"EditDepart", "EditArrivee", "EditNet"}) {
            const QPalette palette = field(window, name)->palette();
            QCOMPARE(palette.color(QPalette::Active, QPalette::Base), QColor(0x2d, 0x2d, 0x2d));
            QCOMPARE(palette.color(QPalette::Active, QPalette::Text), QColor(Qt::white));
            // The dark desktop's own greyed face, and on it a greyed text of
            // about 5:1, not the light desktop's grey.
            const QColor face = palette.color(QPalette::Disabled, QPalette::Base);
            QCOMPARE(face, QColor(0x32, 0x32, 0x32));
            const double ratio = WindowLook::contrastRatio(palette.color(QPalette::Disabled, QPalette::Text), face);
            // The same narrow range as for greyedText() itself; a grey carried over from the
            // earlier palette would fall outside it.
            QVERIFY2(ratio >= 5.0 && ratio < 5.2, qPrintable(QStringLiteral("%1: %2").arg(name).arg(ratio)));
        }
        // The captions keep their dark text: far above 7:1 on the yellow,
        // where the dark desktop's own text would give 1.1:1.
        const QPalette caption = window.findChild<QLabel *>(QStringLiteral("Label2"))->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const double ratio = WindowLook::contrastRatio(caption.color(group, QPalette::WindowText), yellow);
            QVERIFY2(ratio >= 7.0, qPrintable(QString::number(ratio)));
        }
    }

    void fontChangeWhileRunningScalesFromTheDesign()
    {
        ApplicationLook restore;
        MainWindow window;
        QVERIFY(showAndActivate(window));
        auto *net = field(window, "EditNet");
        // The rest of the test relies on this start: with the default font everything fits, and
        // the window has its designed size.
        QCOMPARE(window.size(), QSize(333, 146));

        // The design's event filter only queues fit(), so the size changes once the event loop
        // runs; the check below therefore waits.
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
        QTRY_VERIFY(window.width() > 333 * 1.5);
        const QSize large = window.size();
        // scaled() rounds width and height up separately, so the proportion holds only to a pixel.
        // At 1.7 the window is 567 by 249, while 146 * 567 / 333 is 248.6.
        QVERIFY(qAbs(large.height() - 146 * large.width() / 333.0) <= 1.0);
        QVERIFY(net->width() > 171 * 1.5);


        // Back to the default font: back to the design, exactly, not left
        // at the larger size.
        QApplication::setFont(restore.font);
        // Exact equality holds because fit() first applies 1.0 to the stored design; shrinking the
        // already rounded large geometry could end a pixel off.
        QTRY_COMPARE(window.size(), QSize(333, 146));
        QCOMPARE(net->geometry(), QRect(152, 104, 171, 21));
        QCOMPARE(window.findChild<QGroupBox *>(QStringLiteral("RadioGroup1"))->geometry(), QRect(12, 16, 132, 121));
        QCOMPARE(window.findChild<QGroupBox *>(QStringLiteral("RadioGroup1"))->font().pixelSize(), 11);
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label1"))->font().pixelSize(), 12);
        // Only the position is compared, since labels take their size from their text.
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label2"))->pos(), QPoint(216, 129));
    }

    void factorOfTheNeeds_data()
    {
        using Fits = QList<DesignScale::Fit>;
        QTest::addColumn<Fits>("fits");
        QTest::addColumn<double>("factor");
        QTest::newRow("nothing to fit") << Fits{} << 1.0;
        QTest::newRow("everything fits: unchanged")
            << Fits{{QSizeF(124, 16), QSizeF(171, 21)}, {QSizeF(63, 14), QSizeF(117, 17)}} << 1.0;
        QTest::newRow("exactly full") << Fits{{QSizeF(171, 21), QSizeF(171, 21)}} << 1.0;
        // 31.5 / 21 = 1.5 decides; the width needs only 124 of 171.
        QTest::newRow("too low") << Fits{{QSizeF(124, 31.5), QSizeF(171, 21)}} << 1.5;
        QTest::newRow("too narrow") << Fits{{QSizeF(342, 16), QSizeF(171, 21)}} << 2.0;
        // The first fit asks for 25.2 / 21 = 1.2, the second for 34 / 17 = 2.0; one factor serves
        // the whole window, so the larger wins.
        QTest::newRow("the larger need of two")
            << Fits{{QSizeF(124, 25.2), QSizeF(171, 21)}, {QSizeF(63, 34), QSizeF(117, 17)}} << 2.0;
        // A room of 0 would mean dividing by zero, so factorFor() skips the width, and 30 / 20 =
        // 1.5 remains.
        QTest::newRow("no room in one direction is left out") << Fits{{QSizeF(50, 30), QSizeF(0, 20)}} << 1.5;
    }
    void factorOfTheNeeds()
    {
        QFETCH(QList<DesignScale::Fit>, fits);
        QFETCH(double, factor);
        QCOMPARE(DesignScale::factorFor(fits), factor);
    }

    void scaledRectangles_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QRect>("scaled");
        QTest::newRow("unscaled") << QRect(152, 40, 171, 21) << 1.0 << QRect(152, 40, 171, 21);
        QTest::newRow("doubled") << QRect(152, 40, 171, 21) << 2.0 << QRect(304, 80, 342, 42);
        // 12 * 1.5 = 18, 144 * 1.5 = 216; 16 * 1.5 = 24, 137 * 1.5 = 205.5, out to 206.
        QTest::newRow("half pixels grow outwards") << QRect(12, 16, 132, 121) << 1.5 << QRect(18, 24, 198, 182);
        // 333 * 1.3 = 432.9 and 146 * 1.3 = 189.8, each taken up to the next whole pixel, while
        // the corner stays at 0.
        QTest::newRow("inner area") << QRect(0, 0, 333, 146) << 1.3 << QRect(0, 0, 433, 190);
    }
    void scaledRectangles()
    {
        QFETCH(QRect, rect);
        QFETCH(double, factor);
        QFETCH(QRect, scaled);
        QCOMPARE(DesignScale::scaled(rect, factor), scaled);
    }

    void largeDefaultFontScalesTheWindow_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("12 pt") << 12;
        QTest::newRow("16 pt") << 16;
        QTest::newRow("20 pt") << 20;
        QTest::newRow("24 pt") << 24;
    }
    void largeDefaultFontScalesTheWindow()
    {
        QFETCH(int, points);
        ApplicationLook restore;
        // Set before the window is built, so the window must come up scaled, without a font change
        // event to prompt it.
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), points));
        MainWindow window;
        QVERIFY(showAndActivate(window));

        // Worked back from a width that was rounded up, so it may exceed the factor really applied
        // by up to 1/333. That shifts a 12 pixel font by less than 0.04 before rounding.
        const double factor = window.width() / 333.0;
        QVERIFY2(factor > 1.0, qPrintable(QString::number(factor)));
        QVERIFY(qAbs(window.height() - 146 * factor) <= 1.0);
        auto *group = window.findChild<QGroupBox *>(QStringLiteral("RadioGroup1"));
        QCOMPARE(group->font().pixelSize(), qRound(11 * factor));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label1"))->font().pixelSize(), qRound(12 * factor));
        // Edges move out to whole pixels, each by less than one.
        QVERIFY(qAbs(group->width() - 132 * factor) <= 2.0);

        for (const char *name : {"EditDepart", "EditArrivee", "EditNet"}) {
            QLineEdit *edit = field(window, name);
            // Measured in bold, the widest form, because the computed field is shown bold.
            QFont bold = edit->font();
            bold.setBold(true);
            const QFontMetrics metrics(bold);
            // Frame and margins of at most 4 pixels a side leave room for the widest time.
            QVERIFY2(metrics.horizontalAdvance(QStringLiteral("-00:00:00.000")) + 2 * 4 < edit->width(), name);
            QVERIFY2(metrics.height() + 2 <= edit->height(), name);
            QVERIFY(QRect(QPoint(0, 0), window.size()).contains(edit->geometry()));
        }
        for (QLabel *label : window.findChildren<QLabel *>())
            QVERIFY2(QRect(QPoint(0, 0), window.size()).contains(label->geometry()), qPrintable(label->text()));
        // The size hint covers indicator and caption, so a narrower button would cut its text off.
        for (QRadioButton *item : window.findChildren<QRadioButton *>())
            QVERIFY2(item->width() >= item->sizeHint().width(), qPrintable(item->text()));
    }
};

// Supplies a main() that creates the QApplication the widgets need. The moc include after it
// belongs to the Q_OBJECT class defined in this source file.
QTEST_MAIN(TestWindowLook)
#include "tst_windowlook.moc"
