// Typing into the real window: the keystroke filter in front of the fields,
// key releases running the field handlers, editing shortcuts.
#include "MainWindow.h"
#include "WidgetTestSupport.h"
#include "WindowTestCase.h"

#include <QClipboard>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {
// One key press and release that types `text`, as a keyboard would send it.
void typeKey(QWidget *widget, int key, const QString &text, Qt::KeyboardModifiers modifiers = {})
{
    // The text is given by the caller instead of being derived from the key code, so a test can
    // pair a key with whatever characters a keyboard layout or X11 would attach to it.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    // sendEvent delivers at once and leaves ownership with the caller, so both events can live on
    // the stack and their effects are complete when typeKey returns.
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}
} // namespace

// Runs keyboard, clipboard and input method events through the fields of a real window, then
// compares the field texts with the times held in the window's state. A press may change the text,
// and a release makes the field's handler read it, so several tests prepare a field with setText,
// which leaves the state alone, and then watch what one event adds. Qt Test runs the private
// slots, and a slot ending in _data supplies the rows for the slot of the same name.
class TestTyping : public WindowTestCase
{
    Q_OBJECT

private:
    // The clipboard belongs to the application and not to a window, so text put there by one test
    // would otherwise still be there for a later one.
    void windowReady() override { QGuiApplication::clipboard()->clear(); }

    // Looks the field up by object name. The name must belong to an existing line edit, because
    // the callers use the pointer without checking it.
    QLineEdit *edit(const QString &name) { return m_window->findChild<QLineEdit *>(name); }

    // Chooses a mode as a user would, by clicking its radio button, so the window's own reaction
    // to the choice runs as well.
    void select(CalcMode mode)
    {
        // Indexed by the mode itself, so the order here has to follow the values of CalcMode.
        const char *const items[] = {"ItemDepart", "ItemArrivee", "ItemNet"};
        QTest::mouseClick(m_window->findChild<QRadioButton *>(items[mode]), Qt::LeftButton);
        // On a mismatch QCOMPARE returns from this helper only. The calling test is marked as
        // failed but still runs on.
        QCOMPARE(m_window->state().ModeCalcul, mode);
    }

    // A field holding a complete time that its handler has not read yet.
    QLineEdit *untouchedCompleteArrival()
    {
        QLineEdit *arrivee = edit("EditArrivee");
        // setText brings no key release, so MsArrivee stays 0 until a test sends one. Read by the
        // handler, this time gives 8 * 3600000 + 15 * 60000 + 30 * 1000 + 250 = 29730250.
        arrivee->setText(QStringLiteral("08:15:30.250"));
        arrivee->setFocus();
        // With a selection left, an admitted key would replace the whole time. Without one, and
        // with the caret at the end, a key can only add to it.
        arrivee->deselect();
        arrivee->end(false);
        return arrivee;
    }

private slots:
    void entries_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("firstField");
        QTest::addColumn<QString>("firstKeys");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QString>("secondField");
        QTest::addColumn<QString>("secondKeys");
        QTest::addColumn<QString>("secondText");
        QTest::addColumn<QString>("computedField");
        QTest::addColumn<QString>("computed");

