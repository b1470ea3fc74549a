#include "Batch.h"

#include "Computation.h"
#include "CsvReader.h"
#include "ListRow.h"
#include "Messages.h"
#include "OutputBuffer.h"
#include "WorkerPool.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <optional>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

constexpr std::string_view utf8Bom = "\xEF\xBB\xBF";

// A block of rows computed, ready to be written.
struct RowBlock {
    OutputBuffer output{0};
    // The rows that did not compute: the line each starts on, counted from
    // the block's first line as 1, and what is wrong.
    std::vector<std::pair<std::uint64_t, std::string>> errors;
    // The line breaks in the block.
    std::uint64_t lines = 0;
    // The list's decimal mark after the block.
    char decimalMark = '\0';
    // Stopped at its first failed row (--strict); the output ends before it.
    bool stopped = false;
};

RowBlock computeRows(const ListLayout &layout, char decimalMark, bool strict, std::string_view records)
{
    RowBlock block;
    CsvReader reader(records);
    reader.setDelimiter(layout.delimiter);
    // Room for the usual row's growth: thirteen bytes on some thirty.
    block.output = OutputBuffer(records.size() + records.size() / 2);
    OutputBuffer &out = block.output;
    ListRow row(layout, decimalMark);
    CsvRecord record;
    std::string error;
    while (reader.next(record)) {
        if (!row.compute(record, error)) {
            block.errors.emplace_back(record.line, error);
            if (strict) {
                block.stopped = true;
                break;
            }
        }
        row.write(record, out);
    }
    block.lines = reader.line() - 1;
    block.decimalMark = row.decimalMark();
    return block;
}

// The processors this process may run on (taskset, a container's cpuset),
// which std::thread::hardware_concurrency() does not look at.
unsigned usableProcessors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::optional<std::size_t> columnNumber(const std::string &column)
{
    if (column.empty() || column.size() > 7 || !std::all_of(column.begin(), column.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const std::size_t number = std::stoul(column);
    if (number == 0)
        return std::nullopt;
    return number - 1;
}

// Finds the columns from the options and the header's names (none without a
// header). Returns an error message, or an empty text.
std::string planColumns(const BatchOptions &options, const std::vector<std::string> *names, ColumnPlan &plan)
{
    const auto inputs = inputFields(options.mode);
    const Field computed = computedField(options.mode);

    const auto byName = [&](Field field) -> std::optional<std::size_t> {
        for (std::size_t i = 0; names && i < names->size(); ++i) {
            if (fieldOfHeader((*names)[i]) == field)
                return i;
        }
        return std::nullopt;
    };
    const auto byOption = [&](Field field, std::string &error) -> std::optional<std::size_t> {
        const std::string &column = options.columns[static_cast<std::size_t>(field)];
        if (const auto number = columnNumber(column)) {
            if (names && *number >= names->size())
                error = std::string("colonne ") + roleName(field) + " : l'en-tête n'a pas de colonne " + column;
            return number;
        }
        if (!names) {
            error = std::string("colonne ") + roleName(field) + " : \"" + printable(column)
                + "\" n'est pas un numéro de colonne (une liste sans en-tête n'a pas de noms)";
            return std::nullopt;
        }
        const std::string folded = foldedName(column);
        for (std::size_t i = 0; i < names->size(); ++i) {
            if ((*names)[i] == folded)
                return i;
        }
        error = std::string("colonne ") + roleName(field) + " : l'en-tête n'a pas de colonne \"" + printable(column)
            + '"';
        return std::nullopt;
    };

    std::string error;
    for (std::size_t i = 0; i < 2; ++i) {
        const Field field = inputs[i];
        std::optional<std::size_t> column;
        if (!options.columns[static_cast<std::size_t>(field)].empty())
            column = byOption(field, error);
        else if (names)
            column = byName(field);
        else
            column = i;
        if (!error.empty())
            return error;
        if (!column)
            return std::string("colonne ") + roleName(field) + " : absente de l'en-tête (indiquez-la avec --"
                + roleName(field) + " COLONNE)";
        plan.inputs[i] = *column;
    }

    if (!options.columns[static_cast<std::size_t>(computed)].empty())
        plan.output = byOption(computed, error);
    else
        plan.output = byName(computed);
    if (!error.empty())
        return error;

    if (plan.inputs[0] == plan.inputs[1] || plan.output == plan.inputs[0] || plan.output == plan.inputs[1])
        return std::string("colonnes ") + roleName(inputs[0]) + ", " + roleName(inputs[1]) + " et "
            + roleName(computed) + " : trois colonnes différentes sont nécessaires";
    return {};
}

} // namespace

std::string foldedName(std::string_view name)
{
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
        name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.remove_suffix(1);

    // Latin-1 letters as UTF-8 (0xC3 then 0x80-0xBF), by their base letter.
    static constexpr char base[] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTs"
                                   "aaaaaaaceeeeiiiidnooooo/ouuuuyty";
    std::string folded;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == 0xC3 && i + 1 < name.size()) {
            const auto next = static_cast<unsigned char>(name[i + 1]);
            if (next >= 0x80 && next <= 0xBF) {
                folded += static_cast<char>(std::tolower(static_cast<unsigned char>(base[next - 0x80])));
                ++i;
                continue;
            }
        }
        folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    }
    return folded;
}

