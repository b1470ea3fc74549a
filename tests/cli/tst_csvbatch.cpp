/*
 * Feeds CSV texts held in memory to runBatch and compares output, error text and status byte for
 * byte. Rows of data name their options as short words, which optionsOf() turns into BatchOptions
 * and run() carries through a StringSource and a StringSink. The same input is run again with
 * other piece sizes, buffer sizes and numbers of workers, and the results must not change. The
 * remaining tests cover the decimal mark, records larger than the buffer, and the header names
 * recognised.
 */
#include "Batch.h"

#include <QTest>

#include <sstream>

// A whole list through the batch loop: the bytes of every record come out as
// they came, with the computed cell added or filled in.
class CsvBatchTest : public QObject
{
    Q_OBJECT

private slots:
    void edgeCases_data();
    void edgeCases();
    void largeRecordsGrowTheBuffer();
    void workersWriteWhatOneThreadWrites_data();
    void workersWriteWhatOneThreadWrites();
    void decimalMarkFoundLate();
    void headerNames_data();
    void headerNames();
};

namespace {

struct Run {
    QByteArray output;
    QByteArray errors;
    // A value none of the tests expects, so a status left unset would show.
    int status = -1;
};

// Options as words: "no-header", "strict", "ms", "delimiter=;", "depart=2"...
BatchOptions optionsOf(CalcMode mode, const QByteArray &words)
{
    BatchOptions options;
    options.mode = mode;
    options.inputName = "in.csv";
    // An empty `words` splits into one empty word, which matches nothing and leaves the defaults.
    // Words are cut at spaces, so no value can hold one, and an unknown word is passed over.
    for (const QByteArray &word : words.split(' ')) {
        // "depart=2" gives "2". Without '=', indexOf is -1 and the value is the whole word, which
        // those branches do not use.
        const QByteArray value = word.mid(word.indexOf('=') + 1);
        if (word == "no-header")
            options.header = false;
        else if (word == "strict")
            options.strict = true;
        else if (word == "ms")
            options.netToMillisecond = true;
        else if (word.startsWith("delimiter="))
            options.delimiter = value == "tab" ? '\t' : value.at(0);
        else if (word.startsWith("depart="))
            options.columns[static_cast<std::size_t>(Field::EditDepart)] = value.toStdString();
        else if (word.startsWith("arrivee="))
            options.columns[static_cast<std::size_t>(Field::EditArrivee)] = value.toStdString();
        else if (word.startsWith("net="))
            options.columns[static_cast<std::size_t>(Field::EditNet)] = value.toStdString();
    }
    return options;
}

Run run(const BatchOptions &options, const QByteArray &input, std::size_t chunk)
{
    // The source is given a view of `input`, which outlives it here.
    StringSource source(std::string_view(input.constData(), static_cast<std::size_t>(input.size())), chunk);
    StringSink sink;
    std::ostringstream errors;
    Run result;
    result.status = runBatch(options, source, sink, errors);
    result.output = QByteArray::fromStdString(sink.text);
    result.errors = QByteArray::fromStdString(errors.str());
    return result;
}

} // namespace

