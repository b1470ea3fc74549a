/*
 * Feeds lists held in memory to runBatch() and compares the written bytes, the messages and the
 * exit status with exact expected values. Most tests build their options from a few words with
 * optionsOf() and go through run(), which wires up the source, the sink and the error stream. The
 * same input is repeated with other read sizes, buffer sizes and worker counts, and the result
 * must not change. The worker pool, the header name lookup and the delimiter guess are also tested
 * on their own, without a list. In the expected results, status 0 means that no row failed, 1 that
 * something could not be computed and 2 a usage error.
 */
#include "Batch.h"
#include "WorkerPool.h"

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
    void longRecords_data();
    void longRecords();
    void threadsThatDoNotStart_data();
    void threadsThatDoNotStart();
    void workersWriteWhatOneThreadWrites_data();
    void workersWriteWhatOneThreadWrites();
    void headerNames_data();
    void headerNames();
    void delimiterGuess_data();
    void delimiterGuess();
    void decimalMarkOfTheListStart();
    void messagesWrittenWithTheirBlock();
};

namespace {

// What one call of runBatch() left behind. The status starts at -1, which no test expects, so a
// result that was not filled in cannot pass for a success.
struct Run {
    QByteArray output;
    QByteArray errors;
    int status = -1;
};

// Options as words: "no-header", "strict", "ms", "delimiter=;", "depart=2"...
BatchOptions optionsOf(CalcMode mode, const QByteArray &words)
{
    // What no word mentions keeps the default of BatchOptions, so an empty string of words tests
    // the defaults.
    BatchOptions options;
    options.mode = mode;
    // This name opens the messages about the list, as in "in.csv:4: ...", so the expected texts
    // depend on it.
    options.inputName = "in.csv";
    // Words are split at blanks, so a value cannot hold one. An empty string gives one empty word,
    // which matches no branch below.
    for (const QByteArray &word : words.split(' ')) {
        // Without an equals sign indexOf() gives -1, and mid(0) is then the whole word; the
        // branches without a value do not use it. For "depart=2" the value is "2".
        const QByteArray value = word.mid(word.indexOf('=') + 1);
        // A word that fits no branch is passed over without a message, so a new option word needs
        // its own branch here before a table can use it.
        if (word == "no-header")
            options.header = false;
        else if (word == "strict")
            options.strict = true;
        else if (word == "ms")
            options.netToMillisecond = true;
        else if (word.startsWith("limit="))
            options.recordLimit = value.toULongLong();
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

// The last line of a list where rows did not compute.
QByteArray notComputed(int failed, int rows)
{
    // The literals are cut after \xa9 because a hexadecimal escape takes as many hex digits as
    // follow, and the next letter, e, is one. notComputed(2, 2) gives the plural "lignes non
    // calculées", notComputed(1, 2) the singular. The second number counts the rows read, without
    // the header or the empty lines.
    return "in.csv: " + QByteArray::number(failed) + (failed > 1 ? " lignes non calcul\xc3\xa9" "es sur " : " ligne non calcul\xc3\xa9" "e sur ")
        + QByteArray::number(rows) + '\n';
}

// Plays a whole list through runBatch() in memory. The chunk goes to the source and sets how the
// input is cut into reads, which is separate from options.bufferSize.
Run run(const BatchOptions &options, const QByteArray &input, std::size_t chunk)
{
    // The view does not own the bytes: the input array has to stay alive and unchanged until
    // runBatch() returns.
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
    QTest::addColumn<int>("status");

    // The difference is 20 min 0.129 s, and a net time is cut to the hundredth by default, hence
    // .12. The next row asks for milliseconds and keeps .129.
    QTest::newRow("comma list, LF")
        << int(CalcNet) << QByteArray()
        << QByteArray("dossard,depart,arrivee\n1,08:00:00.000,08:20:00.129\n")
        << QByteArray("dossard,depart,arrivee,net\n1,08:00:00.000,08:20:00.129,00:20:00.12\n") << QByteArray() << 0;
    QTest::newRow("net to the millisecond")
        << int(CalcNet) << QByteArray("ms") << QByteArray("depart,arrivee\n08:00:00.000,08:20:00.129\n")
        << QByteArray("depart,arrivee,net\n08:00:00.000,08:20:00.129,00:20:00.129\n") << QByteArray() << 0;
    // 08:59:59.995 less 09:00:00.000 is -5 ms. Cut to hundredths no digit but zero is left, yet
    // the minus sign stays, so the cell shows that the arrival came before the start.
    QTest::newRow("negative net and past 24 h")
        << int(CalcNet) << QByteArray()
        << QByteArray("depart,arrivee\n09:00:00.000,08:59:59.995\n00:00:00.000,100:00:00.000\n")
        << QByteArray("depart,arrivee,net\n09:00:00.000,08:59:59.995,-00:00:00.00\n"
                      "00:00:00.000,100:00:00.000,100:00:00.00\n")
        << QByteArray() << 0;
    // The byte order mark must not become part of the first header name, and it is written back
    // first. The new cell goes before the carriage return, not between it and the line feed.
    QTest::newRow("semicolons, decimal comma, BOM, CRLF")
        << int(CalcNet) << QByteArray()
        << QByteArray("\xEF\xBB\xBF" "dossard;D\xC3\xA9part;Arriv\xC3\xA9" "e\r\n1;08:00:00,000;08:20:00,123\r\n")
        << QByteArray("\xEF\xBB\xBF" "dossard;D\xC3\xA9part;Arriv\xC3\xA9" "e;net\r\n1;08:00:00,000;08:20:00,123;00:20:00,12\r\n")
        << QByteArray() << 0;
    // Each record keeps its own line end; the batch neither picks one for the list nor repairs the
    // mixture.
    QTest::newRow("mixed line ends kept")
        << int(CalcNet) << QByteArray()
        << QByteArray("depart,arrivee\r\n08:00:00.000,08:00:01.000\n08:00:00.000,08:00:02.000\r\n")
        << QByteArray("depart,arrivee,net\r\n08:00:00.000,08:00:01.000,00:00:01.00\n"
                      "08:00:00.000,08:00:02.000,00:00:02.00\r\n")
        << QByteArray() << 0;
    QTest::newRow("no line end after the last row")
        << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee\n08:00:00.000,08:00:01.000")
        << QByteArray("depart,arrivee,net\n08:00:00.000,08:00:01.000,00:00:01.00") << QByteArray() << 0;
    QTest::newRow("quotes, delimiters and a line break in cells; line numbers count it")
        << int(CalcNet) << QByteArray()
        << QByteArray("nom,depart,arrivee\n\"Dupont, \"\"Jo\"\"\nB\",\"08:00:00.000\",09:00:00.000\n"
                      "\"x\",8h,09:00:00.000\n")
        << QByteArray("nom,depart,arrivee,net\n\"Dupont, \"\"Jo\"\"\nB\",\"08:00:00.000\",09:00:00.000,01:00:00.00\n"
                      "\"x\",8h,09:00:00.000,\n")
        << QByteArray("in.csv:4: colonne depart : \"8h\" n\'est pas une heure hh:mm:ss.mmm\n") + notComputed(1, 2) << 1;
    // An empty line gets no delimiter and no message and is not counted as a row, whether it ends
    // in LF or CRLF.
    QTest::newRow("empty lines pass as they came")
        << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee\n\n08:00:00.000,08:00:01.000\n\r\n")
        << QByteArray("depart,arrivee,net\n\n08:00:00.000,08:00:01.000,00:00:01.00\n\r\n") << QByteArray() << 0;
    // The row has one cell and the result belongs in the third, so two delimiters are added. The
    // message names the first input cell that is missing and how many cells there are.
    QTest::newRow("short row: empty cells up to the added one, error, run goes on")
        << int(CalcNet) << QByteArray()
        << QByteArray("depart,arrivee\n08:00:00.000\n08:00:00.000,08:00:01.000\n")
        << QByteArray("depart,arrivee,net\n08:00:00.000,,\n08:00:00.000,08:00:01.000,00:00:01.00\n")
        << QByteArray("in.csv:2: colonne arrivee : absente, la ligne a 1 cellule\n") + notComputed(1, 2) << 1;
    // With strict, neither the failing row nor the good one after it is written. The count of 2
    // covers the rows read up to and including the failing one.
    QTest::newRow("strict stops before the bad row")
        << int(CalcNet) << QByteArray("strict")
        << QByteArray("depart,arrivee\n08:00:00.000,08:00:01.000\n08:61:00.000,08:00:01.000\n"
                      "08:00:00.000,08:00:02.000\n")
        << QByteArray("depart,arrivee,net\n08:00:00.000,08:00:01.000,00:00:01.00\n")
        << QByteArray("in.csv:3: colonne depart : \"08:61:00.000\" n\'est pas une heure hh:mm:ss.mmm\n"
                      "in.csv: 1 ligne non calcul\xc3\xa9" "e sur 2 lues, la liste s'arr\xc3\xaate l\xc3\xa0 (--strict)\n") << 1;
    // Columns are resolved before any output, so even the header is held back. The message starts
    // with the program's name and no line number, as it concerns the call and not a row.
    QTest::newRow("missing column is a usage error, nothing written")
        << int(CalcNet) << QByteArray() << QByteArray("a,b\n1,2\n") << QByteArray()
        << QByteArray("tempolix: in.csv: colonne depart : absente de l'en-tête (indiquez-la avec --depart COLONNE)\n") << 2;
    // "Temps net" is recognised as the net column, so no column is added: the results replace the
    // empty cell and the old value, and the club after them stays in place.
    QTest::newRow("existing net column filled in")
        << int(CalcNet) << QByteArray()
        << QByteArray("depart,arrivee,Temps net,club\n08:00:00.000,08:00:01.500,,X\n08:00:00.000,08:00:02.000,old,Y\n")
        << QByteArray("depart,arrivee,Temps net,club\n08:00:00.000,08:00:01.500,00:00:01.50,X\n"
                      "08:00:00.000,08:00:02.000,00:00:02.00,Y\n")
        << QByteArray() << 0;
    // An arrival keeps its milliseconds, unlike a net time. 081530250 is 08:15:30.250, and .50
    // added to it gives 08:15:30.750, so typed digits and a bare fraction can be mixed with the
    // full forms.
    QTest::newRow("arrival from start and time")
        << int(CalcArrivee) << QByteArray() << QByteArray("Start,Time\n08:00:00.000,1:05.25\n081530250,.50\n")
        << QByteArray("Start,Time,arrivee\n08:00:00.000,1:05.25,08:01:05.250\n081530250,.50,08:15:30.750\n")
        << QByteArray() << 0;
    // 1 s less 2 s is -1 s, which is a valid result and not a row error. It is written with the
    // comma the list itself uses.
    QTest::newRow("negative departure with decimal comma")
        << int(CalcDepart) << QByteArray() << QByteArray("finish;net\n00:00:01,000;2,00\n")
        << QByteArray("finish;net;depart\n00:00:01,000;2,00;-00:00:01,000\n") << QByteArray() << 0;
    QTest::newRow("bad net time")
        << int(CalcDepart) << QByteArray() << QByteArray("arrivee,net\n09:00:00.000,1:75.00\n")
        << QByteArray("arrivee,net,depart\n09:00:00.000,1:75.00,\n")
        << QByteArray("in.csv:2: colonne net : \"1:75.00\" n\'est pas un temps net [[hh:]mm:]ss.cc\n") + notComputed(1, 1) << 1;
    // Columns are numbered from 1, so depart=2 is the second cell. With no header, nothing is
    // written ahead of the first row, and that row is computed like the others.
    QTest::newRow("no header, columns by number")
        << int(CalcNet) << QByteArray("no-header depart=2 arrivee=3") << QByteArray("1,08:00:00.000,08:00:01.000\n")
        << QByteArray("1,08:00:00.000,08:00:01.000,00:00:01.00\n") << QByteArray() << 0;
    // With neither names nor numbers to go by, the first cell is taken as the departure and the
    // second as the arrival.
    QTest::newRow("no header, first two columns")
        << int(CalcNet) << QByteArray("no-header") << QByteArray("08:00:00.000,08:00:01.000\n")
        << QByteArray("08:00:00.000,08:00:01.000,00:00:01.00\n") << QByteArray() << 0;
    // Given names match without regard to case: H1 finds h1 and h2 finds H2, while the header
    // keeps its spelling in the output.
    QTest::newRow("column by name given")
        << int(CalcNet) << QByteArray("depart=H1 arrivee=h2") << QByteArray("h1,H2\n08:00:00.000,08:00:01.000\n")
        << QByteArray("h1,H2,net\n08:00:00.000,08:00:01.000,00:00:01.00\n") << QByteArray() << 0;
    // The row mixes both marks. The first one met, the point of 08:00:00.000, sets the mark of the
    // result.
    QTest::newRow("tab guessed")
        << int(CalcNet) << QByteArray() << QByteArray("depart\tarrivee\n08:00:00.000\t08:00:01,000\n")
        << QByteArray("depart\tarrivee\tnet\n08:00:00.000\t08:00:01,000\t00:00:01.00\n") << QByteArray() << 0;
    QTest::newRow("delimiter given")
        << int(CalcNet) << QByteArray("delimiter=|") << QByteArray("depart|arrivee\n08:00:00.000|08:00:01.000\n")
        << QByteArray("depart|arrivee|net\n08:00:00.000|08:00:01.000|00:00:01.00\n") << QByteArray() << 0;
    // A cell added to this row would land inside the open quote, so the row is copied as it came,
    // though it still counts as failed.
    QTest::newRow("quote left open at the end: row passes unchanged")
        << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee\n\"08:00:00.000,x\n")
        << QByteArray("depart,arrivee,net\n\"08:00:00.000,x\n")
        << QByteArray("in.csv:2: une cellule entre guillemets reste ouverte jusqu'à la fin de l'entrée\n") + notComputed(1, 1) << 1;
    // The header is copied and the status is 1, not 2. A header that also passes the record limit
    // is a usage error instead, as the table of long records shows.
    QTest::newRow("quote left open in the header: passes unchanged")
        << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee,\"note")
        << QByteArray("depart,arrivee,\"note")
        << QByteArray("in.csv:1: une cellule entre guillemets reste ouverte jusqu'à la fin de l'entrée\n") << 1;
    // The line break in the refused value is shown as \x0a, so that one message stays on one line
    // for whoever reads the errors line by line.
    QTest::newRow("bad value shown on one line")
        << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee\n\"a\nb\",08:00:01.000\n")
        << QByteArray("depart,arrivee,net\n\"a\nb\",08:00:01.000,\n")
        << QByteArray("in.csv:2: colonne depart : \"a\\x0ab\" n\'est pas une heure hh:mm:ss.mmm\n") + notComputed(1, 1) << 1;
    // 08:47:12,340 less 08:15:30,250 is 31 min 42.09 s. The result takes the decimal comma of its
    // list, and since the comma is also the delimiter here, the cell has to be quoted or it would
    // split in two.
    QTest::newRow("Calc's comma export: Latin-1 header, quoted times with a decimal comma")
        << int(CalcNet) << QByteArray()
        << QByteArray("dossard,d\xe9part,arriv\xe9" "e\n1,\"08:15:30,250\",\"08:47:12,340\"\n")
        << QByteArray("dossard,d\xe9part,arriv\xe9" "e,net\n1,\"08:15:30,250\",\"08:47:12,340\",\"00:31:42,09\"\n")
        << QByteArray() << 0;
    QTest::newRow("Calc's plain --convert-to csv: times quoted as shown")
        << int(CalcNet) << QByteArray()
        << QByteArray("dossard,d\xe9part,arriv\xe9" "e\n1,\"08:15:30,25\",\"08:16:00\"\n")
        << QByteArray("dossard,d\xe9part,arriv\xe9" "e,net\n1,\"08:15:30,25\",\"08:16:00\",\"00:00:29,75\"\n")
        << QByteArray() << 0;
    // Counted blindly, two semicolons would tie with two commas; only what stands outside the
    // quotes may decide.
    QTest::newRow("delimiters inside quotes are not guessed")
        << int(CalcNet) << QByteArray()
        << QByteArray("\"a;b;c\",depart,arrivee\nx,08:00:00.000,08:00:01.000\n")
        << QByteArray("\"a;b;c\",depart,arrivee,net\nx,08:00:00.000,08:00:01.000,00:00:01.00\n") << QByteArray() << 0;
    // The first row has two commas and one semicolon. Both commas are followed by the fraction of
    // a time, so they do not count and the semicolon wins.
    QTest::newRow("French list without header: decimal commas are not guessed")
        << int(CalcNet) << QByteArray("no-header") << QByteArray("08:00:00,000;08:47:12,340\n")
        << QByteArray("08:00:00,000;08:47:12,340;00:47:12,34\n") << QByteArray() << 0;
    // Nine digits show no decimal mark, so the first row cannot settle it. The mark found in the
    // second row applies to the result of the first as well.
    QTest::newRow("nine digits before the first marked row take its mark")
        << int(CalcNet) << QByteArray()
        << QByteArray("depart;arrivee\n081500000;091500000\n08:15:00,000;09:15:00,500\n")
        << QByteArray("depart;arrivee;net\n081500000;091500000;01:00:00,00\n08:15:00,000;09:15:00,500;01:00:00,50\n")
        << QByteArray() << 0;
    // When the list shows no mark at all, the delimiter decides: a comma for a semicolon list, a
    // point for a comma list, as in the next row.
    QTest::newRow("no mark in a ; list: a comma")
        << int(CalcNet) << QByteArray() << QByteArray("depart;arrivee\n081500000;091500000\n")
        << QByteArray("depart;arrivee;net\n081500000;091500000;01:00:00,00\n") << QByteArray() << 0;
    QTest::newRow("no mark in a , list: a point")
        << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee\n081500000,091500000\n")
        << QByteArray("depart,arrivee,net\n081500000,091500000,01:00:00.00\n") << QByteArray() << 0;
    // The old net value is removed although the row fails, or it would pass for a fresh result.
    // The net column is the first, so the row already reaches it and no cell is added for the
    // missing arrival.
    QTest::newRow("existing column: a short row's stale cell emptied")
        << int(CalcNet) << QByteArray() << QByteArray("net,depart,arrivee\n00:59:00.00,08:00:00.000\n")
        << QByteArray("net,depart,arrivee\n,08:00:00.000\n")
        << QByteArray("in.csv:2: colonne arrivee : absente, la ligne a 2 cellules\n") + notComputed(1, 1) << 1;
    // Emptying the only cell of a row would leave an empty line, which is not a row, and on the
    // last line without a line end nothing at all. A quoted empty cell keeps both records in the
    // list.
    QTest::newRow("existing column: a row of only its stale cell keeps an empty one")
        << int(CalcNet) << QByteArray() << QByteArray("net,depart,arrivee\nold\nold")
        << QByteArray("net,depart,arrivee\n\"\"\n\"\"")
        << QByteArray("in.csv:2: colonne depart : absente, la ligne a 1 cellule\n"
                      "in.csv:3: colonne depart : absente, la ligne a 1 cellule\n") + notComputed(2, 2) << 1;
    QTest::newRow("existing column past a short row: computed in its place")
        << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee,net\n08:00:00.000,09:00:00.000\n")
        << QByteArray("depart,arrivee,net\n08:00:00.000,09:00:00.000,01:00:00.00\n") << QByteArray() << 0;
    // The net column is the fourth and the row has two cells, so an empty one is written for the
    // club before the result.
    QTest::newRow("existing column past a short row: empty cells between")
        << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee,club,net\n08:00:00.000,09:00:00.000\n")
        << QByteArray("depart,arrivee,club,net\n08:00:00.000,09:00:00.000,,01:00:00.00\n") << QByteArray() << 0;
    // The place of the added column is the header's width plus one. The first row lacks its club
    // cell, so an empty one goes in and the result stands under its heading.
    QTest::newRow("added column: a short row's cell in its place")
        << int(CalcNet) << QByteArray()
        << QByteArray("dossard,depart,arrivee,club\n1,08:00:00.000,08:00:01.000\n2,08:00:00.000,08:00:02.000,X\n")
        << QByteArray("dossard,depart,arrivee,club,net\n1,08:00:00.000,08:00:01.000,,00:00:01.00\n"
                      "2,08:00:00.000,08:00:02.000,X,00:00:02.00\n")
        << QByteArray() << 0;
    // The computed column's place comes from the header alone (both engines
    // stream, and a list on standard input cannot be read twice): a row
    // longer than the header is computed into an empty cell there, and a row
    // holding there a value that no header names is left as it is.
    QTest::newRow("added column: a trailing delimiter's empty cell takes the result")
        << int(CalcNet) << QByteArray() << QByteArray("depart;arrivee\n08:00:00;09:00:00;\n")
        << QByteArray("depart;arrivee;net\n08:00:00;09:00:00;01:00:00,00\n") << QByteArray() << 0;
    // A quoted empty cell counts as empty and gives way to the result. The note after it stays
    // where it was.
    QTest::newRow("added column: an empty cell there filled, the cells after it kept")
        << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee\n08:00:00.000,09:00:00.000,\"\",note\n")
        << QByteArray("depart,arrivee,net\n08:00:00.000,09:00:00.000,01:00:00.00,note\n") << QByteArray() << 0;
    // Overwriting "note A" would lose data, and putting the result elsewhere would break the
    // column. The row is therefore left alone and counted as failed, even though its times are
    // good.
    QTest::newRow("added column: a value there that no header names, row left as it is")
        << int(CalcNet) << QByteArray()
        << QByteArray("depart,arrivee\n08:00:00.000,09:00:00.000,note A\n08:00:00.000,09:00:01.000\n")
        << QByteArray("depart,arrivee,net\n08:00:00.000,09:00:00.000,note A\n08:00:00.000,09:00:01.000,01:00:01.00\n")
        << QByteArray("in.csv:2: colonne net : sa place, la colonne 3, tient \"note A\", que l'en-t\xC3\xAAte ne nomme pas ; "
                      "ligne laiss\xC3\xA9" "e telle quelle\n") + notComputed(1, 2) << 1;
    // The trailing delimiter already makes an empty third cell, which is where the net time would
    // go, so a failed row needs nothing added.
    QTest::newRow("added column: a failed row longer than the header left as it is")
        << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee\n8h,09:00:00.000,\n")
        << QByteArray("depart,arrivee,net\n8h,09:00:00.000,\n")
        << QByteArray("in.csv:2: colonne depart : \"8h\" n\'est pas une heure hh:mm:ss.mmm\n") + notComputed(1, 1) << 1;
    // The net column exists in the header as the fourth, so a one-cell row gets three delimiters
    // even though it has no result.
    QTest::newRow("existing column: a short failed row padded up to it")
        << int(CalcNet) << QByteArray() << QByteArray("depart;arrivee;x;net\n08:00:00\n")
        << QByteArray("depart;arrivee;x;net\n08:00:00;;;\n")
        << QByteArray("in.csv:2: colonne arrivee : absente, la ligne a 1 cellule\n") + notComputed(1, 1) << 1;
    // No header fixes a common place, so the result follows each row's own last cell. The trailing
    // delimiter of the first row makes an empty third cell, and its result lands in the fourth.
    QTest::newRow("no header: the cell after each row's own last")
        << int(CalcNet) << QByteArray("no-header") << QByteArray("08:00:00.000,09:00:00.000,\n08:00:00.000,09:00:00.000\n")
        << QByteArray("08:00:00.000,09:00:00.000,,01:00:00.00\n08:00:00.000,09:00:00.000,01:00:00.00\n") << QByteArray() << 0;
    QTest::newRow("quote left open: the line where it opens")
        << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee\n\"x\ny\",08:00:00.000,\"open\nrest\n")
        << QByteArray("depart,arrivee,net\n\"x\ny\",08:00:00.000,\"open\nrest\n")
        << QByteArray("in.csv:3: une cellule entre guillemets reste ouverte jusqu'à la fin de l'entrée\n") + notComputed(1, 1) << 1;
    // Lists are read more freely than readClockTime() reads: 8:15:30 and a single fraction digit
    // are accepted. 9:00:00,5 less 8:15:30 is 44 min 30.5 s.
    QTest::newRow("times as a spreadsheet exports them: hundredths, no fraction, one hour digit")
        << int(CalcNet) << QByteArray() << QByteArray("depart;arrivee\n08:15:30,25;08:16:00\n8:15:30;9:00:00,5\n")
        << QByteArray("depart;arrivee;net\n08:15:30,25;08:16:00;00:00:29,75\n8:15:30;9:00:00,5;00:44:30,50\n")
        << QByteArray() << 0;
    // 500 h and 100 h are both valid, but their sum of 2160000000 ms passes the int limit of
    // 2147483647. The addition must be caught before it wraps, and the next row goes on as usual.
    QTest::newRow("result past the range: a row error, not a wrapped time")
        << int(CalcArrivee) << QByteArray() << QByteArray("depart,net\n500:00:00.000,100:00:00.00\n08:00:00.000,1.00\n")
        << QByteArray("depart,net,arrivee\n500:00:00.000,100:00:00.00,\n08:00:00.000,1.00,08:00:01.000\n")
        << QByteArray("in.csv:2: colonne arrivee : le r\xC3\xA9sultat est hors limites (de -596:31:23.647 \xC3\xA0 596:31:23.647)\n")
               + notComputed(1, 2)
        << 1;
    // 600 h is well written but too large, so the message gives the limits and does not complain
    // about the format. The old value is emptied as for other failures.
    QTest::newRow("value past the range: its own message, the computed cell emptied")
        << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee,net\n600:00:00.000,08:00:00.000,old\n")
        << QByteArray("depart,arrivee,net\n600:00:00.000,08:00:00.000,\n")
        << QByteArray("in.csv:2: colonne depart : \"600:00:00.000\" est hors limites (de -596:31:23.647 \xC3\xA0 596:31:23.647)\n")
               + notComputed(1, 1)
        << 1;
    QTest::newRow("header only") << int(CalcNet) << QByteArray() << QByteArray("depart,arrivee")
                                 << QByteArray("depart,arrivee,net") << QByteArray() << 0;
    // No bytes in, no bytes out: an empty input is not treated as a list whose columns are
    // missing, so the status is 0 and not 2.
    QTest::newRow("empty input") << int(CalcNet) << QByteArray() << QByteArray() << QByteArray() << QByteArray() << 0;
}