std::optional<Field> fieldOfHeader(std::string_view name)
{
    const std::string folded = foldedName(name);
    if (folded == "depart" || folded == "departure" || folded == "start")
        return Field::EditDepart;
    if (folded == "arrivee" || folded == "arrival" || folded == "finish")
        return Field::EditArrivee;
    if (folded == "net" || folded == "temps net" || folded == "time")
        return Field::EditNet;
    return std::nullopt;
}

char guessDelimiter(std::string_view firstLine)
{
    char best = ',';
    std::ptrdiff_t most = 0;
    for (char candidate : {';', '\t', ','}) {
        const auto count = std::count(firstLine.begin(), firstLine.end(), candidate);
        if (count > most) {
            most = count;
            best = candidate;
        }
    }
    return best;
}

int runBatch(const BatchOptions &options, ByteSource &input, ByteSink &output, std::ostream &errors)
{
    CsvReader reader(input, options.bufferSize);
    ListLayout layout;
    layout.mode = options.mode;
    layout.delimiter = options.delimiter ? *options.delimiter : guessDelimiter(reader.firstLine());
    reader.setDelimiter(layout.delimiter);
    layout.commaIsDecimal = layout.delimiter != ',';
    layout.fraction =
        options.mode == CalcNet && !options.netToMillisecond ? Fraction::Hundredths : Fraction::Milliseconds;

    OutputBuffer out(output, options.bufferSize);
    if (reader.hasBom())
        out.append(utf8Bom);

    if (options.header) {
        CsvRecord record;
        if (!reader.next(record)) {
            out.flush();
            return BatchOk;
        }
        std::vector<std::string> names;
        std::string scratch;
        for (std::string_view cell : allCells(record, layout.delimiter))
            names.push_back(foldedName(cellValue(cell, scratch)));
        if (const std::string error = planColumns(options, &names, layout.plan); !error.empty()) {
            errors << "tempolix: " << options.inputName << ": " << error << '\n';
            return BatchUsageError;
        }
        out.append(record.text);
        if (record.unterminated) {
            // The input ends inside the header: a name added now would land in the open cell.
            out.append(record.lineEnd);
            out.flush();
            errors << options.inputName << ':' << record.line << ": " << unterminatedQuote << '\n';
            return BatchRowFailed;
        }
        if (!layout.plan.output) {
            out.append(layout.delimiter);
            out.append(roleName(computedField(options.mode)));
        }
        out.append(record.lineEnd);
    } else if (const std::string error = planColumns(options, nullptr, layout.plan); !error.empty()) {
        errors << "tempolix: " << error << '\n';
        return BatchUsageError;
    }

    // The rows go in blocks of whole records. Until a row has shown the list's
    // decimal mark, each block needs the one before it and is computed here;
    // from then on they are computed on worker threads and written in order.
    const unsigned workers = options.workers != 0 ? options.workers : usableProcessors();
    std::optional<WorkerPool<RowBlock>> pool;
    std::deque<std::future<RowBlock>> computing;
    std::uint64_t line = reader.line();
    char decimalMark = '\0';
    int status = BatchOk;

    // Writes a computed block; false when nothing more is to be written.
    const auto deliver = [&](const RowBlock &block) {
        out.append(block.output.text());
        if (block.stopped)
            out.flush();
        for (const auto &[at, message] : block.errors)
            errors << options.inputName << ':' << line + at - 1 << ": " << message << '\n';
        if (!block.errors.empty())
            status = BatchRowFailed;
        line += block.lines;
        return !block.stopped && !out.closed();
    };

    std::string_view records;
    bool going = true;
    while (going && reader.nextRecords(records)) {
        if (!pool && (decimalMark == '\0' || workers == 1)) {
            const RowBlock block = computeRows(layout, decimalMark, options.strict, records);
            decimalMark = block.decimalMark;
            going = deliver(block);
            continue;
        }
        if (!pool)
            pool.emplace(workers);
        // The block takes a copy of its bytes: the reader refills its buffer meanwhile.
        computing.push_back(pool->submit([&layout, decimalMark, strict = options.strict, bytes = std::string(records)] {
            return computeRows(layout, decimalMark, strict, bytes);
        }));
        // Enough blocks ahead to keep every worker busy.
        if (computing.size() > workers) {
            going = deliver(computing.front().get());
            computing.pop_front();
        }
    }
    for (; going && !computing.empty(); computing.pop_front())
        going = deliver(computing.front().get());
    out.flush();
    return status;
}
