// The mode selector, the focus rules of the fields and the window's
// activation, on the real widgets.
#include "FormControls.h"
#include "MainWindow.h"
#include "WidgetTestSupport.h"
#include "WindowTestCase.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {
// Indexed by the value of Field, so the order has to follow that enum. The strings are the object
// names by which edit() finds the widgets.
const char *const fieldNames[] = {"EditDepart", "EditArrivee", "EditNet"};
// Indexed by mode, in the order of CalcMode: departure 0, arrival 1, net time 2.
const char *const itemNames[] = {"ItemDepart", "ItemArrivee", "ItemNet"};
}

// Starts each test from an active window in the net time mode, with EditNet disabled, the focus in
// EditDepart and the count of mode changes at zero. The tests then change the mode or the focus in
// one way and compare the widgets, the window's state and the count.
class TestSelector : public WindowTestCase
{
    Q_OBJECT

private:
    std::unique_ptr<QSignalSpy> m_modeChanges;

    // The spy has to be attached before the window is first activated, since that activation
    // already sends modeChanged, which windowReady() counts.
    void windowCreated() override
    {
        m_modeChanges = std::make_unique<QSignalSpy>(m_window.get(), &MainWindow::modeChanged);
    }
    void windowReady() override
    {
        QCOMPARE(m_modeChanges->count(), 1); // the first activation selects "du Temps Net"
        // Takes the start-up change out of the count, so that the tests count just their own.
        m_modeChanges->clear();
    }

    QLineEdit *edit(Field f) { return field(*m_window, fieldNames[static_cast<int>(f)]); }
    QRadioButton *item(int index) { return m_window->findChild<QRadioButton *>(itemNames[index]); }

    // Every field holds a text, so that emptying the computed one shows.
    void fillFields()
    {
        for (Field f : allFields)
            m_window->controls().setText(f, "text");
    }

