/*
 * Reads a command and its options from the arguments and runs one of three jobs: a single
 * computation from two values, a CSV list, or a list file handed to the ListFileRunner.
 * runCommandLine() drives it in a fixed order: help and version, the command's name, the options
 * parsed into one CommandArguments, then the combinations that do not go together, so that
 * runOne(), runList() and runSheet() start from a coherent set. Results go to standard output and
 * messages to the errors stream; the returned int is the exit status. The three predicates look at
 * the raw arguments without parsing them, to tell a command from an option meant for Qt.
 */
#include "CommandLine.h"

#include "Batch.h"
#include "ByteStreams.h"
#include "Computation.h"
#include "Messages.h"

#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int standardInput = 0;
constexpr int standardOutput = 1;

// What the parser fills in, as typed. An empty text stands for an option not given, and the checks
// in runCommandLine() rest on that.
struct CommandArguments {
    std::vector<std::string> values;
    std::string csv;
    std::string sheet;
    std::string output;
    bool force = false;
    // Indexed by Field, like BatchOptions::columns, so that readListOptions() can copy the array
    // whole.
    std::array<std::string, 3> columns;
    std::string delimiter;
    bool netToMillisecond = false;
    bool noHeader = false;
    bool strict = false;
    bool help = false;
};

// Hands back the status as well, so that a caller reports and leaves in one return statement.
int usageError(std::ostream &errors, const std::string &message)
{
    errors << "tempolix: " << message << " (tempolix --help)\n";
    return BatchUsageError;
}

// A failed write becomes one line on errors and false, which the callers turn into BatchRowFailed;
// the std::system_error goes no further.
bool writeOut(std::ostream &errors, std::string_view text)
{
    try {
        FdSink out(standardOutput);
        // A reader that has gone wants nothing more; that is no failure.
        out.write(text);
        return true;
    } catch (const std::system_error &error) {
        errors << "tempolix: sortie standard : " << systemErrorText(error.code().value()) << '\n';
        return false;
    }
}

// A parse error of the options, in the help's words. The option parser's own
// texts are English; the errors these options can meet are told by their kind
// and by the option the parser names first.
std::string parseErrorText(const CLI::App &app, const CLI::ParseError &error)
{
    // Arguments the parser could not place are quoted back as typed, whatever its own message
    // says.
    if (const std::vector<std::string> extras = app.remaining();
        dynamic_cast<const CLI::ExtrasError *>(&error) && !extras.empty()) {
        std::string text = extras.size() > 1 ? "arguments inattendus :" : "argument inattendu :";
        for (const std::string &extra : extras)
            text += " \"" + printable(extra) + '"';
        return text;
    }
    // The option is recognised by finding its name inside the parser's message. The earliest name
    // wins, since a message may mention others further on; a name not found gives npos, which is
    // never below `at`. The positional "values" is passed over, being an ordinary word that a
    // message could contain.
    const std::string_view what = error.what();
    const CLI::Option *named = nullptr;
    std::size_t at = std::string_view::npos;
    for (const CLI::Option *option : app.get_options()) {
        const std::size_t found = what.find(option->get_name());
        if (option->nonpositional() && found < at) {
            named = option;
            at = found;
        }
    }
    const bool aboutValues = dynamic_cast<const CLI::ArgumentMismatch *>(&error)
        || dynamic_cast<const CLI::ConversionError *>(&error);
    // A maximum of 0 expected items marks a flag, as with --strict=abc; the other options take one
    // value, so a missing value and a repeated option get the same words.
    if (named && aboutValues)
        return named->get_name() + (named->get_items_expected_max() == 0 ? " ne prend pas de valeur"
                                                                          : " attend une et une seule valeur");
    // Last resort: the parser's own text, in brackets.
    return "arguments mal formés (" + printable(what) + ')';
}

