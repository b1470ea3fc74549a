/*
 * Runs computeListFile on workbooks and CSV lists built in memory and compares its outcome, its
 * error text and the files it leaves with exact expectations. Each test is table-driven: a _data
 * slot fills the rows, and its partner runs once per row in a fresh temporary directory. The first
 * two tests go through runList, which writes the input and collects what was said. The last makes
 * its own call, because it has to lower the process's file size limit between writing the input
 * and converting it.
 */
#include "ListFile.h"
#include "SheetTestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

#include <sstream>

// What a workbook run says: the workbook's own text escaped as a CSV list's
// is, a date the calendar does not have refused, and a write that fails
// naming the output asked for, in the program's words only.
class SheetMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void fileTextEscaped_data();
    void fileTextEscaped();
    void impossibleDates_data();
    void impossibleDates();
    void failedWritesNameTheOutput_data();
    void failedWritesNameTheOutput();
};

namespace {

// The rows are spliced in as raw XML after a header that is already row 1, so test data starts at
// row 2. Nothing is escaped here: a reference such as &#10; reaches the XML parser as written, and
// only there becomes a line break.
QByteArray xlsx(const QByteArray &rows)
{
    return zipped({
        {"xl/workbook.xml",
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Liste" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml",
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>depart</t></is></c><c r="B1" t="inlineStr"><is><t>arrivee</t></is></c></row>)"
             + rows + "</sheetData></worksheet>"},
    });
}

// The header is the table's first row, so the first cell of the rows passed in is A2. The mimetype
// is a plain zip entry, not XML, and can carry bytes that XML would refuse.
QByteArray ods(const QByteArray &rows, const QByteArray &mimetype = "application/vnd.oasis.opendocument.spreadsheet")
{
    return zipped({
        {"mimetype", mimetype},
        {"content.xml",
         R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet><table:table table:name="Liste"><table:table-row><table:table-cell office:value-type="string"><text:p>depart</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>arrivee</text:p></table:table-cell></table:table-row>)"
             + rows + "</table:table></office:spreadsheet></office:body></office:document-content>"},
    });
}

struct Run {
    ListFileOutcome outcome;
    std::string errors;
};

// Setting inputName to the bare name makes failures begin with "in.xlsx" and not the temporary
// directory's path, so the expected texts can be constants. The error stream is local and is
// copied into the result before it goes.
Run runList(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes, const QString &output)
{
    const QString in = dir.filePath(name);
    QFile file(in);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    // Closing flushes QFile's buffer, so the whole input is on disk before computeListFile reads
    // it.
    file.close();
    std::ostringstream errors;
    ListFileOptions options;
    options.errors = &errors;
    options.inputName = name.toStdString();
    options.overwrite = true;
    Run run;
    run.outcome = computeListFile(in.toStdString(), dir.filePath(output).toStdString(), options);
    run.errors = errors.str();
    return run;
}

} // namespace

