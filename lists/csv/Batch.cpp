#include "Batch.h"

#include "Computation.h"
#include "CsvInput.h"
#include "CsvReader.h"
#include "ListRow.h"
#include "Messages.h"
#include "OutputBuffer.h"
#include "Processors.h"
#include "TimeReading.h"
#include "WorkerPool.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view utf8Bom = "\xEF\xBB\xBF";

// The start of a list, read ahead: the delimiter and the decimal mark are
// decided from it, the same whatever the sizes of the reads and blocks.
constexpr std::size_t startSize = 64 * 1024;

// At most this many threads compute. Each has a block of input and its output
// in memory, with one more block waiting, so that memory stays a few MB on a
// machine of many processors; beyond that the one thread that reads and
// writes is the limit anyway.
constexpr unsigned maxWorkers = 8;

// A block of rows: its bytes, and once computed, what is written for it.
// Blocks are used again and again, so that their memory is allocated (and
// its pages touched for the first time) once per run, not once per block.
struct RowBlock {
    // A copy of the records, for a worker: the reader refills its buffer
    // meanwhile; and whether the input's walk found them free of quotes.
    std::string records;
    bool quoteFree = false;
    OutputBuffer output{0};
    // The messages of the rows that did not compute, one after the other;
    // for each, the line it names (counted from the block's first line as 1)
    // and where its text ends.
    std::string messages;
    std::vector<std::pair<std::uint64_t, std::size_t>> notes;
    // The line breaks in the block, its rows (empty lines are none), and the
    // rows that did not compute.
    std::uint64_t lines = 0;
    std::uint64_t rows = 0;
    std::uint64_t failed = 0;
    // Stopped at its first failed row (--strict); the output ends before it.
    bool stopped = false;
};

void computeRows(const ListLayout &layout, bool strict, std::string_view records, RowBlock &block)
{
    CsvReader reader(records, layout.delimiter, block.quoteFree);
    // Room for the usual row's growth: thirteen bytes on some thirty.
    block.output.reset(records.size() + records.size() / 2);
    block.messages.clear();
    block.notes.clear();
    block.rows = block.failed = 0;
    block.stopped = false;
    ListRow row(layout);
    CsvRecord record;
    std::string error;
    while (reader.next(record)) {
        block.rows += !record.text.empty();
        if (!row.compute(record, error)) {
            ++block.failed;
            block.messages += error;
            block.notes.emplace_back(record.unterminated ? record.openQuoteLine : record.line, block.messages.size());
            if (strict) {
                block.stopped = true;
                break;
            }
        }
        row.write(record, block.output);
    }
    block.lines = reader.line() - 1;
}

} // namespace

namespace {

// The decimal mark of the computed cells: that of the first input time with
// one among the rows at the start of the list (whole records only, unless
// the start is the whole list); else the usual one beside the delimiter.
char decimalMarkOfStart(std::string_view rows, bool wholeList, const ListLayout &layout)
{
    CsvReader reader(rows, layout.delimiter);
    const std::size_t wanted[3] = {layout.plan.inputs[0], layout.plan.inputs[1], CellFinder::none};
    CellFinder cells(layout.delimiter, wanted, 0);
    const auto fields = inputFields(layout.mode);
    std::string scratch;
    CsvRecord record;
    while (reader.next(record)) {
        if (!wholeList && !record.lineEnd.ends_with('\n'))
            break;
        if (record.text.empty() || record.unterminated)
            continue;
        cells.find(record);
        for (std::size_t i = 0; i < 2; ++i) {
            if (!cells.has(i))
                continue;
            // A time past the range shows its mark as well as any.
            const std::string_view text = cellValue(cells.cell(i), scratch);
            Milliseconds value = 0;
            if (readFieldValue(fields[i], text, true, value) == TimeReading::NotATime)
                continue;
            if (const char mark = decimalMarkOf(text); mark != '\0')
                return mark;
        }
    }
    return usualDecimalMark(layout.delimiter);
}

} // namespace

char usualDecimalMark(char delimiter)
{
    return delimiter == ';' || delimiter == '\t' ? ',' : '.';
}

