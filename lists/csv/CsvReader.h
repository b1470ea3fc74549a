#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What is said of a record whose quoted cell the input leaves open.
constexpr const char *unterminatedQuote = "une cellule entre guillemets reste ouverte jusqu'à la fin de l'entrée";

// The CSV grammar (RFC 4180), one byte at a time: every walk over a list's
// bytes follows it. A double quote opens a quoted cell only at the start of
// a cell; inside one, two quotes stand for one and a lone quote closes it;
// after it the cell goes on unquoted. Outside quotes a delimiter ends a cell
// and a line break a record. Where a walk skips ahead (memchr for a quote or
// a line break, eight bytes at a time for a delimiter), it skips only bytes
// that change nothing here.
enum class CsvState : unsigned char {
    CellStart,  // outside quotes, at the start of a cell
    InCell,     // outside quotes, inside a cell
    Quoted,     // inside a quoted cell
    AfterQuote, // just after a quote that may close the quoted cell or double itself
};

enum class CsvEvent : unsigned char {
    Byte,      // a byte of the cell's value
    Quote,     // a quote of the quoting, not of the value
    CellEnd,   // a delimiter
    RecordEnd, // a line break
};

// The delimiter of a walk within one cell, which none ends.
constexpr int noDelimiter = 256;

// The step from `state` over `c`; `delimiter` as an unsigned char's value,
// or noDelimiter.
[[gnu::always_inline]] inline CsvEvent csvStep(CsvState &state, char c, int delimiter)
{
    switch (state) {
    case CsvState::Quoted:
        if (c == '"') {
            state = CsvState::AfterQuote;
            return CsvEvent::Quote;
        }
        return CsvEvent::Byte;
    case CsvState::AfterQuote:
        if (c == '"') {
            state = CsvState::Quoted;
            return CsvEvent::Byte;
        }
        break;
    case CsvState::CellStart:
        if (c == '"') {
            state = CsvState::Quoted;
            return CsvEvent::Quote;
        }
        break;
    case CsvState::InCell:
        break;
    }
    if (static_cast<unsigned char>(c) == delimiter) {
        state = CsvState::CellStart;
        return CsvEvent::CellEnd;
    }
    if (c == '\n') {
        state = CsvState::CellStart;
        return CsvEvent::RecordEnd;
    }
    state = CsvState::InCell;
    return CsvEvent::Byte;
}

// Where records end in CSV bytes (RFC 4180): at a line break outside quoted
// cells. A double quote opens a quoted cell only at the start of a cell;
// inside one, two quotes stand for one and a lone quote closes it.
//
// The walk keeps its state between calls, so that bytes arriving in pieces
// are each looked at once: quotes and line breaks are found with memchr, and
// a byte is looked at alone only where a quote is. Its states are the
// grammar's (csvStep); the table test of the grammar runs through it too.
class CsvScanner
{
public:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    void setDelimiter(char delimiter) { m_delimiter = delimiter; }

    // The walk starts a record at `position`.
    void startRecord(std::size_t position);
    // Walks data[position(), end) and stops just past the first record end
    // (a '\n' outside quotes), returning that position; none when the bytes
    // end first (the walk then stands at `end`, to go on when more come).
    std::size_t toFirstRecordEnd(const char *data, std::size_t end);
    // Walks data[position(), end) whole; returns the position just past the
    // last record end in it, or none.
    std::size_t toLastRecordEnd(const char *data, std::size_t end);

    std::size_t position() const { return m_position; }
    // Inside a quoted cell where the walk stands.
    bool inQuotes() const { return m_state == CsvState::Quoted; }
    // The last quote that opened a cell, or none; and whether the record
    // started last has a quote in it up to where the walk stands.
    std::size_t lastOpeningQuote() const { return m_lastOpening; }
    bool sawQuote() const { return m_sawQuote; }
    // Whether the bytes from `from` to where the walk stands hold no quote
    // (false may also mean that it is not known).
    bool quoteFreeFrom(std::size_t from) const { return m_lastQuote == none || m_lastQuote < from; }
    // The bytes before `count` were dropped from the front of the buffer.
    void shift(std::size_t count);

private:
    std::size_t walk(const char *data, std::size_t end, bool firstOnly);

