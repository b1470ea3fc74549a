// The batch loop on any bytes: every record comes out, in order, with its
// cells unchanged but for the computed column: a cell added (after empty
// cells up to the header's width), or the column's own cell filled in or
// emptied. Every computed cell is a time with the one decimal mark of the
// list. Computed on worker threads, in other blocks, from other reads, the
// list comes out the same.
//
// Input and output are split by the small splitter below, written apart from
// the reader under test so that a fault of that reader shows.
#include "Batch.h"
#include "FuzzCheck.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Record {
    std::string_view text;
    std::string_view lineEnd;
    std::vector<std::string_view> cells;
    bool unterminated = false;
};

// RFC 4180 as the lists are read: a quote opens a cell at its start; inside,
// two quotes are one and a lone quote closes it; a line break outside quotes
// ends the record, "\r\n" as a whole.
std::vector<Record> splitRecords(std::string_view text, char delimiter)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<Record> records;
    std::size_t i = 0;
    while (i < text.size()) {
        Record record;
        const std::size_t start = i;
        std::size_t cellStart = i;
        bool inQuote = false;
        bool justClosed = false;
        std::size_t end = text.size();
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (inQuote) {
                if (c == '"') {
                    inQuote = false;
                    justClosed = true;
                }
                continue;
            }
            if (c == '"' && (i == cellStart || justClosed)) {
                inQuote = true;
                justClosed = false;
                continue;
            }
            justClosed = false;
            if (c == '\n') {
                end = i;
                break;
            }
            if (c == delimiter) {
                record.cells.push_back(text.substr(cellStart, i - cellStart));
                cellStart = i + 1;
            }
        }
        record.unterminated = inQuote;
        std::size_t textEnd = end;
        if (!inQuote && textEnd > start && text[textEnd - 1] == '\r')
            --textEnd;
        record.cells.push_back(text.substr(cellStart, textEnd - cellStart));
        record.text = text.substr(start, textEnd - start);
        i = end < text.size() ? end + 1 : text.size();
        record.lineEnd = text.substr(textEnd, i - textEnd);
        records.push_back(std::move(record));
    }
    return records;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A computed cell: "hh:mm:ss.cc" or ".mmm" (hours with two or three digits,
// '-' before a negative time), quoted where the mark is the delimiter.
// Returns its decimal mark, '\0' when it is no such cell.
char markOfComputedCell(std::string_view cell, char delimiter)
{
    if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') {
        cell = cell.substr(1, cell.size() - 2);
        if (cell.find(delimiter) == std::string_view::npos)
            return '\0';
    }
    if (cell.starts_with('-'))
        cell.remove_prefix(1);
    const std::size_t hours = cell.size() > 2 && cell[2] == ':' ? 2 : 3;
    if (cell.size() != hours + 9 && cell.size() != hours + 10)
        return '\0';
    for (std::size_t i = 0; i < cell.size(); ++i) {
        const std::size_t k = i - hours;
        const bool expectsDigit = i < hours || (k != 0 && k != 3 && k != 6);
        if (expectsDigit != isDigit(cell[i]))
            return '\0';
    }
    if (cell[hours] != ':' || cell[hours + 3] != ':')
        return '\0';
    const char mark = cell[hours + 6];
    return mark == '.' || mark == ',' ? mark : '\0';
}

struct Outcome {
    int status = -1;
    std::string output;
    std::string errors;
};

