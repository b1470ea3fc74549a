#include "CsvReader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::string_view bom = "\xEF\xBB\xBF";

const char *findByte(const char *from, const char *end, char byte)
{
    if (from >= end)
        return nullptr;
    return static_cast<const char *>(std::memchr(from, byte, static_cast<std::size_t>(end - from)));
}

// The first `delimiter` in [from, end), or end. Cells of a race list are a
// few bytes long, too short for a memchr call to pay: this looks at eight
// bytes at a time with plain integer operations instead.
const char *findDelimiter(const char *from, const char *end, char delimiter)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    const std::uint64_t pattern = ones * static_cast<unsigned char>(delimiter);
    while (end - from >= 8) {
        std::uint64_t word;
        std::memcpy(&word, from, 8);
        const std::uint64_t x = word ^ pattern;
        // A byte of x is zero where the delimiter is; the lowest such byte
        // is flagged exactly (higher ones may be flagged falsely, unused here).
        const std::uint64_t zeros = (x - ones) & ~x & highs;
        if (zeros != 0)
            return from + (std::countr_zero(zeros) >> 3);
        from += 8;
    }
    while (from < end && *from != delimiter)
        ++from;
    return from;
}

} // namespace

CsvReader::CsvReader(ByteSource &source, std::size_t bufferSize)
    : m_source(&source)
    , m_buffer(std::max<std::size_t>(bufferSize, 16))
    , m_data(m_buffer.data())
{
    while (m_end < bom.size() && fill()) {
    }
    const std::string_view start(m_data, m_end);
    if (start.substr(0, bom.size()) == bom) {
        m_bom = true;
        m_begin = bom.size();
    }
}

CsvReader::CsvReader(std::string_view records)
    : m_data(records.data())
    , m_end(records.size())
    , m_eof(true)
{
}