// Runs each table row four times, with two read sizes and two worker counts, against the same
// expected bytes.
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
            // Two full times and a delimiter take 25 bytes, so with 16 such a row does not fit and
            // the buffer has to cope with records cut anywhere.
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
    // The header ends in CRLF while most rows end in LF, so the list mixes line ends from its
    // first record on.
    QByteArray list = QByteArray("bib") + delimiter + "depart" + delimiter + "arrivee\r\n";
    // The mark is chosen to differ from the delimiter, so that the times need no quotes.
    const char mark = delimiter == ',' ? '.' : ',';
    for (int i = 1; i <= rows; ++i) {
        // Adding 10 to each remainder keeps the numbers at two digits: minutes from 10 to 59 here,
        // hours from 10 to 22 and seconds from 10 to 46 in the arrival. Arrivals fall after 10:05
        // and departures before 09:00, so the net times are positive.
        const QByteArray depart = QByteArray("08:") + QByteArray::number(10 + i % 50) + ":00" + mark + "250";
        const QByteArray arrivee = QByteArray::number(10 + i % 13) + ":05:" + QByteArray::number(10 + i % 37) + mark + "125";
        QByteArray bib = QByteArray::number(i);
        if (i % 97 == 0)
            bib = "\"rider " + bib + delimiter + " \"\"quoted\"\"\nover two lines\"";
        const char *end = i % 5 == 0 ? "\r\n" : "\n";
        // No row is both kinds of failure: the first multiple of 89 and 83 is 7387, past the 3000
        // rows the test asks for. The expected counts rely on that.
        if (i % 89 == 0)
            list += bib + delimiter + "8h15" + delimiter + arrivee + end;
        else if (i % 83 == 0)
            list += bib + delimiter + depart + end;
        else
            list += bib + delimiter + depart + delimiter + arrivee + end;
        // An empty line moves the line numbers without adding a row, as the line break in each
        // 97th row does.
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
    // With 3000 rows the list holds 33 bad times and 36 short rows, spread far enough apart to
    // fall into many different blocks.
    const QByteArray input = mixedList(3000, delimiter);

    // The run with one worker is the reference, and it is checked against known messages first.
    // Otherwise all the runs could agree on the same wrong result.
    BatchOptions one = optionsOf(CalcNet, options);
    one.workers = 1;
    const Run expected = run(one, input, std::size_t(1) << 20);
    QCOMPARE(expected.status, 1);
    if (options.contains("strict")) {
        QCOMPARE(expected.errors, QByteArray("in.csv:84: colonne arrivee : absente, la ligne a 2 cellules\n"
                                             "in.csv: 1 ligne non calcul\xc3\xa9" "e sur 83 lues, la liste s'arr\xc3\xaate l\xc3\xa0 (--strict)\n"));
    } else {
        // One line for each failed row and one for the summary: 33 + 36 + 1 = 70.
        QCOMPARE(expected.errors.count('\n'), 3000 / 89 + 3000 / 83 + 1);
        QVERIFY(expected.errors.endsWith(notComputed(3000 / 89 + 3000 / 83, 3000)));
        QVERIFY(expected.errors.startsWith("in.csv:84: colonne arrivee : absente, la ligne a 2 cellules\n"
                                           "in.csv:90: colonne depart : \"8h15\" n\'est pas une heure hh:mm:ss.mmm\n"));
        // Row 166 starts on line 169: after the header, row 97's line break and the empty line after row 101.
        QVERIFY(expected.errors.contains("in.csv:169: colonne arrivee : absente"));
        QVERIFY(expected.output.contains(QByteArray("08:10:00") + (delimiter == ',' ? '.' : ',') + "250"));
    }

    for (const unsigned workers : {2u, 4u}) {
        // A buffer of 64 bytes holds about two rows and one of 4096 more than a hundred, so the
        // blocks are cut at quite different places. With strict, blocks after the failing row must
        // leave no trace in the output.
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

// A record that does not fit the buffer but stays within the record limit is still gathered whole
// and computed, and the line count goes on correctly after it.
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
    QCOMPARE(result.errors, QByteArray("in.csv:4: colonne arrivee : \"8\" n\'est pas une heure hh:mm:ss.mmm\n") + notComputed(1, 2));
}

namespace {

// A quoted cell of `size` bytes with line breaks, as a spreadsheet writes a long note.
QByteArray longNote(int size)
{
    // Every thousandth byte becomes a line feed, starting at index 1000, and the two quotes come
    // on top: a size of 100000 gives 100002 bytes with 99 line breaks.
    QByteArray note(size, 'x');
    for (int i = 1000; i < size; i += 1000)
        note[i] = '\n';
    return '"' + note + '"';
}

// `count` lines "x".
QByteArray xLines(int count)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += "x\n";
    return lines;
}

} // namespace

