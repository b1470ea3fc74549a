/*
 * Drives the list computation through whole files: a test builds a workbook or CSV list in a
 * temporary folder, hands it to computeListFile, then reads the output back and compares it cell
 * by cell. Expected cells are written as short words such as "time 1000", made by describe from
 * what readSheet returns, so one table of strings serves .xlsx and .ods alike. Small helpers
 * assemble the XML parts of a minimal workbook, and the data slots feed rows to the test slot of
 * the same name. Cases that bound memory, processor time or file size, or that raise signals, need
 * Linux, and some run in a forked child so that a killed run does not end the tests. Comparisons
 * with LibreOffice and openpyxl are skipped where those programs are not found.
 */
#include "ByteStreams.h"
#include "ListFile.h"
#include "OdsReader.h"
#include "SheetCells.h"
#include "SheetTestFiles.h"
#include "TemporaryFiles.h"
#include "XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <map>
#include <memory>
#include <set>
#include <sstream>

// Race lists in workbooks: the fixtures LibreOffice saved read cell by cell,
// lists computed into each format and read back, hostile files refused with
// nothing written, and (where LibreOffice is installed) the written
// workbooks opened by it and compared cell by cell.
class SheetsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a private slot as a test and takes its rows from the slot of the same name
    // ending in _data. The two names must stay in step: a data slot renamed alone leaves its test
    // running once without rows, where QFETCH finds nothing to fetch.
    void fixtureCells_data();
    void fixtureCells();
    void roundTrips_data();
    void roundTrips();
    void csvToWorkbook_data();
    void csvToWorkbook();
    void escapesRoundTrip();
    void errorCells_data();
    void errorCells();
    void longTexts_data();
    void longTexts();
    void csvDecimalMarks_data();
    void csvDecimalMarks();
    void listOptions_data();
    void listOptions();
    void hostileFiles_data();
    void hostileFiles();
    void hostileFilesBounded_data();
    void hostileFilesBounded();
    void odsCells_data();
    void odsCells();
    void zipLimits_data();
    void zipLimits();
    void repeatedCellsCounted_data();
    void repeatedCellsCounted();
    void xlsxStyles_data();
    void xlsxStyles();
    void xlsxCells_data();
    void xlsxCells();
    void writeErrorsSaid_data();
    void writeErrorsSaid();
    void signalsLeaveNothing_data();
    void signalsLeaveNothing();
    void formatKinds_data();
    void formatKinds();
    // From here to firstWorksheet there are no data slots: these three run once, with their inputs
    // written in the function itself.
    void isoValues();
    void namespacePrefixes();
    void firstWorksheet();
    void libreOfficeReadsWhatIsWritten_data();
    void libreOfficeReadsWhatIsWritten();
    void openpyxlWrittenComputes_data();
    void openpyxlWrittenComputes();
    void openpyxlReadsWhatIsWritten_data();
    void openpyxlReadsWhatIsWritten();
};

namespace {

// QStringLiteral needs a literal, so the build has to define the macro as a quoted string. The
// tests append '/' and a file name themselves.
const QString fixtures = QStringLiteral(TEMPOLIX_SHEET_FIXTURES);

// A cell as a word for comparing: "time 32519999" (milliseconds), "text Zoé",
// "number 0.5", "date 46376", "boolean 1", "empty".
QString describe(const SheetCell *cell)
{
    // A null pointer stands for a reference the sheet holds no cell for. It gives the same word as
    // a cell of kind Empty, so tests do not depend on whether a reader leaves out empty cells or
    // returns them.
    if (!cell)
        return "empty";
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a kind is added.
    switch (cell->kind) {
    case CellKind::Empty:
        return "empty";
    case CellKind::Text:
        return "text " + QString::fromStdString(cell->text);
    case CellKind::Error:
        return "error " + QString::fromStdString(cell->text);
    case CellKind::Number:
        // Seventeen significant digits tell two different doubles apart, so equal words here mean
        // equal values, while 0.5 still prints as "0.5".
        return "number " + QString::number(cell->number, 'g', 17);
    case CellKind::Boolean:
        return "boolean " + QString::number(cell->number);
    case CellKind::Date:
        return "date " + QString::number(cell->number, 'g', 17);
    case CellKind::Time:
        // A time is held as a fraction of a day, and a day has 86,400,000 ms: 0.5 gives 43200000.
        // Rounding takes up the binary error of fractions such as 1 ms, so times compare exactly
        // to the millisecond but differences smaller than that go unseen.
        return "time " + QString::number(std::llround(cell->number * 86400000.0));
    }
    // Reached only if kind holds a value that is none of the enumerators.
    return {};
}

// The reference is written as in a spreadsheet, such as "G2". A reference with no entry is
// described as "empty" rather than failing, so a test that expects "empty" passes for a missing
// cell too.
QString describe(const Cells &cells, const std::string &reference)
{
    const auto it = cells.byReference.find(reference);
    return describe(it == cells.byReference.end() ? nullptr : &it->second);
}

// The rows go in as they are, unescaped and unchecked, which lets a test pass XML that is broken
// on purpose. The prologue lands before the root element, the one place where an XML declaration
// and a DOCTYPE may stand.
QByteArray worksheet(const QByteArray &rows, const QByteArray &prologue = {})
{
    return prologue + R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" + rows
        + "</sheetData></worksheet>";
}

// The least an .xlsx needs here: a workbook naming one sheet "Liste", its relationships and the
// sheet. The order and number of parts matter to callers: hostileFiles_data changes the
// relationships by their index 1, and zipLimits_data expects three entries when no shared strings
// are given.
std::vector<ZipPart> xlsxParts(const QByteArray &sheet, const QByteArray &sharedStrings = {})
{
    std::vector<ZipPart> parts{
        {"xl/workbook.xml",
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Liste" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    // sharedStrings is the whole part, prologue and root element included, so that a test can put
    // a DOCTYPE in it. Without it the relationships still name sharedStrings.xml, a part that is
    // then absent from the archive.
    if (!sharedStrings.isEmpty())
        parts.push_back({"xl/sharedStrings.xml", sharedStrings});
    return parts;
}

// The rows become the content of one table named "Liste". Only the office, table and text prefixes
// are declared on the root, so a cell that uses another one, such as calcext, has to declare it
// itself.
QByteArray odsContent(const QByteArray &rows, const QByteArray &prologue = {})
{
    return prologue
        + R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet><table:table table:name="Liste">)"
        + rows + "</table:table></office:spreadsheet></office:body></office:document-content>";
}

// A workbook of one sheet with styles: `numFmts` and `xfs` the insides of
// its <numFmts> and <cellXfs>.
void writeStyledXlsx(const QString &path, const QByteArray &rows, const QByteArray &numFmts, const QByteArray &xfs,
                     const QByteArray &sharedStrings = {})
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // Unlike xlsxParts, this ties a styles part to the workbook. A cell's s attribute counts from
    // 0 through the entries of `xfs`, and each entry points by numFmtId to a built-in format or to
    // one declared in `numFmts`.
    std::vector<ZipPart> parts{
        {"xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + relationships + "\">"
                                R"(<sheets><sheet name="Liste" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         "<Relationship Id=\"rId1\" Type=\"" + relationships + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"" + relationships + "/styles\" Target=\"styles.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"" + relationships + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/styles.xml", "<styleSheet xmlns=\"" + main + "\"><numFmts>" + numFmts + "</numFmts><cellXfs>" + xfs + "</cellXfs></styleSheet>"},
        {"xl/worksheets/sheet1.xml", worksheet(rows)},
    };
    // Here sharedStrings is the inside of the <sst> element, not the whole part that xlsxParts
    // takes.
    if (!sharedStrings.isEmpty())
        parts.push_back({"xl/sharedStrings.xml", "<sst xmlns=\"" + main + "\">" + sharedStrings + "</sst>"});
    writeZip(path, parts);
}

// The names sit in A1 and B1, so the computed column goes to C, which is why many tests look at
// C2. Inline strings spare the workbook a shared strings part.
const QByteArray headerRow = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>depart</t></is></c><c r="B1" t="inlineStr"><is><t>arrivee</t></is></c></row>)";

// Hidden and system entries are listed too, so a temporary file left behind shows up even if its
// name starts with a dot. Sorting by name lets callers compare with a fixed list.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The descriptors this process has open, where the system lists them
// (Linux); -1 elsewhere.
int openDescriptors()
{
#ifdef Q_OS_LINUX
    // Listing the folder opens a descriptor of its own, which is counted as well. That adds the
    // same to two calls, so compare counts with each other and not with a fixed number.
    // QDir::System is needed because the links for pipes and sockets lead to no real path and
    // would be left out.
    return int(QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
#else
    // A constant makes the before and after comparisons hold trivially on systems without this
    // listing.
    return -1;
#endif
}

} // namespace

// The two fixtures are expected to give the same cells, so one table serves both, and a difference
// between the .xlsx and .ods readers shows as a row failing for one file only.
void SheetsTest::fixtureCells_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("cell");
    for (const char *file : {"course.xlsx", "course.ods"}) {
        // Takes `file` by reference from the loop, which is fine since it is called within the
        // same turn. The row's name, such as "course.ods D2", is what tells the two formats apart
        // in a report.
        const auto row = [&](const char *reference, const char *cell) {
            QTest::addRow("%s %s", file, reference) << QString(file) << QString(reference) << QString(cell);
        };
        row("C1", "text Départ");
        row("B2", "text Zoé Lefèvre");
        // Stored to the millisecond, shown to the hundredth.
        row("D2", "time 32519999");
        row("C2", "time 32400000");
        // Dates are days counted from 1899-12-30, which makes 46376 the 20th of December 2026, the
        // value isoValues checks too.
        row("E2", "date 46376");
        row("F2", "boolean 1");
        row("F3", "boolean 0");
        // Two spaces inside a text stay two.
        row("B3", "text Éloïse  Dupré");
        row("C3", "text 09:00:10,5");
        // The empty row has no cells.
        row("A4", "empty");
        // 09:40:00.250, the stored result of a formula: 34,800 s and 250 ms. The test below also
        // checks that the cell is marked as a formula.
        row("D5", "time 34800250");
        // Half a day as a bare number without a time format. It must stay a number, because
        // roundTrips relies on it for its one row that cannot be computed.
        row("C7", "number 0.5");
        row("A7", "number 5");
        // The second sheet is never read.
        row("A8", "empty");
    }
}

// The file is read again for each row of data. QFETCH needs the very type the column was declared
// with, so a column changed above has to be changed here too.
void SheetsTest::fixtureCells()
{
    QFETCH(QString, file);
    QFETCH(QString, reference);
    QFETCH(QString, cell);
    const Cells cells = readSheet(fixtures + '/' + file);
    QVERIFY2(cells.error.isEmpty(), qPrintable(cells.error));
    QCOMPARE(cells.sheetName, std::string("Course"));
    QCOMPARE(describe(cells, reference.toStdString()), cell);
    QCOMPARE(cells.byReference.at("D5").formula, true);
}

void SheetsTest::roundTrips_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    // Six rows: two inputs by three outputs. The expectations in roundTrips are the same for both
    // inputs, apart from the name in the messages.
    for (const char *input : {"course.xlsx", "course.ods"}) {
        for (const char *output : {"out.xlsx", "out.ods", "out.csv"})
            QTest::addRow("%s to %s", input, output) << QString(input) << QString(output);
    }
}

