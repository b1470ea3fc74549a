// The batch loop on any bytes: every record comes out, in order, with its
// cells unchanged; only the computed cell is added (or written into its own
// column), and an empty line or an unclosed quote at the end passes whole.
// Computed on worker threads, the list comes out the same.
#include "Batch.h"
#include "CsvReader.h"
#include "FuzzCheck.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<CsvRecord> recordsOf(const std::string &text, char delimiter, std::vector<std::string> &storage,
                                 bool &bom)
{
    StringSource source(text);
    CsvReader reader(source, 16);
    reader.setDelimiter(delimiter);
    bom = reader.hasBom();
    std::vector<CsvRecord> records;
    CsvRecord record;
    while (reader.next(record)) {
        // The views die with the next call: keep a copy of each record's bytes.
        storage.push_back(std::string(record.text) + '\n' + std::string(record.lineEnd));
        records.push_back(record);
    }
    std::size_t at = 0;
    for (CsvRecord &kept : records) {
        const std::string &bytes = storage[at++];
        const std::size_t cut = bytes.find('\n', kept.text.size());
        kept.text = std::string_view(bytes).substr(0, cut);
        kept.lineEnd = std::string_view(bytes).substr(cut + 1);
    }
    return records;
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
    options.bufferSize = 16 + data[1] % 64;
    const std::string input(reinterpret_cast<const char *>(data) + 2, size - 2);

    options.workers = 1;
    StringSource source(input, 1 + data[1] % 7);
    StringSink sink;
    std::ostringstream errors;
    const int status = runBatch(options, source, sink, errors);
    fuzzCheck(status >= 0 && status <= 2, "status out of range");

    // Blocks of other sizes on worker threads: the same bytes, errors and status.
    options.workers = 2;
    options.bufferSize = 16 + data[1] % 13;
    StringSource again(input, 64);
    StringSink sinkOfWorkers;
    std::ostringstream errorsOfWorkers;
    fuzzCheck(runBatch(options, again, sinkOfWorkers, errorsOfWorkers) == status, "workers gave another status");
    fuzzCheck(sinkOfWorkers.text == sink.text, "workers wrote other bytes");
    fuzzCheck(errorsOfWorkers.str() == errors.str(), "workers reported other errors");
    if (status == BatchUsageError) {
        fuzzCheck(sink.text.empty(), "a usage error wrote output");
        return 0;
    }

    StringSource probe(input);
    CsvReader guess(probe, 64);
    const char delimiter = options.delimiter ? *options.delimiter : guessDelimiter(guess.firstLine());

    std::vector<std::string> inStorage, outStorage;
    bool inBom = false, outBom = false;
    const auto in = recordsOf(input, delimiter, inStorage, inBom);
    const auto out = recordsOf(sink.text, delimiter, outStorage, outBom);
    fuzzCheck(inBom == outBom, "the byte order mark was not kept");
    if (options.strict && status != BatchOk)
        fuzzCheck(out.size() <= in.size(), "a strict run wrote rows after the failed one");
    else
        fuzzCheck(out.size() == in.size(), "rows were added or dropped");

    for (std::size_t r = 0; r < out.size(); ++r) {
        const CsvRecord &before = in[r];
        const CsvRecord &after = out[r];
        fuzzCheck(before.lineEnd == after.lineEnd, "a line end changed");
        // Empty lines, unclosed quotes and rows short of the computed column pass whole.
        if (after.text == before.text)
            continue;
        fuzzCheck(!before.text.empty() && !before.unterminated, "an empty line or an unclosed quote changed");
        const auto cellsBefore = allCells(before, delimiter);
        const auto cellsAfter = allCells(after, delimiter);
        if (cellsAfter.size() == cellsBefore.size() + 1) {
            fuzzCheck(after.text.substr(0, before.text.size() + 1) == std::string(before.text) + delimiter,
                      "the cells before the added one changed");
            continue;
        }
        fuzzCheck(cellsAfter.size() == cellsBefore.size(), "the cells of a row were split or merged");
        std::size_t changed = 0;
        for (std::size_t c = 0; c < cellsBefore.size(); ++c)
            changed += cellsBefore[c] != cellsAfter[c];
        fuzzCheck(changed == 1, "more than the computed cell changed");
    }
    return 0;
}
