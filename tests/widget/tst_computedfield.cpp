// The computed field beyond its text: the copy key that copies the result,
// the tooltip and the accessible description that follow the mode. What
// reaches assistive tools is read over AT-SPI by the end-to-end tests: the
// offscreen platform has no accessibility bridge to switch on.
#include "MainWindow.h"
#include "WidgetTestSupport.h"
#include "WindowTestCase.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {
const char *const fieldNames[] = {"EditDepart", "EditArrivee", "EditNet"};
const char *const itemNames[] = {"ItemDepart", "ItemArrivee", "ItemNet"};

// The copy key as X11 delivers it: Ctrl+C types the control character 3.
void pressCopyKey(QWidget *widget, int key = Qt::Key_C, const QString &text = QStringLiteral("\x03"))
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier, text);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// A control that leaves key presses unused, so that Qt hands them on to its
// parents.
class LeavesPressesUnused : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        event->ignore();
        return true;
    }
};
} // namespace

class TestComputedField : public WindowTestCase
{
    Q_OBJECT

private:
    void windowReady() override { QGuiApplication::clipboard()->setText(QStringLiteral("earlier")); }

    QLineEdit *edit(Field f) { return field(*m_window, fieldNames[static_cast<int>(f)]); }
    QLineEdit *edit(const QString &name) { return m_window->findChild<QLineEdit *>(name); }
    QRadioButton *item(int mode) { return m_window->findChild<QRadioButton *>(itemNames[mode]); }

    void select(int mode)
    {
        QTest::mouseClick(item(mode), Qt::LeftButton);
        QCOMPARE(int(m_window->state().ModeCalcul), mode);
    }

    // Types into a field as a user does: a click that selects its text, then the keys.
    void typeInto(const QString &name, const QString &keys)
    {
        QTest::mouseClick(edit(name), Qt::LeftButton);
        QTest::keyClicks(edit(name), keys);
    }

    // A complete entry in the net-time mode: 01:44:29.75 computed, the caret
    // at the end of the departure just typed, nothing selected.
    void netTimeEntry()
    {
        typeInto("EditArrivee", "100000000");
        typeInto("EditDepart", "081530250");
        QCOMPARE(edit(Field::EditNet)->text(), QStringLiteral("01:44:29.75"));
        QVERIFY(!edit(Field::EditDepart)->hasSelectedText());
    }

private slots:
    void initTestCase()
    {
        if (!clipboardKeepsText())
            QSKIP("this platform has no clipboard that keeps a text within the process");
    }
    void copyKeyWithoutSelectionCopiesTheResult_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("firstField");
        QTest::addColumn<QString>("firstKeys");
        QTest::addColumn<QString>("secondField");
        QTest::addColumn<QString>("secondKeys");
        QTest::addColumn<QString>("result");

