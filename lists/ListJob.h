#pragma once

#include "CalculatorState.h"
#include "ListFileBasics.h"
#include "TimeLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// A list job as every engine runs it: what it is asked (the options), what
// it found (ListFileOutcome in ListFileBasics.h) and how it tells it
// (JobReport).

// The options of a list, whatever its format: the computed quantity, the
// header, the columns, and for a CSV list its delimiter and the sizes its
// reading works in.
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

// The decimals of a computed time: a net time is read and shown to the
// hundredth, as the window shows it, unless asked to the millisecond; the
// times of day always to the millisecond.
Fraction computedFraction(const BatchOptions &options);

// Exit statuses of a run.
enum BatchStatus : int { BatchOk = 0, BatchRowFailed = 1, BatchUsageError = 2 };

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

// An outcome that failed with `status` for `failure`, which is said on
// options.errors as well.
ListFileOutcome failedListFile(int status, std::string failure, const ListFileOptions &options);

// How a list job tells what it finds, whatever the engine (the batch loop
// over a CSV list, the workbook run): the rows that did not compute, the
// notes on the whole file, a failure that ends the run and the closing
// count, each said on `errors` (when there is one) in the same words and
// kept in `outcome`, whose counts of rows the engine keeps.
class JobReport
{
public:
    JobReport(const std::string &inputName, std::ostream *errors, ListFileOutcome &outcome)
        : m_name(inputName), m_errors(errors), m_outcome(outcome)
    {
    }
    JobReport(const JobReport &) = delete;
    JobReport &operator=(const JobReport &) = delete;

    ListFileOutcome &outcome() { return m_outcome; }

    // A row that did not compute, at `place` (its line, or its cell's
    // reference): "<input>:<place>: <message>", kept among the first few.
    // Said at the next flush(), so that a block of rows is said at once.
    void rowMessage(std::string_view place, std::string_view message);
    void rowMessage(std::uint64_t line, std::string_view message);
    void flush();

    // Said of the whole file, the run going on: "tempolix: <note>".
    void note(std::string note);

    // A run that cannot go on: "tempolix: <failure>", kept as the outcome's
    // failure with `status`; `status`.
    int fail(int status, std::string failure);

    // The line that counts the rows not computed, when one was not
    // (`stopped`: at the first of them).
    void sayCount(bool stopped);
    // The status of a run that went through its rows.
    int status() const { return m_outcome.notComputed > 0 ? BatchRowFailed : BatchOk; }

private:
    const std::string &m_name;
    std::ostream *m_errors;
    ListFileOutcome &m_outcome;
    std::string m_pending;
};