// The delimiter for an option's text, or nothing when it cannot serve. A tab can be given as the
// word tab, as a backslash and a t, or as the character itself; ';' and '|' pass as they are,
// while ";;" is refused for its length.
std::optional<char> delimiterOf(const std::string &text)
{
    if (text == "tab" || text == "\\t" || text == "\t")
        return '\t';
    // A character that a computed cell or the added column's name can hold
    // would split them into cells of their own.
    const std::string_view unfit = "\"\r\n:.-";
    // Letters and digits would cut names and times apart, and a byte from 0x80 up is no whole
    // character in UTF-8. The cast comes first because std::isalnum is undefined for a negative
    // char.
    if (text.size() != 1 || unfit.find(text[0]) != std::string_view::npos
        || std::isalnum(static_cast<unsigned char>(text[0])) || static_cast<unsigned char>(text[0]) >= 0x80)
        return std::nullopt;
    return text[0];
}

// Plain arithmetic on ASCII: the name must hold nothing but a to z, as a space or an accented
// letter would turn into some other byte.
std::string upper(const char *name)
{
    std::string text(name);
    for (char &c : text)
        c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Expects exactly two values, which runCommandLine() has checked, in the order inputFields() gives
// for the mode. The first one that cannot be read ends the run, so a single message comes out even
// when both are wrong.
int runOne(CalcMode mode, const CommandArguments &arguments, std::ostream &errors)
{
    const auto inputs = inputFields(mode);
    std::array<Milliseconds, 2> values{};
    for (std::size_t i = 0; i < 2; ++i) {
        // Nothing on a command line separates cells: ',' is a decimal mark as well as '.'.
        const TimeReading reading = readFieldValue(inputs[i], arguments.values[i], true, values[i]);
        if (reading != TimeReading::Read) {
            errors << "tempolix: " << upper(roleName(inputs[i])) << " : "
                      << unreadValue(inputs[i], reading, arguments.values[i]) << '\n';
            return BatchRowFailed;
        }
    }
    Milliseconds result = 0;
    // Two readable times can still give a result outside the accepted range; `result` is used only
    // when the rule returns true.
    if (!RowRule(mode)(values[0], values[1], result)) {
        errors << "tempolix: " << upper(roleName(computedField(mode))) << " : " << resultOutOfRange() << '\n';
        return BatchRowFailed;
    }
    return writeOut(errors, windowText(mode, result, arguments.netToMillisecond) + '\n') ? BatchOk : BatchRowFailed;
}

// The options of a list, CSV or workbook, from the arguments: the usage
// error, or an empty text.
std::string readListOptions(CalcMode mode, const CommandArguments &arguments, BatchOptions &options)
{
    // Fields not set here, such as the buffer size and the number of workers, keep their defaults.
    options.mode = mode;
    options.header = !arguments.noHeader;
    options.strict = arguments.strict;
    options.netToMillisecond = arguments.netToMillisecond;
    options.columns = arguments.columns;
    // Without --delimiter the optional stays empty, which makes runBatch() guess from the list's
    // first line.
    if (!arguments.delimiter.empty()) {
        options.delimiter = delimiterOf(arguments.delimiter);
        if (!options.delimiter)
            return "--delimiter : \"" + printable(arguments.delimiter)
                + "\" ne peut pas séparer les cellules (un seul caractère, ni lettre, ni chiffre, ni guillemet, ni ':', "
                  "'.' ou '-' ; ou tab)";
    }
    return {};
}

int runList(CalcMode mode, const CommandArguments &arguments, std::ostream &errors)
{
    BatchOptions options;
    if (const std::string error = readListOptions(mode, arguments, options); !error.empty())
        return usageError(errors, error);

    // Standard input unless a file is opened below; "-" asks for it by name.
    int fd = standardInput;
    options.inputName = arguments.csv == "-" ? "stdin" : arguments.csv;
    if (arguments.csv != "-") {
        fd = openForReading(arguments.csv);
        if (fd < 0) {
            errors << "tempolix: " << arguments.csv << ": " << systemErrorText(errno) << '\n';
            return BatchUsageError;
        }
    }
    int status = BatchRowFailed;
    // The source and the sink live inside this block, so both are gone before the descriptor is
    // closed. Read and write failures have types of their own because they end in different
    // statuses, 2 and 1.
    try {
        FdSource input(fd);
        FdSink output(standardOutput);
        status = runBatch(options, input, output, errors);
    } catch (const ReadFailure &error) {
        // A list that cannot be read (a folder, a failing disk) is the same
        // error as one that cannot be opened; output that fails is a failed run.
        errors << "tempolix: " << options.inputName << ": " << systemErrorText(error.code().value()) << '\n';
        status = BatchUsageError;
    } catch (const WriteFailure &error) {
        errors << "tempolix: sortie standard : " << systemErrorText(error.code().value()) << '\n';
        status = BatchRowFailed;
    }
    // Closes only what was opened here; standard input belongs to the process.
    if (fd != standardInput)
        closeDescriptor(fd);
    return status;
}

// A workbook (or a CSV file) to a file named by -o, or beside it.
int runSheet(CalcMode mode, const CommandArguments &arguments, ListFileRunner listFiles, std::ostream &errors)
{
    // Filled by readListOptions() through its BatchOptions part, so both kinds of list obey the
    // same options.
    ListFileOptions options;
    if (const std::string error = readListOptions(mode, arguments, options); !error.empty())
        return usageError(errors, error);
    options.overwrite = arguments.force;
    options.errors = &errors;
    // The runner may be null, in a program that has no workbook reader; this test must stay ahead
    // of the call.
    if (!listFiles)
        return usageError(errors, "--sheet : ce programme ne lit pas les classeurs");
    return listFiles(arguments.sheet, arguments.output, options);
}

} // namespace