    char m_delimiter = ',';
    CsvState m_state = CsvState::CellStart;
    bool m_sawQuote = false;
    std::size_t m_position = 0;
    std::size_t m_lastOpening = none;
    // The last quote the walk went past, of any kind; none before the first.
    std::size_t m_lastQuote = none;
    // The next quote at or after the position, found once for many records;
    // none when not known.
    std::size_t m_nextQuote = none;
    // No quote lies between the position and this: where the last search for
    // one ended without finding any.
    std::size_t m_quoteFreeUntil = 0;
};

// One record of a CSV list, as the bytes it came in.
struct CsvRecord {
    std::string_view text;    // the record without its line end
    std::string_view lineEnd; // "\n", "\r\n", or what ends the last line ("\r" or nothing)
    std::uint64_t line = 0;   // the line it starts on, from 1
    bool hasQuote = false;    // a double quote somewhere in it
    bool unterminated = false; // the input ended inside a quoted cell
    std::uint64_t openQuoteLine = 0; // where that cell's quote is, when unterminated
};

// The records of bytes in memory: a run of whole records that CsvInput gave,
// or a whole small input.
class CsvReader
{
public:
    // `records` must outlive the reader. `quoteFree`: they are known to hold
    // no quote (CsvInput::quoteFree()), and are not searched for one.
    explicit CsvReader(std::string_view records, char delimiter, bool quoteFree = false);

    // The next record; false at the end.
    bool next(CsvRecord &record);

    // The line the next record starts on, from 1.
    std::uint64_t line() const { return m_line; }

private:
    std::string_view m_data;
    std::size_t m_position = 0;
    // The next quote at or after m_position (the end when there is none):
    // records before it hold none and end at their first line break.
    std::size_t m_nextQuote = 0;
    CsvScanner m_scanner;
    std::uint64_t m_line = 1;
};

// The cells a row needs, found in one walk that stops as soon as it has them:
// up to three wanted columns, and how many cells there are up to the last of
// them. Nothing depends on how far those columns are.
class CellFinder
{
public:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    // `wanted` lists up to three column indexes (none for an unused slot);
    // `countUpTo`: the count is exact below it, and at least it otherwise.
    CellFinder(char delimiter, const std::size_t (&wanted)[3], std::size_t countUpTo);

    // Walks the record; afterwards cell(i) is the raw text of wanted[i], its
    // quotes left in.
    void find(const CsvRecord &record);

    // Only where has(slot).
    std::string_view cell(std::size_t slot) const { return m_far ? m_cells[slot] : m_near[m_wanted[slot]]; }
    // Whether wanted[slot] is a cell of the record.
    bool has(std::size_t slot) const { return m_wanted[slot] < m_count; }
    // How many cells the record has. The walk stops after the last cell it
    // needs: a record with more cells than that counts one more (at least).
    std::size_t count() const { return m_count; }

private:
    // Near columns (the usual case) are kept by index as the walk finds them
    // and looked up after; far ones are picked out on the way.
    static constexpr std::size_t nearColumns = 8;

    template <bool Quoted, bool Near>
    void walk(const CsvRecord &record);
    // Notes a cell, true when the walk can stop.
    template <bool Near>
    bool take(std::size_t index, const char *begin, const char *end);

    char m_delimiter;
    std::size_t m_wanted[3];
    // The walk stops after this cell: past every wanted cell, and far enough
    // to count up to what is asked.
    std::size_t m_last;
    bool m_far;
    std::string_view m_near[nearColumns];
    std::string_view m_cells[3];
    std::size_t m_count = 0;
};

// All the cells of a record (for the header).
std::vector<std::string_view> allCells(const CsvRecord &record, char delimiter);

// The value of a quoted raw cell: without its quotes, doubled quotes made
// single (in `scratch`).
std::string_view quotedCellValue(std::string_view raw, std::string &scratch);

// The value of a raw cell: a quoted one as above, any other as it stands.
inline std::string_view cellValue(std::string_view raw, std::string &scratch)
{
    if (raw.empty() || raw.front() != '"')
        return raw;
    return quotedCellValue(raw, scratch);
}
