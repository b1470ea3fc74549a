/*
 * Runs computeListFile on small CSV lists and judges it by the outcome returned, the bytes of the
 * files and the names left in the folder. Each run that writes files makes a temporary folder of
 * its own, so no test depends on another or on their order. The proposed names are compared as
 * text alone, with no list written. Outcomes are read by status and failure together, since status
 * 1 is expected both for a list written with rows not computed and for a folder that does not
 * exist.
 */
#include "ListFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <system_error>

// A list file in, a list file out: the names proposed, the files that are
// never replaced, and nothing left behind by a run that fails.
class ListFileTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its _data slot by name and runs it once for each row added there;
    // renaming one without the other breaks the pair.
    void proposedNames_data();
    void proposedNames();
    void csvList();
    void filesNeverReplaced_data();
    void filesNeverReplaced();
};

namespace {

// A QVERIFY that fails here marks the test as failed but returns from this helper only, so the
// caller goes on. The file is closed, and its bytes flushed, as the function returns.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The word returned for a file that does not open keeps a missing output distinct from an empty
// one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

} // namespace

// The mode's suffix goes before the last dot of the file name, and the folder and the extension
// keep their spelling: course.2027.xlsx gives course.2027-net.xlsx, and the dot of v1.2/ is left
// alone.
void ListFileTest::proposedNames_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("xlsx") << "course.xlsx" << int(CalcNet) << "course-net.xlsx";
    QTest::newRow("ods arrival") << "course.ods" << int(CalcArrivee) << "course-arrivee.ods";
    QTest::newRow("csv departure") << "/tmp/a/course.csv" << int(CalcDepart) << "/tmp/a/course-depart.csv";
    QTest::newRow("two dots") << "course.2027.xlsx" << int(CalcNet) << "course.2027-net.xlsx";
    QTest::newRow("dot in a folder") << "v1.2/liste.csv" << int(CalcNet) << "v1.2/liste-net.csv";
    QTest::newRow("hidden name") << "dir/.liste.ods" << int(CalcNet) << "dir/.liste-net.ods";
    // A name that is only an extension has nothing before its dot, so the suffix comes first;
    // .liste.ods above keeps its leading dot because a second one starts the extension.
    QTest::newRow("extension alone") << ".csv" << int(CalcNet) << "-net.csv";
    QTest::newRow("extension alone in a folder") << "dir/.XLSX" << int(CalcArrivee) << "dir/-arrivee.XLSX";
}

void ListFileTest::proposedNames()
{
    QFETCH(QString, input);
    QFETCH(int, mode);
    QFETCH(QString, proposed);
    QCOMPARE(QString::fromStdString(proposedOutputName(input.toStdString(), CalcMode(mode))), proposed);
}

// Two runs into the same output: the first with half its rows wrong, the second with more wrong
// rows than the outcome keeps messages for.
void ListFileTest::csvList()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString input = dir.filePath("course.csv");
    QByteArray list = "depart;arrivee\n";
    // Odd values of i give an arrival that is no time, so four of the eight rows cannot compute.
    for (int i = 0; i < 8; ++i)
        list += "08:00:00,000;" + QByteArray(i % 2 ? "x" : "08:00:01,250") + "\n";
    writeFile(input, list);
    const QString output = dir.filePath("course-net.csv");

    std::ostringstream errors;
    ListFileOptions options;
    options.errors = &errors;
    const ListFileOutcome outcome = computeListFile(input.toStdString(), output.toStdString(), options);
    // Rows that do not compute give status 1, yet the list is written and failure stays empty.
    QCOMPARE(outcome.status, 1);
    QCOMPARE(outcome.rows, 8u);
    QCOMPARE(outcome.notComputed, 4u);
    QVERIFY(outcome.failure.empty());
    QCOMPARE(outcome.firstMessages.size(), std::size_t(4));
    QCOMPARE(QByteArray::fromStdString(outcome.firstMessages[0]),
             input.toUtf8() + ":3: colonne arrivee : \"x\" n'est pas une heure hh:mm:ss.mmm");
    // Everything said on standard error, the counting line too.
    QVERIFY(QByteArray::fromStdString(errors.str()).endsWith("4 lignes non calculées sur 8\n"));
    // The difference is 1250 ms, shown to the hundredth as 00:00:01,25, with the semicolon and the
    // decimal comma of the input.
    QVERIFY(readFile(output).startsWith("depart;arrivee;net\n08:00:00,000;08:00:01,250;00:00:01,25\n"));
    // Only the output was made: no temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // Many rows that do not compute: the first few kept, not the counting line.
    list = "depart;arrivee\n";
    for (int i = 0; i < 20; ++i)
        list += "08:00:00;y\n";
    writeFile(input, list);
    // The first run left its output in place, and without this the second would be refused.
    options.overwrite = true;
    // Messages are still collected in the outcome when no stream is given to print them.
    options.errors = nullptr;
    const ListFileOutcome many = computeListFile(input.toStdString(), output.toStdString(), options);
    QCOMPARE(many.notComputed, 20u);
    QCOMPARE(many.firstMessages.size(), listFileMessagesKept);
    QVERIFY(QByteArray::fromStdString(many.firstMessages.back()).contains(":6: colonne arrivee"));
}

