#pragma once

#include "ByteStreams.h"
#include "CalculatorState.h"
#include "Columns.h"
#include "ListJob.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// A whole race list: every record of a CSV input comes out in order, its
// bytes unchanged, with the computed cell added at the end of the record (or
// written into the column of that name where the header has one).
// Reads the list from `input`, writes it to `output`, one line on `errors`
// for each row that does not compute and, when one did not, a last line that
// counts them. A closed output ends the run quietly.
int runBatch(const BatchOptions &options, ByteSource &input, ByteSink &output, std::ostream &errors,
             ListFileOutcome *outcome = nullptr);

// The decimal mark of computed times in a list of that delimiter whose own
// times show none: ',' in a list of ';' or tabs (as a spreadsheet exports
// them where the comma is the decimal mark), '.' in any other.
char usualDecimalMark(char delimiter);

// The delimiter guessed from the start of a list: the most frequent of ';',
// tab and ',' in its first record, outside quoted cells and leaving out a
// comma that is the decimal mark of a time ("08:47:12,340"); ',' when none.
char guessDelimiter(std::string_view start);