    // What every change of mode leaves, whoever made it.
    void verifyMode(CalcMode mode)
    {
        QCOMPARE(m_window->state().ModeCalcul, mode);
        QVERIFY(item(mode)->isChecked());
        const Field computed = computedField(mode);
        for (Field f : allFields) {
            QCOMPARE(edit(f)->isEnabled(), f != computed);
            QCOMPARE(edit(f)->font().bold(), f == computed);
            // Relies on fillFields() having run before the change. Without it the fields that
            // should keep their text could not be told from the one that is emptied.
            QCOMPARE(edit(f)->text(), f == computed ? QString() : QStringLiteral("text"));
        }
        // The first input field receives the focus with its text selected, ready to be typed over.
        QLineEdit *first = edit(inputFields(mode)[0]);
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(first->selectedText(), first->text());
    }

private slots:
    void writeOfItemIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("0: departure computed") << 0;
        QTest::newRow("1: arrival computed") << 1;
    }
    void writeOfItemIndex()
    {
        QFETCH(int, index);
        fillFields();
        m_window->controls().setItemIndex(index);
        // The handler has run before the write returned, and only once.
        QCOMPARE(m_modeChanges->count(), 1);
        QCOMPARE(m_window->controls().itemIndex(), index);
        verifyMode(static_cast<CalcMode>(index));
        // Counted again to show that no further change followed while the widgets were being
        // checked.
        QCOMPARE(m_modeChanges->count(), 1);
    }

    void writeOfTheSelectedIndexDoesNothing()
    {
        fillFields();
        // Puts the focus where a change of mode would not leave it: the net time mode focuses
        // EditDepart. If the handler ran by mistake, both the focus and the text of EditNet would
        // give it away.
        edit(Field::EditArrivee)->setFocus();
        m_window->controls().setItemIndex(CalcNet);
        QCOMPARE(m_modeChanges->count(), 0);
        QCOMPARE(edit(Field::EditNet)->text(), QStringLiteral("text"));
        QCOMPARE(QApplication::focusWidget(), edit(Field::EditArrivee));
    }

    void click_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("changes");
        QTest::newRow("l'Heure de Départ") << 0 << 1;
        QTest::newRow("l'Heure d'Arrivée") << 1 << 1;
        // A click on the chosen item counts no change, so the filled computed field has to keep
        // its text.
        QTest::newRow("du Temps Net, already selected") << 2 << 0;
    }
    void click()
    {
        QFETCH(int, index);
        QFETCH(int, changes);
        fillFields();
        edit(Field::EditArrivee)->setFocus();
        QTest::mouseClick(item(index), Qt::LeftButton);
        QCOMPARE(m_modeChanges->count(), changes);
        if (changes) {
            verifyMode(static_cast<CalcMode>(index));
        } else {
            QCOMPARE(edit(Field::EditNet)->text(), QStringLiteral("text"));
            QCOMPARE(m_window->state().ModeCalcul, CalcNet);
        }
    }

    // The start is item 2, the last one. Up and Left go back to 1; Down and Right pass the end and
    // come to 0.
    void arrowKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("Up") << int(Qt::Key_Up) << 1;
        QTest::newRow("Left") << int(Qt::Key_Left) << 1;
        QTest::newRow("Down goes round to the first") << int(Qt::Key_Down) << 0;
        QTest::newRow("Right goes round to the first") << int(Qt::Key_Right) << 0;
    }
    void arrowKeys()
    {
        QFETCH(int, key);
        QFETCH(int, expected);
        fillFields();
        item(CalcNet)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(item(CalcNet), Qt::Key(key));
        QCOMPARE(m_modeChanges->count(), 1);
        verifyMode(static_cast<CalcMode>(expected));
    }

    void arrowKeysInTurn()
    {
        // From item 2, three times Up gives 1, 0 and, round the start, 2; Down then goes round the
        // end to 0. The second array holds the key for each of these steps.
        const int expected[] = {1, 0, 2, 0};
        const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down};
        for (int i = 0; i < 4; ++i) {
            // Refilled on each pass, because the previous change emptied its computed field and
            // verifyMode() expects the inputs to hold "text".
            fillFields();
            // Back into the selector at its chosen item, as Tab would go.
            item(m_window->state().ModeCalcul)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), keys[i]);
            QCOMPARE(m_modeChanges->count(), i + 1);
            verifyMode(static_cast<CalcMode>(expected[i]));
            QCOMPARE(m_modeChanges->count(), i + 1);
        }
    }

    void spaceSelectsTheFocusedItem()
    {
        fillFields();
        // Focus set from code does not check a radio button; the Space key does. The mode
        // therefore changes once, at the key.
        item(CalcDepart)->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(item(CalcDepart), Qt::Key_Space);
        QCOMPARE(m_modeChanges->count(), 1);
        verifyMode(CalcDepart);
    }

    void enteringAFieldSelectsItsText_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("SetFocus") << "SetFocus";
        QTest::newRow("Tab") << "Tab";
        QTest::newRow("first left click") << "click";
    }
    void enteringAFieldSelectsItsText()
    {
        QFETCH(QString, way);
        QLineEdit *arrivee = edit(Field::EditArrivee);
        arrivee->setText(QStringLiteral("10:00:00.000"));
        // Leaves the caret inside the text with nothing selected, so a selection found later must
        // come from entering the field.
        arrivee->setCursorPosition(3);
        // The Tab case depends on this: the key is sent to EditDepart and has to lead from there
        // to EditArrivee.
        QCOMPARE(QApplication::focusWidget(), edit(Field::EditDepart));
        if (way == u"SetFocus")
            m_window->controls().setFocus(Field::EditArrivee);
        else if (way == u"Tab")
            QTest::keyClick(edit(Field::EditDepart), Qt::Key_Tab);
        else
            QTest::mouseClick(arrivee, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(QApplication::focusWidget(), arrivee);
        QCOMPARE(arrivee->selectedText(), QStringLiteral("10:00:00.000"));

        // The next typed digit replaces the text.
        QTest::keyClick(arrivee, '1');
        QCOMPARE(arrivee->text(), QStringLiteral("1"));
    }

    // The first click enters the field and selects its text. The second finds the field focused
    // already and acts as in an ordinary line edit: it places the caret and drops the selection.
    void secondClickPlacesTheCaret()
    {
        QLineEdit *arrivee = edit(Field::EditArrivee);
        arrivee->setText(QStringLiteral("10:00:00.000"));
        QTest::mouseClick(arrivee, Qt::LeftButton, {}, QPoint(30, 10));
        QVERIFY(arrivee->hasSelectedText());
        QTest::mouseClick(arrivee, Qt::LeftButton, {}, QPoint(30, 10));
        QVERIFY(!arrivee->hasSelectedText());
    }

    void setFocusOnADisabledFieldFails()
    {
        // EditNet is disabled because the window starts in the net time mode. The call has to
        // throw and must leave the focus where it was.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_window->controls().setFocus(Field::EditNet));
        QCOMPARE(QApplication::focusWidget(), edit(Field::EditDepart));
    }

    void disabledFieldKeepsItsText()
    {
        // Written while the field is disabled, as a computed result is. Switching the field off
        // and on must not touch the text; emptying belongs to the change of mode.
        m_window->controls().setText(Field::EditNet, "01:44:29.75");
        m_window->controls().setEnabled(Field::EditNet, false);
        QCOMPARE(edit(Field::EditNet)->text(), QStringLiteral("01:44:29.75"));
        QVERIFY(!edit(Field::EditNet)->isEnabled());
        m_window->controls().setEnabled(Field::EditNet, true);
        QVERIFY(edit(Field::EditNet)->isEnabled());
    }

    void textIsUtf8AndCaretCountsBytes()
    {
        FieldOperations &controls = m_window->controls();
        edit(Field::EditDepart)->setText(QStringLiteral("1\u00BE2"));
        // The literal is split after \xBE because a hex escape takes in all hex digits that
        // follow, and the 2 would become part of it.
        QCOMPARE(controls.text(Field::EditDepart), std::string("1\xC2\xBE" "2"));
        controls.setSelStart(Field::EditDepart, 3); // after '1' and the two bytes of '¾'
        QCOMPARE(edit(Field::EditDepart)->cursorPosition(), 2);
        controls.setText(Field::EditDepart, "08:1\xC2\xBE");
        QCOMPARE(edit(Field::EditDepart)->text(), QStringLiteral("08:1\u00BE"));
    }

    // Turns a count of UTF-8 bytes into a caret position, counted in UTF-16 units. A count past
    // the end stops at the end, and one inside a character falls back to its start.
    void positionAfterBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("position");
        QTest::newRow("ASCII, at the end") << "08:15" << 5 << 5;
        QTest::newRow("ASCII, inside") << "08:15" << 3 << 3;
        QTest::newRow("past the end") << "08:15" << 40 << 5;
        QTest::newRow("zero") << "08:15" << 0 << 0;
        QTest::newRow("after a two-byte character") << "\u00BE1" << 2 << 1;
        QTest::newRow("inside a two-byte character") << "\u00BE1" << 1 << 0;
        // The euro sign takes 3 bytes and the digit 1, so 4 bytes cover both characters and give
        // position 2.
        QTest::newRow("three bytes") << "\u20AC1" << 4 << 2;
        // Also 4 bytes and position 2, but for the smiley alone: it takes two UTF-16 units, and
        // the '!' is still ahead.
        QTest::newRow("four bytes, one surrogate pair") << "\U0001F600!" << 4 << 2;
        // Halfway by bytes would be position 1, between the two halves of the pair; the caret has
        // to stay at 0.
        QTest::newRow("inside a surrogate pair") << "\U0001F600!" << 2 << 0;
    }
    void positionAfterBytes()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QFETCH(int, position);
        QCOMPARE(::positionAfterBytes(text, bytes), position);
    }

    void boldIsTheFieldsOwn()
    {
        // Bold set on one field must not reach its neighbour, and must come off again.
        m_window->controls().setBold(Field::EditArrivee, true);
        QVERIFY(edit(Field::EditArrivee)->font().bold());
        QVERIFY(!edit(Field::EditDepart)->font().bold());
        m_window->controls().setBold(Field::EditArrivee, false);
        QVERIFY(!edit(Field::EditArrivee)->font().bold());
    }

    void laterActivationsKeepTheMode()
    {
        fillFields();
        QTest::mouseClick(item(CalcDepart), Qt::LeftButton);
        QCOMPARE(m_modeChanges->count(), 1);
        // A text in the computed field acts as a marker: a change of mode would empty it, so its
        // survival shows that the later activations did not run the handler.
        m_window->controls().setText(Field::EditDepart, "07:00:00.000");

        // Another window of the program takes the focus, then this one again.
        QWidget other;
        other.setGeometry(0, 0, 100, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Makes sure that this window really lost the activation; otherwise the next call would
        // activate nothing and prove nothing.
        QVERIFY(!m_window->isActiveWindow());
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

        // Minimizing and restoring is a second way to be activated again, without another window
        // of the program in between.
        m_window->showMinimized();
        m_window->showNormal();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

        // Still the one change made by the click above.
        QCOMPARE(m_modeChanges->count(), 1);
        QCOMPARE(m_window->state().ModeCalcul, CalcDepart);
        QCOMPARE(edit(Field::EditDepart)->text(), QStringLiteral("07:00:00.000"));
        QVERIFY(!edit(Field::EditDepart)->isEnabled());
    }

    void focusFormKeepsTheFocusedField()
    {
        edit(Field::EditArrivee)->setFocus();
        // The window is active already, so the call has nothing to bring forward and must not move
        // the focus to another field.
        m_window->controls().focusForm();
        QCOMPARE(QApplication::focusWidget(), edit(Field::EditArrivee));

        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Now another window is active. The call has to bring this one back, and the field that
        // had the focus before gets it again.
        m_window->controls().focusForm();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QCOMPARE(QApplication::focusWidget(), edit(Field::EditArrivee));
        // Neither call may act like the first activation, which selects a mode.
        QCOMPARE(m_modeChanges->count(), 0);
    }
};

QTEST_MAIN(TestSelector)
#include "tst_selector.moc"