void CsvBatchTest::longRecords_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("errors");
    QTest::addColumn<int>("status");

    // No limit is given here, so this cell must fit under the default recordLimit. Lowering that
    // default below 10 MB would fail this row.
    const QByteArray big = longNote(10000000);
    QTest::newRow("a 10 MB cell is computed")
        << QByteArray() << "note,depart,arrivee\n" + big + ",08:00:00.000,08:00:01.000\n"
        << "note,depart,arrivee,net\n" + big + ",08:00:00.000,08:00:01.000,00:00:01.00\n" << QByteArray() << 0;

    const QByteArray note = longNote(100000);
    // The long row is copied without the added cell, while the row after it gets one. The limit is
    // shown in units of 1024 bytes, so 4096 appears as 4 Kio.
    QTest::newRow("past the limit: passes whole, not computed")
        << QByteArray("limit=4096")
        << "note,depart,arrivee\n" + note + ",08:00:00.000,08:00:01.000\nb,08:00:00.000,08:00:02.000\n"
        << "note,depart,arrivee,net\n" + note + ",08:00:00.000,08:00:01.000\nb,08:00:00.000,08:00:02.000,00:00:02.00\n"
        << QByteArray("in.csv:2: ligne de plus de 4 Kio, recopi\xc3\xa9" "e sans calcul\n") + notComputed(1, 2) << 1;
    // The net column exists, so its old value must go even from a row that is not held whole. The
    // rest of the row, with its CRLF, comes out as it was.
    QTest::newRow("past the limit: its stale computed cell emptied")
        << QByteArray("limit=4096")
        << "note,depart,arrivee,net\r\n" + note + ",08:00:00.000,08:00:01.000,00:00:09.00\r\nb,08:00:00.000,08:00:02.000,old\r\n"
        << "note,depart,arrivee,net\r\n" + note + ",08:00:00.000,08:00:01.000,\r\nb,08:00:00.000,08:00:02.000,00:00:02.00\r\n"
        << QByteArray("in.csv:2: ligne de plus de 4 Kio, recopi\xc3\xa9" "e sans calcul\n") + notComputed(1, 2) << 1;
    // A carriage return is a line end only before the line feed or at the
    // end of the input; one inside the computed cell goes with the cell.
    QTest::newRow("past the limit: a carriage return inside the stale computed cell goes with it")
        << QByteArray("limit=4096")
        << "note,depart,arrivee,net\n" + note + ",08:00:00.000,08:00:01.000,old\r,x\n"
        << "note,depart,arrivee,net\n" + note + ",08:00:00.000,08:00:01.000,,x\n"
        << QByteArray("in.csv:2: ligne de plus de 4 Kio, recopi\xc3\xa9" "e sans calcul\n") + notComputed(1, 1) << 1;
    // Here no line feed follows, but the input ends, so the carriage return counts as a line end
    // and outlives the emptied cell. In the row before, it stood inside the cell and went with it.
    QTest::newRow("past the limit: a carriage return ending the input is kept after the emptied cell")
        << QByteArray("limit=4096")
        << "note,depart,arrivee,net\n" + note + ",08:00:00.000,08:00:01.000,old\r"
        << "note,depart,arrivee,net\n" + note + ",08:00:00.000,08:00:01.000,\r"
        << QByteArray("in.csv:2: ligne de plus de 4 Kio, recopi\xc3\xa9" "e sans calcul\n") + notComputed(1, 1) << 1;
    // The computed cell comes ahead of the long note, so it has to be dropped before the rest of
    // the row passes. The leading delimiter stays and keeps the columns in place.
    QTest::newRow("past the limit: the computed cell first")
        << QByteArray("limit=4096")
        << "net,note,depart,arrivee\n00:00:09.00," + note + ",08:00:00.000,08:00:01.000"
        << "net,note,depart,arrivee\n," + note + ",08:00:00.000,08:00:01.000"
        << QByteArray("in.csv:2: ligne de plus de 4 Kio, recopi\xc3\xa9" "e sans calcul\n") + notComputed(1, 1) << 1;
    QTest::newRow("past the limit: a quote left open names its line")
        << QByteArray("limit=4096")
        << "depart,arrivee\n08:00:00.000,08:00:01.000\n\"x\ny\",08:00:00.000,\"open\n" + xLines(50000)
        << "depart,arrivee,net\n08:00:00.000,08:00:01.000,00:00:01.00\n\"x\ny\",08:00:00.000,\"open\n" + xLines(50000)
        << QByteArray("in.csv:4: une cellule entre guillemets reste ouverte jusqu'à la fin de l'entrée\n") + notComputed(1, 2) << 1;
    // An open cell has no known end, so emptying it would delete the rest of the list. It is kept
    // whole, unlike a closed cell in the same column.
    QTest::newRow("past the limit: a quote left open in the computed cell keeps it")
        << QByteArray("limit=4096")
        << "depart,arrivee,net\n08:00:00.000,08:00:01.000,\"open\n" + xLines(50000)
        << "depart,arrivee,net\n08:00:00.000,08:00:01.000,\"open\n" + xLines(50000)
        << QByteArray("in.csv:2: une cellule entre guillemets reste ouverte jusqu'à la fin de l'entrée\n") + notComputed(1, 1) << 1;
    // Strict holds for long records too: not one byte of the row may be written, although it
    // passes the limit before its end has been seen.
    QTest::newRow("past the limit, strict: stops before it")
        << QByteArray("limit=4096 strict")
        << "depart,arrivee\n08:00:00.000,08:00:01.000\n" + note + ",1\n08:00:00.000,08:00:02.000\n"
        << QByteArray("depart,arrivee,net\n08:00:00.000,08:00:01.000,00:00:01.00\n")
        << QByteArray("in.csv:3: ligne de plus de 4 Kio, recopi\xc3\xa9" "e sans calcul\n"
                      "in.csv: 1 ligne non calcul\xc3\xa9" "e sur 2 lues, la liste s'arr\xc3\xaate l\xc3\xa0 (--strict)\n") << 1;
    // Without the whole header the columns are unknown and nothing could be computed, so this ends
    // with status 2 and no output.
    QTest::newRow("a header past the limit is a usage error")
        << QByteArray("limit=4096") << "depart," + note + ",arrivee\n08:00:00.000,x,08:00:01.000\n" << QByteArray()
        << QByteArray("tempolix: in.csv: la ligne d'en-t\xc3\xaate d\xc3\xa9passe 4 Kio\n") << 2;
    // The message adds the line of the open quote, since a forgotten quote makes a header run on
    // into the rows below.
    QTest::newRow("a header past the limit: the quote left open")
        << QByteArray("limit=4096") << "depart,arrivee,\"open\n" + xLines(50000) << QByteArray()
        << QByteArray("tempolix: in.csv: la ligne d'en-t\xc3\xaate d\xc3\xa9passe 4 Kio : le guillemet ouvert "
                      "\xc3\xa0 la ligne 1 n'est pas ferm\xc3\xa9\n") << 2;
}

