// The error box that reports an error leaving a handler. Answers that end
// the program are tried in a child process: this test binary run again with
// --child and a scenario.
#include "ErrorReport.h"
#include "MainWindow.h"
#include "MessageShortening.h"
#include "WidgetTestSupport.h"
#include "WindowTestCase.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {
// Checks the error box from three sides: the text helpers of ErrorReport and shortenQuotedText by
// direct calls, the box itself through callbacks that record and answer it, and the answers that
// end the process through a child. A callback is registered with m_boxes before the call that
// raises the box, and records the box before clicking a button. In a child run main() goes to
// runChild() instead of the tests, and the result comes back as printed lines and an exit code,
// which answers() and renamedProgramRenamesTheBox() compare.
const QString boxTail = QStringLiteral("\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.");

// A copy of the box's properties by value, so that a test can compare them after the box has been
// answered and may no longer exist.
struct BoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Qt::WindowModality modality = Qt::NonModal;
    QRect frame;
    QRect available;
    QList<QRect> buttonPlaces; // OK and Cancel, in screen coordinates
};

// Has to run while the box is on screen and before a button is clicked, as visibility and
// positions are read from the live widgets.
BoxSeen describe(QMessageBox *box)
{
    BoxSeen seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    // defaultButton() gives a pointer; standardButton() turns it into the enum value the tests
    // compare. A box without a default button is recorded as NoButton.
    seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
    seen.modality = box->windowModality();
    // The frame geometry takes in the title bar and borders, and the available geometry leaves out
    // areas such as a task bar, so containment of one in the other means the whole window can be
    // reached.
    seen.frame = box->frameGeometry();
    seen.available = box->screen()->availableGeometry();
    for (QMessageBox::StandardButton which : {QMessageBox::Ok, QMessageBox::Cancel}) {
        const QAbstractButton *button = box->button(which);
        // A missing or hidden button is left out, so a list of two entries proves that both OK and
        // Cancel are visible. Button positions are relative to their parent; mapToGlobal() makes
        // them comparable with the frame.
        if (button && button->isVisible())
            seen.buttonPlaces.append(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
    }
    return seen;
}

// Puts the window in the mode that computes the departure and types a net
// time whose parts do not read.
void typeUnreadableNetTime(MainWindow &window)
{
    QTest::mouseClick(window.findChild<QRadioButton *>("ItemDepart"), Qt::LeftButton);
    QLineEdit *net = field(window, "EditNet");
    QTest::mouseClick(net, Qt::LeftButton);
    // Each character is a press and a release, and the release runs the field's handler. The
    // handler can therefore fail before the text is complete, and more than one box may appear
    // during this call.
    QTest::keyClicks(net, "1:.5");
}

// The child's side. Each scenario answers the first box in its own way and
// prints what it saw; returning from here means the program went on.
int runChild(const QByteArray &scenario)
{
    // Answered before a window is made: the title needs only the application object, which main()
    // has already created.
    if (scenario == "title") {
        std::printf("%s\n", qPrintable(ErrorReport::title()));
        return 0;
    }
    MainWindow window;
    // Code 10 differs from both codes that answers() expects, 0 and 3, so a window that could not
    // be activated cannot pass for an answer.
    if (!showAndActivate(window))
        return 10;
    QLineEdit *net = field(window, "EditNet");
    int boxes = 0;
    // The box comes up while typeUnreadableNetTime() is still running, so nothing after that call
    // could answer it. The timer fires in the box's own event loop and does it from there.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The timer goes on firing every 10 ms, also while a box is closing or a second error is
        // being raised. The mark on the box makes sure each box is counted and answered once.
        if (!box || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        ++boxes;
        std::printf("box shown\n");
        // Output to a pipe is buffered, and the answer that follows may end the process. Flushing
        // first makes sure the parent gets the line.
        std::fflush(stdout);
        if (scenario == "cancel") {
            box->button(QMessageBox::Cancel)->click();
        } else if (scenario == "close") {
            box->close();
        } else if (scenario == "escape") {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (scenario == "second-error") {
            // The key is sent straight to the field, although the box is modal, so a second error
            // arises while the first is still being reported. If the process survives that, the
            // next line prints the text that answers() refuses.
            QTest::keyClick(net, Qt::Key_Right); // runs the net field's handler again
            std::printf("second error not reported\n");
            box->button(QMessageBox::Ok)->click();
        } else {
            box->button(QMessageBox::Ok)->click();
        }
    });
    // Started before the typing, which does not return until its boxes have been answered.
    poll.start();
    typeUnreadableNetTime(window);
    std::printf("went on after %d boxes\n", boxes);
    // A code of its own for going on, because a child ended by its box exits with 0.
    return 3;
}
} // namespace