bool namesWorkbookCommand(int argc, const char *const *argv)
{
    if (!namesCommand(argc, argv))
        return false;
    // Starts after the command's name. A "--" ends the options, so a --sheet behind it is a plain
    // value.
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--")
            return false;
        if (argument == "--sheet" || argument.starts_with("--sheet="))
            return true;
    }
    return false;
}

// True for an unknown word or --help too, not just the three commands: runCommandLine() is then
// the one to answer or complain. Only Qt's options, or no argument, give false.
bool namesCommand(int argc, const char *const *argv)
{
    return argc >= 2 && !isWindowOption(argv[1]);
}

bool isWindowOption(std::string_view argument)
{
    // Qt reads its options with one dash or two, their values after them or
    // after '=' (QGuiApplication's, QApplication's and the X11 platform's).
    static constexpr std::string_view qtOptions[] = {
        "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger", "qwindowgeometry",
        "qwindowicon", "qwindowtitle", "reverse", "session", "style", "stylesheet", "widgetcount", "display",
        "geometry", "title", "icon", "name", "dograb", "nograb", "sync", "testability",
    };
    if (!argument.starts_with('-'))
        return false;
    // "--platform=xcb" and "-platform" both reduce to "platform". Without '=', find() gives npos
    // and substr() keeps the whole text; a lone "-" leaves an empty name, which is not in the
    // table.
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    argument = argument.substr(0, argument.find('='));
    return std::find(std::begin(qtOptions), std::end(qtOptions), argument) != std::end(qtOptions);
}

int runCommandLine(int argc, const char *const *argv, ListFileRunner listFiles)
{
    return runCommandLine(argc, argv, listFiles, std::cerr);
}