// A record longer than the limit is never held whole: it passes as its
// pieces come, however the reads and blocks cut it.
void CsvBatchTest::longRecords()
{
    QFETCH(QByteArray, options);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, errors);
    QFETCH(int, status);

    // The reads of 1000 and 7 bytes cut the long cells, the line ends and the delimiters at many
    // different places.
    for (const std::size_t chunk : {std::size_t(1) << 20, std::size_t(1000), std::size_t(7)}) {
        for (const unsigned workers : {1u, 3u}) {
            BatchOptions batchOptions = optionsOf(CalcNet, options);
            batchOptions.workers = workers;
            // The shift binds tighter than the comparison, so this compares the chunk with
            // 1048576. That one keeps the default buffer, the smaller ones get 64 bytes.
            if (chunk != std::size_t(1) << 20)
                batchOptions.bufferSize = 64;
            const Run result = run(batchOptions, input, chunk);
            QCOMPARE(result.output, output);
            QCOMPARE(result.errors, errors);
            QCOMPARE(result.status, status);
        }
    }
}

void CsvBatchTest::threadsThatDoNotStart_data()
{
    QTest::addColumn<unsigned>("asked");
    QTest::addColumn<unsigned>("starting");
    QTest::newRow("none starts: jobs run as they are given") << 4u << 0u;
    QTest::newRow("two of four start") << 4u << 2u;
    QTest::newRow("all start") << 3u << 3u;
}