char guessDelimiter(std::string_view start)
{
    constexpr char candidates[] = {';', '\t', ','};
    std::size_t counts[3] = {};
    const auto isDigit = [&](std::size_t i) { return i < start.size() && start[i] >= '0' && start[i] <= '9'; };
    bool inQuote = false;
    for (std::size_t i = 0; i < start.size(); ++i) {
        const char c = start[i];
        if (inQuote) {
            if (c == '"' && i + 1 < start.size() && start[i + 1] == '"')
                ++i;
            else if (c == '"')
                inQuote = false;
            continue;
        }
        if (c == '\n')
            break;
        if (c == '"') {
            // Opens a cell only at its start, whatever the delimiter turns out to be.
            inQuote = i == 0 || std::string_view(";\t,").find(start[i - 1]) != std::string_view::npos;
            continue;
        }
        // The mark between the seconds and the fraction of a time: "12,340".
        if (c == ',' && i >= 3 && start[i - 3] == ':' && isDigit(i - 2) && isDigit(i - 1) && isDigit(i + 1))
            continue;
        for (std::size_t k = 0; k < 3; ++k)
            counts[k] += c == candidates[k];
    }
    std::size_t best = 2;
    for (std::size_t k = 0; k < 3; ++k) {
        if (counts[k] > counts[best] || (counts[k] == counts[best] && counts[k] > 0 && k < best))
            best = k;
    }
    return candidates[best];
}

namespace {

// One run over a list: the header, then the rows in blocks, then the count
// of the rows that did not compute.
class ListRun
{
public:
    ListRun(const BatchOptions &options, ByteSource &input, ByteSink &output, std::ostream &errors)
        : m_options(options)
        , m_in(input, options.bufferSize, options.recordLimit)
        , m_out(output, options.bufferSize)
        , m_report(options.inputName, &errors, m_outcome)
    {
    }

    int run()
    {
        // Read ahead once: the delimiter is guessed from it before anything
        // else is read, the decimal mark from what follows the header.
        const std::string_view start = m_in.start(startSize);
        const bool wholeList = start.size() < startSize;
        m_layout.mode = m_options.mode;
        m_layout.delimiter = m_options.delimiter ? *m_options.delimiter : guessDelimiter(start);
        m_in.setDelimiter(m_layout.delimiter);
        m_layout.fraction = computedFraction(m_options);
        if (m_in.hasBom())
            m_out.append(utf8Bom);

        if (m_options.header) {
            if (const std::optional<int> status = header())
                return *status;
        } else if (std::string error = planColumns(m_options, nullptr, m_layout.plan); !error.empty()) {
            return m_report.fail(BatchUsageError, std::move(error));
        }
        m_layout.decimalMark = decimalMarkOfStart(m_in.restOfStart(), wholeList, m_layout);
        m_layout.commaIsDecimal = m_layout.delimiter != ',' || m_layout.decimalMark == ',';
        m_layout.recordLimit = m_options.recordLimit;

        rows();
        m_out.flush();
        // Nothing more is said to a reader that has gone.
        if (!m_out.closed())
            m_report.sayCount(m_stopped);
        return m_report.status();
    }

    ListFileOutcome &outcome() { return m_outcome; }

private:
    using Notes = std::vector<std::pair<std::uint64_t, std::size_t>>;

    // Reads the header, finds the columns and writes it with the added
    // column's name; a status when the run ends there.
    std::optional<int> header()
    {
        std::string_view bytes;
        const CsvInput::Part part = m_in.nextRecord(bytes);
        if (part == CsvInput::Part::End) {
            m_out.flush();
            return BatchOk;
        }
        CsvReader reader(bytes, m_layout.delimiter);
        CsvRecord record;
        reader.next(record);
        bool unterminated = record.unterminated;
        std::uint64_t quoteLine = record.openQuoteLine;
        if (part != CsvInput::Part::Records || bytes.size() >= m_options.recordLimit) {
            // Read to its end all the same, to tell whether a quote left open made it so long.
            if (part == CsvInput::Part::LongPiece) {
                std::string_view piece;
                while (m_in.nextRecord(piece) == CsvInput::Part::LongPiece) {
                }
                unterminated = m_in.longRecordInQuotes();
                quoteLine = 1 + m_in.openQuoteLines();
            }
            std::string error = m_options.inputName + ": la ligne d'en-t\u00eate d\u00e9passe " + sizeText(m_options.recordLimit);
            if (unterminated)
                error += " : le guillemet ouvert \u00e0 la ligne " + std::to_string(quoteLine) + " n'est pas ferm\u00e9";
            return m_report.fail(BatchUsageError, std::move(error));
        }

        std::vector<std::string> names;
        std::string scratch;
        for (std::string_view cell : allCells(record, m_layout.delimiter))
            names.push_back(foldedName(cellValue(cell, scratch)));
        if (const std::string error = planColumns(m_options, &names, m_layout.plan); !error.empty())
            return m_report.fail(BatchUsageError, m_options.inputName + ": " + error);
        m_out.append(record.text);
        if (unterminated) {
            // The input ends inside the header: a name added now would land in the open cell.
            m_out.append(record.lineEnd);
            m_out.flush();
            m_report.rowMessage(quoteLine, unterminatedQuote);
            m_report.flush();
            return BatchRowFailed;
        }
        if (!m_layout.plan.output) {
            m_out.append(m_layout.delimiter);
            m_out.append(roleName(computedField(m_options.mode)));
        }
        m_out.append(record.lineEnd);
        m_line = reader.line();
        return std::nullopt;
    }

