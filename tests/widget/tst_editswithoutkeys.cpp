// A field's text changed without a key (its context menu, a drop) runs the
// field's handler once, as the release of a key without a digit does; a
// change by a key waits for that key's release, and the program's own writes
// run nothing.
#include "WindowTestCase.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <memory>

class TestEditsWithoutKeys : public WindowTestCase
{
    Q_OBJECT

private:
    QLineEdit *net() { return field(*m_window, "EditNet"); }
    QLineEdit *arrivee() { return field(*m_window, "EditArrivee"); }

    // Mode "l'Heure d'Arrivée", departure 08:15:30.250, the net field
    // focused and empty.
    void departureEntered()
    {
        QTest::mouseClick(m_window->findChild<QRadioButton *>("ItemArrivee"), Qt::LeftButton);
        QCOMPARE(m_window->state().ModeCalcul, CalcArrivee);
        QLineEdit *depart = field(*m_window, "EditDepart");
        QTest::keyClicks(depart, "081530250");
        QTest::keyClick(depart, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), net());
    }

    // The net time typed in full, then the keys that select its text and
    // take it away: the arrival still shows the typed time's result.
    void netTypedThenErased(const char *typed, const QString &arrival)
    {
        QTest::keyClicks(net(), typed);
        QCOMPARE(arrivee()->text(), arrival);
        net()->selectAll();
        QTest::keyClick(net(), Qt::Key_Backspace);
        QCOMPARE(net()->text(), QString());
        QCOMPARE(arrivee()->text(), arrival);
    }

    // Opens the field's own context menu and chooses the action of that text
    // with the menu's own keys, Down to it and Return: a user's way that
    // triggers it through the menu on every Qt. (A click Qt Test makes on a
    // menu item closes the menu without triggering the action on Qt 6.8.)
    void pickFromContextMenu(QLineEdit *edit, const QString &actionName)
    {
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
        QApplication::sendEvent(edit, &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction *action = nullptr;
        for (QAction *candidate : menu->actions()) {
            if (candidate->text().section(u'\t', 0, 0).remove(u'&') == actionName)
                action = candidate;
        }
        if (!action || !action->isEnabled()) {
            menu->close();
            QFAIL(qPrintable(actionName + QStringLiteral(" is not in the menu or not enabled")));
        }
        for (int step = 0; step < menu->actions().size() && menu->activeAction() != action; ++step)
            QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction(), action);
        // The action runs at the press; what it shows (an error box) may
        // take the menu down before the release, which then goes nowhere.
        const QPointer<QMenu> open(menu);
        QTest::keyPress(menu, Qt::Key_Return);
        if (open)
            QTest::keyRelease(open, Qt::Key_Return);
        QTRY_VERIFY(!open || !open->isVisible());
    }

    static bool isPaste(const QAction *action)
    {
        return action && action->text().section(u'\t', 0, 0).remove(u'&') == QStringLiteral("Paste");
    }

    void drop(QLineEdit *edit, const QString &text)
    {
        QMimeData data;
        data.setText(text);
        const QPointF at(edit->width() - 2, edit->height() / 2);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(edit, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(edit, &move);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(edit, &dropped);
    }

private slots:
    void initTestCase()
    {
        if (!clipboardKeepsText())
            QSKIP("this platform has no clipboard that keeps a text within the process");
    }
    void pasteFromTheMenuComputes()
    {
        departureEntered();
        netTypedThenErased("1.25", QStringLiteral("08:15:31.500"));
        QGuiApplication::clipboard()->setText(QStringLiteral("2.50"));
        pickFromContextMenu(net(), QStringLiteral("Paste"));
        QCOMPARE(net()->text(), QStringLiteral("2.50"));
        QCOMPARE(arrivee()->text(), QStringLiteral("08:15:32.750"));
        QCOMPARE(m_window->state().MsNet, 2500);
    }

    void dropComputes()
    {
        departureEntered();
        netTypedThenErased("1.25", QStringLiteral("08:15:31.500"));
        drop(net(), QStringLiteral("2.50"));
        QCOMPARE(net()->text(), QStringLiteral("2.50"));
        QCOMPARE(arrivee()->text(), QStringLiteral("08:15:32.750"));
    }

    void cutAndDeleteFromTheMenuCompute_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Cut") << QStringLiteral("Cut");
        QTest::newRow("Delete") << QStringLiteral("Delete");
    }
    void cutAndDeleteFromTheMenuCompute()
    {
        QFETCH(QString, action);
        departureEntered();
        QTest::keyClicks(net(), "2.50");
        QCOMPARE(arrivee()->text(), QStringLiteral("08:15:32.750"));
        net()->setSelection(0, 1);
        pickFromContextMenu(net(), action);
        QCOMPARE(net()->text(), QStringLiteral(".50"));
        QCOMPARE(arrivee()->text(), QStringLiteral("08:15:30.750"));
    }

    void undoAndRedoFromTheMenuCompute()
    {
        departureEntered();
        QTest::keyClicks(net(), "2.50");
        net()->setSelection(0, 1);
        QTest::keyClick(net(), Qt::Key_Delete);
        QCOMPARE(net()->text(), QStringLiteral(".50"));
        QCOMPARE(arrivee()->text(), QStringLiteral("08:15:30.750"));
        pickFromContextMenu(net(), QStringLiteral("Undo"));
        QCOMPARE(net()->text(), QStringLiteral("2.50"));
        QCOMPARE(arrivee()->text(), QStringLiteral("08:15:32.750"));
        pickFromContextMenu(net(), QStringLiteral("Redo"));
        QCOMPARE(net()->text(), QStringLiteral(".50"));
        QCOMPARE(arrivee()->text(), QStringLiteral("08:15:30.750"));
    }

    // Departure and arrival run their own handler, length rules included:
    // a pasted twelfth byte completes the entry.
    void pasteCompletesATimeField()
    {
        QLineEdit *depart = field(*m_window, "EditDepart");
        QTest::keyClicks(arrivee(), "100000000");
        QTest::keyClicks(depart, "08153025");
        QCOMPARE(depart->text(), QStringLiteral("08:15:30.25"));
        QGuiApplication::clipboard()->setText(QStringLiteral("0"));
        depart->end(false);
        pickFromContextMenu(depart, QStringLiteral("Paste"));
        QCOMPARE(m_window->state().MsDepart, 29730250);
        QCOMPARE(net()->text(), QStringLiteral("01:44:29.75"));
    }

    // One run per change: an unreadable net time pasted from the menu gives
    // exactly one error box.
    void oneRunPerPaste()
    {
        departureEntered();
        int boxes = 0;
        m_boxes.expectEach([&boxes](QWidget *widget) {
            ++boxes;
            auto *box = qobject_cast<QMessageBox *>(widget);
            QVERIFY(box);
            box->button(QMessageBox::Ok)->click();
        });
        QGuiApplication::clipboard()->setText(QStringLiteral("1:.5"));
        pickFromContextMenu(net(), QStringLiteral("Paste"));
        QCOMPARE(net()->text(), QStringLiteral("1:.5"));
        QTRY_COMPARE(boxes, 1);
        QTest::qWait(50);
        QCOMPARE(boxes, 1);
    }

    // A change while a key is down is that key's: its release runs the
    // handler, the change itself does not.
    void changeWhileAKeyIsDownWaitsForItsRelease()
    {
        departureEntered();
        QGuiApplication::clipboard()->setText(QStringLiteral("2.50"));
        QTest::keyPress(net(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(net()->text(), QStringLiteral("2.50"));
        QCOMPARE(m_window->state().MsNet, 0);
        QTest::keyRelease(net(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(m_window->state().MsNet, 2500);
        QCOMPARE(arrivee()->text(), QStringLiteral("08:15:32.750"));
    }

    // A key whose release went to another window (the menu key opens the
    // context menu, which takes its release) holds back nothing once the
    // mouse is used.
    void keyReleasedElsewhereIsForgottenAtAClick()
    {
        departureEntered();
        QTest::keyPress(net(), Qt::Key_Menu);
        QTest::mouseClick(net(), Qt::RightButton);
        QGuiApplication::clipboard()->setText(QStringLiteral("2.50"));
        pickFromContextMenu(net(), QStringLiteral("Paste"));
        QCOMPARE(arrivee()->text(), QStringLiteral("08:15:32.750"));
    }

    // The menu key's press reaches the field and opens its context menu,
    // which then takes the keyboard: the menu key's release, the arrows to
    // Paste and Return, press and release, all go to the menu. Nothing the
    // field saw is still down when Paste changes it.
    void pasteFromTheMenuOpenedByTheMenuKeyComputes()
    {
        departureEntered();
        netTypedThenErased("1.25", QStringLiteral("08:15:31.500"));
        QGuiApplication::clipboard()->setText(QStringLiteral("2.50"));
        QTest::keyPress(net(), Qt::Key_Menu);
        const QPoint at = net()->rect().center();
        QContextMenuEvent opening(QContextMenuEvent::Keyboard, at, net()->mapToGlobal(at));
        QApplication::sendEvent(net(), &opening);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QTest::keyRelease(menu, Qt::Key_Menu);
        for (int step = 0; step < menu->actions().size() && !isPaste(menu->activeAction()); ++step)
            QTest::keyClick(menu, Qt::Key_Down);
        QVERIFY(isPaste(menu->activeAction()));
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(net()->text(), QStringLiteral("2.50"));
        QCOMPARE(arrivee()->text(), QStringLiteral("08:15:32.750"));
    }

    void programWritesRunNothing()
    {
        departureEntered();
        net()->setText(QStringLiteral("2.50"));
        QCOMPARE(m_window->state().MsNet, 0);
        QCOMPARE(arrivee()->text(), QString());
    }
};

QTEST_MAIN(TestEditsWithoutKeys)
#include "tst_editswithoutkeys.moc"
