#pragma once

#include "CalculatorState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// One list file in, one list file out, each in the format its extension
// names (.csv, .xlsx, .ods). The output is written to a temporary file
// beside it and renamed at the end, so that a run that fails leaves nothing
// behind, and an existing file is kept unless overwriting is asked for.
// Used by the command line (--sheet) and by a list dropped on the window.

enum class ListFormat { Csv, Xlsx, Ods };

// The format a file name's extension names, in any case; none for another.
std::optional<ListFormat> listFormatOf(std::string_view name);

struct ListFileOptions {
    CalcMode mode = CalcNet;
    // Replace an output file that exists already (never the input itself).
    bool overwrite = false;
    // As in BatchOptions.
    bool header = true;
    std::array<std::string, 3> columns;
    bool netToMillisecond = false;
    // CSV only, as in BatchOptions.
    std::optional<char> delimiter;
    bool strict = false;
    // Where the row messages and notes go as they come, as well (the command
    // line passes its standard error); none to keep only the first few.
    std::ostream *errors = nullptr;
    // The name of the input in messages; the input's path when empty.
    std::string inputName;
};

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

// The output's name proposed for an input: the input's with "-net",
// "-arrivee" or "-depart" before its extension ("course.xlsx" gives
// "course-net.xlsx"; a name without an extension gets it at its end).
std::string proposedOutputName(std::string_view input, CalcMode mode);

// Reads `input`, computes the mode's column, writes `output`. Never throws
// for a fault of the files; the outcome tells it.
ListFileOutcome computeListFile(const std::string &input, const std::string &output, const ListFileOptions &options);

// A run of the command line's --sheet: the output proposedOutputName()
// where `output` is empty; the exit status.
int runListFile(const std::string &input, const std::string &output, const ListFileOptions &options);