        // The table that the logic's runner and the page's tests type as well.
        QFile table(QStringLiteral(TEMPOLIX_TESTS_DIR "/shared/typed_entries.txt"));
        // Without the table there would be no rows to check, so a missing file has to fail here,
        // with its path as the message.
        QVERIFY2(table.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(table.fileName()));
        // The position in this list becomes the mode number that entries() casts back to CalcMode,
        // so the order matters here too.
        const QStringList modes{"CalcDepart", "CalcArrivee", "CalcNet"};
        while (!table.atEnd()) {
            const QString line = QString::fromUtf8(table.readLine()).trimmed();
            if (line.trimmed().isEmpty() || line.startsWith(u'#'))
                continue;
            // split keeps empty parts, so a column left blank still counts towards the ten. A
            // value cannot contain the bar itself, nor begin or end with a space, because the
            // columns are trimmed.
            QStringList c = line.split(u'|');
            for (QString &column : c)
                column = column.trimmed();
            // A line with a missing column or an unknown mode stops the loading and is printed
            // whole. The check also guards the indexing up to c[9] below.
            QVERIFY2(c.size() == 10 && modes.contains(c[1]), qPrintable(line));
            // Column 0 names the row, column 1 is the mode, then come field, keys and resulting
            // text for two entries, and last the computed field with its value.
            QTest::newRow(qPrintable(c[0])) << int(modes.indexOf(c[1])) << c[2] << c[3] << c[4] << c[5] << c[6]
                                            << c[7] << c[8] << c[9];
        }
    }
    void entries()
    {
        QFETCH(int, mode);
        QFETCH(QString, firstField);
        QFETCH(QString, firstKeys);
        QFETCH(QString, firstText);
        QFETCH(QString, secondField);
        QFETCH(QString, secondKeys);
        QFETCH(QString, secondText);
        QFETCH(QString, computedField);
        QFETCH(QString, computed);

        // The start-up already leaves the window in net mode, so only the other two modes need a
        // click.
        if (mode != CalcNet)
            select(static_cast<CalcMode>(mode));
        QTest::mouseClick(edit(firstField), Qt::LeftButton);
        // keyClicks sends a press and a release per character, so filter and handler run after
        // every one. The keys and the resulting text are separate columns because the handler adds
        // separators while the digits come in.
        QTest::keyClicks(edit(firstField), firstKeys);
        QCOMPARE(edit(firstField)->text(), firstText);
        QTest::mouseClick(edit(secondField), Qt::LeftButton);
        QTest::keyClicks(edit(secondField), secondKeys);
        QCOMPARE(edit(secondField)->text(), secondText);
        // Compared last, once both typed texts are known to be right, so a failure here points to
        // the calculation and not to the typing.
        QCOMPARE(edit(computedField)->text(), computed);
    }

    void keypadDigitsLikeMainBlockDigits()
    {
        QLineEdit *depart = edit("EditDepart");
        // Nine digits go in and twelve characters come out: the two colons and the dot are
        // supplied by the window. The modifier must not make the filter or the handler treat these
        // digits differently.
        QTest::keyClicks(depart, "081530250", Qt::KeypadModifier);
        QCOMPARE(depart->text(), QStringLiteral("08:15:30.250"));
        QCOMPARE(m_window->state().MsDepart, 29730250);
    }

    void enterMovesOnWithTheTextSelected()
    {
        QLineEdit *arrivee = edit("EditArrivee");
        // The field needs some text first. If it were empty, the comparison of selection and text
        // below would hold without anything being selected.
        arrivee->setText(QStringLiteral("10:00:00.000"));
        QTest::keyClick(edit("EditDepart"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), arrivee);
        QCOMPARE(arrivee->selectedText(), arrivee->text());
    }

    void admittedCharacterInserted_data()
    {
        QTest::addColumn<QString>("character");
        // The characters from # to ( are consecutive, U+0023 to U+0028. The small n is admitted
        // while the capital one is among the refused characters further down.
        for (const char *c : {"0", "5", "9", ".", ":", "#", "$", "%", "&", "'", "(", "n"})
            QTest::newRow(c) << QString::fromLatin1(c);
        QTest::newRow("three quarters") << QStringLiteral("\u00BE");
        QTest::newRow("inverted question mark") << QStringLiteral("\u00BF");
    }
    void admittedCharacterInserted()
    {
        QFETCH(QString, character);
        QLineEdit *arrivee = edit("EditArrivee");
        // setText goes around the filter, which would refuse a typed a. The text is no time, so
        // the test looks at the insertion alone.
        arrivee->setText(QStringLiteral("ab"));
        arrivee->setFocus();
        arrivee->end(false);
        // The key code is Key_unknown in every row, so only the text of the event can get the
        // character admitted.
        typeKey(arrivee, Qt::Key_unknown, character);
        QCOMPARE(arrivee->text(), QStringLiteral("ab") + character);
        // Three bytes for 'a', 'b' and an ASCII character, four with a
        // two-byte one: the handler's length rules saw nothing to do.
        QCOMPARE(m_window->controls().text(Field::EditArrivee), (QStringLiteral("ab") + character).toStdString());
    }

    void refusedCharacterStillRunsTheHandler_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("character");
        QTest::newRow("a") << int(Qt::Key_A) << "a";
        QTest::newRow("capital N") << int(Qt::Key_N) << "N";
        QTest::newRow("space") << int(Qt::Key_Space) << " ";
        QTest::newRow("comma") << int(Qt::Key_Comma) << ",";
        QTest::newRow("semicolon") << int(Qt::Key_Semicolon) << ";";
        QTest::newRow("slash") << int(Qt::Key_Slash) << "/";
        QTest::newRow("minus") << int(Qt::Key_Minus) << "-";
        QTest::newRow("plus") << int(Qt::Key_Plus) << "+";
        QTest::newRow("e acute") << int(Qt::Key_Eacute) << "\u00E9";
        // Qt uses the Unicode value as the key code for characters without a Qt::Key name, hence
        // the bare number.
        QTest::newRow("euro sign, outside Latin-1") << 0x20ac << "\u20AC";
        QTest::newRow("Escape") << int(Qt::Key_Escape) << "\x1b";
    }
    void refusedCharacterStillRunsTheHandler()
    {
        QFETCH(int, key);
        QFETCH(QString, character);
        QLineEdit *arrivee = untouchedCompleteArrival();
        // Shows that nothing has read the field so far, so the value found at the end can only
        // come from the key sent next.
        QCOMPARE(m_window->state().MsArrivee, 0);
        typeKey(arrivee, key, character);
        QCOMPARE(arrivee->text(), QStringLiteral("08:15:30.250"));
        // The release read the complete time all the same.
        QCOMPARE(m_window->state().MsArrivee, 29730250);
    }

    // Dead keys, the Compose key and input methods commit their characters
    // as text, with no key press that carries them.
    void composedCharactersPassTheFilter_data()
    {
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QString>("inserted");
        // An empty second column means that the whole commit is refused and the field keeps what
        // it had.
        QTest::newRow("dead circumflex and e") << QStringLiteral("\u00EA") << QString();
        QTest::newRow("circumflex and diaereses") << QStringLiteral("^\u00E2\u00EB") << QString();
        QTest::newRow("a digit") << QStringLiteral("5") << QStringLiteral("5");
        // Filtering goes character by character: from the five committed ones the two refused are
        // dropped, and the 1, the colon and the 2 close up in their order.
        QTest::newRow("refused ones taken out of the middle") << QStringLiteral("1\u00EA:\u20AC2")
                                                             << QStringLiteral("1:2");
        QTest::newRow("three quarters") << QStringLiteral("\u00BE") << QStringLiteral("\u00BE");
        QTest::newRow("capital N") << QStringLiteral("N") << QString();
        // This character takes two UTF-16 units in a QString. Both have to go, since a single half
        // left behind would be an invalid character in the field.
        QTest::newRow("outside the basic plane") << QStringLiteral("\U0001F600") << QString();
    }
    void composedCharactersPassTheFilter()
    {
        QFETCH(QString, committed);
        QFETCH(QString, inserted);
        QLineEdit *depart = edit("EditDepart");
        depart->setText(QStringLiteral("0"));
        depart->setFocus();
        depart->end(false);
        // The input method shows its pending character, then commits.
        QInputMethodEvent preedit(QStringLiteral("^"), {});
        // Pending text is displayed at the caret but is not part of text(). The commit that
        // follows has to end this state even when all its characters are refused.
        QApplication::sendEvent(depart, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(committed);
        QApplication::sendEvent(depart, &commit);
        QCOMPARE(depart->text(), QStringLiteral("0") + inserted);
        // Nothing of the pending character stays behind: the next key goes
        // in at the end (with a separator before it at the third byte).
        typeKey(depart, Qt::Key_3, QStringLiteral("3"));
        // Only the start, the end and the absence of the pending character are checked, because a
        // separator may stand between the old text and the 3, depending on the row.
        const QString text = depart->text();
        QVERIFY2(text.startsWith(QStringLiteral("0") + inserted) && text.endsWith(u'3') && !text.contains(u'^'),
                 qPrintable(text));
    }

    void releaseAfterComposedDigitRunsTheHandler()
    {
        QLineEdit *arrivee = edit("EditArrivee");
        // One digit short of a complete time, so the committed 0 is what completes it.
        arrivee->setText(QStringLiteral("08:15:30.25"));
        arrivee->setFocus();
        arrivee->end(false);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("0"));
        QApplication::sendEvent(arrivee, &commit);
        // The commit has changed the text, but without a key release the handler has not run and
        // the state is still untouched.
        QCOMPARE(m_window->state().MsArrivee, 0);
        // The release comes alone, as it does when an input method has consumed the press. The
        // handler must not depend on having seen both.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_0, {}, QStringLiteral("0"));
        QApplication::sendEvent(arrivee, &release);
        QCOMPARE(m_window->state().MsArrivee, 29730250);
    }

    void deletingKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("expected");
        // Backspace and Delete may carry control characters as text and must get past the filter,
        // which refuses other control characters. The caret counts from 0: Backspace at 1 removes
        // the leading 0, Delete at 3 removes the 1 after the colon.
        QTest::newRow("Backspace at the end") << int(Qt::Key_Backspace) << "\b" << 5 << "08:1";
        QTest::newRow("Backspace inside") << int(Qt::Key_Backspace) << "\b" << 1 << "8:15";
        QTest::newRow("Delete with X11's text") << int(Qt::Key_Delete) << "\x7f" << 0 << "8:15";
        QTest::newRow("Delete without text") << int(Qt::Key_Delete) << "" << 3 << "08:5";
    }
    void deletingKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, expected);
        QLineEdit *arrivee = edit("EditArrivee");
        arrivee->setText(QStringLiteral("08:15"));
        arrivee->setFocus();
        arrivee->setCursorPosition(caret);
        typeKey(arrivee, key, text);
        // The release has run as well by now, so this also shows that the handler leaves a
        // shortened text as it is.
        QCOMPARE(arrivee->text(), expected);
    }

    void arrowsAndHomeMoveTheCaret()
    {
        QLineEdit *arrivee = edit("EditArrivee");
        arrivee->setText(QStringLiteral("08:15"));
        arrivee->setFocus();
        arrivee->end(false);
        // keyClick includes the release, so the positions below also show that the handler does
        // not put the caret back.
        QTest::keyClick(arrivee, Qt::Key_Left);
        QCOMPARE(arrivee->cursorPosition(), 4);
        QTest::keyClick(arrivee, Qt::Key_Home);
        QCOMPARE(arrivee->cursorPosition(), 0);
        QTest::keyClick(arrivee, Qt::Key_End);
        QCOMPARE(arrivee->cursorPosition(), 5);
    }

    void pastedTextIsNotFiltered_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        // The same shortcut can arrive with a plain letter or with a control character as its
        // text, and Shift+Insert with none. The filter has to let all three forms through.
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ControlModifier) << "v";
        QTest::newRow("Ctrl+V with X11's control character")
            << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ControlModifier) << "\x16";
        QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "";
    }
    void pastedTextIsNotFiltered()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        // Holds letters, spaces, a semicolon and signs that are refused when typed one by one, so
        // a filtered paste would come out shorter.
        QGuiApplication::clipboard()->setText(QStringLiteral("ab; -+08:15:30.250 and a long tail"));
        QLineEdit *arrivee = edit("EditArrivee");
        arrivee->setFocus();
        typeKey(arrivee, key, text, modifiers);
        QCOMPARE(arrivee->text(), QStringLiteral("ab; -+08:15:30.250 and a long tail"));
    }

    // Qt's line edits keep 32,767 characters unless told otherwise; a pasted
    // column from a spreadsheet is longer and must arrive whole.
    void aLongPasteArrivesWhole()
    {
        const QString column = QStringLiteral("1734260000.00\n").repeated(3000);
        QGuiApplication::clipboard()->setText(column);
        QLineEdit *arrivee = edit("EditArrivee");
        arrivee->setFocus();
        typeKey(arrivee, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
        // 14 characters a line, the line break included, make 42000, well above the default limit
        // at which the text would be cut.
        QCOMPARE(arrivee->text().size(), 14 * 3000);
    }

    void copyCutUndoStillWork()
    {
        QLineEdit *arrivee = edit("EditArrivee");
        // setText clears the undo history, so the undo at the end can only go back as far as this
        // text.
        arrivee->setText(QStringLiteral("08:15"));
        arrivee->setFocus();
        arrivee->end(false);
        typeKey(arrivee, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
        QCOMPARE(arrivee->selectedText(), QStringLiteral("08:15"));
        typeKey(arrivee, Qt::Key_C, QStringLiteral("\x03"), Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("08:15"));
        // Works on the selection made by Ctrl+A, which must have survived the copy and the
        // releases in between.
        typeKey(arrivee, Qt::Key_X, QStringLiteral("\x18"), Qt::ControlModifier);
        QCOMPARE(arrivee->text(), QString());
        // Undo depends on the history being intact: had the handler rewritten the emptied field
        // with setText on release, there would be nothing to go back to.
        typeKey(arrivee, Qt::Key_Z, QStringLiteral("\x1a"), Qt::ControlModifier);
        QCOMPARE(arrivee->text(), QStringLiteral("08:15"));
    }

    void otherControlShortcutsAreRefused()
    {
        // Ctrl+K would delete to the end of the line in a Qt field; its
        // control character is refused like any other.
        QLineEdit *arrivee = edit("EditArrivee");
        arrivee->setText(QStringLiteral("08:15"));
        arrivee->setFocus();
        // The caret stands before the colon so that the shortcut would have something to delete:
        // carried out, it would leave 08.
        arrivee->setCursorPosition(2);
        typeKey(arrivee, Qt::Key_K, QStringLiteral("\x0b"), Qt::ControlModifier);
        QCOMPARE(arrivee->text(), QStringLiteral("08:15"));
    }

    void heldKeyIsSeenAtItsRelease()
    {
        QLineEdit *arrivee = untouchedCompleteArrival();
        // The last argument marks the release as an auto-repeat, which Qt reports while a key is
        // held down. Such a release must not run the handler. The right arrow has no text and the
        // caret is at the end, so the field stays unchanged.
        QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Right, {}, QString(), true);
        QApplication::sendEvent(arrivee, &repeated);
        QCOMPARE(m_window->state().MsArrivee, 0);
        QKeyEvent released(QEvent::KeyRelease, Qt::Key_Right, {}, QString(), false);
        QApplication::sendEvent(arrivee, &released);
        QCOMPARE(m_window->state().MsArrivee, 29730250);
    }

    void characterForTheSelectorIsFilteredToo()
    {
        auto *item = m_window->findChild<QRadioButton *>("ItemNet");
        item->setFocus(Qt::TabFocusReason);
        // A refused character is dropped, the selection stays.
        typeKey(item, Qt::Key_A, QStringLiteral("a"));
        // The focus is checked along with the mode, because making a choice in the selector moves
        // the focus to a field.
        QCOMPARE(m_window->state().ModeCalcul, CalcNet);
        QCOMPARE(QApplication::focusWidget(), item);
    }
};

// Supplies main() with an application object. The moc output is included below it because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestTyping)
#include "tst_typing.moc"
