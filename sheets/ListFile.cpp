/*
 * Turns one list file into another: the names and the input are checked first, then computeList()
 * fills an OutputFile that is committed only when the outcome carries no failure. The checks come
 * before the output is created, so a refused request leaves the output's place untouched.
 */
#include "ListFile.h"

#include "ByteStreams.h"
#include "Messages.h"
#include "OutputFile.h"
#include "SheetList.h"

#include <cerrno>

ListFileOutcome computeListFile(const std::string &input, const std::string &output, const ListFileOptions &options)
{
    // Only messages use this name; the format and the opening go by the real path.
    const std::string inputName = options.inputName.empty() ? input : options.inputName;
    const auto inputFormat = listFormatOf(input);
    const auto outputFormat = listFormatOf(output);
    if (!inputFormat)
        return failedListFile(BatchUsageError, inputName + ": ni .csv, ni .xlsx, ni .ods : le format de la liste ne se reconnaît pas à son nom", options);
    if (!outputFormat)
        return failedListFile(BatchUsageError, output + ": ni .csv, ni .xlsx, ni .ods : le format de la sortie ne se reconnaît pas à son nom", options);

    const int fd = openForReading(input);
    if (fd < 0)
        return failedListFile(BatchUsageError, inputName + ": " + systemErrorText(errno), options);
    // Closes the input on every return below, early refusals included.
    struct Closer {
        int fd;
        ~Closer() { closeDescriptor(fd); }
    } closer{fd};

    // Two different paths can lead to one file, so comparing the names is not enough.
    if (output == input || sameFile(input, output))
        return failedListFile(BatchUsageError, output + ": c'est la liste lue ; elle n'est jamais remplacée, donnez un autre nom", options);
    if (!options.overwrite && fileExists(output))
        return failedListFile(BatchUsageError, output + ": le fichier existe déjà (--force pour le remplacer)", options);

    OutputFile out(output);
    std::string error;
    if (!out.create(error))
        return failedListFile(BatchRowFailed, error, options);

    ListFileOutcome outcome = computeList(fd, *inputFormat, inputName, out, *outputFormat, options);

    // A usage error (a column missing) or a file that did not read leaves nothing behind.
    if (!outcome.failure.empty()) {
        // An empty failure text is what marks success; otherwise the temporary output is dropped
        // before returning.
        out.discard();
        return outcome;
    }
    if (!out.commit(options.overwrite, error)) {
        out.discard();
        JobReport(inputName, options.errors, outcome).fail(BatchRowFailed, std::move(error));
    }
    return outcome;
}