void SheetMessagesTest::fileTextEscaped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure");

    // The expected texts are raw strings, so \x0a in them is four visible characters. The break
    // has to come out that way: left as it is, the text after it would start a line of its own
    // that reads like one of the program's messages.
    QTest::newRow("xlsx number with a line break and a forged line")
        << "in.xlsx" << xlsx(R"(<row r="2"><c r="A2"><v>1&#10;tempolix: faux message</v></c></row>)")
        << R"(in.xlsx: A2: nombre "1\x0atempolix: faux message" illisible)";
    QTest::newRow("xlsx row number with a line break")
        << "in.xlsx" << xlsx(R"(<row r="2&#10;tempolix: faux"><c><v>1</v></c></row>)")
        << R"(in.xlsx: ligne de numéro "2\x0atempolix: faux" illisible)";
    // XML has no C0 control but tab and line ends; C1 controls (the 8-bit
    // CSI that starts a terminal's escape sequences) it has.
    QTest::newRow("xlsx cell reference with a C1 control")
        << "in.xlsx" << xlsx(R"(<row r="2"><c r="&#x9B;31mA2"><v>1</v></c></row>)")
        << R"(in.xlsx: référence de cellule "\xc2\x9b31mA2" illisible)";
    // An ordinary string literal, unlike the expected text below it, so a real escape byte and a
    // real line break go into the entry.
    QTest::newRow("ods mimetype with an escape sequence and a line break")
        << "in.ods" << ods({}, "\x1b[31mfaux\ntempolix: message")
        << R"(in.ods: pas un classeur OpenDocument ("\x1b[31mfaux\x0atempolix: message"))";
    // Escaping works on UTF-8 bytes, not characters: U+009B is encoded as C2 9B, hence the two
    // escapes \xc2\x9b for one character.
    QTest::newRow("ods number with a C1 control")
        << "in.ods" << ods(R"(<table:table-row><table:table-cell office:value-type="float" office:value="1&#x9B;2J"/></table:table-row>)")
        << R"(in.ods: A2: nombre "1\xc2\x9b2J" illisible)";
    // The outer cell has no reference of its own and gets A2 from its position. The message names
    // that cell, not the C2 the inner one claims.
    QTest::newRow("xlsx cell inside a cell")
        << "in.xlsx"
        << xlsx(R"(<row r="2"><c t="inlineStr">><c r="C2" t="b"><v>1</v></c><c t="e"><v>#N/A</v></c></c><c t="str"><f>A1</f><v>x</v></c></row>)")
        << "in.xlsx: une cellule dans la cellule A2";
    QTest::newRow("ods value type with a line break")
        << "in.ods" << ods(R"(<table:table-row><table:table-cell office:value-type="x&#10;y"/></table:table-row>)")
        << R"(in.ods: A2: type de valeur "x\x0ay" inconnu)";
}

void SheetMessagesTest::fileTextEscaped()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runList(dir, name, bytes, "out.csv");
    QCOMPARE(run.outcome.status, 1);
    QCOMPARE(QString::fromStdString(run.outcome.failure), failure);
    QCOMPARE(QString::fromStdString(run.errors), "tempolix: " + failure + '\n');
}

// An empty "written" means the date must be refused; otherwise it is how the output's first data
// line must begin. 2000 is a leap year because 400 divides it, while 1900 is divisible by 100
// only.
void SheetMessagesTest::impossibleDates_data()
{
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<QString>("written");

    QTest::newRow("31 February") << QByteArray("2026-02-31") << QString();
    QTest::newRow("29 February of a common year") << QByteArray("2027-02-29") << QString();
    QTest::newRow("31 April, with a time") << QByteArray("2026-04-31T08:00:00") << QString();
    QTest::newRow("29 February of a leap year") << QByteArray("2028-02-29") << "2028-02-29";
    QTest::newRow("29 February 2000") << QByteArray("2000-02-29") << "2000-02-29";
    QTest::newRow("29 February 1900, which the 1900 system counts but never was") << QByteArray("1900-02-29") << QString();
}

void SheetMessagesTest::impossibleDates()
{
    QFETCH(QByteArray, date);
    QFETCH(QString, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runList(dir, "in.ods",
                            ods(R"(<table:table-row><table:table-cell office:value-type="date" office:date-value=")" + date
                                + R"("/></table:table-row>)"),
                            "out.csv");
    if (written.isEmpty()) {
        QCOMPARE(run.outcome.status, 1);
        QCOMPARE(QString::fromStdString(run.outcome.failure), "in.ods: A2: date \"" + date + "\" illisible");
        return;
    }
    QFile out(dir.filePath("out.csv"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QVERIFY2(out.readAll().split('\n').value(1).startsWith(written.toUtf8()), run.outcome.failure.c_str());
}

void SheetMessagesTest::failedWritesNameTheOutput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("failure");

    QTest::newRow("csv list to csv") << "in.csv" << "out.csv" << "out.csv: fichier trop grand";
    QTest::newRow("xlsx to csv") << "in.xlsx" << "out.csv" << "out.csv: fichier trop grand";
    QTest::newRow("xlsx to ods") << "in.xlsx" << "out.ods"
                                 << "out.ods: le contenu du classeur ne s'écrit pas (fichier trop grand)";
    QTest::newRow("xlsx to xlsx") << "in.xlsx" << "out.xlsx" << "out.xlsx: fichier trop grand";
}

void SheetMessagesTest::failedWritesNameTheOutput()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, failure);
#ifndef Q_OS_LINUX
    QSKIP("a bound on the size of the files written is set where the system has one (Linux)");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Some 4,000 rows: every output passes the bound below, and the rows
    // reach the xlsx writer's own file of rows before it is zipped.
    QByteArray rows;
    // The last field runs from 100 to 999 and starts again at i = 900, so it keeps three digits. A
    // CSV row is thus 26 bytes, and 4,000 of them with the header make 104,015, far above 8,192.
    for (int i = 0; i < 4000; ++i)
        rows += input.endsWith(".csv") ? QByteArray("08:00:00.000,09:00:00.") + QByteArray::number(100 + i % 900) + '\n'
                                       : "<row><c t=\"inlineStr\"><is><t>08:00:00.000</t></is></c><c t=\"inlineStr\"><is><t>09:00:00."
                + QByteArray::number(100 + i % 900) + "</t></is></c></row>";
    const QByteArray bytes = input.endsWith(".csv") ? "depart,arrivee\n" + rows : xlsx(rows);
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, which the program can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit drops; the hard one stays, so the old value can be restored without
    // privileges.
    small.rlim_cur = 8192;
    const QString in = dir.filePath(input);
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Set only after the input is closed, since the limit holds for the whole process and would
    // cut the input short as well.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::ostringstream errors;
    ListFileOptions options;
    options.errors = &errors;
    const QString out = dir.filePath(output);
    const ListFileOutcome outcome = computeListFile(in.toStdString(), out.toStdString(), options);
    // Restored before any comparison: a failing QCOMPARE returns at once and would leave the limit
    // on for later tests.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
    QCOMPARE(outcome.status, 1);
    // No display name is set here, so the output is named by its full path. Cutting the file name
    // off "out" leaves the directory with its slash, to which the expected text is added.
    QCOMPARE(QString::fromStdString(outcome.failure), out.left(out.size() - output.size()) + failure);
    // Only the input may remain: neither a partial output nor a temporary file, hidden ones
    // included.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{input});
#endif
}

QTEST_GUILESS_MAIN(SheetMessagesTest)
#include "tst_sheetmessages.moc"