void SheetsTest::roundTrips()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.filePath(input);
    // The fixture is copied rather than read in place, so that listing the folder later shows just
    // the input and the output, and the fixture folder is not written to.
    QVERIFY(QFile::copy(fixtures + '/' + input, in));
    const QString out = dir.filePath(output);
    std::ostringstream errors;
    ListFileOptions options;
    options.errors = &errors;
    options.inputName = input.toStdString();
    const ListFileOutcome outcome = computeListFile(in.toStdString(), out.toStdString(), options);
    QVERIFY2(outcome.failure.empty(), outcome.failure.c_str());
    // Status 1 says that some row was not computed, even though the output is complete and
    // `failure` is empty. Status 0 is for lists computed in full.
    QCOMPARE(outcome.status, 1);
    // Five rows although the sheet goes down to row 7: row 1 is the header and row 4 is empty,
    // which leaves rows 2, 3, 5, 6 and 7. The one not computed is row 7, whose start is the plain
    // number 0.5.
    QCOMPARE(outcome.rows, 5u);
    QCOMPARE(outcome.notComputed, 1u);
    QCOMPARE(outcome.firstMessages, std::vector<std::string>{input.toStdString()
                                                            + ":C7: colonne depart : le nombre 0.5 n'est pas une heure "
                                                              "(la cellule n'a pas de format d'heure)"});
    QCOMPARE(outcome.notes.size(), std::size_t(1));
    const QString said = QString::fromStdString(errors.str());
    // The note about formulas must be said once for the file, not once per formula. The count of
    // uncomputed rows has to be the last thing said.
    QCOMPARE(said.count("les formules sont écrites avec leur dernière valeur calculée"), 1);
    QVERIFY(said.endsWith(input + ": 1 ligne non calculée sur 5\n"));
    // The folder is sorted by name and "course" comes before "out", so this order holds for the
    // names used above. A third entry would be a temporary file left over.
    QCOMPARE(filesIn(dir.path()), QStringList({input, output}));

    if (output.endsWith(".csv")) {
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 "Dossard,Coureur,Départ,Arrivée,Inscrit le,Licencié,net\n"
                 "1,Zoé Lefèvre,09:00:00.000,09:01:59.999,2026-12-20,TRUE,00:01:59.99\n"
                 "2,Éloïse  Dupré,\"09:00:10,5\",09:45:00.250,,FALSE,00:44:49.75\n"
                 "\n"
                 "3,Formule,09:10:00.000,09:40:00.250,,,00:30:00.25\n"
                 "4,Négatif,10:00:00.000,09:59:58.500,,,-00:00:01.50\n"
                 "5,Nombre,0.5,12:30:00.000\n");
        // The rest reads the output as a workbook, which a CSV file is not.
        return;
    }
    // The input is read with the same reader as the output, so the comparison below is about what
    // the writer changed, not about how the fixture was made.
    const Cells before = readSheet(in);
    const Cells after = readSheet(out);
    QVERIFY2(after.error.isEmpty(), qPrintable(after.error));
    QCOMPARE(after.sheetName, std::string("Course"));
    // The computed column, exactly: the net cut to the hundredth, a negative one as text.
    QCOMPARE(describe(after, "G1"), "text net");
    // 00:01:59.99 in milliseconds: the 9 ms past the hundredth are gone from the stored value too,
    // not merely hidden by the format.
    QCOMPARE(describe(after, "G2"), "time 119990");
    QCOMPARE(describe(after, "G3"), "time 2689750");
    QCOMPARE(describe(after, "G5"), "time 1800250");
    // 09:59:58.500 less 10:00:00.000 is -1.5 s. It is kept as a text, so the sign can be read
    // whatever the spreadsheet does with negative times.
    QCOMPARE(describe(after, "G6"), "text -00:00:01.50");
    QCOMPARE(describe(after, "G7"), "empty");
    // Every other cell as it was, its kind and its value.
    for (const auto &[reference, cell] : before.byReference)
        QCOMPARE(describe(after, reference), describe(&cell));
    // Five more cells than before: G1, G2, G3, G5 and G6. G7 belongs to the row not computed and
    // must not exist even as an empty cell, which the "empty" check above would not notice.
    QCOMPARE(after.byReference.size(), before.byReference.size() + 5);
}

// A CSV list written as a workbook: its cells texts, the times of its time
// columns typed as times, the computed column a time, a note kept.
void SheetsTest::csvToWorkbook_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("cells");
    const QByteArray list = "Dossard;Coureur;depart;arrivee\n"
                            "1;\"Zo\xc3\xa9; L.\";08:00:00;08:01:02,5\n"
                            "\n"
                            "2;Luc;8h;09:00:00\n";
    // Each entry is a reference, a space, then the word describe gives. "A4 text 2" pins down that
    // a number in a column that is not a time column stays a text.
    const QStringList cells{"A1 text Dossard", "B2 text Zoé; L.", "C2 time 28800000", "D2 time 28862500", "E1 text net",
                            "E2 time 62500", "A3 empty", "C4 text 8h", "D4 time 32400000", "E4 empty", "A4 text 2"};
    for (const char *output : {"out.xlsx", "out.ods"})
        QTest::addRow("%s", output) << list << output << 1 << cells;
    // Windows-1252, as older spreadsheets export CSV: the same texts in UTF-8.
    QTest::newRow("windows-1252") << QByteArray("nom,depart,arrivee\nZo\xe9,08:00:00,08:00:01\n") << "out.xlsx" << 0
                                  << QStringList{"A2 text Zoé", "D2 time 1000"};
    // The start is one second before midnight's zero, so the difference is 1 - (-1) = 2 s. The
    // negative input is copied as a text while the positive one beside it becomes a time.
    QTest::newRow("a negative time stays a text") << QByteArray("depart,arrivee\n-00:00:01,00:00:01\n") << "out.xlsx" << 0
                                                  << QStringList{"A2 text -00:00:01", "B2 time 1000", "C2 time 2000"};
    // An entry starting with "failure " is no cell: csvToWorkbook then compares the rest with the
    // message and expects no output file.
    QTest::newRow("empty") << QByteArray() << "out.xlsx" << 1 << QStringList{"failure in.csv: la feuille est vide"};
    QTest::newRow("a quote left open") << QByteArray("depart,arrivee\n08:00:00,08:00:01\n08:00:00,\"08:00:01\n") << "out.ods" << 1
                                       << QStringList{"failure in.csv:3: une cellule entre guillemets reste ouverte jusqu'à la fin de l'entrée"};
    // The literal is split after the mark because a hexadecimal escape takes as many hex digits as
    // follow, and the "d" of "depart" is one. A1 must read "depart" without the mark, or the
    // column would not be found by its name.
    QTest::newRow("a byte order mark") << QByteArray("\xef\xbb\xbf" "depart,arrivee\n08:00:00,08:00:01\n") << "out.ods" << 0
                                       << QStringList{"A1 text depart", "C2 time 1000"};
}

// Shared by the cases that write a workbook and those that are refused; the first entry of `cells`
// decides which half of the checks runs.
void SheetsTest::csvToWorkbook()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, output);
    QFETCH(int, status);
    QFETCH(QStringList, cells);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.filePath("in.csv");
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(csv);
    // Closing flushes Qt's buffer, without which computeListFile could open a file still short of
    // its last bytes.
    file.close();
    const QString out = dir.filePath(output);
    ListFileOptions options;
    options.inputName = "in.csv";
    const ListFileOutcome outcome = computeListFile(in.toStdString(), out.toStdString(), options);
    QCOMPARE(outcome.status, status);
    // mid(8) drops the eight characters of "failure ". The message is compared whole, not by a
    // part of it, so its file name and line number are checked as well.
    if (cells.value(0).startsWith("failure ")) {
        QCOMPARE(QString::fromStdString(outcome.failure), cells.value(0).mid(8));
        QVERIFY(!QFile::exists(out));
        return;
    }
    QVERIFY2(outcome.failure.empty(), outcome.failure.c_str());
    const Cells read = readSheet(out);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    // The word before the first space is the reference. It is put back in front of the described
    // cell so that a mismatch reports which cell it was.
    for (const QString &cell : cells)
        QCOMPARE(cell.section(' ', 0, 0) + ' ' + describe(read, cell.section(' ', 0, 0).toStdString()), cell);
}

// Texts that hold characters XML cannot, or read as the escape of one,
// written to .xlsx and read back as they were.
void SheetsTest::escapesRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.filePath("in.xlsx");
    // Decoded, _x000D_ is a carriage return, &#10; a line feed and _x0001_ the character U+0001.
    // _x005F_ is an underscore, so _x005F_x0041_ is the plain text "_x0041_" and not "A", and
    // "_x00" is too short to be an escape. The cell is in C2, where the computed column goes, and
    // must survive there because no header names it.
    writeZip(in, xlsxParts(worksheet(headerRow + R"(<row r="2"><c r="C2" t="str"><v>l1_x000D_&#10;l2 _x005F_x0041_ _x0001_ _x00</v></c></row>)")));
    const QString out = dir.filePath("out.xlsx");
    ListFileOptions options;
    const ListFileOutcome outcome = computeListFile(in.toStdString(), out.toStdString(), options);
    QVERIFY2(outcome.failure.empty(), outcome.failure.c_str());
    const Cells cells = readSheet(out);
    QVERIFY2(cells.error.isEmpty(), qPrintable(cells.error));
    // A writer that put the text "_x0041_" out without escaping its underscore again would make it
    // come back as "A". The space after \x01 ends that escape in the literal.
    QCOMPARE(describe(cells, "C2"), QString("text l1\r\nl2 _x0041_ \x01 _x00"));
}

// A formula's error kept an error where the output format has a way to
// hold one (as a formula of the error alone), its text in a CSV list.
void SheetsTest::errorCells_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("read");
    // The input's name picks the workbook that errorCells builds: "in.xlsx" and "text.xlsx" have
    // their own branches, and another name gets the .ods one.
    for (const char *input : {"in.xlsx", "in.ods"}) {
        QTest::addRow("%s to xlsx", input) << input << "out.xlsx" << "error #DIV/0!";
        QTest::addRow("%s to ods", input) << input << "out.ods" << "error #DIV/0!";
    }
    // Same characters, other kind: a formula whose result is the text "#DIV/0!". It must not turn
    // into an error because of how it looks.
    QTest::newRow("an error's text alone stays a text") << "text.xlsx" << "out.xlsx" << "text #DIV/0!";
}

