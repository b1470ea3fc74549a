#include "ByteStreams.h"
#include "ListFile.h"
#include "OdsReader.h"
#include "SheetCells.h"
#include "SheetTestFiles.h"
#include "SheetWriters.h"
#include "XlsxReader.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <map>
#include <memory>
#include <set>

// Race lists as the programs that write workbooks for others write them:
// XlsxWriter (run here, from the system's python3-xlsxwriter), SheetJS and
// exceljs (their files written once by fixtures/generate/generate.js and
// kept with the fixtures, so that no test needs npm). Each list computes as
// LibreOffice reads it: LibreOffice's own CSV export of the input, which
// shows each cell as it displays it, gives the times the computed column
// must hold. The list written is read back by LibreOffice and by openpyxl,
// and every cell must keep its value and its kind.
class OtherWritersTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void computedAsLibreOfficeReads_data();
    void computedAsLibreOfficeReads();
    void errorsWritten_data();
    void errorsWritten();

private:
    QString m_soffice;
    QString m_python;
    bool m_xlsxwriter = false;
    QTemporaryDir m_profile;
};

namespace {

const QString fixtures = QStringLiteral(TEMPOLIX_SHEET_FIXTURES);

qint64 milliseconds(double days)
{
    return std::llround(days * 86400000.0);
}

// A cell as a word for comparing: "time 32519999" (milliseconds), "text Zoé".
QString describe(const SheetCell *cell)
{
    if (!cell)
        return "empty";
    switch (cell->kind) {
    case CellKind::Empty:
        return "empty";
    case CellKind::Text:
        return "text " + QString::fromStdString(cell->text);
    case CellKind::Error:
        return "error " + QString::fromStdString(cell->text);
    case CellKind::Number:
        return "number " + QString::number(cell->number, 'g', 17);
    case CellKind::Boolean:
        return "boolean " + QString::number(cell->number);
    case CellKind::Date:
        return "date " + QString::number(milliseconds(cell->number));
    case CellKind::Time:
        return "time " + QString::number(milliseconds(cell->number));
    }
    return {};
}

QString describe(const Cells &cells, const std::string &reference)
{
    const auto it = cells.byReference.find(reference);
    return describe(it == cells.byReference.end() ? nullptr : &it->second);
}

// A CSV as LibreOffice exports it (commas, quotes doubled inside quoted
// fields, line breaks inside them): rows of fields.
QList<QStringList> readCsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row << field;
            field.clear();
        } else if (c == '\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

// A time as a display shows it ("9:00:10.037", "09:00:10,5"), in
// milliseconds; -1 for anything else (a number, a date, a logical value).
qint64 shownTime(const QString &text)
{
    const QStringList parts = text.split(':');
    if (parts.size() != 3)
        return -1;
    bool ok = false;
    const qint64 hours = parts[0].toLongLong(&ok);
    if (!ok || hours < 0)
        return -1;
    const qint64 minutes = parts[1].toLongLong(&ok);
    if (!ok || minutes < 0 || minutes > 59 || parts[1].size() != 2)
        return -1;
    QString seconds = parts[2];
    seconds.replace(',', '.');
    const double value = seconds.toDouble(&ok);
    if (!ok || value < 0 || value >= 60 || seconds.size() < 2 || !seconds[0].isDigit() || !seconds[1].isDigit())
        return -1;
    return (hours * 60 + minutes) * 60000 + std::llround(value * 1000);
}

// A date as LibreOffice shows it under the formats of these lists
// (yyyy-mm-dd, or MM/DD/YY where a writer gives its own), as "27-06-06";
// empty for anything else.
QString shownDate(const QString &text)
{
    static const QRegularExpression iso("^\\d\\d(\\d\\d)-(\\d\\d)-(\\d\\d)$");
    static const QRegularExpression american("^(\\d\\d)/(\\d\\d)/(\\d\\d)$");
    if (const QRegularExpressionMatch match = iso.match(text); match.hasMatch())
        return match.captured(1) + '-' + match.captured(2) + '-' + match.captured(3);
    if (const QRegularExpressionMatch match = american.match(text); match.hasMatch())
        return match.captured(3) + '-' + match.captured(1) + '-' + match.captured(2);
    return {};
}

// Two numbers as texts ("0.383805694444445", or a cell described as
// "number 0.38380569444444446") within one unit of the 15th significant digit:
// an .xlsx is written with 16 (libxlsxwriter prints "%.16G"), and
// LibreOffice's reading of a number's text is not exact to the last bit,
// nor its display of the 15th digit past one.
bool sameNumber(QString a, QString b)
{
    const bool described = a.startsWith("number ") && b.startsWith("number ");
    if (described) {
        a = a.mid(7);
        b = b.mid(7);
    }
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA);
    const double y = b.toDouble(&okB);
    // One unit of the 15th digit.
    return okA && okB && x != 0 && std::abs(x - y) <= 1.01 * std::pow(10.0, std::floor(std::log10(std::abs(x))) - 14);
}