void CsvBatchTest::edgeCases_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("errors");
    // The values after newRow() must come in the order and with the types of these columns. The
    // status is 0 when every row was computed, 1 when some record failed, and 2 when the run could
    // not start for want of a column.
    QTest::addColumn<int>("status");

    // The net time is cut to hundredths, not rounded: 20 minutes and 129 ms give .12. The next row
    // keeps the .129 with "ms".
    QTest::newRow("comma list, LF")
        << int(CalcNet) << QByteArray()
        << QByteArray("dossard,depart,arrivee\n1,08:00:00.000,08:20:00.129\n")
        << QByteArray("dossard,depart,arrivee,net\n1,08:00:00.000,08:20:00.129,00:20:00.12\n") << QByteArray() << 0;
    QTest::newRow("net to the millisecond")
        << int(CalcNet) << QByteArray("ms") << QByteArray("depart,arrivee\n08:00:00.000,08:20:00.129\n")
        << QByteArray("depart,arrivee,net\n08:00:00.000,08:20:00.129,00:20:00.129\n") << QByteArray() << 0;
    // 08:59:59.995 less 09:00:00.000 is -5 ms: cut towards zero it shows no digits, yet keeps its
    // minus sign. Hours run on past 24 instead of starting again.
    QTest::newRow("negative net and past 24 h")
        << int(CalcNet) << QByteArray()
        << QByteArray("depart,arrivee\n09:00:00.000,08:59:59.995\n00:00:00.000,100:00:00.000\n")
        << QByteArray("depart,arrivee,net\n09:00:00.000,08:59:59.995,-00:00:00.00\n"
                      "00:00:00.000,100:00:00.000,100:00:00.00\n")
        << QByteArray() << 0;
    // The literals are cut after some escapes because \x takes as many hex digits as follow: the
    // 'd' of "dossard" or the last 'e' of the arrival's name would be read into the byte. The
    // computed time takes the decimal comma of the times read.
    QTest::newRow("semicolons, decimal comma, BOM, CRLF")
        << int(CalcNet) << QByteArray()
        << QByteArray("\xEF\xBB\xBF" "dossard;D\xC3\xA9part;Arriv\xC3\xA9" "e\r\n1;08:00:00,000;08:20:00,123\r\n")
        << QByteArray("\xEF\xBB\xBF" "dossard;D\xC3\xA9part;Arriv\xC3\xA9" "e;net\r\n1;08:00:00,000;08:20:00,123;00:20:00,12\r\n")
        << QByteArray() << 0;
    // The cell goes in before each row's own line end, so a CRLF row stays CRLF beside an LF one.
    QTest::newRow("mixed line ends kept")
        << int(CalcNet) << QByteArray()
        << QByteArray("depart,arrivee\r\n08:00:00.000,08:00:01.000\n08:00:00.000,08:00:02.000\r\n")
        << QByteArray("depart,arrivee,net\r\n08:00:00.000,08:00:01.000,00:00:01.00\n"
                      "08:00:00.000,08:00:02.000,00:00:02.00\r\n")
        << QByteArray() << 0;
    // The last row gets its cell but no line end that was not there.
    QTest::newRow("no line end after the last row")
        << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee\n08:00:00.000,08:00:01.000")
        << QByteArray("depart,arrivee,net\n08:00:00.000,08:00:01.000,00:00:01.00") << QByteArray() << 0;
    QTest::newRow("quotes, delimiters and a line break in cells; line numbers count it")
        << int(CalcNet) << QByteArray()
        << QByteArray("nom,depart,arrivee\n\"Dupont, \"\"Jo\"\"\nB\",\"08:00:00.000\",09:00:00.000\n"
                      "\"x\",8h,09:00:00.000\n")
        << QByteArray("nom,depart,arrivee,net\n\"Dupont, \"\"Jo\"\"\nB\",\"08:00:00.000\",09:00:00.000,01:00:00.00\n"
                      "\"x\",8h,09:00:00.000,\n")
        << QByteArray("in.csv:4: colonne depart : \"8h\" n'est pas une heure hh:mm:ss.mmm\n") << 1;
    // An empty line is not a short row: it gets neither a cell nor an error, whether it ends in LF
    // or CRLF.
    QTest::newRow("empty lines pass as they came")
        << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee\n\n08:00:00.000,08:00:01.000\n\r\n")
        << QByteArray("depart,arrivee,net\n\n08:00:00.000,08:00:01.000,00:00:01.00\n\r\n") << QByteArray() << 0;
    // One empty cell is added, without padding the row to the header's width: one cell becomes
    // two, not three.
    QTest::newRow("short row: empty cell, error, run goes on")
        << int(CalcNet) << QByteArray()
        << QByteArray("depart,arrivee\n08:00:00.000\n08:00:00.000,08:00:01.000\n")
        << QByteArray("depart,arrivee,net\n08:00:00.000,\n08:00:00.000,08:00:01.000,00:00:01.00\n")
        << QByteArray("in.csv:2: colonne arrivee : absente, la ligne a 1 cellule\n") << 1;
    // 61 minutes is no time. With "strict" the rows already computed stay written, while the bad
    // row and the good one after it are not.
    QTest::newRow("strict stops before the bad row")
        << int(CalcNet) << QByteArray("strict")
        << QByteArray("depart,arrivee\n08:00:00.000,08:00:01.000\n08:61:00.000,08:00:01.000\n"
                      "08:00:00.000,08:00:02.000\n")
        << QByteArray("depart,arrivee,net\n08:00:00.000,08:00:01.000,00:00:01.00\n")
        << QByteArray("in.csv:3: colonne depart : \"08:61:00.000\" n'est pas une heure hh:mm:ss.mmm\n") << 1;
    // The header is checked before it is written, so the output stays empty. The message starts
    // with the program's name, as for a wrong option, and has no line number.
    QTest::newRow("missing column is a usage error, nothing written")
        << int(CalcNet) << QByteArray() << QByteArray("a,b\n1,2\n") << QByteArray()
        << QByteArray("tempolix: in.csv: colonne depart : absente de l'en-tête (indiquez-la avec --depart COLONNE)\n") << 2;
    // The header "Temps net" is recognised as the net column, so the result goes there, over "old"
    // too, and no column is added.
    QTest::newRow("existing net column filled in")
        << int(CalcNet) << QByteArray()
        << QByteArray("depart,arrivee,Temps net,club\n08:00:00.000,08:00:01.500,,X\n08:00:00.000,08:00:02.000,old,Y\n")
        << QByteArray("depart,arrivee,Temps net,club\n08:00:00.000,08:00:01.500,00:00:01.50,X\n"
                      "08:00:00.000,08:00:02.000,00:00:02.00,Y\n")
        << QByteArray() << 0;
    // The row ends before the departure, so it passes untouched: even the "x" standing in the net
    // column is kept. Compare the row "value past the range", which has all its cells and gets the
    // computed one emptied.
    QTest::newRow("short row with a net column passes whole")
        << int(CalcNet) << QByteArray() << QByteArray("net,depart,arrivee\nx\n")
        << QByteArray("net,depart,arrivee\nx\n")
        << QByteArray("in.csv:2: colonne depart : absente, la ligne a 1 cellule\n") << 1;
    // "1:05.25" is 1 min 5.25 s, so 08:00:00.000 gives 08:01:05.250. Nine digits read as
    // hhmmssmmm: 081530250 is 08:15:30.250, and ".50" adds 500 ms for 08:15:30.750. Arrivals show
    // milliseconds, net times hundredths.
    QTest::newRow("arrival from start and time")
        << int(CalcArrivee) << QByteArray() << QByteArray("Start,Time\n08:00:00.000,1:05.25\n081530250,.50\n")
        << QByteArray("Start,Time,arrivee\n08:00:00.000,1:05.25,08:01:05.250\n081530250,.50,08:15:30.750\n")
        << QByteArray() << 0;
    // 1 s less 2 s is -1 s: a departure before midnight comes out negative and is no error.
    QTest::newRow("negative departure with decimal comma")
        << int(CalcDepart) << QByteArray() << QByteArray("finish;net\n00:00:01,000;2,00\n")
        << QByteArray("finish;net;depart\n00:00:01,000;2,00;-00:00:01,000\n") << QByteArray() << 0;
    QTest::newRow("bad net time")
        << int(CalcDepart) << QByteArray() << QByteArray("arrivee,net\n09:00:00.000,1:75.00\n")
        << QByteArray("arrivee,net,depart\n09:00:00.000,1:75.00,\n")
        << QByteArray("in.csv:2: colonne net : \"1:75.00\" n'est pas un temps net [[hh:]mm:]ss.cc\n") << 1;
    // Columns count from 1, so "depart=2" is the second cell, after the bib. No header is read,
    // and none is written.
    QTest::newRow("no header, columns by number")
        << int(CalcNet) << QByteArray("no-header depart=2 arrivee=3") << QByteArray("1,08:00:00.000,08:00:01.000\n")
        << QByteArray("1,08:00:00.000,08:00:01.000,00:00:01.00\n") << QByteArray() << 0;
    // With neither header nor numbers, the first cell is taken as the departure and the second as
    // the arrival.
    QTest::newRow("no header, first two columns")
        << int(CalcNet) << QByteArray("no-header") << QByteArray("08:00:00.000,08:00:01.000\n")
        << QByteArray("08:00:00.000,08:00:01.000,00:00:01.00\n") << QByteArray() << 0;
    // The names match whatever their case: H1 finds h1, and h2 finds H2.
    QTest::newRow("column by name given")
        << int(CalcNet) << QByteArray("depart=H1 arrivee=h2") << QByteArray("h1,H2\n08:00:00.000,08:00:01.000\n")
        << QByteArray("h1,H2,net\n08:00:00.000,08:00:01.000,00:00:01.00\n") << QByteArray() << 0;
    // The commas inside the times must not make the comma the delimiter. The departure's '.' is
    // the first mark read, so the result has '.' although the arrival has ','.
    QTest::newRow("tab guessed")
        << int(CalcNet) << QByteArray() << QByteArray("depart\tarrivee\n08:00:00.000\t08:00:01,000\n")
        << QByteArray("depart\tarrivee\tnet\n08:00:00.000\t08:00:01,000\t00:00:01.00\n") << QByteArray() << 0;
    QTest::newRow("delimiter given")
        << int(CalcNet) << QByteArray("delimiter=|") << QByteArray("depart|arrivee\n08:00:00.000|08:00:01.000\n")
        << QByteArray("depart|arrivee|net\n08:00:00.000|08:00:01.000|00:00:01.00\n") << QByteArray() << 0;
    // An open quote takes in the rest of the input, last line end included, so where the cells end
    // is unknown and nothing is added. The error names the line where the record starts.
    QTest::newRow("quote left open at the end: row passes unchanged")
        << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee\n\"08:00:00.000,x\n")
        << QByteArray("depart,arrivee,net\n\"08:00:00.000,x\n")
        << QByteArray("in.csv:2: une cellule entre guillemets reste ouverte jusqu'à la fin de l'entrée\n") << 1;
    // The header cannot be split into cells, so no "net" is added to it. The status is 1, not the
    // 2 of a missing column.
    QTest::newRow("quote left open in the header: passes unchanged")
        << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee,\"note")
        << QByteArray("depart,arrivee,\"note")
        << QByteArray("in.csv:1: une cellule entre guillemets reste ouverte jusqu'à la fin de l'entrée\n") << 1;
    // The message shows the line break as \x0a to stay on one line, while the output keeps the
    // true byte.
    QTest::newRow("bad value shown on one line")
        << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee\n\"a\nb\",08:00:01.000\n")
        << QByteArray("depart,arrivee,net\n\"a\nb\",08:00:01.000,\n")
        << QByteArray("in.csv:2: colonne depart : \"a\\x0ab\" n'est pas une heure hh:mm:ss.mmm\n") << 1;
    // Fraction digits count from the left: ",25" is 250 ms and ",5" is 500 ms. So 08:16:00 less
    // 08:15:30,25 is 29,75 s, and 9:00:00,5 less 8:15:30 is 44 min 30,50 s.
    QTest::newRow("times as a spreadsheet exports them: hundredths, no fraction, one hour digit")
        << int(CalcNet) << QByteArray() << QByteArray("depart;arrivee\n08:15:30,25;08:16:00\n8:15:30;9:00:00,5\n")
        << QByteArray("depart;arrivee;net\n08:15:30,25;08:16:00;00:00:29,75\n8:15:30;9:00:00,5;00:44:30,50\n")
        << QByteArray() << 0;
    // Each value is in range, but 500 h and 100 h make 600 h, past the limit of 2147483647 ms
    // (596:31:23.647). The cell stays empty and the next row is computed as usual.
    QTest::newRow("result past the range: a row error, not a wrapped time")
        << int(CalcArrivee) << QByteArray() << QByteArray("depart,net\n500:00:00.000,100:00:00.00\n08:00:00.000,1.00\n")
        << QByteArray("depart,net,arrivee\n500:00:00.000,100:00:00.00,\n08:00:00.000,1.00,08:00:01.000\n")
        << QByteArray("in.csv:2: colonne arrivee : le r\xC3\xA9sultat est hors limites (de -596:31:23.647 \xC3\xA0 596:31:23.647)\n")
        << 1;
    // The "old" result must not stay beside a departure that gives none. A time well written but
    // too large gets another message than one badly written.
    QTest::newRow("value past the range: its own message, the computed cell emptied")
        << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee,net\n600:00:00.000,08:00:00.000,old\n")
        << QByteArray("depart,arrivee,net\n600:00:00.000,08:00:00.000,\n")
        << QByteArray("in.csv:2: colonne depart : \"600:00:00.000\" est hors limites (de -596:31:23.647 \xC3\xA0 596:31:23.647)\n")
        << 1;
    // The header gets its new column even with no row and no line end after it.
    QTest::newRow("header only") << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee")
                                 << QByteArray("depart,arrivee,net") << QByteArray() << 0;
    // Without a header line there is no column to miss: nothing is written and the status is 0.
    QTest::newRow("empty input") << int(CalcNet) << QByteArray() << QByteArray() << QByteArray() << QByteArray() << 0;
}