// A thread the system refuses does not end the program: the pool runs with
// those that started, or with none.
void CsvBatchTest::threadsThatDoNotStart()
{
    QFETCH(unsigned, asked);
    QFETCH(unsigned, starting);
    unsigned started = 0;
    // Takes the place of starting a real thread: the first calls up to the wanted number succeed,
    // and later ones throw the error std::thread itself throws when the system has no thread to
    // give.
    const auto start = [&](std::function<void()> body) {
        if (started == starting)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        ++started;
        return std::thread(std::move(body));
    };
    WorkerPool<int> pool(asked, start);
    // The pool must report the threads it really has, not the number asked for.
    QCOMPARE(pool.threads(), starting);
    std::vector<std::future<int>> results;
    // With no thread at all, submit() still has to see the job done, or get() below would wait for
    // ever.
    for (int i = 0; i < 100; ++i)
        results.push_back(pool.submit([i] { return i * i; }));
    // The futures are read in the order of submission, whichever thread finished first, so each
    // must carry the result of its own job.
    for (int i = 0; i < 100; ++i)
        QCOMPARE(results[static_cast<std::size_t>(i)].get(), i * i);
}

void CsvBatchTest::headerNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("field");
    // Stands for "no field" in an int column; headerNames() turns an empty result into the same
    // -1.
    const int none = -1;
    QTest::newRow("depart") << QByteArray("depart") << int(Field::EditDepart);
    QTest::newRow("Départ") << QByteArray("D\xC3\xA9part") << int(Field::EditDepart);
    QTest::newRow("DÉPART") << QByteArray("D\xC3\x89PART") << int(Field::EditDepart);
    QTest::newRow("departure, blanks around") << QByteArray(" Departure ") << int(Field::EditDepart);
    QTest::newRow("start") << QByteArray("START") << int(Field::EditDepart);
    QTest::newRow("arrivée") << QByteArray("arriv\xC3\xA9" "e") << int(Field::EditArrivee);
    QTest::newRow("arrival") << QByteArray("Arrival") << int(Field::EditArrivee);
    QTest::newRow("finish") << QByteArray("finish") << int(Field::EditArrivee);
    QTest::newRow("net") << QByteArray("NET") << int(Field::EditNet);
    QTest::newRow("temps net") << QByteArray("Temps net") << int(Field::EditNet);
    QTest::newRow("time") << QByteArray("time") << int(Field::EditNet);
    // The lone byte \xe9 is not valid UTF-8, so names that do not read as UTF-8 must still be
    // matched as Latin-1.
    QTest::newRow("départ in Latin-1") << QByteArray("d\xe9part") << int(Field::EditDepart);
    QTest::newRow("ARRIVÉE in Latin-1") << QByteArray("ARRIV\xc9" "E") << int(Field::EditArrivee);
    // Here the accent is a code point of its own after a plain e, which some systems write. It
    // must match the same name as the single accented letter.
    QTest::newRow("De + U+0301, decomposed") << QByteArray("De\xcc\x81part") << int(Field::EditDepart);
    QTest::newRow("ARRIVE + U+0301 + E, decomposed") << QByteArray("ARRIVE\xcc\x81" "E") << int(Field::EditArrivee);
    QTest::newRow("dossard") << QByteArray("dossard") << none;
    // Names are matched whole: one letter more and the column is not taken for a departure, in
    // either encoding.
    QTest::newRow("départs") << QByteArray("d\xC3\xA9parts") << none;
    QTest::newRow("départs in Latin-1") << QByteArray("d\xe9parts") << none;
}