// Status 2 goes with a run refused for its names or its header, status 1 with the folder that is
// missing. The failure column holds only a part of the message expected.
void ListFileTest::filesNeverReplaced_data()
{
    QTest::addColumn<QString>("outputName");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("failure");
    const QByteArray good = "depart,arrivee\n08:00:00.000,08:00:01.000\n";
    QTest::newRow("existing output") << "old.csv" << false << good << 2 << QByteArray("le fichier existe déjà");
    QTest::newRow("existing output, forced") << "old.csv" << true << good << 0 << QByteArray();
    // Overwriting is allowed in this row and the next, to show that it does not extend to the list
    // being read, under its own name or another.
    QTest::newRow("the input itself") << "in.csv" << true << good << 2 << QByteArray("c'est la liste lue");
    QTest::newRow("the input through a link") << "link.csv" << true << good << 2 << QByteArray("c'est la liste lue");
    QTest::newRow("unknown output format") << "new.txt" << false << good << 2 << QByteArray("ni .csv, ni .xlsx");
    QTest::newRow("column missing") << "new.csv" << false << QByteArray("a,b\n1,2\n") << 2
                                    << QByteArray("colonne depart : absente de l'en-tête");
    QTest::newRow("no such folder") << "none/new.csv" << false << good << 1 << QByteArray("aucun fichier de ce nom");
}

void ListFileTest::filesNeverReplaced()
{
    QFETCH(QString, outputName);
    QFETCH(bool, overwrite);
    QFETCH(QByteArray, list);
    QFETCH(int, status);
    QFETCH(QByteArray, failure);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString input = dir.filePath("in.csv");
    writeFile(input, list);
    // Present for every row, so that the names listed below stay the same even when the forced run
    // replaces it.
    writeFile(dir.filePath("old.csv"), "old\n");
    // A second name of the input: a symbolic link, or on Windows, where
    // QFile::link makes a shortcut (a file of its own) and symbolic links
    // take a privilege, a hard link.
#ifdef Q_OS_WIN
    std::error_code linkError;
    std::filesystem::create_hard_link(input.toStdWString(), dir.filePath("link.csv").toStdWString(), linkError);
    QVERIFY2(!linkError, linkError.message().c_str());
#else
    QVERIFY(QFile::link(input, dir.filePath("link.csv")));
#endif
    // Taken once all the files of the test exist; hidden names are included so that a temporary
    // file left behind would show.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);

    ListFileOptions options;
    options.overwrite = overwrite;
    const QString output = dir.filePath(outputName);
    const ListFileOutcome outcome = computeListFile(input.toStdString(), output.toStdString(), options);
    QCOMPARE(outcome.status, status);
    QVERIFY2(QByteArray::fromStdString(outcome.failure).contains(failure), outcome.failure.c_str());
    // Compares the content too, since writing through the link would change the input without
    // changing any name.
    QCOMPARE(readFile(input), list);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), before);
    // One second between the two times gives 00:00:01.00. In the refused run old.csv must keep its
    // first content, which the list of names cannot tell.
    if (status == 0)
        QVERIFY(readFile(output).endsWith("08:00:00.000,08:00:01.000,00:00:01.00\n"));
    else if (outputName == "old.csv")
        QCOMPARE(readFile(output), QByteArray("old\n"));
}

QTEST_GUILESS_MAIN(ListFileTest)
#include "tst_listfile.moc"