void CsvBatchTest::edgeCases()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, options);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, errors);
    QFETCH(int, status);

    // Whole, and a byte at a time through a small buffer (a block for about
    // each row): neither the refills nor the blocks' threads must matter.
    for (const std::size_t chunk : {std::size_t(1) << 20, std::size_t(1)}) {
        for (const unsigned workers : {1u, 3u}) {
            BatchOptions batchOptions = optionsOf(static_cast<CalcMode>(mode), options);
            batchOptions.workers = workers;
            if (chunk == 1)
                batchOptions.bufferSize = 16;
            const Run result = run(batchOptions, input, chunk);
            QCOMPARE(result.output, output);
            QCOMPARE(result.errors, errors);
            QCOMPARE(result.status, status);
        }
    }
}

namespace {

// A list of `rows` rows with every kind of record mixed in: bad times, short
// rows, quoted cells with line breaks, CRLF line ends, empty lines.
QByteArray mixedList(int rows, char delimiter)
{
    QByteArray list = QByteArray("bib") + delimiter + "depart" + delimiter + "arrivee\r\n";
    // The decimal mark is the one character of the pair that is not the delimiter, or the times
    // would be split into two cells.
    const char mark = delimiter == ',' ? '.' : ',';
    for (int i = 1; i <= rows; ++i) {
        // The 10 + keeps two digits: minutes run from 10 to 59, and below, hours from 10 to 22 and
        // seconds from 10 to 46. Arrivals thus fall after departures, and only the rows spoiled
        // below fail.
        const QByteArray depart = QByteArray("08:") + QByteArray::number(10 + i % 50) + ":00" + mark + "250";
        const QByteArray arrivee = QByteArray::number(10 + i % 13) + ":05:" + QByteArray::number(10 + i % 37) + mark + "125";
        QByteArray bib = QByteArray::number(i);
        // The quoted cell holds the delimiter, doubled quotes and a line break, so one row takes
        // two lines and shifts the line numbers after it.
        if (i % 97 == 0)
            bib = "\"rider " + bib + delimiter + " \"\"quoted\"\"\nover two lines\"";
        const char *end = i % 5 == 0 ? "\r\n" : "\n";
        // Row 7387 is the first divisible by both 89 and 83. Below it no row has both faults,
        // which the test's count of errors relies on.
        if (i % 89 == 0)
            list += bib + delimiter + "8h15" + delimiter + arrivee + end;
        else if (i % 83 == 0)
            list += bib + delimiter + depart + end;
        else
            list += bib + delimiter + depart + delimiter + arrivee + end;
        if (i % 101 == 0)
            list += "\n";
    }
    return list;
}

} // namespace

