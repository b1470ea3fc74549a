#pragma once

#include "ListFileBasics.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text of the box that reports a list's run, for the window and the
// page alike: how many rows were computed, the first messages of those that
// were not, or why nothing was written. Plain text in UTF-8: a row message
// quotes the cell as it was, markup included. `warning` is the box's icon:
// information for a list computed whole, a warning for anything else.

struct ListReportText {
    bool warning = true;
    std::string text;
};

// The report of a run that wrote nothing, for why (one line, as a
// ListFileOutcome's failure).
inline std::string listFailureText(std::string_view why)
{
    return "Aucun fichier écrit : " + std::string(why) + ".";
}

// "ligne" and "lignes": French counts 0 and 1 as singular.
inline std::string rowsComputedText(std::uint64_t count)
{
    return std::to_string(count) + (count < 2 ? " ligne calculée" : " lignes calculées");
}

// The report of a run's outcome, whose output's file name (without its
// folder) is outputName.
inline ListReportText listReportText(const ListFileOutcome &outcome, std::string_view outputName)
{
    const auto lines = [](std::string &text, const std::vector<std::string> &texts) {
        for (const std::string &line : texts)
            text += '\n' + line;
    };
    if (!outcome.failure.empty())
        return {true, listFailureText(outcome.failure)};
    const std::string written(outputName);
    if (outcome.rows == 0)
        return {true, "La liste n'a aucune ligne à calculer. Écrit : " + written + "."};
    const std::uint64_t computed = outcome.rows - outcome.notComputed;
    std::string text = rowsComputedText(computed) + " sur " + std::to_string(outcome.rows) + ".\nÉcrit : " + written + ".";
    lines(text, outcome.notes);
    if (outcome.notComputed == 0)
        return {false, text};

    text += outcome.notComputed == 1 ? "\n\nLa ligne non calculée :" : "\n\nLes lignes non calculées :";
    lines(text, outcome.firstMessages);
    const std::uint64_t shown = outcome.firstMessages.size();
    if (outcome.notComputed > shown) {
        const std::uint64_t more = outcome.notComputed - shown;
        text += more == 1 ? std::string("\net 1 autre.") : "\net " + std::to_string(more) + " autres.";
    }
    return {true, text};
}