void SheetsTest::errorCells()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, read);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.filePath(input);
    // In an .xlsx the t attribute tells the two cases apart, "e" for an error and "str" for a
    // formula's text, with the same <v> in both. In the .ods the value type says "string" and the
    // error shows in calcext:value-type alone.
    if (input == "in.xlsx")
        writeZip(in, xlsxParts(worksheet(headerRow + R"(<row r="2"><c r="A2" t="e"><f>1/0</f><v>#DIV/0!</v></c></row>)")));
    else if (input == "text.xlsx")
        writeZip(in, xlsxParts(worksheet(headerRow + R"(<row r="2"><c r="A2" t="str"><f>"#DIV/0!"</f><v>#DIV/0!</v></c></row>)")));
    else
        writeZip(in, {{"content.xml", odsContent(R"(<table:table-row><table:table-cell><text:p>depart</text:p></table:table-cell><table:table-cell><text:p>arrivee</text:p></table:table-cell></table:table-row>)"
                                                 R"(<table:table-row><table:table-cell xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0" table:formula="of:=1/0" office:value-type="string" office:string-value="" calcext:value-type="error"><text:p>#DIV/0!</text:p></table:table-cell></table:table-row>)")}});
    const QString out = dir.filePath(output);
    ListFileOptions options;
    const ListFileOutcome outcome = computeListFile(in.toStdString(), out.toStdString(), options);
    // The status is not checked, as the cell in error is the start time and its row has no net.
    // What matters here is that the list is written with the error kept.
    QVERIFY2(outcome.failure.empty(), outcome.failure.c_str());
    const Cells cells = readSheet(out);
    QVERIFY2(cells.error.isEmpty(), qPrintable(cells.error));
    QCOMPARE(describe(cells, "A2"), read);
}

// A text longer than an .xlsx cell holds: cut there in an .xlsx, and said;
// whole in the other formats; the list written either way.
void SheetsTest::longTexts_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("kept");
    // 32,767 characters is the most an .xlsx cell may hold. The text built below has 40,000, which
    // is past that and is to be kept whole in an .ods.
    QTest::newRow("xlsx") << "out.xlsx" << 32767;
    QTest::newRow("ods") << "out.ods" << 40000;
}

void SheetsTest::longTexts()
{
    QFETCH(QString, output);
    QFETCH(int, kept);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.filePath("in.xlsx");
    QByteArray text;
    // "é" takes two bytes in UTF-8, so the text is 80,000 bytes for 40,000 characters. A cut that
    // counted bytes would keep about half as many letters as expected.
    for (int i = 0; i < 40000; ++i)
        text += "é";
    // The long text is in D2, one past the computed column, so the row's net still lands in C2 and
    // the cut cannot be mistaken for a row that failed.
    writeZip(in, xlsxParts(worksheet(headerRow + R"(<row r="2"><c r="A2" t="inlineStr"><is><t>08:00:00</t></is></c><c r="B2" t="inlineStr"><is><t>08:00:01</t></is></c>)"
                                     R"(<c r="D2" t="inlineStr"><is><t>)" + text + "</t></is></c></row>")));
    const QString out = dir.filePath(output);
    ListFileOptions options;
    options.inputName = "in.xlsx";
    const ListFileOutcome outcome = computeListFile(in.toStdString(), out.toStdString(), options);
    QVERIFY2(outcome.failure.empty(), outcome.failure.c_str());
    // A text cut short is a note, not a row that failed, so the status stays 0.
    QCOMPARE(outcome.status, 0);
    const Cells cells = readSheet(out);
    QVERIFY2(cells.error.isEmpty(), qPrintable(cells.error));
    QCOMPARE(describe(cells, "C2"), "time 1000");
    // QString counts UTF-16 units. "é" is a single unit, so the size equals the number of
    // characters here; with letters outside the basic plane it would not.
    QCOMPARE(QString::fromStdString(cells.byReference.at("D2").text).size(), kept);
    if (kept < 40000)
        QCOMPARE(outcome.notes, std::vector<std::string>{"in.xlsx:D2: texte de 40000 caractères coupé aux 32 767 que garde une cellule .xlsx"});
    else
        QVERIFY(outcome.notes.empty());
}

// A workbook written as CSV: its times with the decimal mark a CSV list of
// that delimiter has where its own times show none.
void SheetsTest::csvDecimalMarks_data()
{
    // Comma and bar go with a decimal point, semicolon and tab with a decimal comma. The computed
    // column follows the same mark as the times copied from the workbook.
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("line");
    QTest::newRow("comma") << "," << "1,Zoé Lefèvre,09:00:00.000,09:01:59.999,2026-12-20,TRUE,00:01:59.99";
    QTest::newRow("semicolon") << ";" << "1;Zoé Lefèvre;09:00:00,000;09:01:59,999;2026-12-20;TRUE;00:01:59,99";
    QTest::newRow("tab") << "\t" << "1\tZoé Lefèvre\t09:00:00,000\t09:01:59,999\t2026-12-20\tTRUE\t00:01:59,99";
    QTest::newRow("bar") << "|" << "1|Zoé Lefèvre|09:00:00.000|09:01:59.999|2026-12-20|TRUE|00:01:59.99";
}

void SheetsTest::csvDecimalMarks()
{
    QFETCH(QString, delimiter);
    QFETCH(QString, line);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath("out.csv");
    ListFileOptions options;
    // Takes one byte, so the data has to give a delimiter of exactly one Latin-1 character; an
    // empty string has no element 0.
    options.delimiter = delimiter.toLatin1().at(0);
    const ListFileOutcome outcome = computeListFile((fixtures + "/course.xlsx").toStdString(), out.toStdString(), options);
    QVERIFY2(outcome.failure.empty(), outcome.failure.c_str());
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The second line is the first rider's. value(1) gives an empty string when there is no such
    // line, so the comparison fails instead of reading past the end.
    QCOMPARE(QString::fromUtf8(file.readAll()).split('\n').value(1), line);
}

// `words` is a small language of its own, parsed in listOptions: "ms", "arrivee", "no-header",
// "depart=..." and "arrivee=...", separated by spaces. A column's name in it can therefore hold no
// space.
void SheetsTest::listOptions_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("cell");
    // The difference is 1.234 s: 1234 ms when the net is kept to the millisecond, 1230 when it is
    // cut to the hundredth.
    const QByteArray times = R"(<row r="2"><c r="A2" t="inlineStr"><is><t>08:00:00</t></is></c><c r="B2" t="inlineStr"><is><t>08:00:01.234</t></is></c></row>)";
    QTest::newRow("net to the millisecond") << QString(headerRow + times) << "ms" << 0 << "C2" << "time 1234";
    QTest::newRow("net to the hundredth") << QString(headerRow + times) << "" << 0 << "C2" << "time 1230";
    // Start plus net: 28,800,000 ms and 65,250 ms make 28,865,250, which is 09:01:05.25 less an
    // hour, or 08:01:05.250. The headers "Start" and "Temps net" are found without being named in
    // the options.
    QTest::newRow("arrival") << R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Start</t></is></c><c r="B1" t="inlineStr"><is><t>Temps net</t></is></c></row>)"
                                    R"(<row r="2"><c r="A2" t="inlineStr"><is><t>08:00:00</t></is></c><c r="B2" t="inlineStr"><is><t>1:05.25</t></is></c></row>)"
                             << "arrivee" << 0 << "C2" << "time 28865250";
    // The row keeps its number 2 though it is the sheet's first, and without a header it is
    // computed like another row, with its result in C2.
    QTest::newRow("no header") << QString(times) << "no-header" << 0 << "C2" << "time 1230";
    // Columns are counted from 1, so 2 is B and 4 is D. The result goes just past the last cell of
    // the row, in E1.
    QTest::newRow("columns by number") << R"(<row r="1"><c r="B1" t="inlineStr"><is><t>08:00:00</t></is></c><c r="D1" t="inlineStr"><is><t>08:00:02</t></is></c></row>)"
                                       << "no-header depart=2 arrivee=4" << 0 << "E1" << "time 2000";
    // A column already named "net" is filled where it stands, here A, instead of a new one being
    // added at the end.
    QTest::newRow("an existing computed column filled") << R"(<row r="1"><c r="A1" t="inlineStr"><is><t>net</t></is></c><c r="B1" t="inlineStr"><is><t>depart</t></is></c><c r="C1" t="inlineStr"><is><t>arrivee</t></is></c></row>)"
                                                                R"(<row r="2"><c r="A2" t="inlineStr"><is><t>old</t></is></c><c r="B2" t="inlineStr"><is><t>08:00:00</t></is></c><c r="C2" t="inlineStr"><is><t>08:00:03</t></is></c></row>)"
                                                        << "" << 0 << "A2" << "time 3000";
    // The old value is removed when its row cannot be computed, since left there it would pass for
    // the result of the new times.
    QTest::newRow("a row that fails empties it") << R"(<row r="1"><c r="A1" t="inlineStr"><is><t>net</t></is></c><c r="B1" t="inlineStr"><is><t>depart</t></is></c><c r="C1" t="inlineStr"><is><t>arrivee</t></is></c></row>)"
                                                         R"(<row r="2"><c r="A2" t="inlineStr"><is><t>old</t></is></c><c r="B2" t="inlineStr"><is><t>8h</t></is></c><c r="C2" t="inlineStr"><is><t>08:00:03</t></is></c></row>)"
                                                 << "" << 1 << "A2" << "empty";
    QTest::newRow("an empty input cell") << QString(headerRow + R"(<row r="2"><c r="B2" t="inlineStr"><is><t>08:00:00</t></is></c></row>)")
                                         << "" << 1 << "C2" << "empty";
    // 596 hours either side of zero are 1192 hours apart, or 4,291,200,000 ms. The row must count
    // as not computed, with no wrapped or cut value in its place.
    QTest::newRow("a result out of range") << QString(headerRow + R"(<row r="2"><c r="A2" t="inlineStr"><is><t>-596:00:00</t></is></c><c r="B2" t="inlineStr"><is><t>596:00:00</t></is></c></row>)")
                                           << "" << 1 << "C2" << "empty";
    // A cell where the computed column goes, that no header names: kept, and said.
    QTest::newRow("a note beyond the header kept") << QString(headerRow + R"(<row r="2"><c r="A2" t="inlineStr"><is><t>08:00:00</t></is></c><c r="B2" t="inlineStr"><is><t>08:00:01</t></is></c><c r="C2" t="inlineStr"><is><t>note A</t></is></c></row>)")
                                                   << "" << 1 << "C2" << "text note A";
    QTest::newRow("a note beyond the header kept where a time is missing") << QString(headerRow + R"(<row r="2"><c r="A2" t="inlineStr"><is><t>08:00:00</t></is></c><c r="C2" t="inlineStr"><is><t>abandon</t></is></c></row>)")
                                                                           << "" << 1 << "C2" << "text abandon";
    // A cell that is no text also counts as something to keep, and its message has no value to
    // quote, as listOptions checks at its end.
    QTest::newRow("a logical value beyond the header kept") << QString(headerRow + R"(<row r="2"><c r="A2" t="inlineStr"><is><t>08:00:00</t></is></c><c r="B2" t="inlineStr"><is><t>08:00:01</t></is></c><c r="C2" t="b"><v>1</v></c></row>)")
                                                            << "" << 1 << "C2" << "boolean 1";
    // An inline string with nothing in it does not count as a note, so the net may take its place
    // and the row succeeds.
    QTest::newRow("an empty text beyond the header filled") << QString(headerRow + R"(<row r="2"><c r="A2" t="inlineStr"><is><t>08:00:00</t></is></c><c r="B2" t="inlineStr"><is><t>08:00:01</t></is></c><c r="C2" t="inlineStr"><is><t></t></is></c></row>)")
                                                            << "" << 0 << "C2" << "time 1000";
    // Without a header no column has a name, yet the first row still settles where the computed
    // column goes: C. The 7 found there on row 2 is kept and that row is reported.
    QTest::newRow("a note past the first row without a header kept") << QString(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>08:00:00</t></is></c><c r="B1" t="inlineStr"><is><t>08:00:01</t></is></c></row>)"
                                                                               R"(<row r="2"><c r="A2" t="inlineStr"><is><t>08:00:00</t></is></c><c r="B2" t="inlineStr"><is><t>08:00:02</t></is></c><c r="C2"><v>7</v></c></row>)")
                                                                     << "no-header" << 1 << "C2" << "number 7";
    // Reference and cell are left blank because listOptions returns before reading an output when
    // the status is 2.
    QTest::newRow("a column missing") << QString(headerRow) << "depart=Start" << 2 << "" << "";
}

void SheetsTest::listOptions()
{
    QFETCH(QString, rows);
    QFETCH(QString, words);
    QFETCH(int, status);
    QFETCH(QString, reference);
    QFETCH(QString, cell);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.filePath("in.xlsx");
    writeZip(in, xlsxParts(worksheet(rows.toUtf8())));
    ListFileOptions options;
    for (const QString &word : words.split(' ', Qt::SkipEmptyParts)) {
        // Without an '=' indexOf gives -1, so the value is the whole word, which the plain words
        // do not use. "depart=2" gives "2".
        const std::string value = word.mid(word.indexOf('=') + 1).toStdString();
        // "arrivee" alone is compared whole and chooses the mode, while "arrivee=" names a column.
        // A word that matches nothing is passed over silently, so a typing error in the data would
        // test the defaults.
        if (word == "ms")
            options.netToMillisecond = true;
        else if (word == "arrivee")
            options.mode = CalcArrivee;
        else if (word == "no-header")
            options.header = false;
        else if (word.startsWith("depart="))
            options.columns[std::size_t(Field::EditDepart)] = value;
        else if (word.startsWith("arrivee="))
            options.columns[std::size_t(Field::EditArrivee)] = value;
    }
    // Written as .ods from an .xlsx, so that the cells checked have passed from one format to the
    // other.
    const QString out = dir.filePath("out.ods");
    const ListFileOutcome outcome = computeListFile(in.toStdString(), out.toStdString(), options);
    QCOMPARE(outcome.status, status);
    // Status 2 is for options that do not fit the list, told apart from status 1 for rows not
    // computed. No output file may exist then.
    if (status == 2) {
        QVERIFY(QString::fromStdString(outcome.failure).contains("colonne depart : l'en-tête n'a pas de colonne \"Start\""));
        QVERIFY(!QFile::exists(out));
        return;
    }
    const Cells after = readSheet(out);
    QVERIFY2(after.error.isEmpty(), qPrintable(after.error));
    QCOMPARE(describe(after, reference.toStdString()), cell);
    // The rows of data with status 1 have one failing row each, so a row must give one message
    // even when more than one thing about it could be said.
    if (status == 1)
        QCOMPARE(outcome.firstMessages.size(), std::size_t(1));
    // Compared as a QByteArray so that the characters are compared; the tag is a plain char
    // pointer.
    if (QTest::currentDataTag() == QByteArray("a note beyond the header kept")) {
        const QString message = QString::fromStdString(outcome.firstMessages.front());
        QVERIFY2(message.endsWith("in.xlsx:C2: colonne net : sa place, la colonne 3, tient \"note A\", que l'en-tête ne nomme pas ; ligne laissée telle quelle"),
                 qPrintable(message));
    }
    // A cell without a text of its own is said as the CSV path says it, without a value quoted.
    if (QTest::currentDataTag() == QByteArray("a logical value beyond the header kept")) {
        const QString message = QString::fromStdString(outcome.firstMessages.front());
        QVERIFY2(message.endsWith("in.xlsx:C2: colonne net : sa place, la colonne 3, tient une valeur que l'en-tête ne nomme pas ; ligne laissée telle quelle"),
                 qPrintable(message));
    }
}

void SheetsTest::hostileFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure");
    // Fully expanded, c is 8 times b and b is 8 times a: 64 times "ha", 128 characters. That is
    // far too little to pass a size bound, so the refusal has to come from the declaration itself.
    const QByteArray laughs = R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "ha"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;">]>)";
    const QByteArray external = R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY x SYSTEM "file:///etc/passwd">]>)";
    QTest::newRow("entity expansion") << "in.xlsx" << zipped(xlsxParts(worksheet(headerRow + "<row r=\"2\"><c t=\"inlineStr\"><is><t>&c;</t></is></c></row>", laughs)))
                                      << "déclaration d'entité XML refusée";
    QTest::newRow("external entity") << "in.xlsx" << zipped(xlsxParts(worksheet(headerRow + "<row r=\"2\"><c t=\"inlineStr\"><is><t>&x;</t></is></c></row>", external)))
                                     << "déclaration d'entité XML refusée";
    // The sheet uses no shared text here; the declaration in that part is enough for the workbook
    // to be refused.
    QTest::newRow("entity in the shared strings") << "in.xlsx" << zipped(xlsxParts(worksheet(headerRow), laughs + R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>&c;</t></si></sst>)"))
                                                  << "déclaration d'entité XML refusée";
    QTest::newRow("entity in an ods") << "in.ods" << zipped({{"content.xml", odsContent("<table:table-row/>", external)}})
                                      << "déclaration d'entité XML refusée";
    QTest::newRow("malformed xml") << "in.xlsx" << zipped(xlsxParts(worksheet(headerRow + "<row r=\"2\"><c>")))
                                   << "XML mal formé";
    // The first 300 bytes reach just past the row's opening tag and end inside a closing tag, so
    // the document stops with its elements open.
    QTest::newRow("xml cut short") << "in.ods" << zipped({{"content.xml", odsContent("<table:table-row>").left(300)}})
                                   << "XML mal formé";
    // The name says .xlsx and the bytes are a CSV list: the content decides, and the message says
    // what was expected.
    QTest::newRow("not a zip") << "in.xlsx" << QByteArray("depart,arrivee\n08:00:00,08:00:01\n")
                               << "ce n'est pas un classeur (pas une archive zip)";
    // The fixture is read here since the next cases spoil real workbook bytes. A QVERIFY that
    // fails returns from this function, so the rows after it would not be added.
    QFile fixture(fixtures + "/course.xlsx");
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QByteArray whole = fixture.readAll();
    // Its end, where the zip's directory is, cut off: no archive is found.
    QTest::newRow("zip cut short") << "in.xlsx" << whole.left(whole.size() / 2) << "ce n'est pas un classeur (pas une archive zip)";
    QByteArray flipped = whole;
    // A byte of the first entry's compressed data changed: its checksum no longer matches.
    flipped[60] = char(flipped[60] ^ 0x55);
    // Just "zip" is expected: a changed byte may break the decompression or get through it and
    // fail the checksum, and those need not be said in the same words.
    QTest::newRow("zip corrupted") << "in.xlsx" << flipped << "zip";
    QTest::newRow("no workbook in the zip") << "in.xlsx" << zipped({{"hello.txt", "hello"}}) << "pas de classeur .xlsx";
    // Sixteen megabytes of blanks inside the sheet: a few kilobytes zipped.
    QTest::newRow("zip bomb") << "in.xlsx" << zipped(xlsxParts(worksheet(headerRow + QByteArray(16 << 20, ' '))))
                              << "se décompresse plus de 200 fois sa taille : refusé (bombe de décompression ?)";
    // A thousand million cells from one short element. The count has to be worked out from the
    // repeat attributes, because going through the cells one by one would be the very cost the
    // bound is for.
    QTest::newRow("ods bomb of repeated cells") << "in.ods"
                                                << zipped({{"content.xml", odsContent(R"(<table:table-row table:number-rows-repeated="1000000"><table:table-cell table:number-columns-repeated="1000" office:value-type="float" office:value="1"/></table:table-row>)")}})
                                                << "cellules une fois les répétitions comptées : refusé";
    // Rows have to come in rising order, which lets a reader pass through the sheet once without
    // keeping it. The same goes for cells within a row, in the next two cases, where an equal
    // reference is refused as well.
    QTest::newRow("rows backwards") << "in.xlsx" << zipped(xlsxParts(worksheet(headerRow + R"(<row r="5"/><row r="3"/>)")))
                                    << "la ligne 3 vient après la ligne 5";
    QTest::newRow("cells backwards") << "in.xlsx" << zipped(xlsxParts(worksheet(headerRow + R"(<row r="2"><c r="B2"><v>1</v></c><c r="A2"><v>2</v></c></row>)")))
                                     << "la cellule A2 vient après la cellule B2";
    QTest::newRow("cell given twice") << "in.xlsx" << zipped(xlsxParts(worksheet(headerRow + R"(<row r="2"><c r="A2"><v>1</v></c><c r="B2"><v>2</v></c><c r="B2"><v>3</v></c></row>)")))
                                      << "la cellule B2 vient après la cellule B2";
    // A sheet has at most 1,048,576 rows (2 to the 20th). The cell has no reference, so the row's
    // own number is what is tested.
    QTest::newRow("row past the last") << "in.xlsx" << zipped(xlsxParts(worksheet(R"(<row r="2000000"><c><v>1</v></c></row>)")))
                                       << "plus de 1048576 lignes";
    // This and the next three try the edges of a reference: rows start at 1, so A0 is out, and
    // B1048577 is one past the last row.
    QTest::newRow("reference of row 0") << "in.xlsx" << zipped(xlsxParts(worksheet(headerRow + R"(<row r="2"><c r="A0"><v>1</v></c></row>)")))
                                        << "référence de cellule \"A0\" illisible";
    QTest::newRow("reference past the last row") << "in.xlsx" << zipped(xlsxParts(worksheet(headerRow + R"(<row r="2"><c r="B1048577"><v>1</v></c></row>)")))
                                                 << "référence de cellule \"B1048577\" illisible";
    // In letters as base 26, XFE is 24 x 676 + 6 x 26 + 5 = 16385, one past the last column, XFD.
    QTest::newRow("reference past the last column") << "in.xlsx" << zipped(xlsxParts(worksheet(headerRow + R"(<row r="2"><c r="XFE2"><v>1</v></c></row>)")))
                                                    << "référence de cellule \"XFE2\" illisible";
    QTest::newRow("reference without a row") << "in.xlsx" << zipped(xlsxParts(worksheet(headerRow + R"(<row r="2"><c r="B"><v>1</v></c></row>)")))
                                             << "référence de cellule \"B\" illisible";
    QTest::newRow("empty first sheet") << "in.xlsx" << zipped(xlsxParts(worksheet(""))) << "la feuille \"Liste\" est vide";
    QTest::newRow("empty first sheet of an ods") << "in.ods" << zipped({{"content.xml", odsContent("")}}) << "la feuille \"Liste\" est vide";
    // Parts bounded by what they hold, whatever their XML: a relationships' list, a type's name.
    std::vector<ZipPart> longRelationships = xlsxParts(worksheet(headerRow));
    // The trailing space in the pattern keeps the root element <Relationships out of it. Both
    // entries match, so the part grows by about 10 MiB of blanks, and the message expected is that
    // of the 4 MiB bound on this part, not that of the ratio.
    longRelationships[1].content.replace("<Relationship ", QByteArray(5 << 20, ' ') + "<Relationship ");
    QTest::newRow("relationships too large") << "in.xlsx" << zipped(longRelationships)
                                             << "xl/_rels/workbook.xml.rels dépasse 4 Mio, bien plus qu'il n'en faut à ce qu'il contient : refusé";
    // The name is right but followed by 1000 blanks, past the 256 bytes allowed. A type's name
    // that is merely wrong is the last case below.
    QTest::newRow("type name too large") << "in.ods" << zipped({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet" + QByteArray(1000, ' ')}, {"content.xml", odsContent("")}})
                                         << "mimetype dépasse 256 octets, bien plus qu'il n'en faut à ce qu'il contient : refusé";
    // Index 7 with no shared strings at all. The message starts with the cell, so it can be found
    // in the sheet.
    QTest::newRow("shared string missing") << "in.xlsx" << zipped(xlsxParts(worksheet(headerRow + R"(<row r="2"><c r="A2" t="s"><v>7</v></c></row>)")))
                                           << "A2: texte partagé 7 absent";
    // The exponent is beyond what a double holds. The number must be refused rather than read as
    // infinity.
    QTest::newRow("number unreadable") << "in.xlsx" << zipped(xlsxParts(worksheet(headerRow + R"(<row r="2"><c r="A2"><v>1e99999</v></c></row>)")))
                                       << "A2: nombre \"1e99999\" illisible";
    // Encrypted as LibreOffice encrypts a workbook with a password: its content is no XML then.
    const QByteArray manifest = R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">)"
                                R"(<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>)"
                                R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml" manifest:size="3000">)"
                                R"(<manifest:encryption-data manifest:checksum-type="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0#sha256-1k" manifest:checksum="AAAA">)"
                                R"(<manifest:algorithm manifest:algorithm-name="http://www.w3.org/2001/04/xmlenc#aes256-cbc" manifest:initialisation-vector="AAAA"/>)"
                                R"(</manifest:encryption-data></manifest:file-entry></manifest:manifest>)";
    // A fixed pattern stands in for encrypted bytes, so the case is the same on each run. The
    // manifest must be looked at before the content is parsed, or the message would speak of
    // malformed XML instead of a password.
    QByteArray scrambled(3000, '\0');
    for (int i = 0; i < scrambled.size(); ++i)
        scrambled[i] = char((i * 7919 + 13) % 251);
    QTest::newRow("encrypted ods") << "in.ods" << zipped({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", scrambled}, {"META-INF/manifest.xml", manifest}})
                                   << "classeur chiffré (protégé par un mot de passe) : il ne se lit pas";
    QTest::newRow("ods of another kind") << "in.ods" << zipped({{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", odsContent("")}})
                                         << "pas un classeur OpenDocument";
}

// The checks are repeated for three output formats, because a writer that starts before the reader
// fails has its own temporary files to remove.
void SheetsTest::hostileFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.filePath(name);
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Taken before the first run and compared after each one, so one descriptor kept open by a
    // refusal is enough to fail.
    const int descriptors = openDescriptors();
    for (const char *outputName : {"out.xlsx", "out.ods", "out.csv"}) {
        std::ostringstream errors;
        ListFileOptions options;
        options.errors = &errors;
        // Deliberately not the file's real name, so the checks below show that messages use the
        // name given in the options.
        options.inputName = "course";
        const QString out = dir.filePath(outputName);
        const ListFileOutcome outcome = computeListFile(in.toStdString(), out.toStdString(), options);
        QCOMPARE(outcome.status, 1);
        QVERIFY2(QString::fromStdString(outcome.failure).contains(failure), outcome.failure.c_str());
        QVERIFY(QString::fromStdString(outcome.failure).startsWith("course: "));
        // What goes to the error stream is the failure once, with the program's name before it,
        // and nothing else, such as a count of rows.
        QCOMPARE(QString::fromStdString(errors.str()), "tempolix: " + QString::fromStdString(outcome.failure) + '\n');
        // Nothing written, no temporary file left, nor one left open.
        QCOMPARE(filesIn(dir.path()), QStringList{name});
        QCOMPARE(openDescriptors(), descriptors);
    }
}

// Hostile shapes that cost memory or time rather than break a rule: each
// read, or refused, in a child process bounded to 64 MiB more than this one
// holds and a few seconds of processor time (past which the system ends it).
void SheetsTest::hostileFilesBounded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure");
    // Elements nested 200,000 deep, each declaring a namespace.
    QByteArray nested;
    // The elements are not closed. The refusal must come on the way down, at the 257th level, and
    // not from reaching the end of a broken document.
    for (int i = 0; i < 200000; ++i)
        nested += "<a xmlns:n=\"urn:n\">";
    QTest::newRow("elements nested deep") << "in.xlsx" << zipped(xlsxParts(worksheet(headerRow + nested)))
                                          << "éléments XML imbriqués sur plus de 256 niveaux : refusé";
    // One element declaring 100,000 prefixes, each used once.
    QByteArray declared = R"(<row r="2")";
    QByteArray used;
    for (int i = 0; i < 100000; ++i) {
        declared += " xmlns:p" + QByteArray::number(i) + "=\"urn:n\"";
        used += "<p" + QByteArray::number(i) + ":c/>";
    }
    // An empty failure means that this one has to be read within the bounds. Looking a prefix up
    // by going through the list of declarations would cost up to 100,000 steps for each of 100,000
    // elements, about ten thousand million in all.
    QTest::newRow("many namespaces") << "in.xlsx" << zipped(xlsxParts(worksheet(headerRow + declared + '>' + used + "</row>"))) << "";
    // A cell of a million blanks (a thousand of a thousand each) repeated across a thousand columns: a gigabyte a row.
    QByteArray blanks;
    for (int i = 0; i < 1000; ++i)
        blanks += R"(<text:s text:c="1000"/>)";
    QTest::newRow("ods text repeated across a row") << "in.ods"
        << zipped({{"content.xml", odsContent(R"(<table:table-row><table:table-cell table:number-columns-repeated="1000"><text:p>)" + blanks + "</text:p></table:table-cell></table:table-row>")}})
        << "la ligne dépasse 8 Mio une fois ses cellules répétées : refusé";
    // Rows of 4 MiB each (256 blanks across every column): the sheet past its bound, the rows read ahead within theirs.
    QByteArray wide = "<table:table-row><table:table-cell><text:p>depart</text:p></table:table-cell><table:table-cell><text:p>arrivee</text:p></table:table-cell></table:table-row>";
    // 256 blanks times 16,384 columns is 4 MiB, under the 8 MiB allowed to a row, so the bound on
    // the whole sheet has to act: 512 MiB are passed after 128 such rows out of 200.
    for (int i = 0; i < 200; ++i)
        wide += R"(<table:table-row><table:table-cell table:number-columns-repeated="16384"><text:p><text:s text:c="256"/></text:p></table:table-cell></table:table-row>)";
    QTest::newRow("ods sheet of wide rows") << "in.ods" << zipped({{"content.xml", odsContent(wide)}})
                                            << "plus de 512 Mio de texte une fois les répétitions comptées : refusé";
    // A shared text of a mebibyte named by every cell of a row, then by seven cells of many rows.
    const QByteArray sharedText = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>" + QByteArray(1 << 20, 'x') + "</t></si></sst>";
    QByteArray named = "<row r=\"2\">";
    // 16,384 cells of 1 MiB would be 16 GiB in a single row from a few hundred kilobytes of XML,
    // so the row has to be refused while it is being filled.
    for (int i = 0; i < 16384; ++i)
        named += R"(<c t="s"><v>0</v></c>)";
    QTest::newRow("xlsx shared text across a row") << "in.xlsx" << zipped(xlsxParts(worksheet(headerRow + named + "</row>"), sharedText))
                                                   << "la ligne dépasse 8 Mio une fois ses textes partagés copiés : refusé";
    QByteArray many;
    // Seven copies keep a row at 7 MiB, within its own bound. 73 rows make 511 MiB and the 74th
    // passes the 512 allowed to the sheet, long before the 998 rows are through.
    for (int r = 2; r < 1000; ++r)
        many += "<row r=\"" + QByteArray::number(r) + "\">" + QByteArray(R"(<c t="s"><v>0</v></c>)").repeated(7) + "</row>";
    QTest::newRow("xlsx shared text down a sheet") << "in.xlsx" << zipped(xlsxParts(worksheet(headerRow + many), sharedText))
                                                   << "plus de 512 Mio de texte une fois les textes partagés copiés : refusé";
}

// The child runs the computation under its limits and sends the status and the failure through a
// pipe; the parent compares them. A child killed by the system is seen from its wait status, and
// the tests go on.
void SheetsTest::hostileFilesBounded()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
#ifndef Q_OS_LINUX
    QSKIP("the child's bounds are set where the system has them (Linux)");
#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("a sanitizer's own memory and slowness are past these bounds: the release build checks them");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.filePath(name);
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // A sheet of half a gigabyte written out once, as CSV, the quickest to write.
    const bool large = QByteArray(QTest::currentDataTag()).contains("sheet");
    for (const char *outputName : {"out.csv", "out.xlsx", "out.ods"}) {
        if (large && std::string_view(outputName) != "out.csv")
            continue;
        // The first number in statm is the process's whole address space in pages, the same
        // measure that RLIMIT_AS limits. It is read anew before each fork, as the child starts
        // with the parent's size.
        QFile statm("/proc/self/statm");
        QVERIFY(statm.open(QIODevice::ReadOnly));
        const rlim_t size = rlim_t(statm.readAll().split(' ').value(0).toULongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
        // Index 0 is the end to read from and index 1 the end to write to.
        int pipeEnds[2];
        QCOMPARE(pipe(pipeEnds), 0);
        const std::string input = in.toStdString();
        const std::string output = dir.filePath(outputName).toStdString();
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Qt Test's handlers of a crash (which start a debugger) set aside.
            for (const int each : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE})
                std::signal(each, SIG_DFL);
            ::close(pipeEnds[0]);
            // The limit is the present size plus 64 MiB (64 x 2^20 bytes), so the child's room
            // does not depend on how much the test program itself has mapped. Soft and hard limits
            // are equal, which leaves the child no way to raise them again.
            const rlimit memory{size + (rlim_t(64) << 20), size + (rlim_t(64) << 20)};
            const rlimit processor{5, 5};
            setrlimit(RLIMIT_AS, &memory);
            setrlimit(RLIMIT_CPU, &processor);
            ListFileOptions options;
            options.inputName = "course";
            const ListFileOutcome outcome = computeListFile(input, output, options);
            // One line: the status digit, a space, the failure. "0 " with nothing after it is a
            // full success, and the checks below rely on that form.
            const std::string said = std::to_string(outcome.status) + ' ' + outcome.failure;
            [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], said.data(), said.size());
            // _exit and not exit: the child holds a copy of the parent's Qt Test state and stream
            // buffers, and running the exit handlers would write them out a second time.
            _exit(0);
        }
        ::close(pipeEnds[1]);
        // The parent has closed its own writing end above. Otherwise read would wait for good,
        // since a pipe reports its end when no writer is left.
        QByteArray said;
        char buffer[4096];
        for (ssize_t count; (count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, int(count));
        ::close(pipeEnds[0]);
        int status = 0;
        // Waited for after the pipe is emptied, so a child with much to say cannot block on a full
        // pipe while the parent waits for it.
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(WIFEXITED(status), qPrintable(QString("%1: ended by signal %2").arg(outputName).arg(WTERMSIG(status))));
        const QString outcome = QString::fromUtf8(said);
        if (failure.isEmpty()) {
            // Status 0 or 1 will do, as the point is that the file was read within the bounds; the
            // size of 2 then says that no failure text follows.
            QVERIFY2(outcome.startsWith("0 ") || outcome.startsWith("1 "), qPrintable(outcome));
            QVERIFY2(outcome.size() == 2, qPrintable(outcome));
        } else {
            QVERIFY2(outcome.startsWith("1 course: ") && outcome.contains(failure), qPrintable(outcome));
        }
        // The three outputs share one folder. Removing each one as soon as it is checked keeps a
        // large file from staying until the folder goes.
        QFile::remove(QString::fromStdString(output));
    }
#endif
}

// Cells of an OpenDocument sheet as LibreOffice writes them.
void SheetsTest::odsCells_data()
{
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QString>("read");
    // odsContent does not declare this prefix, so the cells that use it carry the declaration
    // themselves.
    const QByteArray calcext = R"( xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0")";
    // The string value is present but empty, so the error's name has to come from the paragraph
    // shown in the cell.
    QTest::newRow("formula in error") << R"(<table:table-cell)" + calcext + R"( table:formula="of:=1/0" office:value-type="string" office:string-value="" calcext:value-type="error"><text:p>#DIV/0!</text:p></table:table-cell>)"
                                      << "error #DIV/0!";
    QTest::newRow("error without a value") << R"(<table:table-cell)" + calcext + R"( office:value-type="string" calcext:value-type="error"><text:p>#N/A</text:p></table:table-cell>)"
                                           << "error #N/A";
    // The reverse: no paragraph, and the name is taken from the string value.
    QTest::newRow("error by its value alone") << R"(<table:table-cell)" + calcext + R"( office:value-type="string" office:string-value="#VALUE!" calcext:value-type="error"/>)"
                                              << "error #VALUE!";
    // The formula's result is an empty text. The trailing space in "text " is what describe gives
    // for a text of length zero, which is not the same as "empty".
    QTest::newRow("text of a formula") << R"(<table:table-cell)" + calcext + R"( table:formula="of:=&quot;&quot;" office:value-type="string" office:string-value="" calcext:value-type="string"><text:p/></table:table-cell>)"
                                       << "text ";
    // Paragraphs in one cell are joined with a line feed and none is added after the last. The
    // literal is wrapped in QByteArray because a bare one would be stored as a QString and not
    // match the column's type.
    QTest::newRow("text by its paragraphs") << QByteArray(R"(<table:table-cell office:value-type="string"><text:p>un</text:p><text:p>deux</text:p></table:table-cell>)")
                                            << "text un\ndeux";
}

void SheetsTest::odsCells()
{
    QFETCH(QByteArray, cell);
    QFETCH(QString, read);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("cells.ods");
    writeZip(path, {{"content.xml", odsContent("<table:table-row>" + cell + "</table:table-row>")}});
    const Cells cells = readSheet(path);
    QVERIFY2(cells.error.isEmpty(), qPrintable(cells.error));
    QCOMPARE(describe(cells, "A1"), read);
    // The second half is about error messages, which only the rows expecting an error have.
    if (!read.startsWith("error "))
        return;
    // The row's message tells the error as the sheet shows it.
    ListFileOptions options;
    // Without a header the single row is computed as a list row, and its first cell is taken as
    // the start time, the column the message names. mid(6) below drops "error " to leave the name
    // of the error.
    options.header = false;
    options.inputName = "cells.ods";
    const ListFileOutcome outcome = computeListFile(path.toStdString(), dir.filePath("out.csv").toStdString(), options);
    QCOMPARE(outcome.firstMessages, std::vector<std::string>{"cells.ods:A1: colonne depart : la cellule est en erreur ("
                                                              + read.mid(6).toStdString() + ')'});
}

// An archive refused by the bounds on it, its descriptor let go whatever
// the step that refused it.
void SheetsTest::zipLimits_data()
{
    QTest::addColumn<qulonglong>("maxEntries");
    QTest::addColumn<qulonglong>("maxInflated");
    QTest::addColumn<QString>("failure");
    // xlsxParts gives three entries and two are allowed. The bound on size is set to 1 GiB so that
    // it has no part in this refusal.
    QTest::newRow("too many entries") << qulonglong(2) << (qulonglong(1) << 30) << "trop d'éléments dans l'archive (3)";
    // The same sheet against 4096 and then 1000 bytes: the message gives the bound as 4 Kio when
    // it is a whole number of them, and in bytes when it is not.
    QTest::newRow("an entry past a bound in Kio") << qulonglong(10) << qulonglong(4096)
                                                  << "xl/worksheets/sheet1.xml se décompresse en plus de 4 Kio : refusé (bombe de décompression ?)";
    QTest::newRow("an entry past a bound in bytes") << qulonglong(10) << qulonglong(1000)
                                                    << "xl/worksheets/sheet1.xml se décompresse en plus de 1000 octets : refusé (bombe de décompression ?)";
}

void SheetsTest::zipLimits()
{
    QFETCH(qulonglong, maxEntries);
    QFETCH(qulonglong, maxInflated);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("in.xlsx");
    // 8000 blanks put the sheet past both size bounds, while the small parts read before it stay
    // within them, so the message names the sheet.
    writeZip(path, xlsxParts(worksheet(headerRow + QByteArray(8000, ' '))));
    // The test opens the descriptor and closes it again below; the reader is lent it. The count is
    // taken after this opening, so it must be the same once the reader is gone.
    const int fd = openForReading(path.toStdString());
    QVERIFY(fd >= 0);
    const int descriptors = openDescriptors();
    QString error;
    try {
        ZipLimits limits;
        limits.maxEntries = maxEntries;
        limits.maxInflated = maxInflated;
        // Built inside the try block, so it is destroyed before the handler runs, whether the
        // constructor or a call to next throws. That is what makes the count below a check on its
        // cleaning up.
        XlsxReader reader(fd, "in.xlsx", limits);
        SheetRow row;
        while (reader.next(row)) {
        }
    } catch (const SheetError &refused) {
        error = QString::fromStdString(refused.message);
    }
    QCOMPARE(openDescriptors(), descriptors);
    closeDescriptor(fd);
    QCOMPARE(error, "in.xlsx: " + failure);
}

// Repeated rows and cells count once each against the reader's bound on
// cells, whether a run is one element repeated or several.
void SheetsTest::repeatedCellsCounted_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<qulonglong>("cells");
    QTest::addColumn<QString>("failure");
    // Builds one row element: how many times it is repeated, then one cell element for each number
    // in the list, repeated that many times across. row(1, {11519, 2}) is a single row of 11,521
    // cells.
    const auto row = [](int rowRepeat, std::vector<int> cellRepeats) {
        QByteArray xml = rowRepeat > 1 ? "<table:table-row table:number-rows-repeated=\"" + QByteArray::number(rowRepeat) + "\">"
                                       : QByteArray("<table:table-row>");
        for (const int repeat : cellRepeats)
            xml += R"(<table:table-cell table:number-columns-repeated=")" + QByteArray::number(repeat)
                + R"(" office:value-type="float" office:value="1"/>)";
        return xml + "</table:table-row>";
    };
    // 1220 full rows and one of 11,520 cells: 20,000,000.
    QTest::newRow("the bound exactly") << row(1220, {16384}) + row(1, {11520}) << qulonglong(odsMaxCells) << "";
    // The same 20,000,000 cells cut up differently: one row, then 1219 whose 16,384 cells come as
    // runs of 10,000 and 6384. A count made per element instead of per cell would differ between
    // the two.
    QTest::newRow("the bound exactly, rows one by one") << row(1, {16384}) + row(1219, {10000, 6384}) + row(1, {11520})
                                                        << qulonglong(odsMaxCells) << "";
    // 1220 x 16,384 is 19,988,480; with 11,521 more that makes 20,000,001. The expected count of
    // cells is 0 here and is not looked at, since a failure is expected.
    QTest::newRow("one cell past it") << row(1220, {16384}) + row(1, {11519, 2}) << qulonglong(0)
                                      << "plus de 20000000 cellules une fois les répétitions comptées : refusé";
}