void CsvBatchTest::workersWriteWhatOneThreadWrites_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<char>("delimiter");
    QTest::newRow("comma") << QByteArray() << ',';
    QTest::newRow("semicolon, decimal comma") << QByteArray() << ';';
    QTest::newRow("strict") << QByteArray("strict") << ',';
}

// Blocks computed on several threads come out in order, with their errors'
// line numbers counted across the blocks before them.
void CsvBatchTest::workersWriteWhatOneThreadWrites()
{
    QFETCH(QByteArray, options);
    QFETCH(char, delimiter);
    const QByteArray input = mixedList(3000, delimiter);

    BatchOptions one = optionsOf(CalcNet, options);
    one.workers = 1;
    // One worker, with the input given in large pieces, sets the result that the runs below must
    // match.
    const Run expected = run(one, input, std::size_t(1) << 20);
    QCOMPARE(expected.status, 1);
    if (options.contains("strict")) {
        QCOMPARE(expected.errors, QByteArray("in.csv:84: colonne arrivee : absente, la ligne a 2 cellules\n"));
    } else {
        // An error takes one line, so line ends count errors: 33 rows with a bad time and 36 short
        // ones make 69.
        QCOMPARE(expected.errors.count('\n'), 3000 / 89 + 3000 / 83);
        QVERIFY(expected.errors.startsWith("in.csv:84: colonne arrivee : absente, la ligne a 2 cellules\n"
                                           "in.csv:90: colonne depart : \"8h15\" n'est pas une heure hh:mm:ss.mmm\n"));
        // Row 166 starts on line 169: after the header, row 97's line break and the empty line after row 101.
        QVERIFY(expected.errors.contains("in.csv:169: colonne arrivee : absente"));
        QVERIFY(expected.output.contains(QByteArray("08:10:00") + (delimiter == ',' ? '.' : ',') + "250"));
    }

    for (const unsigned workers : {2u, 4u}) {
        // A buffer of 64 bytes holds about two rows, one of 4096 over a hundred: many tiny blocks,
        // then fewer full ones. Pieces of 1000 bytes fit neither, so records are cut at odd
        // places.
        for (const std::size_t bufferSize : {std::size_t(64), std::size_t(4096)}) {
            BatchOptions many = optionsOf(CalcNet, options);
            many.workers = workers;
            many.bufferSize = bufferSize;
            const Run result = run(many, input, 1000);
            QCOMPARE(result.output, expected.output);
            QCOMPARE(result.errors, expected.errors);
            QCOMPARE(result.status, expected.status);
        }
    }
}

