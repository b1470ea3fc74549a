#pragma once

#include "Batch.h"
#include "CalculatorState.h"
#include "ListFileBasics.h"

#include <ostream>
#include <string>

// One list file in, one list file out, each in the format its extension
// names (.csv, .xlsx, .ods). The output is written to a temporary file
// beside it and renamed at the end, so that a run that fails leaves nothing
// behind, and an existing file is kept unless overwriting is asked for.
// Used by the command line (--sheet) and by a list dropped on the window.

// The list's options are a CSV list's (BatchOptions: mode, header, columns,
// delimiter, strict, netToMillisecond, inputName), the delimiter for CSV
// only, and these.
struct ListFileOptions : BatchOptions {
    // The name of the input in messages is the input's path unless set.
    ListFileOptions() { inputName.clear(); }
    // Replace an output file that exists already (never the input itself).
    bool overwrite = false;
    // Where the row messages and notes go as they come, as well (the command
    // line passes its standard error); none to keep only the first few.
    std::ostream *errors = nullptr;
};

// Reads `input`, computes the mode's column, writes `output`. Never throws
// for a fault of the files; the outcome tells it.
ListFileOutcome computeListFile(const std::string &input, const std::string &output, const ListFileOptions &options);

// An outcome that failed with `status` for `failure`, which is said on
// options.errors as well.
ListFileOutcome failedListFile(int status, std::string failure, const ListFileOptions &options);

// A run of the command line's --sheet: the output proposedOutputName()
// where `output` is empty; the exit status.
int runListFile(const std::string &input, const std::string &output, const ListFileOptions &options);