void SheetsTest::repeatedCellsCounted()
{
    QFETCH(QByteArray, rows);
    QFETCH(qulonglong, cells);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("repeated.ods");
    writeZip(path, {{"content.xml", odsContent(rows)}});
    const int fd = openForReading(path.toStdString());
    QVERIFY(fd >= 0);
    std::uint64_t read = 0;
    QString error;
    try {
        OdsReader reader(fd, "repeated.ods");
        SheetRow row;
        // The sum adds the cells of the rows as next hands them over, so a row repeated 1220 times
        // must arrive 1220 times for the total to come out right.
        while (reader.next(row))
            read += row.cells.size();
    } catch (const SheetError &refused) {
        error = QString::fromStdString(refused.message);
    }
    // Closed after the try block, when the reader no longer exists, and before the checks, as a
    // check that fails returns at once.
    closeDescriptor(fd);
    if (failure.isEmpty()) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(read, cells);
    } else {
        QCOMPARE(error, "repeated.ods: " + failure);
    }
}

// A number's kind from its cell's style, the default style (no s, or s="0")
// read as any other.
void SheetsTest::xlsxStyles_data()
{
    QTest::addColumn<QByteArray>("xfs");
    QTest::addColumn<bool>("dates1904");
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("format");
    // Two styles, numbered 0 and 1, that share one custom format. The case "style past the list"
    // names number 2, which does not exist, and expects a plain number without a format.
    const QByteArray custom = R"(<xf numFmtId="164"/><xf numFmtId="164"/>)";
    QTest::newRow("default style, custom time") << custom << false << QByteArray(R"(<c r="A1"><v>0.5</v></c>)") << "time 43200000" << "[hh]:mm:ss.00";
    QTest::newRow("default style named") << custom << false << QByteArray(R"(<c r="A1" s="0"><v>0.5</v></c>)") << "time 43200000" << "[hh]:mm:ss.00";
    QTest::newRow("another style") << custom << false << QByteArray(R"(<c r="A1" s="1"><v>0.5</v></c>)") << "time 43200000" << "[hh]:mm:ss.00";
    QTest::newRow("style past the list") << custom << false << QByteArray(R"(<c r="A1" s="2"><v>0.5</v></c>)") << "number 0.5" << "";
    // With the 1904 calendar, day 1 is 1463 days after 1899-12-30: the two calendars are 1462 days
    // apart. Dates are thus brought to one scale when read, whichever the workbook uses.
    QTest::newRow("default style, built-in date, 1904") << QByteArray(R"(<xf numFmtId="14"/>)") << true << QByteArray(R"(<c r="A1"><v>1</v></c>)") << "date 1463" << "";
    QTest::newRow("another style, built-in date, 1904") << QByteArray(R"(<xf numFmtId="0"/><xf numFmtId="14"/>)") << true << QByteArray(R"(<c r="A1" s="1"><v>1</v></c>)") << "date 1463" << "";
    // A plain number must not be moved by the calendar's offset: 1 stays 1 even with the 1904
    // calendar on.
    QTest::newRow("default style, general") << QByteArray(R"(<xf numFmtId="0"/>)") << true << QByteArray(R"(<c r="A1"><v>1</v></c>)") << "number 1" << "";
}