// The first time read with a decimal mark gives the computed cells of every
// row after it theirs, rows without one included (nine digits as typed):
// blocks before it are computed one after the other, the ones after on the
// workers with the mark found.
void CsvBatchTest::decimalMarkFoundLate()
{
    QByteArray input = "depart;arrivee\n";
    for (int i = 0; i < 500; ++i)
        input += "081500000;091500000\n";
    input += "08:15:00,000;09:15:00,500\n";
    for (int i = 0; i < 500; ++i)
        input += "081500000;091500000\n";
    BatchOptions options = optionsOf(CalcNet, QByteArray());
    options.workers = 3;
    // A row of nine-digit times takes 20 bytes, so a block holds about three and many blocks lie
    // on both sides of the row with the mark.
    options.bufferSize = 64;
    const Run result = run(options, input, 100);
    QCOMPARE(result.status, 0);
    const QList<QByteArray> lines = result.output.split('\n');
    // The header, 500 rows, the row with the mark, 500 more rows, and the empty piece that split()
    // gives after the last line end: 1003.
    QCOMPARE(lines.size(), 1003);
    // The last row before the mark is found: it has the default '.', as results already computed
    // are not changed.
    QCOMPARE(lines.at(500), QByteArray("081500000;091500000;01:00:00.00"));
    QCOMPARE(lines.at(501), QByteArray("08:15:00,000;09:15:00,500;01:00:00,50"));
    QCOMPARE(lines.at(1001), QByteArray("081500000;091500000;01:00:00,00"));
}