// The last unit a time shows, in milliseconds ("9:31:05" a second,
// "09:00:30.09" ten milliseconds); an ISO text's time shows a second in
// LibreOffice 7.4 whatever its format.
qint64 shownUnit(const QString &shown, const QString &times)
{
    const qsizetype point = std::max(shown.lastIndexOf('.'), shown.lastIndexOf(','));
    if (times == "iso" || point < shown.lastIndexOf(':'))
        return 1000;
    const qsizetype digits = shown.size() - point - 1;
    return digits >= 3 ? 1 : digits == 2 ? 10 : 100;
}

// A net time as the computed column shows it: cut to the hundredth, its sign
// in front where it is negative.
QString shownNet(qint64 ms)
{
    const bool negative = ms < 0;
    const qint64 hundredths = (negative ? -ms : ms) / 10;
    return QString("%1%2:%3:%4.%5")
        .arg(negative ? "-" : "")
        .arg(hundredths / 360000, 2, 10, QChar('0'))
        .arg(hundredths / 6000 % 60, 2, 10, QChar('0'))
        .arg(hundredths / 100 % 60, 2, 10, QChar('0'))
        .arg(hundredths % 100, 2, 10, QChar('0'));
}

} // namespace

void OtherWritersTest::initTestCase()
{
#ifdef Q_OS_WIN
    QSKIP("LibreOffice and Python are not started from the Windows build (under Wine); the Linux build's test runs them");
#endif
    m_soffice = QStandardPaths::findExecutable("soffice");
    m_python = pythonWith("openpyxl, xlsxwriter");
    m_xlsxwriter = !m_python.isEmpty();
    if (m_python.isEmpty())
        m_python = pythonWith("openpyxl");
    QVERIFY(m_profile.isValid());
}

void OtherWritersTest::computedAsLibreOfficeReads_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("written");
    // How the input holds its times: "exact", the times given; "iso", as
    // ISO texts; "float", a little off them (see below).
    QTest::addColumn<QString>("times");
    const QStringList sources{
        // XlsxWriter, run here: shared strings and rich text; then inline
        // strings, rows written as they come, and the 1904 date system.
        "xlsxwriter", "xlsxwriter stream",
        // SheetJS: its own formats numbered from 56, shared strings; dates
        // as ISO texts (t="d") and strings in the cells; .ods, its times
        // plain numbers, its dates numbers or dates.
        "sheetjs.xlsx", "sheetjs-dates-inline.xlsx", "sheetjs.ods", "sheetjs-dates.ods",
        // SheetJS given times and dates as JavaScript's Dates: ISO texts,
        // the times on day 0.
        "sheetjs-times-dates.xlsx",
        // exceljs: its styles, a shared formula, rich text; its streaming
        // writer's inline strings.
        "exceljs.xlsx", "exceljs-stream.xlsx",
        // exceljs in the 1904 date system.
        "exceljs-1904.xlsx"};
    for (const QString &source : sources) {
        const QString times = source.contains("times-dates") ? "iso" : source == "exceljs-stream.xlsx" ? "float" : "exact";
        for (const char *written : {"xlsx", "ods"})
            QTest::addRow("%s to %s", qPrintable(source), written) << source << QString(written) << times;
    }
}