void SheetsTest::xlsxStyles()
{
    QFETCH(QByteArray, xfs);
    QFETCH(bool, dates1904);
    QFETCH(QByteArray, cell);
    QFETCH(QString, read);
    QFETCH(QString, format);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("styles.xlsx");
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // Written out here rather than through writeStyledXlsx because the workbook part needs the
    // date1904 property, which that helper has no place for.
    writeZip(path, {
        {"xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + relationships + "\">"
                                + (dates1904 ? R"(<workbookPr date1904="1"/>)" : "")
                                + R"(<sheets><sheet name="Liste" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         "<Relationship Id=\"rId1\" Type=\"" + relationships + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"" + relationships + "/styles\" Target=\"styles.xml\"/></Relationships>"},
        {"xl/styles.xml", "<styleSheet xmlns=\"" + main + "\">"
                              R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="[hh]:mm:ss.00"/></numFmts>)"
                              "<cellXfs>" + xfs + "</cellXfs></styleSheet>"},
        {"xl/worksheets/sheet1.xml", worksheet("<row r=\"1\">" + cell + "</row>")},
    });
    const Cells cells = readSheet(path);
    QVERIFY2(cells.error.isEmpty(), qPrintable(cells.error));
    QCOMPARE(describe(cells, "A1"), read);
    QCOMPARE(QString::fromStdString(cells.byReference.at("A1").numberFormat), format);
}

