/*
 * Calls the command line in process, with made-up arguments and a string stream for its errors,
 * and compares the status and the exact text. Arguments turns a list of words into the count and
 * pointers that main would get. A recording function stands in for the workbooks' run and leaves
 * what it received in the global `handed`, which the test reads afterwards.
 */
#include "CommandLine.h"

#include <QTest>

#include <sstream>
#include <string>
#include <vector>

// The command line as a library: its options' errors, the workbooks' run it
// is handed (or not), and which first arguments are the window's.
class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void listOptionErrors_data();
    void listOptionErrors();
    // Expects `handed` untouched at its start. Qt Test runs the slots in the order declared, and
    // listOptionErrors before it passes no runner, so the count of calls is still 0.
    void workbookRunHanded();
    void windowOptions_data();
    void windowOptions();
};

namespace {

// Owns the words and an array of pointers into them. A copy's pointers would still lead to the
// first object's words, so it is built where it is used. The array has no closing null: count()
// tells its end.
struct Arguments {
    explicit Arguments(const QStringList &arguments)
    {
        words.push_back("tempolix");
        for (const QString &argument : arguments)
            words.push_back(argument.toStdString());
        // A second loop, once `words` is complete: a vector that grows moves its strings, and
        // pointers taken earlier would dangle.
        for (const std::string &word : words)
            pointers.push_back(word.c_str());
    }
    int count() const { return int(pointers.size()); }
    std::vector<std::string> words;
    std::vector<const char *> pointers;
};

// What the workbooks' run was last given.
struct Handed {
    std::string input;
    std::string output;
    CalcMode mode = CalcNet;
    bool overwrite = false;
    // Tells a run never called from one called with values equal to the defaults.
    int calls = 0;
};
Handed handed;

int recordingRunner(const std::string &input, const std::string &output, const ListFileOptions &options)
{
    // The right side is built in full before the assignment, so `handed.calls` there is still the
    // old count: 0 becomes 1.
    handed = {input, output, options.mode, options.overwrite, handed.calls + 1};
    // Neither success (0) nor the usage error (2), so the test can see this status come back
    // through runCommandLine.
    return 1;
}

} // namespace

// The list options of the command line read the same for a CSV list and for
// a workbook, their errors said alike.
void CommandLineTest::listOptionErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    const QString unfit = "tempolix: --delimiter : \"x\" ne peut pas séparer les cellules (un seul caractère, ni lettre, "
                          "ni chiffre, ni guillemet, ni ':', '.' ou '-' ; ou tab) (tempolix --help)\n";
    QTest::newRow("csv, unfit delimiter") << QStringList{"net", "--csv", "liste.csv", "--delimiter", "x"} << unfit;
    QTest::newRow("sheet, unfit delimiter") << QStringList{"net", "--sheet", "liste.xlsx", "--delimiter", "x"} << unfit;
    // replace() edits in place, hence the copy of `unfit`.
    QTest::newRow("sheet, delimiter of two characters") << QStringList{"arrivee", "--sheet", "liste.ods", "--delimiter", ";;"}
                                                        << QString(unfit).replace("\"x\"", "\";;\"");
}

void CommandLineTest::listOptionErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    const Arguments argv(arguments);
    std::ostringstream errors;
    // No runner is given, even for the --sheet rows: they expect the delimiter's error, so it must
    // be found before the missing runner is.
    const int status = runCommandLine(argv.count(), argv.pointers.data(), nullptr, errors);
    QCOMPARE(status, 2);
    QCOMPARE(QString::fromStdString(errors.str()), said);
}

// --sheet runs the workbooks' run it is given, with the options read, and
// without one says that this program does not read workbooks.
void CommandLineTest::workbookRunHanded()
{
    const Arguments argv({"arrivee", "--sheet", "course.ods", "-o", "out.xlsx", "--force"});
    std::ostringstream errors;
    QCOMPARE(runCommandLine(argv.count(), argv.pointers.data(), nullptr, errors), 2);
    QCOMPARE(QString::fromStdString(errors.str()), "tempolix: --sheet : ce programme ne lit pas les classeurs (tempolix --help)\n");
    QCOMPARE(handed.calls, 0);

    std::ostringstream none;
    QCOMPARE(runCommandLine(argv.count(), argv.pointers.data(), recordingRunner, none), 1);
    QCOMPARE(handed.calls, 1);
    QCOMPARE(handed.input, std::string("course.ods"));
    QCOMPARE(handed.output, std::string("out.xlsx"));
    // The values expected differ from Handed's defaults (CalcNet, no overwrite), so they can only
    // come from the arguments.
    QCOMPARE(int(handed.mode), int(CalcArrivee));
    QVERIFY(handed.overwrite);
    QVERIFY(none.str().empty());
}

void CommandLineTest::windowOptions_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("window");
    QTest::newRow("Qt's -platform") << "-platform" << true;
    QTest::newRow("Qt's --style=fusion") << "--style=fusion" << true;
    QTest::newRow("Qt's -reverse") << "-reverse" << true;
    QTest::newRow("X11's -display") << "-display" << true;
    QTest::newRow("a command") << "net" << false;
    QTest::newRow("a list option") << "--csv" << false;
    QTest::newRow("--ms") << "--ms" << false;
    QTest::newRow("an unknown option") << "--bogus" << false;
    // Qt's options count by their whole name, after one or two dashes, with or without a value
    // after '='.
    QTest::newRow("a prefix of a Qt option") << "-plat" << false;
    QTest::newRow("a dash alone") << "-" << false;
    QTest::newRow("three dashes") << "---style" << false;
}

void CommandLineTest::windowOptions()
{
    QFETCH(QString, argument);
    QFETCH(bool, window);
    QCOMPARE(isWindowOption(argument.toStdString()), window);
    const Arguments argv({argument});
    // For a single argument the two functions must be exact opposites: an unknown option such as
    // --bogus goes to the command line, not to the window.
    QCOMPARE(namesCommand(argv.count(), argv.pointers.data()), !window);
}

// Runs without a display, on a QCoreApplication. The .moc include below is needed because the
// Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