void CsvBatchTest::headerNames()
{
    QFETCH(QByteArray, name);
    QFETCH(int, field);
    const auto found = fieldOfHeader(name.toStdString());
    QCOMPARE(found ? int(*found) : -1, field);
}

void CsvBatchTest::delimiterGuess_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<char>("delimiter");
    QTest::newRow("French header") << QByteArray("dossard;nom;d\xc3\xa9part;arriv\xc3\xa9" "e\n1;a,b;c;d") << ';';
    QTest::newRow("tab") << QByteArray("depart\tarrivee\r\n") << '\t';
    QTest::newRow("comma") << QByteArray("depart,arrivee") << ',';
    QTest::newRow("quoted semicolons do not count") << QByteArray("\"a;b;c\",depart,arrivee\n") << ',';
    // Outside the quotes stand one comma and one semicolon, and the tie goes to the semicolon. The
    // two semicolons between the doubled quotes are still inside the cell.
    QTest::newRow("doubled quotes stay inside") << QByteArray("\"a\"\";\"\";b\",depart;x\n") << ';';
    QTest::newRow("decimal commas of times do not count") << QByteArray("08:00:00,000;08:47:12,340\n") << ';';
    QTest::newRow("short times too") << QByteArray("8:15:30,25;9:02:11,5\n") << ';';
    // Two commas against one semicolon. Only a comma that follows a time is left out of the count,
    // so here the commas win.
    QTest::newRow("a comma after no time counts") << QByteArray("a,b,c;d\n") << ',';
    // The second line has three semicolons, but counting stops at the end of the first record.
    QTest::newRow("only the first record") << QByteArray("a,b\nc;d;e;f\n") << ',';
    // The first record runs on past the line break inside quotes, and the semicolons there are
    // cell text. What is left is the single comma.
    QTest::newRow("a line break inside quotes") << QByteArray("\"a\nb;c;d\",e\n") << ',';
    QTest::newRow("nothing: comma") << QByteArray("depart") << ',';
}