// Cells as the programs that write .xlsx write them, read as a spreadsheet
// reads them: style 1 is a format of the workbook's own under a number of
// the built-in table's, style 2 a time, style 3 a date.
void SheetsTest::xlsxCells_data()
{
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QString>("read");
    // A formula never computed (an empty value): an empty cell, not a number that does not read.
    QTest::newRow("formula with an empty value") << QByteArray(R"(<c r="A1" s="2"><f>B2-A2</f><v></v></c>)") << "empty";
    QTest::newRow("formula with a value element closed at once") << QByteArray(R"(<c r="A1"><f>B2-A2</f><v/></c>)") << "empty";
    // The value stored with the formula is used; nothing is worked out from A2 and B2, which are
    // not even in this sheet.
    QTest::newRow("formula computed") << QByteArray(R"(<c r="A1" s="2"><f>B2-A2</f><v>0.5</v></c>)") << "time 43200000";
    // A format declared under a built-in number is the workbook's own (SheetJS numbers its formats from 56).
    QTest::newRow("declared format under 164") << QByteArray(R"(<c r="A1" s="1"><v>0.25</v></c>)") << "time 21600000";
    // A quarter of a day: 0.25 x 86,400,000 = 21,600,000 ms, six o'clock.
    QTest::newRow("built-in time") << QByteArray(R"(<c r="A1" s="2"><v>0.25</v></c>)") << "time 21600000";
    QTest::newRow("built-in date") << QByteArray(R"(<c r="A1" s="3"><v>46376</v></c>)") << "date 46376";
    // Characters escaped as _xHHHH_ (XlsxWriter writes a carriage return so), an escaped underscore kept as it is.
    QTest::newRow("escaped character") << QByteArray(R"(<c r="A1" t="inlineStr"><is><t>ligne 1_x000D_&#10;ligne 2</t></is></c>)") << "text ligne 1\r\nligne 2";
    // Three cases in one text: _x005F_ protects what follows, so "_x000D_" stays as written;
    // _x00E9_ is "é"; _xZZZZ_ has no hex digits and is kept as it is.
    QTest::newRow("escaped underscore") << QByteArray(R"(<c r="A1" t="str"><v>_x005F_x000D_ et _x00E9_ et _xZZZZ_</v></c>)") << "text _x000D_ et é et _xZZZZ_";
    // The text comes from the shared strings that xlsxCells supplies, "a_x0009_b", where 0009 is a
    // tab.
    QTest::newRow("escape in a shared string") << QByteArray(R"(<c r="A1" t="s"><v>0</v></c>)") << "text a\tb";
    // ISO dates and times (t="d"), as openpyxl and SheetJS write them on request.
    QTest::newRow("iso time") << QByteArray(R"(<c r="A1" t="d" s="2"><v>08:15:30.250</v></c>)") << "time 29730250";
    // Six decimals give the same time as three, and the cell needs no style to be a time: the form
    // of the text decides. 8 h 15 min 30.25 s is 29,730,250 ms.
    QTest::newRow("iso time to the microsecond") << QByteArray(R"(<c r="A1" t="d"><v>08:15:30.250000</v></c>)") << "time 29730250";
    // Day 0 of the calendar counts as no date at all, so what remains is a time of day; the final
    // Z changes nothing.
    QTest::newRow("iso time on day 0") << QByteArray(R"(<c r="A1" t="d" s="1"><v>1899-12-30T08:15:30.250Z</v></c>)") << "time 29730250";
    // 2027-05-02 is 133 days after 2026-12-20, which is 46376, hence 46509. Midnight after the T
    // leaves a whole number of days.
    QTest::newRow("iso date") << QByteArray(R"(<c r="A1" t="d" s="3"><v>2027-05-02T00:00:00.000Z</v></c>)") << "date 46509";
    QTest::newRow("iso date alone") << QByteArray(R"(<c r="A1" t="d"><v>2027-05-02</v></c>)") << "date 46509";
    // A date and a time of day stays a date, even with a time's format: its date would count in a spreadsheet's subtraction.
    QTest::newRow("iso date and time") << QByteArray(R"(<c r="A1" t="d" s="2"><v>2027-05-02T06:00:00</v></c>)") << "date 46509.25";
    // "refused " marks a workbook that is to be refused, with the part of the message to look for
    // after it.
    QTest::newRow("iso date unreadable") << QByteArray(R"(<c r="A1" t="d"><v>le 2 mai</v></c>)") << "refused A1: date \"le 2 mai\" illisible";
}

