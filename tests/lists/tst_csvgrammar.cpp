#include "CsvInput.h"
#include "CsvReader.h"

#include <QTest>

#include <string>
#include <vector>

// The CSV grammar (RFC 4180, with the leniencies of what spreadsheets
// write) as one table, run through every way the engine reads a list: the
// reader over bytes in memory, the input that hands out runs of records
// whatever its reads cut (here a byte at a time, and in small blocks), and
// the walks over a record's cells, all of them and the few a row needs; and
// first the grammar's own step (csvStep), byte by byte.
class CsvGrammarTest : public QObject
{
    Q_OBJECT

private slots:
    void grammar_data();
    void grammar();
};

namespace {

// A record as the grammar says it: its cells' values, its line end, whether
// the input ends inside a quoted cell (then no cells are asked of it).
struct Expected {
    std::vector<std::string> cells;
    std::string lineEnd;
    bool unterminated = false;
};

struct Got {
    std::string text;
    std::string lineEnd;
    bool unterminated = false;
};

QString show(const std::vector<std::string> &cells)
{
    QStringList shown;
    for (const std::string &cell : cells)
        shown << QString::fromStdString(cell).replace('\n', "\\n").replace('\r', "\\r").replace(QChar(0), "\\0");
    return '[' + shown.join('|') + ']';
}

std::vector<std::string> valuesOf(const CsvRecord &record, char delimiter)
{
    std::vector<std::string> values;
    std::string scratch;
    for (const std::string_view cell : allCells(record, delimiter))
        values.emplace_back(cellValue(cell, scratch));
    return values;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Expected>)

void CsvGrammarTest::grammar_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<char>("delimiter");
    QTest::addColumn<std::vector<Expected>>("records");

    using R = std::vector<Expected>;
    QTest::newRow("plain records") << QByteArray("a,b\nc,d\n") << ',' << R{{{"a", "b"}, "\n"}, {{"c", "d"}, "\n"}};
    QTest::newRow("CRLF ends") << QByteArray("a,b\r\nc\r\n") << ',' << R{{{"a", "b"}, "\r\n"}, {{"c"}, "\r\n"}};
    QTest::newRow("mixed ends") << QByteArray("a\r\nb\nc") << ',' << R{{{"a"}, "\r\n"}, {{"b"}, "\n"}, {{"c"}, ""}};
    QTest::newRow("a lone CR is a byte of its cell") << QByteArray("a\rb,c\n") << ',' << R{{{"a\rb", "c"}, "\n"}};
    QTest::newRow("a CR ending the input ends the line") << QByteArray("a,b\r") << ',' << R{{{"a", "b"}, "\r"}};
    QTest::newRow("no line end after the last record") << QByteArray("a,b") << ',' << R{{{"a", "b"}, ""}};
    QTest::newRow("empty line") << QByteArray("a\n\nb\n") << ',' << R{{{"a"}, "\n"}, {{""}, "\n"}, {{"b"}, "\n"}};
    QTest::newRow("empty cells and a trailing delimiter") << QByteArray(",a,,\n") << ',' << R{{{"", "a", "", ""}, "\n"}};
    QTest::newRow("quoted delimiter") << QByteArray("\"a,b\",c\n") << ',' << R{{{"a,b", "c"}, "\n"}};
    QTest::newRow("doubled quotes") << QByteArray("\"a\"\"b\",\"\"\"\"\n") << ',' << R{{{"a\"b", "\""}, "\n"}};
    QTest::newRow("empty quoted cell") << QByteArray("\"\",x\n") << ',' << R{{{"", "x"}, "\n"}};
    QTest::newRow("line break in quotes") << QByteArray("\"a\nb\",c\nd\n") << ',' << R{{{"a\nb", "c"}, "\n"}, {{"d"}, "\n"}};
    QTest::newRow("CRLF in quotes, CRLF after") << QByteArray("\"a\r\nb\"\r\nc\r\n") << ','
                                                << R{{{"a\r\nb"}, "\r\n"}, {{"c"}, "\r\n"}};
    QTest::newRow("quoted cell last, no line end") << QByteArray("a,\"b\"") << ',' << R{{{"a", "b"}, ""}};
    QTest::newRow("a quote inside a cell is a character") << QByteArray("a\"b,c\"\n") << ','
                                                           << R{{{"a\"b", "c\""}, "\n"}};
    QTest::newRow("a quote after a delimiter opens a cell") << QByteArray("a,\"b,c\"\nd\n") << ','
                                                             << R{{{"a", "b,c"}, "\n"}, {{"d"}, "\n"}};
    QTest::newRow("a quote after a line end opens a cell") << QByteArray("x\n\"a\nb\"\n") << ','
                                                            << R{{{"x"}, "\n"}, {{"a\nb"}, "\n"}};
    QTest::newRow("NUL bytes are characters") << QByteArray("a\0b,c\n\0\n", 8) << ','
                                               << R{{{std::string("a\0b", 3), "c"}, "\n"}, {{std::string(1, '\0')}, "\n"}};
    QTest::newRow("another delimiter") << QByteArray("a,b;\"c;d\"\n") << ';' << R{{{"a,b", "c;d"}, "\n"}};
    QTest::newRow("tabs") << QByteArray("a\tb\t\n") << '\t' << R{{{"a", "b", ""}, "\n"}};
    QTest::newRow("a quote left open runs to the end") << QByteArray("a,b\nc,\"d\ne,f\n") << ','
                                                        << R{{{"a", "b"}, "\n"}, {{}, "", true}};
    QTest::newRow("a quote left open just after its opening") << QByteArray("\"") << ',' << R{{{}, "", true}};
    QTest::newRow("a doubled quote at the end leaves the cell open") << QByteArray("\"a\"\"") << ','
                                                                      << R{{{}, "", true}};
}