class TestErrorReport : public WindowTestCase
{
    Q_OBJECT

private slots:
    // The tail follows a full stop, which is added only when the message has text and does not
    // already end in one: "a.b" becomes "a.b." and "Stopped." stays as it is.
    void text_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer error gets a '.'")
            << "\"\" is an invalid integer" << "\"\" is an invalid integer." + boxTail;
        QTest::newRow("list error gets a '.'")
            << "List index (1) out of bounds" << "List index (1) out of bounds." + boxTail;
        QTest::newRow("ends in '.': none added") << "Stopped." << "Stopped." + boxTail;
        QTest::newRow("empty: begins with the line breaks") << "" << boxTail;
        QTest::newRow("'.' inside only") << "a.b" << "a.b." + boxTail;
    }
    void text()
    {
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QCOMPARE(ErrorReport::text(message), expected);
    }

    // The bytes C3 A9 are é in UTF-8. A lone E9 before a "t" is not valid UTF-8, so the second row
    // needs the fallback; E9 is é in Latin-1 and in Windows-1252 alike.
    void messageDecoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UTF-8") << QByteArray("\"\xC3\xA9t\xC3\xA9\" is an invalid integer")
                               << QStringLiteral("\"\u00E9t\u00E9\" is an invalid integer");
        QTest::newRow("not UTF-8: read as Latin-1") << QByteArray("\"\xE9t\xE9\" is an invalid integer")
                                                    << QStringLiteral("\"\u00E9t\u00E9\" is an invalid integer");
    }
    void messageDecoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(ErrorReport::decodeMessage(bytes.constData()), expected);
    }

    // The byte 0x80 cannot start a UTF-8 character, so it always takes the fallback. It also tells
    // the two fallbacks apart: the euro sign in Windows-1252, the control character U+0080 in
    // Latin-1.
    void messageDecodingInTheSystemCodePage()
    {
#ifdef Q_OS_WIN
        if (GetACP() != 1252)
            QSKIP("the case is one of Windows-1252, and this system's ANSI code page is another");
        QCOMPARE(ErrorReport::decodeMessage("\x80 0,50"), QStringLiteral("\u20AC 0,50"));
#else
        QCOMPARE(ErrorReport::decodeMessage("\x80 0,50"), QStringLiteral("\u0080 0,50"));
#endif
    }

    // Up to 60 quoted characters are kept; longer text becomes its first 30, an ellipsis and its
    // last 30. Line breaks and tabs turn into one blank per character, so CR LF gives two. The
    // words outside the quotes stay whole.
    void shortening_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        const QString column = QStringLiteral("1734260000.00\n").repeated(100);
        const QString smiley = QStringLiteral("\U0001F600");
        const QString eAcute = QStringLiteral("e\u0301");
        QTest::newRow("invalid integer of ordinary length: unchanged")
            << "\"5n\" is an invalid integer" << "\"5n\" is an invalid integer";
        QTest::newRow("list error: unchanged") << "List index (1) out of bounds" << "List index (1) out of bounds";
        QTest::newRow("empty: unchanged") << "" << "";
        QTest::newRow("60 quoted characters: unchanged")
            << "\"" + QString(60, u'7') + "\" is out of range" << "\"" + QString(60, u'7') + "\" is out of range";
        QTest::newRow("61 quoted characters: first and last 30 around the ellipsis")
            << "\"" + QString(30, u'1') + "5" + QString(30, u'2') + "\" is out of range"
            << "\"" + QString(30, u'1') + u'\u2026' + QString(30, u'2') + "\" is out of range";
        // Each line is 14 characters with its break, 1400 in all. The first 30 are two lines and
        // "17"; the last 30 are "0", a break and two more lines, every break shown as a blank.
        QTest::newRow("100 pasted lines: both ends on one line")
            << "\"" + column + "\" is out of range"
            << QStringLiteral("\"1734260000.00 1734260000.00 17\u20260 1734260000.00 1734260000.00 \" is out of range");
        QTest::newRow("line break in a short text: a blank")
            << "\"1.5\n2\" is an invalid integer" << "\"1.5 2\" is an invalid integer";
        QTest::newRow("tab, CR LF, form feed, line separator: one blank each")
            << QStringLiteral("\"\t1\r\n2\f3\u20284\" is an invalid integer")
            << "\" 1  2 3 4\" is an invalid integer";
        // The quoted text runs to the last quote, so the inner one counts as a character: "1", the
        // quote and 28 nines make up the first 30.
        QTest::newRow("quotes inside the quoted text: from the first to the last")
            << "\"1\"" + QString(70, u'9') + "\" is out of range"
            << "\"1\"" + QString(28, u'9') + u'\u2026' + QString(30, u'9') + "\" is out of range";
        // The smiley takes two UTF-16 units, the 30th and 31st after 29 letters. A cut at exactly
        // 30 units would leave half of it, so each side keeps 31 units here.
        QTest::newRow("surrogate pairs at both cuts stay whole")
            << "\"" + QString(29, u'a') + smiley + QString(10, u'x') + smiley + QString(29, u'b') + "\" is out of range"
            << "\"" + QString(29, u'a') + smiley + u'\u2026' + smiley + QString(29, u'b') + "\" is out of range";
        QTest::newRow("accents stay with their letters at both cuts")
            << "\"" + QString(29, u'a') + eAcute + QString(10, u'x') + eAcute + QString(29, u'b') + "\" is out of range"
            << "\"" + QString(29, u'a') + eAcute + u'\u2026' + eAcute + QString(29, u'b') + "\" is out of range";
        // 81 characters without a quote: the middle 21, the line break among them, give way to the
        // ellipsis.
        QTest::newRow("nothing quoted: the whole message is shortened")
            << QString(40, u'x') + u'\n' + QString(40, u'y')
            << QString(30, u'x') + u'\u2026' + QString(30, u'y');
    }
    void shortening()
    {
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QCOMPARE(shortenQuotedText(message), expected);
    }

    // A 10 MB paste reaches the box as a message of 10 MB; the box shows both
    // ends of it, inside the screen, and OK goes on.
    void hugeMessageGivesABoxInsideTheScreen()
    {
        QByteArray message = "\"";
        // A line is 15 bytes with its CR LF, so the division gives 699050 lines, or 10485750
        // bytes.
        message += QByteArray("1734260000.00\r\n").repeated(10 * 1024 * 1024 / 15);
        message += "\" is out of range";
        QList<BoxSeen> seen;
        m_boxes.expect([&seen](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            QVERIFY(box);
            seen.append(describe(box));
            box->button(QMessageBox::Ok)->click();
        });
        // The list is checked right after this call without waiting, so report() must not return
        // before the box has been answered.
        ErrorReport(m_window.get()).report(message.constData());

        QCOMPARE(seen.size(), 1);
        const BoxSeen &box = seen.first();
        // With CR LF as two blanks a line is 15 characters, so 30 characters are exactly two lines
        // at each end. The full stop and the tail come after the shortened text and are not cut.
        QCOMPARE(box.text, QStringLiteral("\"1734260000.00  1734260000.00  \u20261734260000.00  1734260000.00  \" is out of range.")
                               + boxTail);
        QVERIFY2(box.available.contains(box.frame), qPrintable(QDebug::toString(box.frame)));
        QCOMPARE(box.buttonPlaces.size(), 2);
        for (const QRect &button : box.buttonPlaces)
            QVERIFY2(box.frame.contains(button), qPrintable(QDebug::toString(button)));
    }

    // Whatever its text, a box larger than the screen is brought inside it
    // with its buttons.
    void oversizedBoxIsFittedIntoTheScreen()
    {
        const QRect available = m_window->screen()->availableGeometry();
        QMessageBox box(QMessageBox::Critical, QStringLiteral("t"), QStringLiteral("8\n").repeated(400),
                        QMessageBox::Ok | QMessageBox::Cancel, m_window.get());
        box.move(available.topLeft() + QPoint(50, 50));
        // show() returns at once, where exec() would block the test until the box is answered.
        box.show();
        // Guards the test itself: on a very tall screen 400 lines might fit, and fitIntoScreen()
        // would then have nothing to prove.
        QVERIFY2(box.height() > available.height(), "the box needs a taller text to be oversized");
        ErrorReport::fitIntoScreen(&box);
        // Waits, because a window system may apply a move or resize only after the call has
        // returned.
        QTRY_VERIFY2(available.contains(box.frameGeometry()), qPrintable(QDebug::toString(box.frameGeometry())));
        const BoxSeen seen = describe(&box);
        QCOMPARE(seen.buttonPlaces.size(), 2);
        for (const QRect &button : seen.buttonPlaces)
            QVERIFY2(seen.frame.contains(button), qPrintable(QDebug::toString(button)));
    }

    void titleIsTheProgramFileName()
    {
        QCOMPARE(ErrorReport::title(), QStringLiteral("tst_errorreport"));
    }

    void boxForAnUnreadableNetTimeThenGoOn()
    {
        QList<BoxSeen> seen;
        // Answers every box, as the number raised while typing is not fixed; the checks below hold
        // for each of them, whichever of the two errors it reports.
        m_boxes.expectEach([&seen](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            QVERIFY(box);
            seen.append(describe(box));
            box->button(QMessageBox::Ok)->click();
        });
        typeUnreadableNetTime(*m_window);

        QVERIFY(!seen.isEmpty());
        for (const BoxSeen &box : std::as_const(seen)) {
            QCOMPARE(box.title, QStringLiteral("tst_errorreport"));
            QVERIFY2(box.text.endsWith(QLatin1Char('.') + boxTail), qPrintable(box.text));
            QVERIFY2(box.text.contains(u"is an invalid integer") || box.text.contains(u"out of bounds"),
                     qPrintable(box.text));
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
            QCOMPARE(box.defaultButton, QMessageBox::Ok);
            QCOMPARE(box.modality, Qt::ApplicationModal);
        }

        // After OK: the field keeps its text, the mode stays, input goes on.
        QLineEdit *net = field(*m_window, "EditNet");
        QCOMPARE(net->text(), QStringLiteral("1:.5"));
        QCOMPARE(m_window->state().ModeCalcul, CalcDepart);
        QVERIFY(m_window->findChild<QRadioButton *>("ItemDepart")->isChecked());
        QTRY_VERIFY(m_window->isActiveWindow());
        // Windows gives the focus back in a message of its own, after the activation.
        QTRY_COMPARE(QApplication::focusWidget(), net);

        // The next release runs the handler afresh, and fails again.
        const qsizetype before = seen.size();
        // The Right key leaves the text alone, but its release still runs the handler on the
        // unreadable time, and one run gives exactly one more box.
        QTest::keyClick(net, Qt::Key_Right);
        QCOMPARE(seen.size(), before + 1);

        // Typing on into a readable net time works again.
        m_boxes.reset();
        // A write by the program runs no handler, so the field is emptied without a new error; the
        // typed keys then run it, and 5.25 seconds are stored as 5250 ms.
        net->clear();
        QTest::keyClicks(net, "5.25");
        QCOMPARE(m_window->state().MsNet, 5250);
    }

    // Exit code 3 comes from the end of runChild(), so it stands for a program that went on. The
    // answers that kill the program end it with 0 before that line is reached.
    void answers_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("wentOn");
        QTest::newRow("OK goes on") << "ok" << 3 << true;
        QTest::newRow("Cancel ends at once") << "cancel" << 0 << false;
        QTest::newRow("closing the box ends at once") << "close" << 0 << false;
        QTest::newRow("Escape ends at once") << "escape" << 0 << false;
        QTest::newRow("a second error while the box is up ends at once") << "second-error" << 0 << false;
    }
    void answers()
    {
        QFETCH(QString, scenario);
        QFETCH(int, exitCode);
        QFETCH(bool, wentOn);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), scenario});
        QVERIFY(child.waitForFinished(60000));
        // Windows' C library ends the lines of a text stream in CRLF.
        const QByteArray output = child.readAllStandardOutput().replace("\r\n", "\n");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), exitCode);
        // Exit code 0 alone would not prove that an error was reported; the printed line shows
        // that the child ended with a box up. Only the start is compared, as the child may show
        // several boxes.
        QVERIFY2(output.startsWith("box shown\n"), output.constData());
        QCOMPARE(output.contains("went on"), wentOn);
        QVERIFY2(!output.contains("second error not reported"), output.constData());
    }

    void renamedProgramRenamesTheBox()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Two dots in the name show that only the last suffix is dropped: "renamed.tool.bin" gives
        // the title "renamed.tool".
        const QString renamed = dir.filePath(QStringLiteral("renamed.tool.bin"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), renamed));
        QProcess child;
        child.start(renamed, {QStringLiteral("--child"), QStringLiteral("title")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("renamed.tool"));
    }
};

// Written out instead of QTEST_MAIN because --child has to be caught before qExec() reads the
// arguments as its own. The application object comes first, as both the child's window and the
// tests need it.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argv[2]);
    TestErrorReport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorreport.moc"