void SheetsTest::xlsxCells()
{
    QFETCH(QByteArray, cell);
    QFETCH(QString, read);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("cells.xlsx");
    // The four entries give styles 0 to 3: general, the workbook's own format 60, the built-in
    // time 21 and the built-in date 14. The s attributes in the data depend on this order.
    writeStyledXlsx(path, "<row r=\"1\">" + cell + "</row>",
                    R"(<numFmt numFmtId="60" formatCode="hh:mm:ss.000"/>)",
                    R"(<xf numFmtId="0"/><xf numFmtId="60"/><xf numFmtId="21"/><xf numFmtId="14"/>)",
                    "<si><t>a_x0009_b</t></si>");
    const Cells cells = readSheet(path);
    // mid(8) drops "refused ". The error is searched, not compared whole, since the file's name
    // comes before the cell in it.
    if (read.startsWith("refused "))
        QVERIFY2(cells.error.contains(read.mid(8)), qPrintable(cells.error));
    else
        QVERIFY2(cells.error.isEmpty(), qPrintable(cells.error));
    if (!read.startsWith("refused "))
        QCOMPARE(describe(cells, "A1"), read);
}

// An output that cannot be written says why, in the words of a CSV list's.
void SheetsTest::writeErrorsSaid_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("failure");
    QTest::newRow("csv") << "out.csv" << ": fichier trop grand";
    QTest::newRow("ods") << "out.ods" << ": le contenu du classeur ne s'écrit pas (fichier trop grand)";
}

void SheetsTest::writeErrorsSaid()
{
    QFETCH(QString, output);
    QFETCH(QString, failure);
#ifndef Q_OS_LINUX
    QSKIP("a bound on the size of the files written is set where the system has one (Linux)");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.filePath("course.xlsx");
    QVERIFY(QFile::copy(fixtures + "/course.xlsx", in));
    // Files of at most 100 bytes: a write past that fails (EFBIG) rather
    // than ending the process.
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Lowers the soft limit alone. With the hard limit untouched the process may raise it again
    // afterwards, which it could not do without privileges otherwise.
    rlimit small = before;
    small.rlim_cur = 100;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    ListFileOptions options;
    const ListFileOutcome outcome = computeListFile(in.toStdString(), dir.filePath(output).toStdString(), options);
    // Limit and handler go back before the first check. A check that fails returns from the
    // function, and the rest of the tests, with their files and their log, would then be held to
    // 100 bytes.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
    QCOMPARE(outcome.status, 1);
    QVERIFY2(QString::fromStdString(outcome.failure).endsWith(failure), outcome.failure.c_str());
    // The output's temporary file must go even though writing it is what failed.
    QCOMPARE(filesIn(dir.path()), QStringList{"course.xlsx"});
#endif
}

// A run ended by a signal in its middle removes its temporary files, as a
// run that fails: a signal raised as the first row's message is said (Ctrl+C,
// kill, a closed terminal), or by a write past a bound on the size of files.
void SheetsTest::signalsLeaveNothing_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("output");
#ifdef Q_OS_LINUX
    // Twelve rows, four signals by three formats, because the formats may have different temporary
    // files open when the signal comes.
    for (const char *output : {"out.csv", "out.xlsx", "out.ods"}) {
        QTest::addRow("SIGINT, %s", output) << SIGINT << output;
        QTest::addRow("SIGTERM, %s", output) << SIGTERM << output;
        QTest::addRow("SIGHUP, %s", output) << SIGHUP << output;
        QTest::addRow("SIGXFSZ, %s", output) << SIGXFSZ << output;
    }
#endif
}

namespace {

// A stream that raises a signal when written to.
class RaisingBuffer : public std::streambuf
{
public:
    // The signal is raised in the process that writes, so such a buffer belongs in a child meant
    // to end by it.
    explicit RaisingBuffer(int signal) : m_signal(signal) {}

protected:
    // No buffer area is set, so single characters come straight here and longer writes go to
    // xsputn. Both report success: if the signal is ignored, the run goes on as with a working
    // stream.
    int overflow(int c) override
    {
        std::raise(m_signal);
        return c;
    }
    std::streamsize xsputn(const char *, std::streamsize count) override
    {
        std::raise(m_signal);
        return count;
    }

private:
    int m_signal;
};

} // namespace

void SheetsTest::signalsLeaveNothing()
{
#ifndef Q_OS_LINUX
    QSKIP("these signals are the POSIX systems' (Linux)");
#else
    QFETCH(int, signal);
    QFETCH(QString, output);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.filePath("course.xlsx");
    QVERIFY(QFile::copy(fixtures + "/course.xlsx", in));
    const std::string input = in.toStdString();
    const std::string out = dir.filePath(output).toStdString();
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The test's own handlers (Qt Test's) set aside: the program's start.
        for (const int each : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ, SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE})
            std::signal(each, SIG_DFL);
        // Comes after the loop that restores the default actions, which would undo handlers set
        // before it.
        removeTemporaryFilesOnSignals();
        RaisingBuffer buffer(signal);
        std::ostream raising(&buffer);
        ListFileOptions options;
        // Here the kernel sends the signal itself on a write past 100 bytes, so the error stream
        // is left alone. The other signals come through that stream, at the message for row 7, the
        // one row of the fixture that is not computed.
        if (signal == SIGXFSZ) {
            const rlimit small{100, 100};
            setrlimit(RLIMIT_FSIZE, &small);
        } else {
            options.errors = &raising;
        }
        computeListFile(input, out, options);
        // Reached only if nothing ended the run. The child then exits normally, and the parent's
        // check says that the signal did not take effect.
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status), "the run ended without the signal");
    // The process must end by the very signal it received, not exit with a code of its own, so
    // that a shell or a calling program sees how it ended.
    QCOMPARE(WTERMSIG(status), signal);
    QCOMPARE(filesIn(dir.path()), QStringList{"course.xlsx"});
#endif
}

void SheetsTest::formatKinds_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("kind");
    // The first five rows are built-in formats, known by number alone, so their code is empty. The
    // others are custom ones whose kind has to be worked out from the code.
    QTest::newRow("general") << 0 << "" << int(CellKind::Number);
    QTest::newRow("built-in date") << 14 << "" << int(CellKind::Date);
    QTest::newRow("built-in time") << 21 << "" << int(CellKind::Time);
    QTest::newRow("built-in elapsed") << 46 << "" << int(CellKind::Time);
    QTest::newRow("built-in percent") << 10 << "" << int(CellKind::Number);
    // Letters in capitals and a decimal comma, as against the lower case and point of the next
    // row: neither may change the kind.
    QTest::newRow("calc's default time") << 165 << "[HH]:MM:SS,00" << int(CellKind::Time);
    // The letter m is ambiguous: next to ss it means minutes, in "dd/mm/yyyy" or alone as "mmmm"
    // it means months, and in brackets it means elapsed minutes. The rows down to "month alone"
    // cover these readings.
    QTest::newRow("minutes and seconds") << 165 << "mm:ss.0" << int(CellKind::Time);
    QTest::newRow("elapsed minutes") << 165 << "[mm]" << int(CellKind::Time);
    QTest::newRow("date") << 165 << "dd/mm/yyyy" << int(CellKind::Date);
    // With both a date and a time in the format the date wins, since the value then counts days
    // and is no time of day.
    QTest::newRow("date and time") << 165 << "yyyy-mm-dd hh:mm" << int(CellKind::Date);
    QTest::newRow("month alone") << 165 << "mmmm" << int(CellKind::Date);
    // Letters that are shown as they stand must not count: the h in quotes here, the s after a
    // backslash in the next row, and those inside brackets for a colour or a locale after that.
    QTest::newRow("quoted letters") << 165 << "0.00\" h\"" << int(CellKind::Number);
    QTest::newRow("escaped letter") << 165 << "0\\s" << int(CellKind::Number);
    QTest::newRow("colour and locale") << 165 << "[Red][$-40C]0.00" << int(CellKind::Number);
    // A custom format of that name, as LibreOffice writes the default style's.
    QTest::newRow("general by its name") << 164 << "General" << int(CellKind::Number);
    QTest::newRow("general, then text") << 164 << "General\" h\"" << int(CellKind::Number);
    QTest::newRow("scientific") << 164 << "0.00E+00" << int(CellKind::Number);
    QTest::newRow("scientific, small") << 164 << "##0.0e-0" << int(CellKind::Number);
    QTest::newRow("boolean shown as text") << 165 << "\"TRUE\";\"TRUE\";\"FALSE\"" << int(CellKind::Number);
}

void SheetsTest::formatKinds()
{
    QFETCH(int, id);
    QFETCH(QString, code);
    QFETCH(int, kind);
    QCOMPARE(int(kindOfNumberFormat(std::uint16_t(id), code.toStdString())), kind);
}

// Checks the text readers on their own, including refusals. On success `days` holds the result in
// days; the values after a refusal are not looked at.
void SheetsTest::isoValues()
{
    double days = 0;
    QVERIFY(readIsoDuration("PT09H01M59.999S", days));
    QCOMPARE(std::llround(days * 86400000), 32519999ll);
    // The sign stands before the P and applies to the whole duration: -1.5 s, or -1500 ms.
    QVERIFY(readIsoDuration("-PT00H00M01.5S", days));
    QCOMPARE(std::llround(days * 86400000), -1500ll);
    // One day and two hours are 26 hours, 93,600,000 ms: a duration is not cut to 24 hours.
    QVERIFY(readIsoDuration("P1DT2H", days));
    QCOMPARE(std::llround(days * 86400000), 93600000ll);
    // A duration needs at least one number with a known unit, so "PT" by itself and the unit X are
    // refused, as is a clock time.
    QVERIFY(!readIsoDuration("PT", days));
    QVERIFY(!readIsoDuration("PT5X", days));
    QVERIFY(!readIsoDuration("09:00:00", days));
    QVERIFY(readIsoDate("2026-12-20", days));
    QCOMPARE(days, 46376.0);
    QVERIFY(readIsoDate("1899-12-30T12:00:00", days));
    QCOMPARE(days, 0.5);
    // From the 1st of March 1900 on, counting days from 1899-12-30 agrees with spreadsheets that
    // take 1900 for a leap year; before that they are a day apart.
    QVERIFY(readIsoDate("1900-03-01", days));
    QCOMPARE(days, 61.0);
    QVERIFY(!readIsoDate("2026-13-01", days));
    QVERIFY(!readIsoDate("2026-12-20T25:00", days));
    int year = 0;
    unsigned month = 0, day = 0;
    // The way back from serial number to calendar date, with the same day as readIsoDate above, so
    // the two functions are checked against each other.
    dateOfSerial(46376, year, month, day);
    QCOMPARE(year, 2026);
    QCOMPARE(month, 12u);
    QCOMPARE(day, 20u);
}