void CsvBatchTest::delimiterGuess()
{
    QFETCH(QByteArray, start);
    QFETCH(char, delimiter);
    QCOMPARE(guessDelimiter(std::string_view(start.constData(), static_cast<std::size_t>(start.size()))), delimiter);
}

// The decimal mark of the computed cells is decided from the start of the
// list: a mark seen later changes nothing, and a list without one in its
// start gets its delimiter's usual mark.
void CsvBatchTest::decimalMarkOfTheListStart()
{
    QByteArray input = "depart;arrivee\n";
    // 4000 rows of 20 bytes put 80000 bytes without a mark ahead of the only marked row, so its
    // point comes too late to decide.
    for (int i = 0; i < 4000; ++i)
        input += "081500000;091500000\n";
    input += "08:15:00.000;09:15:00.500\n";
    BatchOptions options = optionsOf(CalcNet, QByteArray());
    options.workers = 3;
    options.bufferSize = 64;
    const Run result = run(options, input, 100);
    QCOMPARE(result.status, 0);
    const QList<QByteArray> lines = result.output.split('\n');
    // The header, 4000 rows, the marked row and the empty piece after the last line feed make
    // 4003.
    QCOMPARE(lines.size(), 4003);
    QCOMPARE(lines.at(1), QByteArray("081500000;091500000;01:00:00,00"));
    QCOMPARE(lines.at(4000), QByteArray("081500000;091500000;01:00:00,00"));
    // Even the row that shows a point gets its result with a comma: the mark is set once for the
    // whole list and not row by row.
    QCOMPARE(lines.at(4001), QByteArray("08:15:00.000;09:15:00.500;01:00:00,50"));
}

