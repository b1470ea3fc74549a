#pragma once

#include "ListJob.h"

#include <string>

class OutputFile;

// A list where the input or the output is a workbook: the first sheet's rows
// read, computed and written one after the other, into `out`.
ListFileOutcome computeSheetList(int inputFd, ListFormat inputFormat, const std::string &inputName, OutputFile &out,
                                 ListFormat outputFormat, const ListFileOptions &options);