int runCommandLine(int argc, const char *const *argv, ListFileRunner listFiles, std::ostream &errors)
{
    // With no argument the command is an empty text, and argv[1] is not read.
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "-h" || first == "--help")
        return writeOut(errors, helpText()) ? BatchOk : BatchRowFailed;
    if (first == "--version")
        return writeOut(errors, versionText()) ? BatchOk : BatchRowFailed;
    const auto mode = modeOfCommand(first);
    // Comes after the help and version tests, which also start with a dash.
    if (!mode && first.starts_with('-'))
        return usageError(errors, '"' + printable(first)
                          + "\" avant la commande : les commandes sont net, arrivee, depart, suivies de leurs options");
    if (!mode)
        return usageError(errors, "commande inconnue \"" + printable(first) + "\" ; les commandes sont net, arrivee, depart");

    CommandArguments arguments;
    CLI::App app("", "tempolix " + std::string(first));
    // Called with no name, this removes the parser's built-in help flag. The next line can then
    // claim -h and --help as an ordinary flag, and asking for help does not arrive as a
    // ParseError.
    app.set_help_flag();
    app.add_flag("-h,--help", arguments.help);
    app.add_flag("--ms", arguments.netToMillisecond);
    app.add_option("--csv", arguments.csv);
    app.add_option("--sheet", arguments.sheet);
    app.add_option("-o,--output", arguments.output);
    app.add_flag("--force", arguments.force);
    // After a command, --depart, --arrivee and --net name columns of a list, not times.
    app.add_option("--depart", arguments.columns[static_cast<std::size_t>(Field::EditDepart)]);
    app.add_option("--arrivee", arguments.columns[static_cast<std::size_t>(Field::EditArrivee)]);
    app.add_option("--net", arguments.columns[static_cast<std::size_t>(Field::EditNet)]);
    app.add_option("--delimiter", arguments.delimiter);
    app.add_flag("--no-header", arguments.noHeader);
    app.add_flag("--strict", arguments.strict);
    // Takes as many values as come, so that a wrong count is reported below in the program's own
    // words.
    app.add_option("values", arguments.values);
    try {
        // The parser skips its first argument as the program's name; shifted by one, that is the
        // command.
        app.parse(argc - 1, argv + 1);
    } catch (const CLI::ParseError &error) {
        return usageError(errors, std::string(first) + " : " + parseErrorText(app, error));
    }
    // Tested before the values are counted, so "net --help" needs none.
    if (arguments.help)
        return writeOut(errors, helpText()) ? BatchOk : BatchRowFailed;

    const auto inputs = inputFields(*mode);
    const std::string expected = upper(roleName(inputs[0])) + " et " + upper(roleName(inputs[1]));
    if (!arguments.sheet.empty()) {
        if (!arguments.csv.empty())
            return usageError(errors, std::string(first) + " : --csv ou --sheet, pas les deux");
        if (!arguments.values.empty())
            return usageError(errors, std::string(first) + " : avec --sheet, " + expected + " viennent de la liste, pas de \""
                              + printable(arguments.values.front()) + '"');
        return runSheet(*mode, arguments, listFiles, errors);
    }
    // The --sheet branch has returned by now, so either option here has nothing to apply to.
    if (!arguments.output.empty() || arguments.force)
        return usageError(errors, std::string(first) + " : -o et --force ne vont qu'avec --sheet");
    if (!arguments.csv.empty()) {
        if (!arguments.values.empty())
            return usageError(errors, std::string(first) + " : avec --csv, " + expected + " viennent de la liste, pas de \""
                              + printable(arguments.values.front()) + '"');
        return runList(*mode, arguments, errors);
    }
    // --ms is left out, as it also applies to a single computation.
    const bool listOptions = arguments.noHeader || arguments.strict || !arguments.delimiter.empty()
        || !arguments.columns[0].empty() || !arguments.columns[1].empty() || !arguments.columns[2].empty();
    if (listOptions)
        return usageError(errors, std::string(first) + " : --depart, --arrivee, --net, --delimiter, --no-header et --strict "
                                               "ne vont qu'avec --csv");
    if (const std::size_t count = arguments.values.size(); count != 2)
        return usageError(errors, std::string(first) + " : il faut " + expected + ", "
                          + (count == 0   ? std::string("aucune valeur reçue")
                             : count == 1 ? std::string("1 valeur reçue")
                                          : std::to_string(count) + " valeurs reçues"));
    return runOne(*mode, arguments, errors);
}