namespace {

// Counts the writes that reach a stream: each is a system call on standard error.
class CountingBuffer : public std::stringbuf
{
public:
    // The number of outer writes so far; messagesWrittenWithTheirBlock() reads it after the run.
    int writes = 0;

protected:
    std::streamsize xsputn(const char *text, std::streamsize count) override
    {
        ++writes;
        // Remembers whether this call entered from outside. Only then is m_inside cleared at the
        // end, so a nested call does not end the outer one's protection too early.
        const bool outer = !m_inside;
        m_inside = true;
        const std::streamsize written = std::stringbuf::xsputn(text, count);
        m_inside = !outer;
        return written;
    }
    int_type overflow(int_type c) override
    {
        // Called by xsputn as the string grows: not a write of its own.
        writes += !m_inside;
        return std::stringbuf::overflow(c);
    }

private:
    // True while xsputn() is running, which lets overflow() tell growth of the string from a
    // character written directly.
    bool m_inside = false;
};

} // namespace

// A list where every row fails costs about what a clean one costs: its
// messages go out with their block, not piece by piece.
void CsvBatchTest::messagesWrittenWithTheirBlock()
{
    QByteArray input = "depart,arrivee\n";
    for (int i = 0; i < 2000; ++i)
        input += "8h,08:00:00.000\n";
    BatchOptions options = optionsOf(CalcNet, QByteArray());
    // One worker keeps the number of writes from depending on how blocks are shared out.
    options.workers = 1;
    StringSource source(std::string_view(input.constData(), static_cast<std::size_t>(input.size())));
    StringSink sink;
    CountingBuffer buffer;
    std::ostream errors(&buffer);
    QCOMPARE(runBatch(options, source, sink, errors), 1);
    const QList<QByteArray> lines = QByteArray::fromStdString(buffer.str()).split('\n');
    QCOMPARE(lines.size(), 2002);
    QCOMPARE(lines.at(1999), QByteArray("in.csv:2001: colonne depart : \"8h\" n\'est pas une heure hh:mm:ss.mmm"));
    QCOMPARE(lines.at(2000), QByteArray("in.csv: 2000 lignes non calcul\xc3\xa9" "es sur 2000"));
    // Written one by one, the messages would need at least 2000 writes. The bound leaves room for
    // a few blocks and the summary, so a much smaller default buffer could also push the count
    // past it.
    QVERIFY2(buffer.writes <= 3, QByteArray::number(buffer.writes).constData());
}

QTEST_GUILESS_MAIN(CsvBatchTest)
#include "tst_csvbatch.moc"
