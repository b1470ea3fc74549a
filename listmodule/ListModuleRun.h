#pragma once

#include "ListFileBasics.h"
#include "ListModuleTable.h"

#include <cstddef>
#include <string>
#include <utility>

// One run of the list module taken back as a ListFileOutcome, for the
// window's drop and the page's alike: the texts it hands over and its
// counts. A failure whose text could not be kept (no memory left for it)
// never passes for a run that wrote its output.

struct ListModuleRun {
    ListFileOutcome outcome;
    bool textLost = false;

    // The module's sink: copies each text, and must not throw.
    static void take(void *context, int kind, const char *text, std::size_t size)
    {
        auto *run = static_cast<ListModuleRun *>(context);
        try {
            std::string line(text, size);
            switch (kind) {
            case TempolixRowMessage:
                run->outcome.firstMessages.push_back(std::move(line));
                break;
            case TempolixNote:
                run->outcome.notes.push_back(std::move(line));
                break;
            default:
                run->outcome.failure = std::move(line);
                break;
            }
        } catch (...) {
            if (kind != TempolixRowMessage && kind != TempolixNote)
                run->textLost = true;
        }
    }
};

inline ListFileOutcome computeWithModule(const TempolixLists &lists, const TempolixListRequest &request)
{
    ListModuleRun run;
    TempolixListResult result{};
    lists.compute(&request, &result, &ListModuleRun::take, &run);
    run.outcome.status = result.status;
    run.outcome.rows = result.rows;
    run.outcome.notComputed = result.notComputed;
    if (run.textLost) {
        try {
            run.outcome.failure = "erreur inattendue";
        } catch (...) {
        }
    }
    return std::move(run.outcome);
}