void CsvGrammarTest::grammar()
{
    QFETCH(QByteArray, input);
    QFETCH(char, delimiter);
    QFETCH(std::vector<Expected>, records);
    const std::string_view bytes(input.constData(), std::size_t(input.size()));

    // The grammar's own step, byte by byte: the cells' values and where
    // records end.
    {
        std::vector<Expected> stepped(1);
        CsvState state = CsvState::CellStart;
        std::string cell;
        for (const char c : bytes) {
            switch (csvStep(state, c, static_cast<unsigned char>(delimiter))) {
            case CsvEvent::Byte:
                cell += c;
                break;
            case CsvEvent::Quote:
                break;
            case CsvEvent::CellEnd:
                stepped.back().cells.push_back(std::move(cell));
                cell.clear();
                break;
            case CsvEvent::RecordEnd:
                // A carriage return before the line feed is the line end's.
                if (!cell.empty() && cell.back() == '\r') {
                    cell.pop_back();
                    stepped.back().lineEnd = "\r\n";
                } else {
                    stepped.back().lineEnd = "\n";
                }
                stepped.back().cells.push_back(std::move(cell));
                cell.clear();
                stepped.emplace_back();
                break;
            }
        }
        if (state == CsvState::Quoted) {
            stepped.back() = Expected{{}, "", true};
        } else if (!cell.empty() || !stepped.back().cells.empty() || state == CsvState::AfterQuote) {
            if (!cell.empty() && cell.back() == '\r') {
                cell.pop_back();
                stepped.back().lineEnd = "\r";
            }
            stepped.back().cells.push_back(std::move(cell));
        } else {
            stepped.pop_back();
        }
        QCOMPARE(stepped.size(), records.size());
        for (std::size_t k = 0; k < records.size(); ++k) {
            QCOMPARE(stepped[k].unterminated, records[k].unterminated);
            QCOMPARE(show(stepped[k].cells), show(records[k].cells));
            QCOMPARE(QByteArray::fromStdString(stepped[k].lineEnd), QByteArray::fromStdString(records[k].lineEnd));
        }
    }

    // The reader over bytes in memory, and the cell walks over its records.
    std::vector<Got> whole;
    CsvReader reader(bytes, delimiter);
    CsvRecord record;
    std::size_t i = 0;
    while (reader.next(record)) {
        QVERIFY2(i < records.size(), "more records than the grammar has");
        const Expected &expected = records[i++];
        whole.push_back({std::string(record.text), std::string(record.lineEnd), record.unterminated});
        QCOMPARE(record.unterminated, expected.unterminated);
        QCOMPARE(QByteArray::fromStdString(std::string(record.lineEnd)), QByteArray::fromStdString(expected.lineEnd));
        if (expected.unterminated)
            continue;
        QCOMPARE(show(valuesOf(record, delimiter)), show(expected.cells));
        // The walk that stops at the cells a row needs: the first three here.
        const std::size_t wanted[3] = {0, 1, 2};
        CellFinder finder(delimiter, wanted, 0);
        finder.find(record);
        std::string scratch;
        for (std::size_t slot = 0; slot < 3; ++slot) {
            QCOMPARE(finder.has(slot), slot < expected.cells.size());
            if (finder.has(slot))
                QCOMPARE(QByteArray::fromStdString(std::string(cellValue(finder.cell(slot), scratch))),
                         QByteArray::fromStdString(expected.cells[slot]));
        }
    }
    QCOMPARE(i, records.size());

    // The input over a source that gives a byte at a time, in blocks of a
    // few bytes and in one large block: the same records, cut only at
    // record ends.
    for (const std::size_t block : {std::size_t(1), std::size_t(3), std::size_t(1) << 16}) {
        StringSource source(bytes, 1);
        CsvInput in(source, block, std::size_t(1) << 20);
        in.setDelimiter(delimiter);
        std::vector<Got> runs;
        std::string_view run;
        while (in.nextRecords(run) == CsvInput::Part::Records) {
            // A run said to hold no quote holds none, and its reader then
            // does not look for one.
            if (in.quoteFree())
                QVERIFY2(run.find('"') == std::string_view::npos, "a run said to hold no quote holds one");
            CsvReader runReader(run, delimiter, in.quoteFree());
            while (runReader.next(record)) {
                runs.push_back({std::string(record.text), std::string(record.lineEnd), record.unterminated});
            }
        }
        QCOMPARE(runs.size(), whole.size());
        for (std::size_t k = 0; k < runs.size(); ++k) {
            QCOMPARE(QByteArray::fromStdString(runs[k].text), QByteArray::fromStdString(whole[k].text));
            QCOMPARE(QByteArray::fromStdString(runs[k].lineEnd), QByteArray::fromStdString(whole[k].lineEnd));
            QCOMPARE(runs[k].unterminated, whole[k].unterminated);
        }
    }
}

QTEST_GUILESS_MAIN(CsvGrammarTest)
#include "tst_csvgrammar.moc"