Outcome runWith(const BatchOptions &options, const std::string &input, std::size_t chunk)
{
    StringSource source(input, chunk);
    StringSink sink;
    std::ostringstream errors;
    Outcome outcome;
    outcome.status = runBatch(options, source, sink, errors);
    outcome.output = std::move(sink.text);
    outcome.errors = errors.str();
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t flags = data[0];
    BatchOptions options;
    options.mode = static_cast<CalcMode>(flags % 3);
    options.header = (flags & 4) == 0;
    options.strict = (flags & 8) != 0;
    options.netToMillisecond = (flags & 16) != 0;
    if (flags & 32)
        options.delimiter = (flags & 64) ? ';' : '\t';
    // Some runs with records past a small limit, passed as their pieces come.
    if (flags & 128)
        options.recordLimit = 8 + data[1] % 97;
    options.bufferSize = 16 + data[1] % 64;
    const std::string input(reinterpret_cast<const char *>(data) + 2, size - 2);

    options.workers = 1;
    const Outcome one = runWith(options, input, 1 + data[1] % 7);
    fuzzCheck(one.status >= 0 && one.status <= 2, "status out of range");

    // Blocks of other sizes on worker threads: the same bytes, errors and status.
    options.workers = 2;
    options.bufferSize = 16 + data[1] % 13;
    const Outcome many = runWith(options, input, 64);
    fuzzCheck(many.status == one.status, "workers gave another status");
    fuzzCheck(many.output == one.output, "workers wrote other bytes");
    fuzzCheck(many.errors == one.errors, "workers reported other errors");
    if (one.status == BatchUsageError) {
        fuzzCheck(one.output.empty(), "a usage error wrote output");
        return 0;
    }

    std::string_view start(input);
    if (start.starts_with("\xEF\xBB\xBF"))
        start.remove_prefix(3);
    const char delimiter = options.delimiter ? *options.delimiter : guessDelimiter(start.substr(0, 64 * 1024));
    const auto in = splitRecords(input, delimiter);
    const auto out = splitRecords(one.output, delimiter);
    fuzzCheck(std::string_view(input).starts_with("\xEF\xBB\xBF") == std::string_view(one.output).starts_with("\xEF\xBB\xBF"),
              "the byte order mark was not kept");
    if (options.strict && one.status != BatchOk)
        fuzzCheck(out.size() < in.size() || in.back().unterminated, "a strict run wrote the failed row");
    else
        fuzzCheck(out.size() == in.size(), "rows were added or dropped");

    // Where the header gains the computed quantity's name, the computed cell
    // goes into the column after the header's last (padded up to it, or
    // into an empty cell there), or after each row's own last cell without
    // a header; otherwise it goes into the header's column of that name.
    // Either way a row short of the column is padded up to it.
    const bool adds = !options.header || (!out.empty() && out[0].text != in[0].text);
    const std::size_t width = options.header && !in.empty() ? in[0].cells.size() : 0;
    std::size_t filledColumn = static_cast<std::size_t>(-1);
    char listMark = '\0';
    for (std::size_t r = 0; r < out.size(); ++r) {
        const Record &before = in[r];
        const Record &after = out[r];
        fuzzCheck(before.lineEnd == after.lineEnd, "a line end changed");
        if (after.text == before.text)
            continue;
        fuzzCheck(!before.text.empty(), "an empty line changed");
        fuzzCheck(after.unterminated == before.unterminated, "a quote was opened or closed");
        std::size_t at = 0;
        if (options.header && r == 0) {
            fuzzCheck(after.cells.size() == before.cells.size() + 1, "the header changed otherwise than by a name");
            at = before.cells.size();
        } else if (after.cells.size() > before.cells.size()) {
            // Empty cells up to the computed one.
            at = after.cells.size() - 1;
            for (std::size_t c = before.cells.size(); c < at; ++c)
                fuzzCheck(after.cells[c].empty(), "a cell put before the computed one is not empty");
            if (adds) {
                fuzzCheck(at == (options.header ? width : before.cells.size()),
                          "the cell is added elsewhere than after the header");
            } else {
                fuzzCheck(filledColumn == static_cast<std::size_t>(-1) || filledColumn == at, "two columns were filled in");
                filledColumn = at;
            }
        } else {
            fuzzCheck(after.cells.size() == before.cells.size(), "the cells of a row were split or merged");
            std::size_t changed = 0;
            for (std::size_t c = 0; c < before.cells.size(); ++c) {
                if (before.cells[c] != after.cells[c]) {
                    ++changed;
                    at = c;
                }
            }
            fuzzCheck(changed == 1, "more than the computed cell changed");
            if (adds) {
                fuzzCheck(options.header && at == width, "a row of an added column changed elsewhere than after the header");
                fuzzCheck(before.cells[at].empty() || before.cells[at] == "\"\"", "a cell that no header names was replaced");
            } else {
                fuzzCheck(filledColumn == static_cast<std::size_t>(-1) || filledColumn == at, "two columns were filled in");
                filledColumn = at;
            }
        }
        for (std::size_t c = 0; c < std::min(before.cells.size(), at); ++c)
            fuzzCheck(before.cells[c] == after.cells[c], "a cell before the computed one changed");
        if (options.header && r == 0)
            continue;
        // An emptied cell that was a row's only one stays a cell: "".
        if (const std::string_view computed = after.cells[at]; !computed.empty() && computed != "\"\"") {
            const char mark = markOfComputedCell(computed, delimiter);
            fuzzCheck(mark != '\0', "a computed cell is no time");
            fuzzCheck(listMark == '\0' || mark == listMark, "two decimal marks in one list");
            listMark = mark;
        }
    }
    return 0;
}