    // The rows go in blocks of whole records, computed on worker threads and
    // written in their order; with no thread to spare (or none that would
    // start), on this one.
    void rows()
    {
        unsigned workers = std::min(m_options.workers != 0 ? m_options.workers : usableProcessors(), maxWorkers);
        std::optional<WorkerPool<RowBlock>> pool;
        if (workers > 1) {
            pool.emplace(workers);
            workers = pool->threads();
            if (workers == 0)
                pool.reset();
        }
        std::deque<std::future<RowBlock>> computing;
        // Blocks written, to be used again.
        std::vector<RowBlock> spare;
        const auto deliverFirst = [&] {
            RowBlock block = computing.front().get();
            computing.pop_front();
            const bool going = deliver(block);
            spare.push_back(std::move(block));
            return going;
        };
        bool going = true;
        std::string_view records;
        while (going) {
            const CsvInput::Part part = m_in.nextRecords(records);
            if (part == CsvInput::Part::End)
                break;
            if (part == CsvInput::Part::Records) {
                if (spare.empty())
                    spare.emplace_back();
                RowBlock block = std::move(spare.back());
                spare.pop_back();
                block.quoteFree = m_in.quoteFree();
                if (!pool) {
                    computeRows(m_layout, m_options.strict, records, block);
                    going = deliver(block);
                    spare.push_back(std::move(block));
                    continue;
                }
                block.records.assign(records);
                computing.push_back(pool->submit([&layout = m_layout, strict = m_options.strict, block = std::move(block)]() mutable {
                    computeRows(layout, strict, block.records, block);
                    return std::move(block);
                }));
                // Enough blocks ahead to keep every worker busy.
                if (computing.size() > workers)
                    going = deliverFirst();
            } else {
                // The blocks before it go out first.
                while (going && !computing.empty())
                    going = deliverFirst();
                going = going && passLongRecord(part, records);
            }
        }
        while (going && !computing.empty())
            going = deliverFirst();
    }

    // Writes a computed block; false when nothing more is to be written.
    bool deliver(const RowBlock &block)
    {
        m_out.append(block.output);
        if (block.stopped)
            m_out.flush();
        if (!block.notes.empty())
            report(block.messages, block.notes);
        m_line += block.lines;
        m_outcome.rows += block.rows;
        m_outcome.notComputed += block.failed;
        m_stopped = block.stopped;
        return !block.stopped && !m_out.closed();
    }

    // A record too long to hold passes as its pieces come, a row that does
    // not compute (not written at all under --strict).
    bool passLongRecord(CsvInput::Part part, std::string_view piece)
    {
        StreamedRow row(m_layout.delimiter, m_layout.plan.output);
        while (!m_out.closed()) {
            if (!m_options.strict)
                row.write(piece, m_out);
            if (part != CsvInput::Part::LongPiece)
                break;
            part = m_in.nextRecords(piece);
        }
        if (m_out.closed())
            return false;
        const bool unterminated = m_in.longRecordInQuotes();
        if (!m_options.strict)
            row.finish(unterminated, m_out);
        const std::string text = unterminated ? std::string(unterminatedQuote) : tooLongRecord(m_options.recordLimit);
        report(text, {{1 + (unterminated ? m_in.openQuoteLines() : 0), text.size()}});
        m_line += m_in.longRecordLines();
        ++m_outcome.rows;
        ++m_outcome.notComputed;
        m_stopped = m_options.strict;
        if (m_stopped)
            m_out.flush();
        return !m_stopped && !m_out.closed();
    }

    // Says the messages of rows that did not compute, all in one piece:
    // each note is the line it names (1 for the first line from m_line on)
    // and where its text in `text` ends.
    void report(std::string_view text, const Notes &notes)
    {
        std::size_t from = 0;
        for (const auto &[at, end] : notes) {
            m_report.rowMessage(m_line + at - 1, text.substr(from, end - from));
            from = end;
        }
        m_report.flush();
    }

    const BatchOptions &m_options;
    CsvInput m_in;
    OutputBuffer m_out;
    ListLayout m_layout;
    // The line the next record starts on.
    std::uint64_t m_line = 1;
    bool m_stopped = false;
    ListFileOutcome m_outcome;
    JobReport m_report;
};

} // namespace

int runBatch(const BatchOptions &options, ByteSource &input, ByteSink &output, std::ostream &errors,
             ListFileOutcome *outcome)
{
    ListRun run(options, input, output, errors);
    const int status = run.run();
    if (outcome) {
        *outcome = std::move(run.outcome());
        outcome->status = status;
    }
    return status;
}
