// A race list dropped on the window: which drops are lists, the name the
// save dialog proposes, the report of a run; then drops on the real window,
// the dialog answered, the output read back and the window as it was.
#include "ListDrop.h"
#include "ListModule.h"
#include "WindowTestCase.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// Small CSV lists of our own, and the workbooks that LibreOffice saved.
const QString fixtures = QStringLiteral(TEMPOLIX_TESTS_DIR "/widget/lists");
const QString workbooks = QStringLiteral(TEMPOLIX_TESTS_DIR "/sheets/fixtures");

// Offers each path twice, as a local file URL and as a line of text, so that one object serves
// both a control that looks for files and a field that inserts text. The caller must keep the
// returned object alive until the drop is over, since the drag events hold just a pointer to it.
std::unique_ptr<QMimeData> filesData(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    // File managers offer the names as text too, which a field would insert.
    data->setText(paths.join(u'\n'));
    return data;
}

// A file that cannot be opened yields the text "(absent)" and not an empty array, so a missing
// output differs from an empty one and the failure message of a comparison shows which it was.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

// The window's controls as a user sees them: texts, mode, geometry.
struct Appearance {
    QSize size;
    QStringList texts;
    int mode;
    // Counts the widgets at every depth, so a dialog or a label that a run left behind in the
    // window changes the number even when the texts and the size are the same.
    int children;
    // The default comparison covers the size, the three texts, the mode and the count together; a
    // member added here joins the check without further code.
    bool operator==(const Appearance &) const = default;
};

// Takes a snapshot to compare with a second one after the run. The first must come after
// selectMode(), because the mode is part of it.
Appearance lookOf(MainWindow &window)
{
    Appearance look{window.size(), {}, window.state().ModeCalcul, int(window.findChildren<QWidget *>().size())};
    for (const char *name : {"EditDepart", "EditArrivee", "EditNet"})
        look.texts << field(window, name)->text();
    return look;
}
} // namespace

