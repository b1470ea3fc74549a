/*
 * Answers each workbook list with a usage error naming the input, without touching the output; the
 * message is also printed when options.errors is set.
 */
#include "SheetList.h"

#include "Batch.h"

ListFileOutcome computeSheetList(int, ListFormat, const std::string &inputName, OutputFile &, ListFormat,
                                 const ListFileOptions &options)
{
    ListFileOutcome outcome;
    outcome.status = BatchUsageError;
    outcome.failure = inputName + ": les classeurs ne se lisent pas encore";
    if (options.errors)
        *options.errors << "tempolix: " << outcome.failure << '\n';
    return outcome;
}