void OtherWritersTest::computedAsLibreOfficeReads()
{
    QFETCH(QString, source);
    QFETCH(QString, written);
    QFETCH(QString, times);
    if (m_soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed: tools/packages.d/sheets.txt installs it");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // The input, as in.xlsx or in.ods.
    QString in;
    if (source.startsWith("xlsxwriter")) {
        if (!m_xlsxwriter)
            QSKIP("XlsxWriter is not installed: tools/packages.d/sheets.txt installs it (python3-xlsxwriter)");
        in = dir.filePath("in.xlsx");
        QProcess python;
        python.start(m_python, {fixtures + "/generate/xlsxwriter-list.py", in, source.endsWith("stream") ? "stream" : ""});
        QVERIFY(python.waitForFinished(60000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    } else {
        in = dir.filePath("in." + source.section('.', -1));
        QVERIFY(QFile::copy(fixtures + '/' + source, in));
    }
    const QString out = dir.filePath("out." + written);
    ListFileOptions options;
    const ListFileOutcome outcome = computeListFile(in.toStdString(), out.toStdString(), options);
    QVERIFY2(outcome.failure.empty(), outcome.failure.c_str());
    QCOMPARE(outcome.rows, 119u);

    // LibreOffice's CSV of both, and the written list as LibreOffice saves it
    // again (.ods), read here for the kinds of its cells. A profile of its
    // own, so that a LibreOffice already running does not take the work.
    convertWithLibreOffice(m_soffice, {in, out}, "csv:Text - txt - csv (StarCalc):44,34,76,1", dir.filePath("csv"), m_profile);
    if (QTest::currentTestFailed())
        return;
    convertWithLibreOffice(m_soffice, out, "ods", dir.filePath("saved"), m_profile);
    if (QTest::currentTestFailed())
        return;
    const QList<QStringList> shownIn = readCsv(dir.filePath("csv/in.csv"));
    const QList<QStringList> shownOut = readCsv(dir.filePath("csv/out.csv"));
    QCOMPARE(shownIn.size(), 121);
    QCOMPARE(shownOut.size(), 121);

    const Cells ours = readSheet(in);
    QVERIFY2(ours.error.isEmpty(), qPrintable(ours.error));
    const Cells writtenCells = readSheet(out);
    QVERIFY2(writtenCells.error.isEmpty(), qPrintable(writtenCells.error));

    // The computed column (G) as LibreOffice shows the input's times: their
    // difference cut to the hundredth, or nothing where either is no time;
    // a note there kept. Every other cell shown as LibreOffice shows the
    // input's.
    unsigned computed = 0;
    for (int r = 0; r < shownIn.size(); ++r) {
        const QStringList &before = shownIn[r];
        const QStringList &after = shownOut[r];
        const QString row = QString::number(r + 1);
        QCOMPARE(after.size(), 7);
        for (int c = 0; c < 6; ++c) {
            const std::string reference = cellReference(std::uint32_t(c), std::uint32_t(r));
            QString expected = before.value(c);
            // A logical value of an .ods without a logical format (SheetJS
            // gives none) LibreOffice shows as 0 or 1: a logical value all
            // the same, which the list writes with its format.
            if (describe(ours, reference).startsWith("boolean ") && (expected == "0" || expected == "1"))
                expected = expected == "1" ? "TRUE" : "FALSE";
            // An _xHHHH_ escape in a text of an .xlsx, decoded in every
            // string of the sheet, as the format defines it, where
            // LibreOffice 7.4 decodes it only in shared strings (SheetJS
            // writes one in a t="str" cell).
            if (source.endsWith(".xlsx"))
                expected.replace("_x000d_\n", "\n");
            QString shown = after.value(c);
            // A time as the list writes it into an .ods, under a format of
            // its own ("09:00:10.037" for "9:00:10.037"): the same time.
            if (shownTime(shown) >= 0 && shownTime(shown) == shownTime(expected))
                shown = expected;
            // Times a writer stores a little off the time it was given:
            // SheetJS's as ISO texts, whose fraction of a second LibreOffice
            // 7.4 drops ("9:00:10.000" for 9:00:10.037); exceljs's, from a
            // JavaScript Date, a fraction of a microsecond off, which
            // LibreOffice shows cut to its format's digits ("9:31:05" for
            // 9:31:05.9999998). Read here to the millisecond, each is the
            // time given: at most one shown unit (one second for an ISO
            // text) past LibreOffice's display.
            if (times != "exact" && shownTime(shown) >= 0 && shownTime(expected) >= 0) {
                const qint64 past = shownTime(shown) - shownTime(expected);
                if (past >= 0 && past <= shownUnit(expected, times))
                    shown = expected;
            }
            if (sameNumber(shown, expected))
                shown = expected;
            // A date likewise ("2027-06-06" for SheetJS's "06/06/27").
            if (!shownDate(shown).isEmpty() && shownDate(shown) == shownDate(expected))
                shown = expected;
            // A formula's last value LibreOffice computes again and shows
            // under a format it infers from the formula (SheetJS's .ods
            // gives C5+TIME(0;30;0) none): written as its value, a number,
            // the same number.
            const auto cell = ours.byReference.find(reference);
            if (cell != ours.byReference.end() && cell->second.formula && cell->second.kind == CellKind::Number
                && shownTime(expected.section(' ', 0, 0)) >= 0 && std::abs(shown.toDouble() - cell->second.number) < 1e-12)
                shown = expected;
            QCOMPARE(QString::fromStdString(reference) + ' ' + shown, QString::fromStdString(reference) + ' ' + expected);
        }
        qint64 departure = shownTime(before.value(2));
        qint64 arrival = shownTime(before.value(3));
        // Where the input's times are a little off, the times read here, each
        // at most a shown unit past LibreOffice's.
        if (times != "exact") {
            for (qint64 *time : {&departure, &arrival}) {
                const int column = time == &departure ? 2 : 3;
                const auto cell = ours.byReference.find(cellReference(std::uint32_t(column), std::uint32_t(r)));
                if (*time < 0 || cell == ours.byReference.end() || cell->second.kind != CellKind::Time)
                    continue;
                const qint64 read = milliseconds(cell->second.number);
                QVERIFY2(read >= *time && read - *time <= shownUnit(before.value(column), times),
                         qPrintable(QString("row %1: %2 read, %3 shown").arg(r + 1).arg(read).arg(before.value(column))));
                *time = read;
            }
        }
        QString net = before.value(6);
        if (departure >= 0 && arrival >= 0 && net.isEmpty()) {
            net = shownNet(arrival - departure);
            ++computed;
        }
        if (r == 0)
            net = "net";
        QCOMPARE("G" + row + ' ' + after.value(6), "G" + row + ' ' + net);
    }
    QCOMPARE(outcome.rows - outcome.notComputed, computed);

    // What LibreOffice read of the list written, cell by cell, as it is here.
    const Cells saved = readSheet(dir.filePath("saved/out.ods"));
    QVERIFY2(saved.error.isEmpty(), qPrintable(saved.error));
    std::set<std::string> references;
    for (const auto &[reference, cell] : writtenCells.byReference)
        references.insert(reference);
    for (const auto &[reference, cell] : saved.byReference)
        references.insert(reference);
    for (const std::string &reference : references) {
        QString expected = describe(writtenCells, reference);
        // A line break in a cell is one character there: the carriage
        // return of a break written \r\n (XlsxWriter's _x000D_) is dropped.
        if (expected.startsWith("text "))
            expected.replace("\r\n", "\n");
        // LibreOffice 7.4 saves a plain logical value of an .xlsx to .ods as
        // a number (24 keeps it logical); its CSV above shows it TRUE.
        if (written == "xlsx" && expected.startsWith("boolean ") && describe(saved, reference).startsWith("number "))
            expected.replace("boolean ", "number ");
        QString read = describe(saved, reference);
        if (sameNumber(read, expected))
            read = expected;
        QCOMPARE(QString::fromStdString(reference) + ' ' + read, QString::fromStdString(reference) + ' ' + expected);
    }
    // And every cell of the input kept, with its kind, in the list written;
    // in an .ods, whose texts are paragraphs, a line break is one, however
    // the input wrote it.
    for (const auto &[reference, cell] : ours.byReference) {
        QString expected = describe(&cell);
        if (written == "ods" && cell.kind == CellKind::Text)
            expected.replace("\r\n", "\n");
        QString read = describe(writtenCells, reference);
        if (written == "xlsx" && sameNumber(read, expected))
            read = expected;
        QCOMPARE(QString::fromStdString(reference) + ' ' + read, QString::fromStdString(reference) + ' ' + expected);
    }

    // openpyxl's reading of the .xlsx written: each cell of the type its kind
    // is, with its value (a formula's, the value last computed).
    if (written != "xlsx")
        return;
    if (m_python.isEmpty())
        QSKIP("openpyxl is not installed: tools/packages.d/sheets.txt installs it (python3-openpyxl)");
    QProcess process;
    process.start(m_python, {"-c", "import sys, datetime, openpyxl\n"
                                   "zero = datetime.datetime(1899, 12, 30)\n"
                                   "ms = lambda d: round(d.total_seconds() * 1000)\n"
                                   "for row in openpyxl.load_workbook(sys.argv[1], data_only=True).active.iter_rows():\n"
                                   "    for c in row:\n"
                                   "        v = c.value\n"
                                   "        if v is None: continue\n"
                                   "        if isinstance(v, bool): s = 'boolean %d' % v\n"
                                   "        elif isinstance(v, datetime.datetime): s = 'date %d' % ms(v - zero)\n"
                                   "        elif isinstance(v, datetime.time): s = 'time %d' % ms(datetime.datetime.combine(zero, v) - zero)\n"
                                   "        elif isinstance(v, datetime.timedelta): s = 'time %d' % ms(v)\n"
                                   "        elif isinstance(v, (int, float)): s = 'number %r' % float(v)\n"
                                   "        elif c.data_type == 'e': s = 'error ' + v\n"
                                   "        else: s = 'text ' + v\n"
                                   "        print(c.coordinate, s.encode('unicode_escape').decode('ascii'))\n",
                             out});
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    std::map<std::string, QString> theirs;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        QString value = line.section(' ', 1);
        // Back from Python's escapes (\xe9, \u0142, \r, \n) to the characters.
        QString decoded;
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (value[i] != '\\' || i + 1 >= value.size()) {
                decoded += value[i];
                continue;
            }
            const QChar next = value[++i];
            const int digits = next == 'x' ? 2 : next == 'u' ? 4 : next == 'U' ? 8 : 0;
            if (digits) {
                const char32_t code = value.mid(i + 1, digits).toUInt(nullptr, 16);
                decoded += QString::fromUcs4(&code, 1);
                i += digits;
            } else {
                decoded += next == 'n' ? QChar('\n') : next == 'r' ? QChar('\r') : next == 't' ? QChar('\t') : next;
            }
        }
        theirs[line.section(' ', 0, 0).toStdString()] = decoded;
    }
    for (const auto &[reference, cell] : writtenCells.byReference) {
        QString expected = describe(&cell);
        // openpyxl decodes no _xHHHH_ escape in a cell's text, where the
        // format defines them: it reads a carriage return as the escape
        // libxlsxwriter writes it with (it has no other), and a text that
        // reads as an escape as that text escaped.
        if (cell.kind == CellKind::Text) {
            static const QRegularExpression escape("(_x[0-9A-Fa-f]{4}_)");
            expected.replace(escape, "_x005F\\1").replace("\r", "_x000D_");
        }
        // Numbers compared as values, whatever digits each side prints.
        if (cell.kind == CellKind::Number)
            expected = "number " + QString::number(cell.number, 'g', QLocale::FloatingPointShortest);
        QString read = theirs[reference];
        if (cell.kind == CellKind::Number && read.startsWith("number "))
            read = "number " + QString::number(read.mid(7).toDouble(), 'g', QLocale::FloatingPointShortest);
        QCOMPARE(QString::fromStdString(reference) + ' ' + read, QString::fromStdString(reference) + ' ' + expected);
    }
    QCOMPARE(theirs.size(), writtenCells.byReference.size());
}

void OtherWritersTest::errorsWritten_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("every");
    // The first row, a middle one, and the last, which the library writes
    // only as it closes the workbook.
    QTest::newRow("one row") << 1 << 1;
    QTest::newRow("several rows") << 3 << 1;
    // Megabytes of rows, marked a megabyte at a time: errors in every
    // seventh row and the last, texts in the others.
    QTest::newRow("megabytes of rows") << 6000 << 7;
}

