// The window as its definition builds it, and as the start-up leaves it.
#include "MainWindow.h"
#include "NumberPattern.h"
#include "ProgramIcon.h"
#include "WidgetTestSupport.h"
#include "WindowPlacement.h"
#include "WindowTestCase.h"

#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

// Checks the window in two stages. Built but not shown, it must match its definition in sizes,
// texts, colours and an initial departure mode. After showAndActivate the start-up has run, which
// switches to net mode and sets the focus. Further tests cover the pure placement function and the
// thousands separator, which is shared by the whole program and taken from the default locale.
class TestWindowDefinition : public WindowTestCase
{
    Q_OBJECT

public:
    // Starting hidden lets a test see the state before the first activation. Tests that need the
    // start-up's result call showAndActivate themselves.
    TestWindowDefinition() : WindowTestCase(Start::Hidden) {}

private:
    // Finds a child by type and object name together, so a control of another class under the
    // right name gives null.
    template <typename T>
    T *control(const char *name) { return m_window->findChild<T *>(QString::fromLatin1(name)); }

private slots:
    void captionAndClientSize()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Tempolix au millième"));
        // size() leaves out the window frame, so this is the client area that the positions of the
        // controls refer to.
        QCOMPARE(m_window->size(), QSize(333, 146));
        // The controls stand at fixed positions. A layout on the window would move them as soon as
        // its size changed.
        QVERIFY(m_window->layout() == nullptr);
    }

    void controlGeometry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        // Positions are relative to the window's client area. The three fields are 32 pixels apart
        // and end at 152 + 171 = 323, ten short of the window's width.
        QTest::newRow("RadioGroup1") << "RadioGroup1" << QRect(12, 16, 132, 121);
        QTest::newRow("EditDepart") << "EditDepart" << QRect(152, 40, 171, 21);
        QTest::newRow("EditArrivee") << "EditArrivee" << QRect(152, 72, 171, 21);
        QTest::newRow("EditNet") << "EditNet" << QRect(152, 104, 171, 21);
    }
    void controlGeometry()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        auto *widget = m_window->findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
    }

    void labelsSitAtTheirPlacesSizedToTheirText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize"); // 0: the window's font
        QTest::newRow("Label1") << "Label1" << QPoint(160, 16) << "format :  hh:mm:ss.mmm" << 12;
        QTest::newRow("Label2, the window's font") << "Label2" << QPoint(216, 129) << "Quorvanel" << 0;
    }
    void labelsSitAtTheirPlacesSizedToTheirText()
    {
        QFETCH(QString, name);
        QFETCH(QPoint, position);
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        auto *label = m_window->findChild<QLabel *>(name);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->pos(), position);
        // A row with 0 asks for the very font of the window, so a label that only happens to have
        // the same size does not pass.
        if (pixelSize)
            QCOMPARE(label->font().pixelSize(), pixelSize);
        else
            QCOMPARE(label->font(), m_window->font());
        // The size follows from text and font and so differs between systems. That is why the
        // table gives a position only.
        QCOMPARE(label->size(), label->sizeHint());
        // An unfilled label lets the window's yellow show through behind its text.
        QVERIFY(!label->autoFillBackground());
    }

    void selectorItemsInOneColumnWithEqualShares()
    {
        // The items are placed by a layout inside the box, which is applied when the window is
        // shown. Before that their geometry means nothing.
        QVERIFY(showAndActivate(*m_window));
        auto *group = control<QGroupBox>("RadioGroup1");
        QVERIFY(group);
        QCOMPARE(group->title(), QStringLiteral("Calcul de "));
        QCOMPARE(group->font().pixelSize(), 11);

        const QStringList captions{"l'Heure de Départ", "l'Heure d'Arrivée", "du Temps Net"};
        // findChildren returns the children in the order of creation, so this comparison by index
        // also fixes the order of the choices.
        const QList<QRadioButton *> items = group->findChildren<QRadioButton *>();
        QCOMPARE(items.size(), captions.size());
        for (int i = 0; i < items.size(); ++i) {
            QRadioButton *item = items[i];
            QCOMPARE(item->text(), captions[i]);
            QCOMPARE(item->font().pixelSize(), 11);
            QCOMPARE(item->x(), items[0]->x());
            // Equal to the pixel the layout has left over: the space inside
            // the box is its height less the title's, which comes from the
            // font, and need not divide by three.
            QVERIFY2(qAbs(item->height() - items[0]->height()) <= 1,
                     qPrintable(QStringLiteral("%1 and %2 high").arg(item->height()).arg(items[0]->height())));
            // QRect::bottom() is y + height - 1, so the next item starts at bottom() + 1 when
            // there is no gap between them.
            if (i > 0)
                QCOMPARE(item->y(), items[i - 1]->geometry().bottom() + 1);
            // The caption is shown whole.
            QVERIFY2(item->width() >= item->sizeHint().width(), qPrintable(item->text()));
            // Both rectangles are in the coordinates of the group box, so they can be compared
            // directly.
            QVERIFY(group->contentsRect().contains(item->geometry()));
        }
        // The height from the top of the first item to the bottom of the last, with 1 added
        // because bottom() is the last row inside. The box keeps 12 pixels in all for itself: with
        // 100 inside, the items share 88, for instance as 29, 29 and 30.
        const int used = items.last()->geometry().bottom() - items.first()->y() + 1;
        QCOMPARE(used, group->contentsRect().height() - 12);
    }

    void accessibleNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessibleName");
        // The fields have no caption of their own that a screen reader could announce, so the name
        // has to be set explicitly.
        QTest::newRow("EditDepart") << "EditDepart" << "Heure de départ";
        QTest::newRow("EditArrivee") << "EditArrivee" << "Heure d'arrivée";
        QTest::newRow("EditNet") << "EditNet" << "Temps net";
        // Without the trailing space that the visible title has.
        QTest::newRow("RadioGroup1") << "RadioGroup1" << "Calcul de";
    }
    void accessibleNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, accessibleName);
        auto *widget = m_window->findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(widget->accessibleName(), accessibleName);
    }

    void yellowWindowWithPlainFields()
    {
        const QColor yellow(255, 253, 159);
        QVERIFY(m_window->autoFillBackground());
        // The colour in the palette is painted only because the window fills its background. Both
        // settings are needed.
        QCOMPARE(m_window->palette().color(QPalette::Window), yellow);
        QCOMPARE(control<QGroupBox>("RadioGroup1")->palette().color(QPalette::Window), yellow);
        // The box has the yellow in its palette but does not paint it. What is seen inside it is
        // the window's own background.
        QVERIFY(!control<QGroupBox>("RadioGroup1")->autoFillBackground());
        // A default-constructed QPalette is the application's, so the expected field colour
        // follows the desktop's theme and is not fixed here.
        const QColor inputBackground = QPalette().color(QPalette::Base);
        for (const char *name : {"EditDepart", "EditArrivee", "EditNet"})
            QCOMPARE(control<QLineEdit>(name)->palette().color(QPalette::Base), inputBackground);

        // What the screen shows: yellow around the controls, not the field colour.
        const QImage image = m_window->grab().toImage();
        // The first two points lie outside the controls, near opposite corners. The third is
        // inside EditDepart, which spans x 152 to 322 and y 40 to 60 and is still empty, so no
        // text gets in the way.
        QCOMPARE(image.pixelColor(5, 5), yellow);
        QCOMPARE(image.pixelColor(330, 143), yellow);
        QCOMPARE(image.pixelColor(200, 50), inputBackground);
    }

    void definitionBeforeTheFirstActivation()
    {
        // This is the opposite of what the start-up leaves, net mode with EditNet greyed and bold.
        // The test therefore needs a window that has never been activated, although earlier tests
        // activate theirs.
        QVERIFY(control<QRadioButton>("ItemDepart")->isChecked());
        QCOMPARE(m_window->state().ModeCalcul, CalcDepart);
        for (const char *name : {"EditDepart", "EditArrivee", "EditNet"}) {
            QLineEdit *edit = control<QLineEdit>(name);
            QVERIFY(edit->text().isEmpty());
            QVERIFY(edit->isEnabled());
            QVERIFY(!edit->font().bold());
            // The largest int. With Qt's default limit a long paste would be cut off.
            QCOMPARE(edit->maxLength(), 2147483647); // no limit of our own
        }
    }

    void tabOrderSelectorThenFields()
    {
        QVERIFY(showAndActivate(*m_window));
        // Start-up leaves the focus in EditDepart and EditNet greyed.
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>("EditDepart"));
        // Each key goes to whichever widget has the focus at that moment, so the steps form a
        // chain and a wrong stop shows at the comparison right after it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>("EditArrivee"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // EditNet is skipped
        // Of the three radio buttons only the checked one takes part in the tab order, so one Tab
        // enters the selector and the next one leaves it.
        QCOMPARE(QApplication::focusWidget(), control<QRadioButton>("ItemNet"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>("EditDepart"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), control<QRadioButton>("ItemNet"));

        // With another choice selected, Tab enters the selector there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up); // selects "l'Heure d'Arrivée"
        // The arrow key changes the choice, and the change of mode sends the focus to the first
        // field that can be typed into.
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>("EditDepart"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // EditArrivee is greyed now
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>("EditNet"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Going round once more ends on the newly checked item and no longer on ItemNet.
        QCOMPARE(QApplication::focusWidget(), control<QRadioButton>("ItemArrivee"));
    }

    void enlargingMovesNothing()
    {
        QVERIFY(showAndActivate(*m_window));
        QHash<QWidget *, QRect> before;
        // findChildren also goes into the group box, so the radio buttons are included along with
        // the direct children.
        for (QWidget *child : m_window->findChildren<QWidget *>())
            before.insert(child, child->geometry());
        m_window->resize(700, 500);
        // A shown window may get its new size from the window system only later, so the comparison
        // is repeated until it holds or times out.
        QTRY_COMPARE(m_window->size(), QSize(700, 500));
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(it.key()->geometry(), it.value());
        const QImage image = m_window->grab().toImage();
        // A point far outside the original 333 x 146 area: the newly gained space must be painted
        // yellow too.
        QCOMPARE(image.pixelColor(650, 450), QColor(255, 253, 159));
    }

    void startsInNetModeWithFocusInDeparture()
    {
        QVERIFY(showAndActivate(*m_window));
        QVERIFY(control<QRadioButton>("ItemNet")->isChecked());
        QCOMPARE(m_window->state().ModeCalcul, CalcNet);
        QLineEdit *net = control<QLineEdit>("EditNet");
        // The field that receives the result is closed to typing and set in bold. The other two
        // stay open and plain.
        QVERIFY(!net->isEnabled());
        QVERIFY(net->font().bold());
        for (const char *name : {"EditDepart", "EditArrivee"}) {
            QVERIFY(control<QLineEdit>(name)->isEnabled());
            QVERIFY(!control<QLineEdit>(name)->font().bold());
        }
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>("EditDepart"));
    }

    // The window's icon is the desktop's 32 x 32 icon, pixel for pixel.
    void programIcon()
    {
        // The leading colons are needed because this test method has the same name and would
        // otherwise be called instead.
        const QIcon icon = ::programIcon();
        QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
        const QImage desktop(QStringLiteral(TEMPOLIX_SOURCE_DIR "/ui/icons/tempolix.png"));
        // An image that could not be loaded has the size 0 x 0, so a missing file fails here and
        // not in the comparison of pixels.
        QCOMPARE(desktop.size(), QSize(32, 32));
        // Images of different pixel formats never compare equal, so both are brought to the same
        // one first.
        QCOMPARE(icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
                 desktop.convertToFormat(QImage::Format_ARGB32));
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("expected");
        // The stored place is (1173, 244). A window of 333 x 146 there ends at x 1506 and y 390,
        // and the rows move the edges of the area around these limits.
        QTest::newRow("fits: stored place") << QRect(0, 0, 1920, 1080) << QPoint(1173, 244);
        QTest::newRow("fits exactly at the right edge") << QRect(0, 0, 1173 + 333, 1080) << QPoint(1173, 244);
        // The area ends at 1505, so the window goes left by the one missing pixel, to 1505 - 333 =
        // 1172.
        QTest::newRow("one pixel too narrow") << QRect(0, 0, 1173 + 332, 1080) << QPoint(1172, 244);
        QTest::newRow("small screen: moved left only") << QRect(0, 0, 1024, 768) << QPoint(1024 - 333, 244);
        // Each direction is settled on its own: 300 - 146 = 154 for y, while x stays as stored.
        QTest::newRow("low screen: moved up only") << QRect(0, 0, 1920, 300) << QPoint(1173, 300 - 146);
        QTest::newRow("area starts right of the place") << QRect(1300, 300, 800, 600) << QPoint(1300, 300);
        // When the window cannot fit, the left and top edges win: 210 - 333 would be -123, and the
        // result is raised to the area's start at 10. The title and the first controls stay
        // reachable that way.
        QTest::newRow("area smaller than the window") << QRect(10, 20, 200, 100) << QPoint(10, 20);
        QTest::newRow("panel on top") << QRect(0, 260, 1920, 800) << QPoint(1173, 260);
    }
    void placement()
    {
        QFETCH(QRect, available);
        QFETCH(QPoint, expected);
        QCOMPARE(visiblePosition(QRect(storedWindowPosition, QSize(333, 146)), available), expected);
    }

    void placedWhollyOnTheScreen()
    {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect wanted(storedWindowPosition, m_window->size());
        // The expected place is computed from the real screen, so the test holds whether or not
        // the stored place fits there.
        QCOMPARE(m_window->pos(), visiblePosition(wanted, available));
        QVERIFY(available.contains(m_window->geometry()));
    }

    // The separator is a byte string and not a single char, since several locales use a character
    // that takes two or three bytes in UTF-8.
    void thousandsSeparatorFromLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QByteArray>("separator");
        QTest::newRow("C") << QLocale::c() << QByteArray(",");
        QTest::newRow("German: dot") << QLocale(QLocale::German, QLocale::Germany) << QByteArray(".");
        QTest::newRow("English: comma") << QLocale(QLocale::English, QLocale::UnitedStates) << QByteArray(",");
        // Qt 6.4's locale data: U+2019 RIGHT SINGLE QUOTATION MARK, U+202F
        // NARROW NO-BREAK SPACE and U+00A0 NO-BREAK SPACE, as UTF-8 bytes.
        QTest::newRow("Swiss German: apostrophe U+2019, as UTF-8")
            << QLocale(QLocale::German, QLocale::Switzerland) << QByteArray("\xE2\x80\x99");
        QTest::newRow("French: narrow no-break space U+202F, three UTF-8 bytes")
            << QLocale(QLocale::French, QLocale::France) << QByteArray("\xE2\x80\xAF");
        QTest::newRow("Russian: no-break space U+00A0, two UTF-8 bytes")
            << QLocale(QLocale::Russian, QLocale::Russia) << QByteArray("\xC2\xA0");
    }
    void thousandsSeparatorFromLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QByteArray, separator);
        // Compared as QByteArray so that a failure prints the bytes, which for the various spaces
        // could not be told apart as text.
        QCOMPARE(QByteArray::fromStdString(thousandsSeparatorOf(locale)), separator);
    }

    void startSetsSeparatorFromTheLocale()
    {
        // None of the locales used here has this separator, so it serves as a mark: a dot
        // afterwards proves that the constructor set it.
        setThousandsSeparator("#");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        MainWindow window;
        // Put back before the comparison, because a failing QCOMPARE returns at once and would
        // leave the German default to the tests that follow.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(thousandsSeparator(), std::string("."));
    }

    void localeChangeSetsSeparatorAgain()
    {
        // The window has already set the separator when it was built, so the mark is needed to see
        // that the event sets it again.
        setThousandsSeparator("#");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QEvent change(QEvent::LocaleChange);
        // Changing the default locale sends no event, so the test sends it. The handler has
        // finished when sendEvent returns, while the German default is still in force.
        QApplication::sendEvent(m_window.get(), &change);
        QLocale::setDefault(QLocale::c());
        QCOMPARE(thousandsSeparator(), std::string("."));
    }
};

QTEST_MAIN(TestWindowDefinition)
#include "tst_windowdefinition.moc"