void CsvBatchTest::largeRecordsGrowTheBuffer()
{
    // A quoted cell far longer than the buffer, with line breaks inside.
    const QByteArray note = '"' + QByteArray(100000, 'x').replace(5000, 1, "\n\"\"") + '"';
    const QByteArray input = "note,depart,arrivee\n" + note + ",08:00:00.000,08:00:01.000\nshort,08:00:00.000,8\n";
    BatchOptions options = optionsOf(CalcNet, QByteArray());
    options.bufferSize = 64;
    const Run result = run(options, input, 4096);
    QCOMPARE(result.output, "note,depart,arrivee,net\n" + note + ",08:00:00.000,08:00:01.000,00:00:01.00\n"
                                "short,08:00:00.000,8,\n");
    QCOMPARE(result.errors, QByteArray("in.csv:4: colonne arrivee : \"8\" n'est pas une heure hh:mm:ss.mmm\n"));
}

void CsvBatchTest::headerNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("field");
    // Stands for a header that names no field; the test gives the same -1 when fieldOfHeader finds
    // nothing.
    const int none = -1;
    QTest::newRow("depart") << QByteArray("depart") << int(Field::EditDepart);
    QTest::newRow("Départ") << QByteArray("D\xC3\xA9part") << int(Field::EditDepart);
    // Case is ignored for accented letters too, which in UTF-8 differ in their second byte:
    // \xC3\x89 against \xC3\xA9.
    QTest::newRow("DÉPART") << QByteArray("D\xC3\x89PART") << int(Field::EditDepart);
    QTest::newRow("departure, blanks around") << QByteArray(" Departure ") << int(Field::EditDepart);
    QTest::newRow("start") << QByteArray("START") << int(Field::EditDepart);
    QTest::newRow("arrivée") << QByteArray("arriv\xC3\xA9" "e") << int(Field::EditArrivee);
    QTest::newRow("arrival") << QByteArray("Arrival") << int(Field::EditArrivee);
    QTest::newRow("finish") << QByteArray("finish") << int(Field::EditArrivee);
    QTest::newRow("net") << QByteArray("NET") << int(Field::EditNet);
    QTest::newRow("temps net") << QByteArray("Temps net") << int(Field::EditNet);
    QTest::newRow("time") << QByteArray("time") << int(Field::EditNet);
    QTest::newRow("dossard") << QByteArray("dossard") << none;
    // The whole name must match: one letter more than a known name makes it unknown.
    QTest::newRow("départs") << QByteArray("d\xC3\xA9parts") << none;
}

void CsvBatchTest::headerNames()
{
    QFETCH(QByteArray, name);
    QFETCH(int, field);
    const auto found = fieldOfHeader(name.toStdString());
    QCOMPARE(found ? int(*found) : -1, field);
}

// No window is needed, so the tests run on a machine without a display.
QTEST_GUILESS_MAIN(CsvBatchTest)
#include "tst_csvbatch.moc"