// Namespaces by their URIs, whatever the prefixes a writer chose, and
// declarations that change in the middle of a document.
void SheetsTest::namespacePrefixes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString xlsx = dir.filePath("prefixed.xlsx");
    writeZip(xlsx, xlsxParts(R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>)"
                             R"(<x:row r="1"><x:c r="B1" t="inlineStr"><x:is><x:t>un</x:t></x:is></x:c></x:row>)"
                             // The same prefix, another namespace, for this row only: not a row of the sheet.
                             R"(<x:row r="2" xmlns:x="urn:other"><x:c r="B2" t="inlineStr"><x:is><x:t>autre</x:t></x:is></x:c></x:row>)"
                             R"(<row r="3" xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="C3"><v>3</v></c></row>)"
                             R"(</x:sheetData></x:worksheet>)"));
    const Cells cells = readSheet(xlsx);
    QVERIFY2(cells.error.isEmpty(), qPrintable(cells.error));
    QCOMPARE(describe(cells, "B1"), "text un");
    // B2 sits in an element called x:row whose prefix means another namespace there, so it must
    // not be read. C3, on the row after it, shows that the earlier meaning is restored and that a
    // default namespace works as well.
    QCOMPARE(describe(cells, "B2"), "empty");
    QCOMPARE(describe(cells, "C3"), "number 3");

    const QString ods = dir.filePath("prefixed.ods");
    // Here the usual prefixes are replaced by d, t and p, on attributes as well as on elements:
    // the cell's type and time value are found by their namespace too.
    writeZip(ods, {{"content.xml", R"(<d:document-content xmlns:d="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:t="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:p="urn:oasis:names:tc:opendocument:xmlns:text:1.0">)"
                                   R"(<d:body><d:spreadsheet><t:table t:name="Liste"><t:table-row>)"
                                   R"(<t:table-cell d:value-type="time" d:time-value="PT01H00M00.5S"/>)"
                                   R"(<t:table-cell><p:p>deux</p:p></t:table-cell>)"
                                   R"(</t:table-row></t:table></d:spreadsheet></d:body></d:document-content>)"}});
    const Cells sheet = readSheet(ods);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    QCOMPARE(sheet.sheetName, std::string("Liste"));
    QCOMPARE(describe(sheet, "A1"), "time 3600500");
    QCOMPARE(describe(sheet, "B1"), "text deux");
}

// The first worksheet, past a chart sheet before it.
void SheetsTest::firstWorksheet()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("charts.xlsx");
    const QByteArray relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The chart sheet comes first in the workbook and its part has the same file name in another
    // folder. What sets it apart is the type of its relationship, so neither the order of the
    // sheets nor the name "sheet1.xml" may decide.
    writeZip(path, {
        {"xl/workbook.xml", R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r=")" + relationships
                                + R"("><sheets><sheet name="Graphique" sheetId="2" r:id="rId2"/><sheet name="Liste" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         "<Relationship Id=\"rId2\" Type=\"" + relationships + "/chartsheet\" Target=\"chartsheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId1\" Type=\"" + relationships + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/chartsheets/sheet1.xml", R"(<chartsheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>)"},
        {"xl/worksheets/sheet1.xml", worksheet(headerRow)},
    });
    const Cells cells = readSheet(path);
    QVERIFY2(cells.error.isEmpty(), qPrintable(cells.error));
    QCOMPARE(cells.sheetName, std::string("Liste"));
    QCOMPARE(describe(cells, "A1"), "text depart");
}

void SheetsTest::libreOfficeReadsWhatIsWritten_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("converted");
    // The format LibreOffice saves to is crossed with the one written, so its reading of our file
    // is judged through a file that it wrote itself.
    QTest::newRow("xlsx written, saved as ods") << "course.ods" << "out.xlsx" << "ods";
    QTest::newRow("ods written, saved as xlsx") << "course.xlsx" << "out.ods" << "xlsx";
    QTest::newRow("xlsx written, saved as xlsx") << "course.ods" << "out.xlsx" << "xlsx";
    QTest::newRow("xlsx written from a CSV list, saved as ods") << "course.csv" << "out.xlsx" << "ods";
    QTest::newRow("ods written from a CSV list, saved as xlsx") << "course.csv" << "out.ods" << "xlsx";
}

void SheetsTest::libreOfficeReadsWhatIsWritten()
{
    QFETCH(QString, input);
    QFETCH(QString, written);
    QFETCH(QString, converted);
    QString why;
    // An empty path means that LibreOffice cannot be used here, and `why` then holds the reason
    // shown with the skip.
    const QString soffice = libreOffice(why);
    if (soffice.isEmpty())
        QSKIP(qPrintable(why));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath(written);
    ListFileOptions options;
    const ListFileOutcome outcome = computeListFile((fixtures + '/' + input).toStdString(), out.toStdString(), options);
    QVERIFY2(outcome.failure.empty(), outcome.failure.c_str());

    // A folder of its own, because the converted file keeps the name "out": saving an .xlsx as
    // .xlsx beside the original would have the two collide.
    const QString folder = dir.filePath("converted");
    QByteArray errors;
    convertWithLibreOffice(soffice, out, converted, folder, dir, &errors);
    // A check that fails inside the helper returns from the helper alone, so the test has to ask
    // whether it failed before going on.
    if (QTest::currentTestFailed())
        return;
    const QString result = folder + "/out." + converted;
    QVERIFY2(QFile::exists(result), errors.constData());

    const Cells ours = readSheet(out);
    const Cells theirs = readSheet(result);
    QVERIFY2(theirs.error.isEmpty(), qPrintable(theirs.error));
    QCOMPARE(theirs.sheetName, ours.sheetName);
    // The union of both sides' references, so a cell that LibreOffice dropped is compared as well
    // as one that it added.
    std::set<std::string> references;
    for (const auto &[reference, cell] : ours.byReference)
        references.insert(reference);
    for (const auto &[reference, cell] : theirs.byReference)
        references.insert(reference);
    for (const std::string &reference : references) {
        QString expected = describe(ours, reference);
        // LibreOffice reads a plain logical value of an .xlsx as logical
        // (saved again as .xlsx it stays t="b"), but the .ods export of 7.4
        // (Debian 12) writes one without a logical number format as a
        // number; 24 and later (Debian 13) keep it logical.
        if (written.endsWith(".xlsx") && converted == "ods" && expected.startsWith("boolean ")
            && describe(theirs, reference).startsWith("number "))
            expected.replace("boolean ", "number ");
        QCOMPARE(QString::fromStdString(reference) + ' ' + describe(theirs, reference), QString::fromStdString(reference) + ' ' + expected);
    }
    // The computed column's format as LibreOffice kept it.
    if (converted == "xlsx" && !input.endsWith(".csv")) {
        // G2 is the first computed net. Its format is compared without regard to capitals, as
        // "[HH]" and "[hh]" mean the same.
        QCOMPARE(theirs.byReference.at("G2").kind, CellKind::Time);
        QCOMPARE(QString::fromStdString(theirs.byReference.at("G2").numberFormat).toLower(), "[hh]:mm:ss.00");
    }
}

void SheetsTest::openpyxlWrittenComputes_data()
{
    QTest::addColumn<bool>("isoDates");
    QTest::newRow("numbers") << false;
    QTest::newRow("iso dates") << true;
}

// A list as openpyxl writes it (its formulas uncomputed, its times as
// numbers or, on request, as ISO texts) computes as a spreadsheet reads it.
void SheetsTest::openpyxlWrittenComputes()
{
    QFETCH(bool, isoDates);
    const QString python = pythonWith("openpyxl");
    // An empty result means that no Python with this module was found.
    if (python.isEmpty())
        QSKIP("openpyxl is not installed: tools/packages.d/sheets.txt installs it (python3-openpyxl)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.filePath("in.xlsx");
    QProcess process;
    // With -c, the arguments after the script are sys.argv[1] and [2]: the file to write and
    // whether dates go out as ISO texts. A formula appended by openpyxl has no stored value, which
    // is the case the third column is there for.
    process.start(python, {"-c", "import sys, datetime, openpyxl\n"
                                 "wb = openpyxl.Workbook()\n"
                                 "wb.iso_dates = sys.argv[2] == '1'\n"
                                 "ws = wb.active\n"
                                 "ws.append(['depart', 'arrivee', 'ecart'])\n"
                                 "ws.append([datetime.time(8, 0, 0), datetime.time(8, 1, 2, 500000), '=B2-A2'])\n"
                                 "ws['A2'].number_format = ws['B2'].number_format = 'hh:mm:ss.000'\n"
                                 "ws.append([datetime.datetime(2027, 5, 2, 8, 0), True])\n"
                                 "ws.append([datetime.datetime(2027, 5, 2, 8, 0, 0, 250000)])\n"
                                 "wb.save(sys.argv[1])\n",
                           in, isoDates ? "1" : "0"});
    // False when Python did not start as well as when a minute has passed, so the exit code below
    // is read from a process that has run.
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    const QString out = dir.filePath("out.csv");
    ListFileOptions options;
    options.inputName = "in.xlsx";
    const ListFileOutcome outcome = computeListFile(in.toStdString(), out.toStdString(), options);
    QVERIFY2(outcome.failure.empty(), outcome.failure.c_str());
    // The parentheses around the vector are needed: commas within braces would otherwise split it
    // into several arguments of the macro.
    QCOMPARE(outcome.firstMessages, (std::vector<std::string>{"in.xlsx:A3: colonne depart : la cellule est une date, pas une heure",
                                                              "in.xlsx:A4: colonne depart : la cellule est une date, pas une heure"}));
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The uncomputed formula leaves an empty third cell and the net follows it: 08:01:02.500 less
    // 08:00:00.000 is 1:02.50. The rows that failed keep their dates, with milliseconds where
    // there are some, and end at their last filled cell.
    QCOMPARE(QString::fromUtf8(file.readAll()), "depart,arrivee,ecart,net\n"
                                                "08:00:00.000,08:01:02.500,,00:01:02.50\n"
                                                "2027-05-02 08:00:00,TRUE\n"
                                                "2027-05-02 08:00:00.250\n");
}

void SheetsTest::openpyxlReadsWhatIsWritten_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("from ods") << "course.ods";
    QTest::newRow("from xlsx") << "course.xlsx";
    QTest::newRow("from csv") << "course.csv";
}

// The .xlsx written read by another program's reader, openpyxl: every cell
// of the kind it is here, logical values as logical values.
void SheetsTest::openpyxlReadsWhatIsWritten()
{
    QFETCH(QString, input);
    const QString python = pythonWith("openpyxl");
    if (python.isEmpty())
        QSKIP("openpyxl is not installed: tools/packages.d/sheets.txt installs it (python3-openpyxl)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath("out.xlsx");
    ListFileOptions options;
    const ListFileOutcome outcome = computeListFile((fixtures + '/' + input).toStdString(), out.toStdString(), options);
    QVERIFY2(outcome.failure.empty(), outcome.failure.c_str());
    QProcess process;
    // Prints one line per filled cell: reference, Python type, value. The output is split at line
    // ends below, so the fixtures' texts must hold no line break.
    process.start(python, {"-c", "import sys, openpyxl\n"
                                 "for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows():\n"
                                 "    for c in row:\n"
                                 "        if c.value is not None: print(c.coordinate, type(c.value).__name__, c.value)\n",
                           out});
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    std::map<std::string, QString> theirs;
    // section(' ', 1) keeps everything after the reference, with spaces inside a text left as they
    // are, such as the two in "Éloïse  Dupré".
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        theirs[line.section(' ', 0, 0).toStdString()] = line.section(' ', 1);
    const Cells ours = readSheet(out);
    QVERIFY2(ours.error.isEmpty(), qPrintable(ours.error));
    // Compared first, because looking a missing reference up in `theirs` below would add an empty
    // entry instead of reporting it.
    QCOMPARE(theirs.size(), ours.byReference.size());
    for (const auto &[reference, cell] : ours.byReference) {
        const QString read = QString::fromStdString(reference) + ' ' + theirs[reference];
        const QString type = theirs[reference].section(' ', 0, 0);
        QString expected;
        switch (cell.kind) {
        case CellKind::Text:
            expected = "str " + QString::fromStdString(cell.text);
            break;
        case CellKind::Boolean:
            expected = cell.number != 0 ? "bool True" : "bool False";
            break;
        case CellKind::Time:
            // openpyxl gives a time of day or a timedelta depending on the cell's format, so both
            // are accepted; a number or a text would still fail.
            expected = type == "time" ? "time" : "timedelta";
            break;
        case CellKind::Date:
            expected = "datetime";
            break;
        default:
            // Numbers and cells in error come here. Python makes an int of a whole number, and
            // something that is neither int nor float fails against "float".
            expected = type == "int" ? "int" : "float";
            break;
        }
        // An expectation with a space in it holds a type and a value and is compared with the full
        // line. Without one, as for times, dates and numbers, just the type is compared, because
        // Python prints those values in its own way.
        QCOMPARE(expected.contains(' ') ? read : QString::fromStdString(reference) + ' ' + type,
                 QString::fromStdString(reference) + ' ' + expected);
    }
}

// Starts a QCoreApplication, so no display is needed. The .moc file is included after it because
// the class with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(SheetsTest)
#include "tst_sheets.moc"
