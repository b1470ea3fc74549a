/*
 * Cuts CSV bytes into records and records into cells, as views into the caller's bytes, which must
 * stay alive and unmoved meanwhile. CsvReader ends a record at its first line break when no quote
 * comes before it, and otherwise lets CsvScanner tell quoted line breaks from real ones. The
 * hasQuote flag it sets then picks CellFinder's walk: a plain delimiter search, or csvStep byte by
 * byte. Cells keep their quotes until quotedCellValue decodes one into the caller's scratch
 * string.
 */
#include "CsvReader.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The first `delimiter` in [from, end), or end. Cells of a race list are a
// few bytes long, too short for a memchr call to pay: this looks at eight
// bytes at a time with plain integer operations instead. Inlined in the walk
// over a row's cells, which calls it for every cell.
[[gnu::always_inline]] inline const char *findDelimiter(const char *from, const char *end, char delimiter)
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
        // Turning the lowest flag into an offset needs a little-endian load, where the word's
        // lowest byte is the first in memory. For "ab;cdefg" and ';' that flag is bit 23, and 23
        // >> 3 gives offset 2.
        if (zeros != 0)
            return from + (std::countr_zero(zeros) >> 3);
        from += 8;
    }
    // Fewer than eight bytes are left here; loading a word would read past end.
    while (from < end && *from != delimiter)
        ++from;
    return from;
}

} // namespace

// m_lastQuote, m_nextQuote and m_quoteFreeUntil are kept: they describe the buffer, not the
// record, and hold as long as the position does not move back.
void CsvScanner::startRecord(std::size_t position)
{
    m_position = position;
    m_state = CsvState::CellStart;
    m_sawQuote = false;
    m_lastOpening = none;
}

std::size_t CsvScanner::toFirstRecordEnd(const char *data, std::size_t end)
{
    return walk(data, end, true);
}

std::size_t CsvScanner::toLastRecordEnd(const char *data, std::size_t end)
{
    return walk(data, end, false);
}

// `count` must not exceed m_position, or the subtraction wraps. Quotes among the dropped bytes are
// forgotten: after shift(100), a next quote at 130 stands at 30 and a last quote at 40 becomes
// none.
void CsvScanner::shift(std::size_t count)
{
    m_position -= count;
    m_lastOpening = m_lastOpening != none && m_lastOpening >= count ? m_lastOpening - count : none;
    m_lastQuote = m_lastQuote != none && m_lastQuote >= count ? m_lastQuote - count : none;
    m_nextQuote = m_nextQuote != none && m_nextQuote >= count ? m_nextQuote - count : none;
    m_quoteFreeUntil = m_quoteFreeUntil > count ? m_quoteFreeUntil - count : 0;
}

