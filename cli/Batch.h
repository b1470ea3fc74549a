#pragma once

#include "ByteStreams.h"
#include "CalculatorState.h"

#include <array>
#include <optional>
#include <ostream>
#include <string>

// A whole race list: every record of a CSV input comes out in order, its
// bytes unchanged, with the computed cell added at the end of the record (or
// written into the column of that name where the header has one).
struct BatchOptions {
    CalcMode mode = CalcNet;
    // The name of the input in error messages.
    std::string inputName = "-";
    bool header = true;
    // Guessed from the first line when not given.
    std::optional<char> delimiter;
    // Stop at the first row that does not compute.
    bool strict = false;
    bool netToMillisecond = false;
    // The column of each quantity, indexed by Field: a header name or a
    // 1-based number; empty to find it by its usual names.
    std::array<std::string, 3> columns;
    // The size of the read buffer (at the start), so of a block of rows, and
    // of the write buffer; tests make it small to reach the refills, flushes
    // and many blocks. A few blocks are in memory at once.
    std::size_t bufferSize = std::size_t(1) << 18;
    // Threads computing rows; 0 for one per processor the process may run
    // on, 1 to compute every row on the calling thread.
    unsigned workers = 0;
};

// Exit statuses of a run.
enum BatchStatus : int { BatchOk = 0, BatchRowFailed = 1, BatchUsageError = 2 };

// Reads the list from `input`, writes it to `output`, one line on `errors`
// for each row that does not compute. A closed output ends the run quietly.
int runBatch(const BatchOptions &options, ByteSource &input, ByteSink &output, std::ostream &errors);

// A header cell reduced for matching: blanks around it dropped, letters in
// lower case, accents of Latin letters taken off.
std::string foldedName(std::string_view name);

// Which quantity a header cell names ("Départ", "finish", "Temps net"...).
std::optional<Field> fieldOfHeader(std::string_view name);

// The delimiter guessed from a first line: the most frequent of ';', tab and ','.
char guessDelimiter(std::string_view firstLine);
