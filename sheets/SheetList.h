#pragma once

#include "ListJob.h"

#include <string>

class OutputFile;

// A list read from `inputFd` in one format, computed and written into `out`
// in the other: the one place where the pair of formats chooses the engine,
// the reader and the writer. A workbook's first sheet is read, its rows
// computed and written one after the other.
ListFileOutcome computeList(int inputFd, ListFormat inputFormat, const std::string &inputName, OutputFile &out,
                            ListFormat outputFormat, const ListFileOptions &options);
