#pragma once

#include "ByteStreams.h"
#include "CalculatorState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// A whole race list: every record of a CSV input comes out in order, its
// bytes unchanged, with the computed cell added at the end of the record (or
// written into the column of that name where the header has one).
struct BatchOptions {
    CalcMode mode = CalcNet;
    // The name of the input in error messages.
    std::string inputName = "-";
    bool header = true;
    // Guessed from the start of the list when not given.
    std::optional<char> delimiter;
    // Stop at the first row that does not compute.
    bool strict = false;
    bool netToMillisecond = false;
    // The column of each quantity, indexed by Field: a header name or a
    // 1-based number; empty to find it by its usual names.
    std::array<std::string, 3> columns;
    // The size of a block of rows and of the write buffer; tests make it
    // small to reach the refills, flushes and many blocks. A few blocks are
    // in memory at once.
    std::size_t bufferSize = std::size_t(1) << 18;
    // A record longer than this is not held in memory: it passes through as
    // its pieces come, as a row that does not compute. A row of a race list
    // is under a kilobyte and a spreadsheet cell holds some 32,000
    // characters; a record of many megabytes is a quote opened by mistake
    // (the rest of the list then reads as one cell) or a pasted blob, and
    // holding it whole would cost several times its size.
    std::size_t recordLimit = std::size_t(16) << 20;
    // Threads computing rows; 0 for one per processor the process may run
    // on, 1 to compute every row on the calling thread. At most eight.
    unsigned workers = 0;
};

// Exit statuses of a run.
enum BatchStatus : int { BatchOk = 0, BatchRowFailed = 1, BatchUsageError = 2 };

// What a run went through: the rows read (empty lines and the header are
// none) and those that did not compute.
struct BatchCounts {
    std::uint64_t rows = 0;
    std::uint64_t failed = 0;
};

// Reads the list from `input`, writes it to `output`, one line on `errors`
// for each row that does not compute and, when one did not, a last line that
// counts them. A closed output ends the run quietly.
int runBatch(const BatchOptions &options, ByteSource &input, ByteSink &output, std::ostream &errors,
             BatchCounts *counts = nullptr);

// Finds the columns from the options and the header's names, folded by
// foldedName() (none for a list without a header). Returns an error message,
// or an empty text.
struct ColumnPlan;
std::string planColumns(const BatchOptions &options, const std::vector<std::string> *names, ColumnPlan &plan);

// A header cell reduced for matching: blanks around it dropped, letters in
// lower case, accents of Latin letters taken off, whether written in UTF-8
// (as one character or as a letter and a combining accent) or in Latin-1 or
// Windows-1252 (a text that is not valid UTF-8 is read so).
std::string foldedName(std::string_view name);

// Which quantity a header cell names ("Départ", "finish", "Temps net"...).
std::optional<Field> fieldOfHeader(std::string_view name);

// The decimal mark of computed times in a list of that delimiter whose own
// times show none: ',' in a list of ';' or tabs (as a spreadsheet exports
// them where the comma is the decimal mark), '.' in any other.
char usualDecimalMark(char delimiter);

// The delimiter guessed from the start of a list: the most frequent of ';',
// tab and ',' in its first record, outside quoted cells and leaving out a
// comma that is the decimal mark of a time ("08:47:12,340"); ',' when none.
char guessDelimiter(std::string_view start);