// Goes from quote to quote. In a,"b\nc"\nd the quote at 2 opens a cell, so the break at 4 is
// passed over; the one at 7 ends the record and both modes return 8. With firstOnly the position
// is then 8, without it 9, the end.
std::size_t CsvScanner::walk(const char *data, std::size_t end, bool firstOnly)
{
    std::size_t lastEnd = none;
    std::size_t p = m_position;
    while (p < end) {
        if (m_state == CsvState::Quoted) {
            // Nothing but a quote changes anything inside quotes.
            const void *quote = std::memchr(data + p, '"', end - p);
            if (!quote) {
                p = end;
                break;
            }
            m_lastQuote = static_cast<std::size_t>(static_cast<const char *>(quote) - data);
            p = m_lastQuote + 1;
            m_state = CsvState::AfterQuote;
            continue;
        }
        // The state outlives the call, so a doubled quote split between two reads is still taken
        // as one.
        if (m_state == CsvState::AfterQuote) {
            if (data[p] == '"') {
                // Two quotes stand for one: still inside.
                m_state = CsvState::Quoted;
                m_lastQuote = p;
                ++p;
                continue;
            }
            // The cell goes on unquoted; this byte is looked at below.
            m_state = CsvState::InCell;
        }

        // Outside quotes: the next quote, found once for all the records before it.
        std::size_t quote = end;
        if (m_nextQuote != none && m_nextQuote >= p) {
            quote = std::min(m_nextQuote, end);
        } else if (const std::size_t from = std::max(p, m_quoteFreeUntil); from < end) {
            // Bytes before m_quoteFreeUntil were already searched in vain, so only those that
            // arrived since are looked at.
            const void *found = std::memchr(data + from, '"', end - from);
            m_nextQuote = found ? static_cast<std::size_t>(static_cast<const char *>(found) - data) : none;
            m_quoteFreeUntil = found ? 0 : end;
            quote = found ? m_nextQuote : end;
        }
        // Every line break before it ends a record.
        if (firstOnly) {
            if (const void *newline = std::memchr(data + p, '\n', quote - p)) {
                m_position = static_cast<std::size_t>(static_cast<const char *>(newline) - data) + 1;
                m_state = CsvState::CellStart;
                return m_position;
            }
        } else if (const std::size_t newline = std::string_view(data + p, quote - p).rfind('\n');
                   newline != std::string_view::npos) {
            lastEnd = p + newline + 1;
        }
        if (quote == end) {
            // The bytes skipped were all outside quotes, so the last one alone fixes the state:
            // with ';' as delimiter, a quote arriving next opens a cell after "a;b;" but not after
            // "a;b".
            if (end > p)
                m_state = data[end - 1] == m_delimiter || data[end - 1] == '\n' ? CsvState::CellStart : CsvState::InCell;
            p = end;
            break;
        }
        // A quote opens a cell only at its start; elsewhere it is a character of the cell.
        const bool opens = quote == p ? m_state == CsvState::CellStart
                                      : data[quote - 1] == m_delimiter || data[quote - 1] == '\n';
        m_sawQuote = true;
        m_lastQuote = quote;
        // A quote right at p was judged by the carried state, since at position 0 there is no byte
        // before it to look at. In a"b;"c the first quote follows 'a' and stays a character; the
        // second follows the delimiter and opens a cell.
        if (opens) {
            m_state = CsvState::Quoted;
            m_lastOpening = quote;
        } else {
            m_state = CsvState::InCell;
        }
        p = quote + 1;
    }
    m_position = p;
    return firstOnly ? none : lastEnd;
}

CsvReader::CsvReader(std::string_view records, char delimiter, bool quoteFree)
    : m_data(records)
{
    m_scanner.setDelimiter(delimiter);
    // The input's walk has looked for quotes in these bytes already.
    if (quoteFree) {
        // A wrong flag would make next() cut records at line breaks inside quoted cells.
        m_nextQuote = m_data.size();
        return;
    }
    const void *quote = std::memchr(m_data.data(), '"', m_data.size());
    m_nextQuote = quote ? static_cast<std::size_t>(static_cast<const char *>(quote) - m_data.data()) : m_data.size();
}

bool CsvReader::next(CsvRecord &record)
{
    const std::size_t start = m_position;
    if (start >= m_data.size())
        return false;
    const char *data = m_data.data();
    // Searched again only once passed, so one search serves all the records before a quote; it
    // also keeps m_nextQuote - start below from wrapping.
    if (m_nextQuote < start) {
        const void *quote = std::memchr(data + start, '"', m_data.size() - start);
        m_nextQuote = quote ? static_cast<std::size_t>(static_cast<const char *>(quote) - data) : m_data.size();
    }
    record.unterminated = false;
    record.hasQuote = false;
    std::size_t next;
    std::size_t textEnd;
    if (const void *newline = std::memchr(data + start, '\n', m_nextQuote - start)) {
        // The usual record: no quote before its line break.
        textEnd = static_cast<std::size_t>(static_cast<const char *>(newline) - data);
        next = textEnd + 1;
    } else {
        // A last record without a line break comes here too, so hasQuote is taken from the scanner
        // rather than assumed.
        m_scanner.startRecord(start);
        next = m_scanner.toFirstRecordEnd(data, m_data.size());
        textEnd = next - 1;
        if (next == CsvScanner::none) {
            next = textEnd = m_data.size();
            record.unterminated = m_scanner.inQuotes();
        }
        record.hasQuote = m_scanner.sawQuote();
    }
    // In a cell left open, a final '\r' belongs to the cell and stays in the text.
    if (textEnd > start && data[textEnd - 1] == '\r' && !record.unterminated)
        --textEnd;
    record.text = m_data.substr(start, textEnd - start);
    record.lineEnd = m_data.substr(textEnd, next - textEnd);
    record.line = m_line;
    if (record.unterminated) {
        const auto beforeQuote = m_data.substr(start, m_scanner.lastOpeningQuote() - start);
        record.openQuoteLine = m_line + static_cast<std::uint64_t>(std::count(beforeQuote.begin(), beforeQuote.end(), '\n'));
    }
    if (record.hasQuote)
        m_line += static_cast<std::uint64_t>(std::count(record.text.begin(), record.text.end(), '\n'));
    // When next equals textEnd nothing ended the record, and a '\n' just before belongs to the
    // open cell, already counted above.
    m_line += next > textEnd && data[next - 1] == '\n';
    m_position = next;
    return true;
}

