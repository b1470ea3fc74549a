#include "CommandLine.h"

#include "Batch.h"
#include "ByteStreams.h"
#include "Computation.h"

#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

struct CommandArguments {
    std::vector<std::string> values;
    std::string csv;
    std::array<std::string, 3> columns;
    std::string delimiter;
    bool netToMillisecond = false;
    bool noHeader = false;
    bool strict = false;
    bool help = false;
};

int usageError(const std::string &message)
{
    std::cerr << "tempolix: " << message << " (tempolix --help)\n";
    return BatchUsageError;
}

bool writeOut(std::string_view text)
{
    try {
        FdSink out(STDOUT_FILENO);
        // A reader that has gone wants nothing more; that is no failure.
        out.write(text);
        return true;
    } catch (const std::system_error &error) {
        std::cerr << "tempolix: standard output: " << std::strerror(error.code().value()) << '\n';
        return false;
    }
}

std::optional<char> delimiterOf(const std::string &text)
{
    if (text == "tab" || text == "\\t" || text == "\t")
        return '\t';
    // A character that a computed cell or the added column's name can hold
    // would split them into cells of their own.
    const std::string_view unfit = "\"\r\n:.-";
    if (text.size() != 1 || unfit.find(text[0]) != std::string_view::npos
        || std::isalnum(static_cast<unsigned char>(text[0])) || static_cast<unsigned char>(text[0]) >= 0x80)
        return std::nullopt;
    return text[0];
}

std::string upper(const char *name)
{
    std::string text(name);
    for (char &c : text)
        c = static_cast<char>(c - 'a' + 'A');
    return text;
}

int runOne(CalcMode mode, const CommandArguments &arguments)
{
    const auto inputs = inputFields(mode);
    std::array<Milliseconds, 2> values{};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto value = readFieldValue(inputs[i], arguments.values[i]);
        if (!value) {
            std::cerr << "tempolix: " << upper(roleName(inputs[i])) << ": \"" << arguments.values[i]
                      << "\" is not " << expectedForm(inputs[i]) << '\n';
            return BatchRowFailed;
        }
        values[i] = *value;
    }
    const Milliseconds result = compute(mode, values[0], values[1]);
    return writeOut(windowText(mode, result, arguments.netToMillisecond) + '\n') ? BatchOk : BatchRowFailed;
}

int runList(CalcMode mode, const CommandArguments &arguments)
{
    BatchOptions options;
    options.mode = mode;
    options.header = !arguments.noHeader;
    options.strict = arguments.strict;
    options.netToMillisecond = arguments.netToMillisecond;
    options.columns = arguments.columns;
    if (!arguments.delimiter.empty()) {
        options.delimiter = delimiterOf(arguments.delimiter);
        if (!options.delimiter)
            return usageError("--delimiter: \"" + arguments.delimiter
                              + "\" cannot separate cells (one character, not a letter, digit, quote, ':', '.' or '-'; or tab)");
    }

    int fd = STDIN_FILENO;
    options.inputName = arguments.csv == "-" ? "stdin" : arguments.csv;
    if (arguments.csv != "-") {
        fd = ::open(arguments.csv.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::cerr << "tempolix: " << arguments.csv << ": " << std::strerror(errno) << '\n';
            return BatchUsageError;
        }
    }
    int status = BatchRowFailed;
    try {
        FdSource input(fd);
        FdSink output(STDOUT_FILENO);
        status = runBatch(options, input, output, std::cerr);
    } catch (const std::system_error &error) {
        std::cerr << "tempolix: " << (std::string_view(error.what()).starts_with("read") ? options.inputName : std::string("standard output"))
                  << ": " << std::strerror(error.code().value()) << '\n';
    }
    if (fd != STDIN_FILENO)
        ::close(fd);
    return status;
}

} // namespace

bool namesCommand(int argc, const char *const *argv)
{
    if (argc < 2)
        return false;
    const std::string_view first = argv[1];
    return first.empty() || first.front() != '-' || first == "-h" || first == "--help" || first == "--version";
}

int runCommandLine(int argc, const char *const *argv)
{
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "-h" || first == "--help")
        return writeOut(helpText()) ? BatchOk : BatchRowFailed;
    if (first == "--version")
        return writeOut(versionText()) ? BatchOk : BatchRowFailed;
    const auto mode = modeOfCommand(first);
    if (!mode)
        return usageError("unknown command \"" + std::string(first) + "\"; the commands are net, arrivee, depart");

    CommandArguments arguments;
    CLI::App app("", "tempolix " + std::string(first));
    app.set_help_flag();
    app.add_flag("-h,--help", arguments.help);
    app.add_flag("--ms", arguments.netToMillisecond);
    app.add_option("--csv", arguments.csv);
    app.add_option("--depart", arguments.columns[static_cast<std::size_t>(Field::EditDepart)]);
    app.add_option("--arrivee", arguments.columns[static_cast<std::size_t>(Field::EditArrivee)]);
    app.add_option("--net", arguments.columns[static_cast<std::size_t>(Field::EditNet)]);
    app.add_option("--delimiter", arguments.delimiter);
    app.add_flag("--no-header", arguments.noHeader);
    app.add_flag("--strict", arguments.strict);
    app.add_option("values", arguments.values);
    try {
        app.parse(argc - 1, argv + 1);
    } catch (const CLI::ParseError &error) {
        return usageError(std::string(first) + ": " + error.what());
    }
    if (arguments.help)
        return writeOut(helpText()) ? BatchOk : BatchRowFailed;

    const auto inputs = inputFields(*mode);
    const std::string expected = upper(roleName(inputs[0])) + " and " + upper(roleName(inputs[1]));
    if (!arguments.csv.empty()) {
        if (!arguments.values.empty())
            return usageError(std::string(first) + ": with --csv, " + expected + " come from the list, not \""
                              + arguments.values.front() + '"');
        return runList(*mode, arguments);
    }
    const bool listOptions = arguments.noHeader || arguments.strict || !arguments.delimiter.empty()
        || !arguments.columns[0].empty() || !arguments.columns[1].empty() || !arguments.columns[2].empty();
    if (listOptions)
        return usageError(std::string(first) + ": --depart, --arrivee, --net, --delimiter, --no-header and --strict "
                                               "need --csv");
    if (arguments.values.size() != 2)
        return usageError(std::string(first) + ": expected " + expected + ", got "
                          + std::to_string(arguments.values.size()) + " value"
                          + (arguments.values.size() == 1 ? "" : "s"));
    return runOne(*mode, arguments);
}
