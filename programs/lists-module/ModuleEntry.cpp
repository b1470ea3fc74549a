// The module that the window program loads for a dropped list: the entry
// point of ListModuleTable.h over computeListFile (sheets/ListFile.h).
#include "ListModuleTable.h"

#include "ListFile.h"

#include <exception>
#include <string>

namespace {

void send(TempolixListSink sink, void *context, int kind, const std::string &text)
{
    sink(context, kind, text.data(), text.size());
}

void compute(const TempolixListRequest *request, TempolixListResult *result, TempolixListSink sink,
             void *context)
{
    *result = TempolixListResult{1, 0, 0};
    try {
        ListFileOptions options;
        options.mode = static_cast<CalcMode>(request->mode);
        options.overwrite = request->overwrite != 0;
        options.inputName = request->inputName ? request->inputName : "";
        const ListFileOutcome outcome = computeListFile(request->input, request->output, options);
        *result = TempolixListResult{outcome.status, outcome.rows, outcome.notComputed};
        for (const std::string &message : outcome.firstMessages)
            send(sink, context, TempolixRowMessage, message);
        for (const std::string &note : outcome.notes)
            send(sink, context, TempolixNote, note);
        if (!outcome.failure.empty())
            send(sink, context, TempolixFailure, outcome.failure);
    } catch (const std::exception &error) {
        // Out of memory inside computeListFile, say: its temporary output
        // was removed as the exception left it, so nothing was written.
        *result = TempolixListResult{1, 0, 0};
        const char *what = error.what();
        sink(context, TempolixFailure, what, std::char_traits<char>::length(what));
    } catch (...) {
        *result = TempolixListResult{1, 0, 0};
        constexpr char unexpected[] = "erreur inattendue";
        sink(context, TempolixFailure, unexpected, sizeof unexpected - 1);
    }
}

constexpr TempolixLists table{tempolixListsVersion, compute};

} // namespace

extern "C" TEMPOLIX_LISTS_EXPORT const TempolixLists *tempolix_lists()
{
    return &table;
}