// Qt Test runs the private slots, each one once per row of the slot with the same name and the
// ending _data. The helpers above them stay outside the slots section, otherwise they would be run
// as tests.
class TestListDrop : public WindowTestCase
{
    Q_OBJECT

public:
    // Qt's own save dialog, whose name field the tests type into: on
    // Windows the window shows the system's, which has no widgets to find.
    TestListDrop() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

private:
    // Drag events as the window delivers them: to the control under the
    // point that takes drops, or the nearest of its parents that does.
    // Returns the action of an accepted drop. The window's own background
    // is taken in its top left corner.
    std::optional<Qt::DropAction> dropAt(QWidget *control, const QMimeData &data)
    {
        // The point is kept in window coordinates because childAt() needs them. The centre of the
        // window might lie on a control, hence the corner for its background.
        const QPoint inWindow = control == m_window.get() ? QPoint(2, 2)
                                                          : control->mapTo(m_window.get(), control->rect().center());
        // childAt() gives the innermost visible child at the point, or null over bare background,
        // where the window itself takes the event.
        QWidget *target = m_window->childAt(inWindow);
        if (!target)
            target = m_window.get();
        // Climbs from a control that takes no drops to one that does: a drop on a caption can so
        // end at the window. The test on isWindow() stops the climb there, before a parent that
        // may be null.
        while (!target->acceptDrops() && !target->isWindow())
            target = target->parentWidget();
        if (!target->acceptDrops())
            return std::nullopt;
        // Drag events carry positions in the coordinates of the widget that receives them, so the
        // point is converted once the target is known.
        const QPoint at = target->mapFrom(m_window.get(), inWindow);
        // The three actions are offered together, so that the action returned at the end is the
        // receiver's choice and not the single one possible.
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        // Enter, move and drop are sent in the order of a real drag, and a refusal at one step
        // ends it. These events start out ignored, so isAccepted() is true when a handler has
        // accepted them. sendEvent() returns after delivery, which lets them live on the stack.
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return std::nullopt;
        QDragMoveEvent move(at, offered, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        if (!move.isAccepted())
            return std::nullopt;
        QDropEvent dropped(QPointF(at), offered, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &dropped);
        if (!dropped.isAccepted())
            return std::nullopt;
        return dropped.dropAction();
    }

    // An empty name stands for the window, which lets a data row ask for the background. Another
    // name must be the object name of an existing widget, because dropAt() uses the pointer
    // without a test.
    QWidget *control(const QString &name)
    {
        return name.isEmpty() ? m_window.get() : m_window->findChild<QWidget *>(name);
    }

    void selectMode(CalcMode mode)
    {
        // The mode is the index into this table, so the names must stay in the order of the
        // CalcMode values. The check after the click catches a table that no longer matches.
        static const char *const items[] = {"ItemDepart", "ItemArrivee", "ItemNet"};
        QTest::mouseClick(m_window->findChild<QRadioButton *>(items[mode]), Qt::LeftButton);
        QCOMPARE(m_window->state().ModeCalcul, mode);
    }

    // The next modal boxes: the save dialog, answered with `answer` (empty:
    // cancelled) after `seen` has been given the proposed path; the question
    // whether to replace a file, answered with `replace`; the report, whose
    // icon and text land in `report`.
    struct Answers {
        // The first two members are set by the test before the drop; the others are filled in by
        // the handler in answerBoxes(). An empty answer means cancel, so a test that forgets to
        // set it gets no output.
        QString answer;
        QMessageBox::StandardButton replace = QMessageBox::Yes;
        // Stays empty as long as no save dialog has opened, which tests use both to wait for the
        // dialog and to show that none came.
        QString proposed;
        QStringList filters;
        QString defaultSuffix;
        QStringList questions;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString report;
        // The flag that tests wait on before they read the icon, the title and the text of the
        // report.
        bool reported = false;
    };
    // Installs one handler for the whole sequence of boxes and tells them apart by type and
    // buttons, since their number depends on the answers. It keeps a reference to the Answers
    // object, which must therefore outlive the boxes it serves.
    void answerBoxes(Answers &answers)
    {
        m_boxes.expectEach([&answers](QWidget *box) {
            if (auto *dialog = qobject_cast<QFileDialog *>(box)) {
                // value(0) gives an empty string when the dialog has nothing selected, where an
                // index would be out of range.
                answers.proposed = dialog->selectedFiles().value(0);
                answers.filters = dialog->nameFilters();
                answers.defaultSuffix = dialog->defaultSuffix();
                if (answers.answer.isEmpty()) {
                    // Queued, so that the dialog closes from the event loop once this handler has
                    // returned, not from inside it.
                    QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
                    return;
                }
                // Typed into the name field, as a user does: selectFile()
                // leaves alone a name field that has the focus.
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(answers.answer);
                // Accepting a name that exists makes the dialog ask whether to replace the file,
                // in a nested box that this same handler has to answer. Queued, the call runs
                // after the handler has returned and leaves it free for that box.
                QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
                return;
            }
            auto *message = qobject_cast<QMessageBox *>(box);
            QVERIFY(message);
            // button() returns null for a button the box does not have, so a Yes button marks the
            // question and its absence the report.
            if (message->button(QMessageBox::Yes)) {
                answers.questions << message->text();
                // The dialog comes back after no: it is then cancelled.
                if (answers.replace == QMessageBox::No)
                    answers.answer.clear();
                // The answer is cleared before this click because the click is what brings the
                // dialog back. With "course-net.csv" and No, the sequence is dialog, question,
                // dialog again, now rejected for its empty answer, and a single question is
                // recorded.
                message->button(answers.replace)->click();
                return;
            }
            answers.icon = message->icon();
            answers.title = message->windowTitle();
            answers.report = message->text();
            answers.reported = true;
            // The click belongs to the same call that sets the flag, so a test that sees the flag
            // finds the button already pressed.
            message->button(QMessageBox::Ok)->click();
        });
    }

private slots:
    // None of these paths is created by the test: the decision has to come from the names and
    // their number. The last extension counts, whatever its case, so COURSE.XLSX is a list and
    // course.csv.bak is not. Two files are refused even if both are lists.
    void listDrops_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("list");
        QTest::newRow("csv") << QStringList{"/tmp/course.csv"} << true;
        QTest::newRow("xlsx") << QStringList{"/tmp/course.xlsx"} << true;
        QTest::newRow("ods") << QStringList{"/tmp/course.ods"} << true;
        QTest::newRow("extension in capitals") << QStringList{"/tmp/COURSE.XLSX"} << true;
        QTest::newRow("extension in mixed case") << QStringList{"/tmp/course.Csv"} << true;
        QTest::newRow("accented name and folder") << QStringList{"/tmp/Été/résultats.ods"} << true;
        QTest::newRow("text file") << QStringList{"/tmp/course.txt"} << false;
        QTest::newRow("list extension then another") << QStringList{"/tmp/course.csv.bak"} << false;
        QTest::newRow("no extension") << QStringList{"/tmp/course"} << false;
        QTest::newRow("old workbook") << QStringList{"/tmp/course.xls"} << false;
        QTest::newRow("two lists") << QStringList{"/tmp/a.csv", "/tmp/b.csv"} << false;
        QTest::newRow("a list and a text file") << QStringList{"/tmp/a.csv", "/tmp/b.txt"} << false;
    }
    void listDrops()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, list);
        const std::unique_ptr<QMimeData> data = filesData(files);
        // The presence of a value is compared first; the path is read in the rows where a list is
        // expected, since an empty optional must not be dereferenced. The path has to come back
        // unchanged, capitals and accents included.
        QCOMPARE(droppedListFile(*data).has_value(), list);
        if (list)
            QCOMPARE(*droppedListFile(*data), files.front());
    }

    // The data must hold the URL of a local file. A path given as plain text stays a text drop, a
    // remote URL is refused in spite of its .csv ending, and data with no format at all gives no
    // list.
    void otherDropsAreNoLists()
    {
        QMimeData text;
        text.setText(QStringLiteral("/tmp/course.csv"));
        QVERIFY(!droppedListFile(text));
        QMimeData remote;
        remote.setUrls({QUrl(QStringLiteral("https://example.org/course.csv"))});
        QVERIFY(!droppedListFile(remote));
        QMimeData none;
        QVERIFY(!droppedListFile(none));
    }

    // The name of the mode goes before the last dot of the file name. In /data/v1.2/liste.csv the
    // dot of the folder must not count: the result is liste-net.csv in the same folder.
    void proposedPaths_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("net of a workbook") << "/data/course.xlsx" << int(CalcNet) << "/data/course-net.xlsx";
        QTest::newRow("arrival of a spreadsheet") << "/data/course.ods" << int(CalcArrivee)
                                                  << "/data/course-arrivee.ods";
        QTest::newRow("departure of a CSV list") << "/data/course.csv" << int(CalcDepart) << "/data/course-depart.csv";
        QTest::newRow("extension kept as it is") << "/data/Course.XLSX" << int(CalcNet) << "/data/Course-net.XLSX";
        QTest::newRow("dot in the folder's name") << "/data/v1.2/liste.csv" << int(CalcNet)
                                                  << "/data/v1.2/liste-net.csv";
    }
    void proposedPaths()
    {
        QFETCH(QString, input);
        QFETCH(int, mode);
        QFETCH(QString, proposed);
        QCOMPARE(proposedSavePath(input, CalcMode(mode)), proposed);
        QVERIFY(listFileFilter().contains(QStringLiteral("*.csv *.xlsx *.ods")));
    }

    // The flag "confirmed" tells whether the path is the very one the user chose. For /d/resultats
    // the extension of the input course.ods is added, and the dialog could not have asked about
    // /d/resultats.ods, so the flag is false. An unknown extension is kept as typed, not replaced
    // by the input's.
    void chosenOutputs_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("a list extension") << "/d/resultats.xlsx" << "/d/resultats.xlsx" << true;
        QTest::newRow("another format than the input's") << "/d/resultats.csv" << "/d/resultats.csv" << true;
        QTest::newRow("no extension: the input's") << "/d/resultats" << "/d/resultats.ods" << false;
        QTest::newRow("an unknown extension, refused later") << "/d/resultats.txt" << "/d/resultats.txt" << true;
    }
    void chosenOutputs()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, path);
        QFETCH(bool, confirmed);
        const ListOutput output = listOutputFor(chosen, QStringLiteral("/in/course.ods"));
        QCOMPARE(output.path, path);
        QCOMPARE(output.confirmed, confirmed);
    }

    // The number computed is the rows minus those not computed: 14 and 2 give "12 lignes". French
    // takes the singular for 0 as for 1, hence "0 ligne calculée sur 6" beside "6 lignes calculées
    // sur 14".
    void reports_data()
    {
        QTest::addColumn<quint64>("rows");
        QTest::addColumn<quint64>("notComputed");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("text");
        // A run can have more rows not computed than messages. The report gives the difference: 8
        // not computed with these 5 messages end in "et 3 autres.", and 6 with the same 5 in "et 1
        // autre.", in the singular.
        const QStringList five{"l:3: a", "l:4: b", "l:5: c", "l:6: d", "l:7: e"};
        QTest::newRow("all computed") << quint64(14) << quint64(0) << QStringList{} << QString()
                                      << int(QMessageBox::Information)
                                      << "14 lignes calculées sur 14.\nÉcrit : course-net.xlsx.";
        QTest::newRow("one row, computed") << quint64(1) << quint64(0) << QStringList{} << QString()
                                           << int(QMessageBox::Information)
                                           << "1 ligne calculée sur 1.\nÉcrit : course-net.xlsx.";
        QTest::newRow("two not computed")
            << quint64(14) << quint64(2) << QStringList{"l:3: a", "l:9: b"} << QString() << int(QMessageBox::Warning)
            << "12 lignes calculées sur 14.\nÉcrit : course-net.xlsx.\n\nLes lignes non calculées :\nl:3: a\nl:9: b";
        QTest::newRow("one not computed")
            << quint64(2) << quint64(1) << QStringList{"l:3: a"} << QString() << int(QMessageBox::Warning)
            << "1 ligne calculée sur 2.\nÉcrit : course-net.xlsx.\n\nLa ligne non calculée :\nl:3: a";
        QTest::newRow("more not computed than shown")
            << quint64(14) << quint64(8) << five << QString() << int(QMessageBox::Warning)
            << "6 lignes calculées sur 14.\nÉcrit : course-net.xlsx.\n\nLes lignes non calculées :\n"
               "l:3: a\nl:4: b\nl:5: c\nl:6: d\nl:7: e\net 3 autres.";
        QTest::newRow("none computed, one more")
            << quint64(6) << quint64(6) << five << QString() << int(QMessageBox::Warning)
            << "0 ligne calculée sur 6.\nÉcrit : course-net.xlsx.\n\nLes lignes non calculées :\n"
               "l:3: a\nl:4: b\nl:5: c\nl:6: d\nl:7: e\net 1 autre.";
        // A list without rows did not fail and its output is still named as written, yet the box
        // warns, because nothing was computed.
        QTest::newRow("empty list") << quint64(0) << quint64(0) << QStringList{} << QString()
                                    << int(QMessageBox::Warning)
                                    << "La liste n'a aucune ligne à calculer. Écrit : course-net.xlsx.";
        // A failure text takes precedence over the counts: with 0 rows the report must not be that
        // of an empty list, which claims a written file.
        QTest::newRow("file not read") << quint64(0) << quint64(0) << QStringList{}
                                       << "course.xlsx: permission refusée" << int(QMessageBox::Warning)
                                       << "Aucun fichier écrit : course.xlsx: permission refusée.";
    }
    void reports()
    {
        QFETCH(quint64, rows);
        QFETCH(quint64, notComputed);
        QFETCH(QStringList, messages);
        QFETCH(QString, failure);
        QFETCH(int, icon);
        QFETCH(QString, text);
        ListFileOutcome outcome;
        // The status is set to agree with the other members, 1 as soon as a row did not compute or
        // the run failed, so that the outcome handed to listReport() is consistent.
        outcome.status = notComputed > 0 || !failure.isEmpty() ? 1 : 0;
        outcome.rows = rows;
        outcome.notComputed = notComputed;
        for (const QString &message : messages)
            outcome.firstMessages.push_back(message.toStdString());
        // Messages and failure pass through std::string as UTF-8; the accent in "permission
        // refusée" has to survive the way there and back into the report.
        outcome.failure = failure.toStdString();
        // The full path goes in, while the expected texts name just course-net.xlsx: the folder
        // must not appear in the report.
        const ListReport report = listReport(outcome, QStringLiteral("/out/course-net.xlsx"));
        QCOMPARE(int(report.icon), icon);
        QCOMPARE(report.text, text);
    }

    // A list dropped on a field, a caption or the window's own background,
    // in each mode and from each format: the dialog proposes the mode's name
    // beside the input, the output is in the format of the name chosen, with
    // the computed column, the box counts the rows, and the window is as it
    // was.
    void dropComputesTheModesColumn_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("proposedName");
        QTest::addColumn<QString>("chosenName");
        QTest::addColumn<QString>("report");
        // A line of the output; none for a workbook, which is a zip archive.
        QTest::addColumn<QByteArray>("written");
        const QString course = fixtures + "/course.csv";
        const QString departs = fixtures + "/departs.csv";
        // 08:39:59,999 minus 08:00:30,000 is 39 minutes 29,999 seconds, expected as 00:39:29,99:
        // the thousandths are cut off, since rounding would give 00:39:30,00.
        QTest::newRow("CSV, net time, on the departure field")
            << course << int(CalcNet) << "EditDepart" << "course-net.csv" << "course-net.csv"
            << "4 lignes calculées sur 6." << QByteArray("2;08:00:30,000;08:39:59,999;00:39:29,99\n");
        QTest::newRow("CSV, net time, on the computed field")
            << course << int(CalcNet) << "EditNet" << "course-net.csv" << "course-net.csv"
            << "4 lignes calculées sur 6." << QByteArray("1;08:00:00,000;08:41:12,340;00:41:12,34\n");
        QTest::newRow("CSV, net time, on a caption")
            << course << int(CalcNet) << "Label1" << "course-net.csv" << "course-net.csv"
            << "4 lignes calculées sur 6." << QByteArray("6;08:02:30,000;08:44:44,040;00:42:14,04\n");
        // The arrival mode adds instead: 08:00:30,000 plus 39:29,99 makes 08:39:59,990. The net
        // time of the input has no hours and must be read as minutes and seconds.
        QTest::newRow("CSV, arrival, on the window")
            << departs << int(CalcArrivee) << "" << "departs-arrivee.csv" << "departs-arrivee.csv"
            << "3 lignes calculées sur 3." << QByteArray("2;08:00:30,000;39:29,99;08:39:59,990\n");
        QTest::newRow("CSV, net time, accented output name")
            << course << int(CalcNet) << "EditNet" << "course-net.csv" << "résultats d'été.csv"
            << "4 lignes calculées sur 6." << QByteArray("1;08:00:00,000;08:41:12,340;00:41:12,34\n");
        // The drop lands on the radio button of another mode. The list must still be computed for
        // the arrival, and the comparison of the window before and after shows that the choice did
        // not move.
        QTest::newRow("CSV, arrival, on a choice")
            << departs << int(CalcArrivee) << "ItemNet" << "departs-arrivee.csv" << "departs-arrivee.csv"
            << "3 lignes calculées sur 3." << QByteArray("1;08:00:00,000;41:12,34;08:41:12,340\n");
        QTest::newRow("xlsx to xlsx, net time, on the arrival field")
            << workbooks + "/course.xlsx" << int(CalcNet) << "EditArrivee" << "course-net.xlsx" << "course-net.xlsx"
            << "4 lignes calculées sur 5." << QByteArray();
        // The arrival lies 1.5 seconds before the departure, so the net time is -00:00:01.50, a
        // computed row and not an error. The output made from a workbook has commas between the
        // columns and dots in the times, unlike the CSV rows above.
        QTest::newRow("xlsx to CSV, net time, on the window")
            << workbooks + "/course.xlsx" << int(CalcNet) << "" << "course-net.xlsx" << "resultats.csv"
            << "4 lignes calculées sur 5."
            << QByteArray("4,Négatif,10:00:00.000,09:59:58.500,,,-00:00:01.50\n");
        QTest::newRow("ods to ods, net time, on a caption")
            << workbooks + "/course.ods" << int(CalcNet) << "Label2" << "course-net.ods" << "course-net.ods"
            << "4 lignes calculées sur 5." << QByteArray();
        // The capitals of the chosen name must not matter: .CSV still gives a text file and not a
        // workbook. The net time 1 minute 59.999 seconds is cut to 00:01:59.99.
        QTest::newRow("ods to CSV, net time, on the net field")
            << workbooks + "/course.ods" << int(CalcNet) << "EditNet" << "course-net.ods" << "resultats.CSV"
            << "4 lignes calculées sur 5."
            << QByteArray("1,Zoé Lefèvre,09:00:00.000,09:01:59.999,2026-12-20,TRUE,00:01:59.99\n");
    }
    void dropComputesTheModesColumn()
    {
        QFETCH(QString, fixture);
        QFETCH(int, mode);
        QFETCH(QString, on);
        QFETCH(QString, proposedName);
        QFETCH(QString, chosenName);
        QFETCH(QString, report);
        QFETCH(QByteArray, written);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The list is copied to a temporary folder because the name is proposed beside the input
        // and the output is written there; the fixtures stay as they are.
        const QString input = dir.filePath(QFileInfo(fixture).fileName());
        QVERIFY(QFile::copy(fixture, input));
        const QByteArray original = readFile(input);
        selectMode(CalcMode(mode));
        const Appearance before = lookOf(*m_window);

        Answers answers;
        // The full path is typed, so the result does not depend on the folder the dialog shows.
        answers.answer = dir.filePath(chosenName);
        answerBoxes(answers);
        const std::unique_ptr<QMimeData> data = filesData({input});
        // Taken as a copy: a source that is told "move" deletes its file.
        QCOMPARE(dropAt(control(on), *data), Qt::CopyAction);
        QTRY_VERIFY(answers.reported);

        QCOMPARE(answers.proposed, dir.filePath(proposedName));
        QCOMPARE(answers.filters, QStringList{listFileFilter()});
        // What a dialog adds to a name typed without an extension.
        QCOMPARE(answers.defaultSuffix, QFileInfo(input).suffix());
        QCOMPARE(answers.title, QStringLiteral("tempolix"));
        // The line break is part of the comparison, so the expected text has to be the whole first
        // line of the report and not just its beginning.
        QVERIFY2(answers.report.startsWith(report + u'\n'), qPrintable(answers.report));
        QVERIFY2(answers.report.contains(QStringLiteral("Écrit : ") + chosenName + u'.'), qPrintable(answers.report));
        QVERIFY(answers.questions.isEmpty());
        const QByteArray output = readFile(dir.filePath(chosenName));
        // A workbook is compressed, so its cells cannot be searched as text. The four bytes that
        // open a zip archive show that its format is not CSV under another name.
        if (written.isEmpty())
            QVERIFY2(output.startsWith("PK\x03\x04"), output.left(16).toHex().constData());
        else
            QVERIFY2(output.contains(written), output.constData());
        QCOMPARE(readFile(input), original);
        QCOMPARE(lookOf(*m_window), before);
        QVERIFY(m_window->findChildren<QMenuBar *>().isEmpty());
    }

    // The rows that did not compute are named in the box, and it warns.
    void rowsNotComputedAreNamed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString input = dir.filePath("course.csv");
        QVERIFY(QFile::copy(fixtures + "/course.csv", input));
        selectMode(CalcNet);
        Answers answers;
        answers.answer = dir.filePath("course-net.csv");
        answerBoxes(answers);
        const std::unique_ptr<QMimeData> data = filesData({input});
        QCOMPARE(dropAt(field(*m_window, "EditNet"), *data), Qt::CopyAction);
        QTRY_VERIFY(answers.reported);
        QCOMPARE(answers.icon, QMessageBox::Warning);
        // Four of the six rows compute, so these are the two others, each named by the file and
        // its line.
        QVERIFY2(answers.report.contains("course.csv:4:"), qPrintable(answers.report));
        QVERIFY2(answers.report.contains("course.csv:6:"), qPrintable(answers.report));
    }

    // An existing output is replaced once a question about that very file
    // has been answered yes: the dialog's own, or the window's for a name
    // typed without its extension. After the dialog's no, the dialog is
    // back, and cancelling it keeps the file.
    void existingOutput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("replace");
        // The first two rows type the full name and get the dialog's question; the last two leave
        // the extension out and get the window's. Both ways must lead to the same result.
        QTest::newRow("replaced after yes") << "course-net.csv" << true;
        QTest::newRow("kept after no") << "course-net.csv" << false;
        // The dialog has not asked about the name with the extension added.
        QTest::newRow("typed without extension, replaced after yes") << "course-net" << true;
        QTest::newRow("typed without extension, kept after no") << "course-net" << false;
    }
    void existingOutput()
    {
        QFETCH(QString, typed);
        QFETCH(bool, replace);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString input = dir.filePath("course.csv");
        QVERIFY(QFile::copy(fixtures + "/course.csv", input));
        const QString output = dir.filePath("course-net.csv");
        {
            QFile old(output);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("ancien\n");
        }
        selectMode(CalcNet);
        Answers answers;
        answers.answer = dir.filePath(typed);
        answers.replace = replace ? QMessageBox::Yes : QMessageBox::No;
        answerBoxes(answers);
        const std::unique_ptr<QMimeData> data = filesData({input});
        QCOMPARE(dropAt(field(*m_window, "EditDepart"), *data), Qt::CopyAction);
        if (replace) {
            QTRY_VERIFY(answers.reported);
            // The old file held the single line "ancien", so a header at the very start shows that
            // it was replaced and not appended to.
            QVERIFY(readFile(output).startsWith("dossard;depart;arrivee;net\n"));
        } else {
            // After a no there is no report to wait for. The test waits for the question, then for
            // the last modal box to close, then a little longer, so that a report that comes late
            // would still be noticed.
            QTRY_COMPARE(answers.questions.size(), 1);
            QTRY_VERIFY(!QApplication::activeModalWidget());
            QTest::qWait(50);
            QVERIFY(!answers.reported);
            QCOMPARE(readFile(output), QByteArray("ancien\n"));
        }
        // Exactly one question in either case: the dialog and the window must not both ask about
        // the same file.
        QCOMPARE(answers.questions.size(), 1);
        QVERIFY2(answers.questions.front().contains("course-net.csv"), qPrintable(answers.questions.front()));
    }

    // While a list is computed the window goes on: it takes typing and
    // dropped text, shows the wait cursor, and refuses a second list. The
    // list comes through a named pipe, so that it takes as long as the test
    // needs.
    void windowAnswersWhileAListIsComputed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString input = dir.filePath("course.csv");
