#pragma once

#include "ListJob.h"

#include <string>

// One list file in, one list file out, each in the format its extension
// names (.csv, .xlsx, .ods). The output is written to a temporary file
// beside it and renamed at the end, so that a run that fails leaves nothing
// behind, and an existing file is kept unless overwriting is asked for.
// Used by the command line (--sheet) and by a list dropped on the window.

// Reads `input`, computes the mode's column, writes `output`. Never throws
// for a fault of the files; the outcome tells it.
ListFileOutcome computeListFile(const std::string &input, const std::string &output, const ListFileOptions &options);

// A run of the command line's --sheet: the output proposedOutputName()
// where `output` is empty; the exit status.
int runListFile(const std::string &input, const std::string &output, const ListFileOptions &options);