bool CsvReader::fill()
{
    if (m_eof)
        return false;
    if (m_begin > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    if (m_end == m_buffer.size())
        m_buffer.resize(m_buffer.size() * 2);
    m_data = m_buffer.data();
    const std::size_t count = m_source->read(m_buffer.data() + m_end, m_buffer.size() - m_end);
    m_quoteKnown = false;
    if (count == 0) {
        m_eof = true;
        return false;
    }
    m_end += count;
    return true;
}

std::string_view CsvReader::firstLine()
{
    while (true) {
        const char *start = m_data + m_begin;
        const char *end = m_data + m_end;
        if (const char *newline = findByte(start, end, '\n')) {
            std::string_view line(start, static_cast<std::size_t>(newline - start));
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            return line;
        }
        // A first line longer than that is guessed from its start; the
        // limit is the same for any buffer size and any size of the reads.
        constexpr std::size_t firstLineLimit = 64 * 1024;
        if (m_end - m_begin >= firstLineLimit || !fill())
            return std::string_view(m_data + m_begin, m_end - m_begin);
    }
}

const char *CsvReader::quotedRecordEnd(const char *from, const char *end, bool &inQuote) const
{
    bool cellStart = true;
    bool justClosed = false;
    inQuote = false;
    for (const char *p = from; p < end; ++p) {
        const char c = *p;
        if (inQuote) {
            if (c == '"') {
                inQuote = false;
                justClosed = true;
            }
            continue;
        }
        if (c == '"' && (cellStart || justClosed)) {
            // A quote right after a closing one is a doubled quote: still inside.
            inQuote = true;
            cellStart = false;
            justClosed = false;
            continue;
        }
        justClosed = false;
        if (c == '\n')
            return p;
        cellStart = c == m_delimiter;
    }
    return nullptr;
}

void CsvReader::finish(CsvRecord &record, const char *start, const char *textEnd, const char *next, bool hasQuote)
{
    const char *lineEndStart = textEnd;
    if (lineEndStart > start && lineEndStart[-1] == '\r' && !record.unterminated)
        --lineEndStart;
    record.text = std::string_view(start, static_cast<std::size_t>(lineEndStart - start));
    record.lineEnd = std::string_view(lineEndStart, static_cast<std::size_t>(next - lineEndStart));
    record.line = m_line;
    record.hasQuote = hasQuote;
    if (hasQuote)
        m_line += static_cast<std::uint64_t>(std::count(record.text.begin(), record.text.end(), '\n'));
    if (!record.lineEnd.empty() && record.lineEnd.back() == '\n')
        ++m_line;
    m_begin = static_cast<std::size_t>(next - m_data);
}

bool CsvReader::next(CsvRecord &record)
{
    while (true) {
        if (m_begin == m_end && !fill())
            return false;
        const char *start = m_data + m_begin;
        const char *end = m_data + m_end;

        if (!m_quoteKnown || m_nextQuote < m_begin) {
            const char *quote = findByte(start, end, '"');
            m_nextQuote = quote ? static_cast<std::size_t>(quote - m_data) : m_end;
            m_quoteKnown = true;
        }
        const char *quote = m_data + m_nextQuote;
        const char *newline = findByte(start, end, '\n');
        record.unterminated = false;

        if (newline && newline < quote) {
            finish(record, start, newline, newline + 1, false);
            return true;
        }
        if (quote == end) {
            // No quote and no line end in the buffer.
            if (fill())
                continue;
            // The refill moved the bytes to the front of the buffer.
            start = m_data + m_begin;
            end = m_data + m_end;
            finish(record, start, end, end, false);
            return true;
        }

        bool inQuote = false;
        if (const char *recordEnd = quotedRecordEnd(start, end, inQuote)) {
            finish(record, start, recordEnd, recordEnd + 1, true);
            return true;
        }
        if (fill())
            continue;
        // The input ends inside this record.
        start = m_data + m_begin;
        end = m_data + m_end;
        quotedRecordEnd(start, end, inQuote);
        record.unterminated = inQuote;
        finish(record, start, end, end, true);
        return true;
    }
}

const char *CsvReader::lastRecordEnd(const char *from, const char *end) const
{
    const auto lastLineEnd = [](const char *begin, const char *limit) -> const char * {
        if (begin >= limit)
            return nullptr;
        const void *found = memrchr(begin, '\n', static_cast<std::size_t>(limit - begin));
        return found ? static_cast<const char *>(found) + 1 : nullptr;
    };
    const char *quote = findByte(from, end, '"');
    if (!quote)
        return lastLineEnd(from, end);
    // A line end inside quotes ends no record: walk the records from the last
    // line end before the first quote (the records before it hold none).
    const char *cut = lastLineEnd(from, quote);
    bool inQuote = false;
    for (const char *p = cut ? cut : from; const char *recordEnd = quotedRecordEnd(p, end, inQuote); p = recordEnd + 1)
        cut = recordEnd + 1;
    return cut;
}

bool CsvReader::nextRecords(std::string_view &records)
{
    // The unread bytes moved to the front and the buffer filled behind them.
    while ((m_begin > 0 || m_end < m_buffer.size()) && fill()) {
    }
    while (true) {
        if (m_begin == m_end)
            return false;
        const char *start = m_data + m_begin;
        const char *cut = lastRecordEnd(start, m_data + m_end);
        if (!cut) {
            // Not one record ends in the buffer: a longer one, or the last.
            if (fill())
                continue;
            // The attempt may have moved the bytes.
            start = m_data + m_begin;
            cut = m_data + m_end;
        }
        records = std::string_view(start, static_cast<std::size_t>(cut - start));
        m_begin = static_cast<std::size_t>(cut - m_data);
        return true;
    }
}

std::size_t splitCells(const CsvRecord &record, char delimiter, std::string_view *cells, std::size_t count)
{
    const char *p = record.text.data();
    const char *end = p + record.text.size();
    const char *cellStart = p;
    std::size_t found = 0;
    if (count == 0)
        return 0;
    if (!record.hasQuote) {
        while ((p = findDelimiter(p, end, delimiter)) != end) {
            cells[found++] = std::string_view(cellStart, static_cast<std::size_t>(p - cellStart));
            cellStart = ++p;
            if (found == count)
                return found;
        }
        cells[found++] = std::string_view(cellStart, static_cast<std::size_t>(end - cellStart));
        return found;
    }

    bool inQuote = false;
    bool justClosed = false;
    for (; p < end; ++p) {
        const char c = *p;
        if (inQuote) {
            if (c == '"') {
                inQuote = false;
                justClosed = true;
            }
            continue;
        }
        if (c == '"' && (p == cellStart || justClosed)) {
            inQuote = true;
            justClosed = false;
            continue;
        }
        justClosed = false;
        if (c == delimiter) {
            cells[found++] = std::string_view(cellStart, static_cast<std::size_t>(p - cellStart));
            cellStart = p + 1;
            if (found == count)
                return found;
        }
    }
    cells[found++] = std::string_view(cellStart, static_cast<std::size_t>(end - cellStart));
    return found;
}

std::vector<std::string_view> allCells(const CsvRecord &record, char delimiter)
{
    // A record of n delimiters has at most n + 1 cells.
    std::vector<std::string_view> cells(
        static_cast<std::size_t>(std::count(record.text.begin(), record.text.end(), delimiter)) + 1);
    cells.resize(splitCells(record, delimiter, cells.data(), cells.size()));
    return cells;
}

// The result is a view of scratch and lasts until scratch changes. For "a ""b""" the second quote
// of each pair is added as the cell reopens, which gives a "b".
std::string_view quotedCellValue(std::string_view raw, std::string &scratch)
{
    scratch.clear();
    bool inQuote = false;
    bool justClosed = false;
    for (char c : raw) {
        if (inQuote) {
            if (c == '"') {
                inQuote = false;
                justClosed = true;
            } else {
                scratch += c;
            }
            continue;
        }
        if (c == '"' && (scratch.empty() || justClosed)) {
            if (justClosed)
                scratch += '"';
            inQuote = true;
            justClosed = false;
            continue;
        }
        justClosed = false;
        scratch += c;
    }
    return scratch;
}