CellFinder::CellFinder(char delimiter, const std::size_t (&wanted)[3], std::size_t countUpTo)
    : m_delimiter(delimiter)
    , m_wanted{wanted[0], wanted[1], wanted[2]}
    , m_last(countUpTo > 0 ? countUpTo - 1 : 0)
{
    // `none` is the largest size_t and would keep the walk from stopping early. Wanted columns 2,
    // 5 and none with countUpTo 7 give m_last 6.
    for (const std::size_t column : m_wanted) {
        if (column != none)
            m_last = std::max(m_last, column);
    }
    m_far = m_last >= nearColumns;
}

// Cells of earlier records are not cleared; has() keeps them from being read by comparing with
// m_count.
template <bool Near>
[[gnu::always_inline]] inline bool CellFinder::take(std::size_t index, const char *begin, const char *end)
{
    const std::string_view cell(begin, static_cast<std::size_t>(end - begin));
    if constexpr (Near) {
        m_near[index] = cell;
    } else {
        for (std::size_t slot = 0; slot < 3; ++slot) {
            if (m_wanted[slot] == index)
                m_cells[slot] = cell;
        }
    }
    return index == m_last;
}

void CellFinder::find(const CsvRecord &record)
{
    if (!m_far) {
        if (record.hasQuote)
            walk<true, true>(record);
        else
            walk<false, true>(record);
        return;
    }
    if (record.hasQuote)
        walk<true, false>(record);
    else
        walk<false, false>(record);
}

template <bool Quoted, bool Near>
void CellFinder::walk(const CsvRecord &record)
{
    const char *p = record.text.data();
    const char *end = p + record.text.size();
    const char *cellStart = p;
    std::size_t index = 0;
    if constexpr (!Quoted) {
        while (true) {
            const char *stop = findDelimiter(p, end, m_delimiter);
            // The last cell looked at: a delimiter after it says there are more.
            if (take<Near>(index, cellStart, stop)) {
                // With m_last 2, "a;b;c;d;e" counts 4: three cells seen and one known to follow.
                m_count = index + (stop == end ? 1 : 2);
                return;
            }
            if (stop == end) {
                m_count = index + 1;
                return;
            }
            // After a trailing delimiter p equals end, and the next round takes the empty last
            // cell.
            cellStart = p = stop + 1;
            ++index;
        }
    } else {
        CsvState state = CsvState::CellStart;
        for (; p < end; ++p) {
            if (csvStep(state, *p, static_cast<unsigned char>(m_delimiter)) == CsvEvent::CellEnd) {
                if (take<Near>(index, cellStart, p)) {
                    m_count = index + 2;
                    return;
                }
                cellStart = p + 1;
                ++index;
            }
        }
        // No delimiter follows the last cell, so the loop leaves it to be noted here.
        take<Near>(index, cellStart, end);
        m_count = index + 1;
    }
}

std::vector<std::string_view> allCells(const CsvRecord &record, char delimiter)
{
    std::vector<std::string_view> cells;
    const char *p = record.text.data();
    const char *end = p + record.text.size();
    const char *cellStart = p;
    CsvState state = CsvState::CellStart;
    for (; p < end; ++p) {
        if (csvStep(state, *p, static_cast<unsigned char>(delimiter)) == CsvEvent::CellEnd) {
            cells.emplace_back(cellStart, static_cast<std::size_t>(p - cellStart));
            cellStart = p + 1;
        }
    }
    // An empty record thus gives one empty cell, not none.
    cells.emplace_back(cellStart, static_cast<std::size_t>(end - cellStart));
    return cells;
}

// `raw` must not point into `scratch`, which is cleared first; the result holds until `scratch`
// changes.
std::string_view quotedCellValue(std::string_view raw, std::string &scratch)
{
    scratch.clear();
    // One cell: its delimiters and line breaks are quoted, the quoting goes.
    CsvState state = CsvState::CellStart;
    // In "a""b" the opening quote, the first of the pair and the closing one are Quote events and
    // dropped; the second of the pair is a Byte, which leaves a"b.
    for (const char c : raw) {
        if (csvStep(state, c, noDelimiter) != CsvEvent::Quote)
            scratch += c;
    }
    return scratch;
}