#ifndef Q_OS_UNIX
        QSKIP("no named pipe here");
#else
        // A process that opens a named pipe to read waits until another opens it to write, which
        // holds the list's thread for as long as the test wants.
        if (mkfifo(QFile::encodeName(input).constData(), 0600) != 0)
            QSKIP("no named pipe here");
        // A check that fails leaves the list's thread waiting for a writer;
        // the window would wait for that thread for ever.
        const auto unblock = qScopeGuard([&input] {
            // With O_NONBLOCK the open fails at once when nobody reads the pipe, so the guard
            // cannot hang after a normal run. When a reader is waiting, opening and closing gives
            // it an end of file. The guard is declared after the folder and so runs before the
            // folder and its pipe are removed.
            const int fd = ::open(QFile::encodeName(input).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
        selectMode(CalcArrivee);
        Answers answers;
        answers.answer = dir.filePath("course-arrivee.csv");
        answerBoxes(answers);
        const std::unique_ptr<QMimeData> data = filesData({input});
        QCOMPARE(dropAt(field(*m_window, "EditNet"), *data), Qt::CopyAction);
        // The wait cursor is the sign that the dialog has been answered and the computation is
        // under way; the checks that follow mean nothing before that.
        QTRY_VERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

        QLineEdit *depart = field(*m_window, "EditDepart");
        // The digits alone are typed and the separators appear by themselves. The departure comes
        // first because the drop on the net field needs it: 08:15:30.250 plus 2.50 seconds gives
        // the arrival 08:15:32.750.
        QTest::keyClicks(depart, "081530250");
        QCOMPARE(depart->text(), QStringLiteral("08:15:30.250"));
        QMimeData text;
        text.setText(QStringLiteral("2.50"));
        QVERIFY(dropAt(field(*m_window, "EditNet"), text));
        QCOMPARE(field(*m_window, "EditArrivee")->text(), QStringLiteral("08:15:32.750"));
        // The second list is tried on a field and on the background, since both take lists when
        // the window is free. A refusal has to be a refusal, not a path inserted as text.
        const std::unique_ptr<QMimeData> second = filesData({fixtures + "/departs.csv"});
        QCOMPARE(dropAt(field(*m_window, "EditDepart"), *second), std::nullopt);
        QCOMPARE(dropAt(m_window.get(), *second), std::nullopt);
        QVERIFY(!answers.reported);

        QFile pipe(input);
        // This open completes against the reader that is already waiting in the list's thread.
        QVERIFY(pipe.open(QIODevice::WriteOnly));
        pipe.write("depart;net\n08:00:00,000;1:00,00\n");
        // Closing sends what is buffered and gives the reader its end of file; with the pipe left
        // open it would go on waiting for more rows. The one row gives 08:00:00,000 plus 1:00,00,
        // which is 08:01:00,000.
        pipe.close();
        QTRY_VERIFY(answers.reported);
        QVERIFY2(answers.report.startsWith("1 ligne calculée sur 1.\n"), qPrintable(answers.report));
        // The cursor must be back to normal by the time the report has been shown, not at some
        // later moment.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(readFile(answers.answer).contains("08:01:00,000"));
#endif
    }

    // The answer is left empty, which makes the handler reject the dialog. The drop itself is
    // still accepted, because it is taken before the user decides.
    void cancelledDialogWritesNothing()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString input = dir.filePath("course.csv");
        QVERIFY(QFile::copy(fixtures + "/course.csv", input));
        Answers answers;
        answerBoxes(answers);
        const std::unique_ptr<QMimeData> data = filesData({input});
        QCOMPARE(dropAt(field(*m_window, "EditDepart"), *data), Qt::CopyAction);
        // A proposed path proves that the dialog did open; without this wait the checks below
        // would also pass if nothing had happened at all.
        QTRY_VERIFY(!answers.proposed.isEmpty());
        QTest::qWait(100);
        QVERIFY(!answers.reported);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"course.csv"});
    }

    // A list that cannot be computed: the list's own box says why, the
    // handlers' error box stays away, and nothing is written.
    void listThatFailsIsReported_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("why");
        // The net time needs an arrival, and this header has just the number and the departure.
        // The report must name the missing column.
        QTest::newRow("column missing") << QByteArray("dossard;depart\n1;08:00:00,000\n") << "arrivee";
        QTest::newRow("input gone") << QByteArray() << "aucun fichier de ce nom";
    }
    void listThatFailsIsReported()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, why);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString input = dir.filePath("course.csv");
        // Empty content means that the file is not created at all. The drop is accepted all the
        // same, and the missing file is reported after the dialog.
        if (!content.isEmpty()) {
            QFile file(input);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        selectMode(CalcNet);
        Answers answers;
        answers.answer = dir.filePath("course-net.csv");
        answerBoxes(answers);
        const std::unique_ptr<QMimeData> data = filesData({input});
        QCOMPARE(dropAt(field(*m_window, "EditDepart"), *data), Qt::CopyAction);
        QTRY_VERIFY(answers.reported);
        QCOMPARE(answers.icon, QMessageBox::Warning);
        QVERIFY2(answers.report.startsWith("Aucun fichier écrit : "), qPrintable(answers.report));
        QVERIFY2(answers.report.contains(why), qPrintable(answers.report));
        QVERIFY(!QFile::exists(dir.filePath("course-net.csv")));
    }

    // The list module missing, or one that the window refuses: the list's
    // box says why before any dialog, nothing is written, the window is as
    // it was, and once the module is back the next list computes.
    void moduleMissingOrRefused_data()
    {
        // An empty folder stands for a fresh temporary one, and planted bytes are written there
        // under the module's file name. The rows with a folder of their own rely on a library that
        // the build has put in it.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("planted");
        QTest::addColumn<QString>("why");
        QTest::newRow("no module") << QString() << QByteArray() << "le module des listes est absent (";
        QTest::newRow("not a library") << QString() << QByteArray("pas une bibliothèque\n")
                                       << "le module des listes ne se charge pas : ";
        QTest::newRow("another version") << QStringLiteral(TEMPOLIX_OTHER_LISTS_DIR "/lists-other-version")
                                         << QByteArray() << "est d'une autre version (999, celle-ci attend 1)";
        QTest::newRow("no entry point") << QStringLiteral(TEMPOLIX_OTHER_LISTS_DIR "/lists-without-entry")
                                        << QByteArray() << "n'est pas le module des listes de tempolix";
    }
    void moduleMissingOrRefused()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, planted);
        QFETCH(QString, why);
        // Lists and modules have separate folders, so that the listing of the first can be
        // compared with the input file alone.
        QTemporaryDir lists;
        QTemporaryDir modules;
        QVERIFY(lists.isValid() && modules.isValid());
        if (folder.isEmpty())
            folder = modules.path();
        if (!planted.isEmpty()) {
            QFile file(QDir(folder).filePath(listModuleFileName()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(planted);
        }
        // Checks the setup itself: a file must be there in the cases that expect a refusal and
        // must be missing in the one that expects "absent". Otherwise a library that was not built
        // would pass for another kind of failure.
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(listModuleFileName())) != (why.contains("absent")));
        const QString input = lists.filePath("course.csv");
        QVERIFY(QFile::copy(fixtures + "/course.csv", input));
        selectMode(CalcNet);
        const Appearance before = lookOf(*m_window);
        setListModuleFolder(folder);
        // The folder is set outside the window and would stay set for the tests that follow, also
        // after a check that fails and returns early.
        const auto restore = qScopeGuard([] { setListModuleFolder({}); });

        Answers answers;
        answers.answer = lists.filePath("course-net.csv");
        answerBoxes(answers);
        const std::unique_ptr<QMimeData> data = filesData({input});
        QCOMPARE(dropAt(field(*m_window, "EditDepart"), *data), Qt::CopyAction);
        QTRY_VERIFY(answers.reported);
        QCOMPARE(answers.icon, QMessageBox::Warning);
        // The module is looked for before the save dialog opens, so the user is not asked for a
        // name that cannot be used.
        QVERIFY(answers.proposed.isEmpty());
        QVERIFY2(answers.report.startsWith("Aucun fichier écrit : "), qPrintable(answers.report));
        QVERIFY2(answers.report.contains(why), qPrintable(answers.report));
        QVERIFY2(answers.report.contains(QDir::toNativeSeparators(QDir(folder).filePath(listModuleFileName()))),
                 qPrintable(answers.report));
        QCOMPARE(QDir(lists.path()).entryList(QDir::Files), QStringList{"course.csv"});
        QCOMPARE(lookOf(*m_window), before);

        // An empty folder brings the default place back. The same window and the same data are
        // used again, to show that the earlier refusal has not been remembered.
        setListModuleFolder({});
        Answers again;
        again.answer = lists.filePath("course-net.csv");
        answerBoxes(again);
        QCOMPARE(dropAt(field(*m_window, "EditDepart"), *data), Qt::CopyAction);
        QTRY_VERIFY(again.reported);
        QVERIFY2(again.report.startsWith("4 lignes calculées sur 6.\n"), qPrintable(again.report));
    }

    // Drops that are not a list go on as before: a field takes their text
    // and its handler refuses it in the error box, the rest of the window
    // refuses them, and no save dialog opens.
    void otherDropsAsBefore_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::newRow("a text file") << QStringList{"/tmp/notes.txt"};
        QTest::newRow("two lists") << QStringList{"/tmp/a.csv", "/tmp/b.csv"};
    }
    void otherDropsAsBefore()
    {
        QFETCH(QStringList, files);
        const std::unique_ptr<QMimeData> data = filesData(files);
        // Both drops end at the window, from the caption and from the background. They come before
        // the handler is installed, as no box is expected from them.
        QCOMPARE(dropAt(m_window->findChild<QLabel *>("Label1"), *data), std::nullopt);
        QCOMPARE(dropAt(m_window.get(), *data), std::nullopt);
        QList<QMessageBox::Icon> boxes;
        m_boxes.expectEach([&boxes](QWidget *box) {
            auto *message = qobject_cast<QMessageBox *>(box);
            // A save dialog would arrive here too and fail this check, since it is no message box.
            QVERIFY2(message, qPrintable(box->metaObject()->className()));
            boxes << message->icon();
            message->button(QMessageBox::Ok)->click();
        });
        selectMode(CalcArrivee);
        QLineEdit *net = field(*m_window, "EditNet");
        QVERIFY(dropAt(net, *data));
        // The field may keep just the beginning of the text, so the check asks for a prefix that
        // is not empty. This also shows that the paths went in as plain text.
        QVERIFY2(!net->text().isEmpty() && files.join(u'\n').startsWith(net->text()), qPrintable(net->text()));
        // The comparison is with the whole list of icons: one error box and no other.
        QTRY_COMPARE(boxes, QList{QMessageBox::Critical});
    }

    // The counterpart for text that the field does accept: with no file in the data, the drop must
    // reach the field's own handling and leave 2.50 as it is.
    void textDropStillInserted()
    {
        selectMode(CalcArrivee);
        QMimeData data;
        data.setText(QStringLiteral("2.50"));
        QLineEdit *net = field(*m_window, "EditNet");
        QVERIFY(dropAt(net, data));
        QCOMPARE(net->text(), QStringLiteral("2.50"));
    }
};

// Creates the application object before the test object, as widgets need it. The include below is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestListDrop)
#include "tst_listdrop.moc"