        QTest::newRow("net time, to the hundredth")
            << int(CalcNet) << "EditArrivee" << "100000000" << "EditDepart" << "081530250" << "01:44:29.75";
        QTest::newRow("negative net time")
            << int(CalcNet) << "EditArrivee" << "080000000" << "EditDepart" << "090000000" << "-01:00:00.00";
        QTest::newRow("arrival")
            << int(CalcArrivee) << "EditDepart" << "081530250" << "EditNet" << "1:00:00.00" << "09:15:30.250";
        QTest::newRow("departure")
            << int(CalcDepart) << "EditArrivee" << "100000000" << "EditNet" << "90.50" << "09:58:29.500";
        QTest::newRow("negative departure, under a second")
            << int(CalcDepart) << "EditArrivee" << "000001000" << "EditNet" << "1.50" << "-00.500";
    }
    void copyKeyWithoutSelectionCopiesTheResult()
    {
        QFETCH(int, mode);
        QFETCH(QString, firstField);
        QFETCH(QString, firstKeys);
        QFETCH(QString, secondField);
        QFETCH(QString, secondKeys);
        QFETCH(QString, result);

        if (mode != CalcNet)
            select(mode);
        typeInto(firstField, firstKeys);
        typeInto(secondField, secondKeys);
        QLineEdit *computed = edit(computedField(static_cast<CalcMode>(mode)));
        QCOMPARE(computed->text(), result);

        QLineEdit *typedIn = edit(secondField);
        const QString typed = typedIn->text();
        QVERIFY(!typedIn->hasSelectedText());
        pressCopyKey(typedIn);

        // The expected texts are ASCII: a negative value keeps its hyphen-minus.
        QCOMPARE(QGuiApplication::clipboard()->text(), result);
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasHtml());
        // Nothing was typed; both fields are as they were.
        QCOMPARE(typedIn->text(), typed);
        QCOMPARE(computed->text(), result);
    }

    void copyKeyInTheSelectorCopiesTheResult_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << "\x03";
        QTest::newRow("Ctrl+C without a character") << int(Qt::Key_C) << "";
        QTest::newRow("Ctrl+Insert") << int(Qt::Key_Insert) << "";
    }
    void copyKeyInTheSelectorCopiesTheResult()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        netTimeEntry();
        QRadioButton *selected = item(CalcNet);
        selected->setFocus(Qt::BacktabFocusReason);
        pressCopyKey(selected, key, text);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("01:44:29.75"));
        QCOMPARE(m_window->state().ModeCalcul, CalcNet);
        QCOMPARE(QApplication::focusWidget(), selected);
    }

    void copyKeyWithSelectionCopiesTheSelection_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("copied");
        QTest::newRow("whole text, as focusing selects it") << 0 << 12 << "08:15:30.250";
        QTest::newRow("part of the text") << 3 << 2 << "15";
    }
    void copyKeyWithSelectionCopiesTheSelection()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, copied);
        netTimeEntry();
        QLineEdit *depart = edit(Field::EditDepart);
        depart->setSelection(start, length);
        pressCopyKey(depart);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        QCOMPARE(depart->text(), QStringLiteral("08:15:30.250"));
        QCOMPARE(depart->selectedText(), copied);
    }

    // Only the control that the press went to decides: when a field with a
    // selection leaves the copy key unused, its parents copy nothing either.
    void copyKeyHandedUpFromAFieldCopiesNothing()
    {
        netTimeEntry();
        QLineEdit *depart = edit(Field::EditDepart);
        depart->setSelection(3, 2);
        // The window's filter sees the press in the field first, as always;
        // the field then leaves it unused.
        LeavesPressesUnused unused;
        depart->removeEventFilter(m_window.get());
        depart->installEventFilter(&unused);
        depart->installEventFilter(m_window.get());
        pressCopyKey(depart);
        depart->removeEventFilter(&unused);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
    }

    void copyKeyWithoutResultLeavesTheClipboard()
    {
        typeInto("EditDepart", "0815");
        QCOMPARE(edit(Field::EditNet)->text(), QString());
        pressCopyKey(edit(Field::EditDepart));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
        QCOMPARE(edit(Field::EditDepart)->text(), QStringLiteral("08:15"));
    }

    void copyKeyReleaseStillRunsTheFieldHandler()
    {
        // A complete arrival that no key release has read yet.
        QLineEdit *arrivee = edit(Field::EditArrivee);
        arrivee->setText(QStringLiteral("10:00:00.000"));
        arrivee->setFocus();
        arrivee->end(false);
        QCOMPARE(m_window->state().MsArrivee, 0);
        pressCopyKey(arrivee);
        QCOMPARE(m_window->state().MsArrivee, 36000000);
        QCOMPARE(arrivee->text(), QStringLiteral("10:00:00.000"));
    }

    void markFollowsTheMode_data()
    {
        QTest::addColumn<QList<int>>("modes");
        QTest::newRow("net time at start-up") << QList<int>{};
        QTest::newRow("departure") << QList<int>{CalcDepart};
        QTest::newRow("arrival") << QList<int>{CalcArrivee};
        QTest::newRow("back to the net time") << QList<int>{CalcDepart, CalcArrivee, CalcNet};
    }
    void markFollowsTheMode()
    {
        QFETCH(QList<int>, modes);
        for (int mode : modes)
            select(mode);
        const Field computed = computedField(m_window->state().ModeCalcul);
        for (Field f : allFields) {
            const bool isComputed = f == computed;
            QCOMPARE(edit(f)->toolTip(), isComputed ? QStringLiteral("Ctrl+C copie le résultat") : QString());
            QCOMPARE(edit(f)->accessibleDescription(), isComputed ? QStringLiteral("résultat calculé") : QString());
            // Each field keeps the name of its quantity.
            QCOMPARE(edit(f)->accessibleName(), QStringList({"Heure de départ", "Heure d'arrivée", "Temps net"})
                                                    .at(static_cast<int>(f)));
        }
    }
};

QTEST_MAIN(TestComputedField)
#include "tst_computedfield.moc"
