#pragma once

#include "CalculatorState.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the window program knows of list files without the code that reads
// and writes them: which names are lists, the output's proposed name and
// what a run found. Header only, over the logic library, so that the window
// decides on a drag and proposes a name without loading the list module
// (ListModuleTable.h) and the zip, XML and workbook libraries behind it.

enum class ListFormat { Csv, Xlsx, Ods };

// The short name of a field's quantity: "depart", "arrivee", "net".
inline const char *roleName(Field field)
{
    switch (field) {
    case Field::EditDepart:
        return "depart";
    case Field::EditArrivee:
        return "arrivee";
    case Field::EditNet:
        break;
    }
    return "net";
}

// The format a file name's extension names, in any case; none for another.
inline std::optional<ListFormat> listFormatOf(std::string_view name)
{
    const auto endsWith = [name](std::string_view extension) {
        if (name.size() < extension.size())
            return false;
        const std::string_view end = name.substr(name.size() - extension.size());
        for (std::size_t i = 0; i < end.size(); ++i) {
            const char c = end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] - 'A' + 'a') : end[i];
            if (c != extension[i])
                return false;
        }
        return true;
    };
    if (endsWith(".csv"))
        return ListFormat::Csv;
    if (endsWith(".xlsx"))
        return ListFormat::Xlsx;
    if (endsWith(".ods"))
        return ListFormat::Ods;
    return std::nullopt;
}

// The output's name proposed for an input, a name that listFormatOf
// accepts: the input's with "-net", "-arrivee" or "-depart" before its
// extension ("course.xlsx" gives "course-net.xlsx", ".csv" "-net.csv"), so
// that the output's format is the input's.
inline std::string proposedOutputName(std::string_view input, CalcMode mode)
{
    const std::string suffix = std::string("-") + roleName(computedField(mode));
    const std::size_t dot = std::min(input.rfind('.'), input.size());
    return std::string(input.substr(0, dot)) + suffix + std::string(input.substr(dot));
}

struct ListFileOutcome {
    // As the command line's: 0 every row computed, 1 rows not computed or a
    // file that could not be read or written, 2 a usage error (unknown
    // extension, missing column, an output that exists, the input named as
    // the output).
    int status = 0;
    // The rows of the list (the header and empty rows left out) and those of
    // them that did not compute.
    std::uint64_t rows = 0;
    std::uint64_t notComputed = 0;
    // The first few row messages, as printed on standard error
    // ("course.xlsx:C12: colonne depart : ..."), without the line counting them.
    std::vector<std::string> firstMessages;
    // Said once of the whole file, the run having gone on: "formulas were
    // written as their values".
    std::vector<std::string> notes;
    // Why the run did not go through, for a file that could not be read or
    // written at all or a usage error: one line, without "tempolix: ".
    // Empty when the output was written.
    std::string failure;
};

// How many row messages ListFileOutcome keeps.
constexpr std::size_t listFileMessagesKept = 5;