// The errors of the .xlsx written are errors for LibreOffice, which keeps
// the last value of a workbook Excel says it wrote, and for openpyxl
// (values last computed), in any row, several in a row, beside texts that
// look like them and a formula's error of each kind.
void OtherWritersTest::errorsWritten()
{
    QFETCH(int, rows);
    QFETCH(int, every);
    if (m_soffice.isEmpty() && m_python.isEmpty())
        QSKIP("neither LibreOffice nor openpyxl is installed: tools/packages.d/sheets.txt installs them");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("errors.xlsx");
    const QStringList errors{"#DIV/0!", "#N/A", "#NAME?", "#NULL!", "#NUM!", "#REF!", "#VALUE!"};
    {
        const std::unique_ptr<SheetWriter> writer = makeXlsxWriter(path.toStdString(), "errors.xlsx", "Erreurs");
        for (int r = 0; r < rows; ++r) {
            SheetRow row;
            row.index = std::uint32_t(r);
            const bool withErrors = r % every == 0 || r == rows - 1;
            for (const QString &error : errors) {
                SheetCell cell;
                cell.column = std::uint32_t(row.cells.size());
                cell.kind = withErrors ? CellKind::Error : CellKind::Text;
                cell.text = error.toStdString();
                row.cells.push_back(cell);
                cell.column = std::uint32_t(row.cells.size());
                cell.kind = CellKind::Text;
                cell.text = " t=\"str\"><f>" + error.toStdString();
                row.cells.push_back(cell);
            }
            writer->write(row);
        }
        writer->finish();
    }
    QStringList expected;
    for (int r = 0; r < rows; ++r) {
        const bool withErrors = r % every == 0 || r == rows - 1;
        for (int c = 0; c < int(errors.size()) * 2; ++c) {
            const QString error = errors[c / 2];
            expected << QString::fromStdString(cellReference(std::uint32_t(c), std::uint32_t(r))) + ' '
                            + (c % 2 == 0 ? (withErrors ? "error " : "text ") + error : "text  t=\"str\"><f>" + error);
        }
    }
    const Cells ours = readSheet(path);
    QVERIFY2(ours.error.isEmpty(), qPrintable(ours.error));
    QStringList read;
    for (const auto &[reference, cell] : ours.byReference)
        read << QString::fromStdString(reference) + ' ' + describe(&cell);
    read.sort();
    expected.sort();
    QCOMPARE(read, expected);

    if (!m_soffice.isEmpty()) {
        convertWithLibreOffice(m_soffice, path, "ods", dir.filePath("saved"), m_profile);
        if (QTest::currentTestFailed())
            return;
        const Cells saved = readSheet(dir.filePath("saved/errors.ods"));
        QVERIFY2(saved.error.isEmpty(), qPrintable(saved.error));
        // LibreOffice 26 reads the error value #REF! of any workbook
        // (openpyxl's <c t="e"><v>#REF!</v></c> too) as the formula =#ref!,
        // which it computes as #NAME?; 7.4 keeps #REF!.
        const QSet<QString> expectedSet(expected.begin(), expected.end());
        QStringList theirs;
        for (const auto &[reference, cell] : saved.byReference) {
            const QString entry = QString::fromStdString(reference) + ' ' + describe(&cell);
            const QString asRef = QString::fromStdString(reference) + " error #REF!";
            theirs << (entry.endsWith(" error #NAME?") && expectedSet.contains(asRef) ? asRef : entry);
        }
        theirs.sort();
        QCOMPARE(theirs, expected);
    }
    if (!m_python.isEmpty()) {
        QProcess process;
        process.start(m_python, {"-c", "import sys, openpyxl\n"
                                       "for row in openpyxl.load_workbook(sys.argv[1], data_only=True).active.iter_rows():\n"
                                       "    for c in row:\n"
                                       "        print(c.coordinate, 'error' if c.data_type == 'e' else 'text', c.value)\n",
                                 path});
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        QStringList theirs = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        theirs.sort();
        QCOMPARE(theirs, expected);
    }
}

QTEST_GUILESS_MAIN(OtherWritersTest)
#include "tst_otherwriters.moc"
