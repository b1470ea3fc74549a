#pragma once

#include "ByteStreams.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What is said of a record whose quoted cell the input leaves open.
constexpr const char *unterminatedQuote = "une cellule entre guillemets reste ouverte jusqu'à la fin de l'entrée";

// One record of a CSV list (RFC 4180), as the bytes it came in.
struct CsvRecord {
    std::string_view text;    // the record without its line end
    std::string_view lineEnd; // "\n", "\r\n", or what ends the last line ("\r" or nothing)
    std::uint64_t line = 0;   // the line it starts on, from 1
    bool hasQuote = false;    // a double quote somewhere in it
    bool unterminated = false; // the input ended inside a quoted cell
};

// Reads records from a byte source through one large buffer: line ends and
// quotes are found with memchr over the whole buffer, and only a record that
// holds a quote is walked byte by byte. Memory stays at the buffer's size
// unless a single record is longer.
//
// A double quote opens a quoted cell only at the start of a cell; inside
// one, two quotes stand for one and a lone quote closes it. Delimiters and
// line breaks inside a quoted cell belong to the cell.
class CsvReader
{
public:
    explicit CsvReader(ByteSource &source, std::size_t bufferSize = std::size_t(1) << 20);
    // Over records already in memory (a run of whole records that nextRecords()
    // gave); no byte order mark is looked for. `records` must outlive the reader.
    explicit CsvReader(std::string_view records);

    // Whether the input starts with a UTF-8 byte order mark (which the
    // records then leave out).
    bool hasBom() const { return m_bom; }
    // The first line, without its line end, for guessing the delimiter (at
    // most its first 64 KiB).
    std::string_view firstLine();
    void setDelimiter(char delimiter) { m_delimiter = delimiter; }
    char delimiter() const { return m_delimiter; }

    // The next record; its views hold until the next call. False at the end.
    bool next(CsvRecord &record);

    // The next run of whole records, as the bytes they came in: the buffer is
    // filled and cut after the last record that ends in it (grown while not
    // even one does). Its view holds until the next call. False at the end.
    // Records read this way are not counted in line().
    bool nextRecords(std::string_view &records);

    // The line the next record starts on, from 1.
    std::uint64_t line() const { return m_line; }

private:
    // Moves the unread bytes to the front, grows a full buffer, reads more.
    // False once the source has ended.
    bool fill();
    // Where the record starting at `from` ends (its '\n'), or nullptr when
    // the buffer ends first; `inQuote` tells whether it ended inside quotes.
    const char *quotedRecordEnd(const char *from, const char *end, bool &inQuote) const;
    // Just past the last record end in [from, end), where `from` starts a
    // record; nullptr when no record ends there.
    const char *lastRecordEnd(const char *from, const char *end) const;
    void finish(CsvRecord &record, const char *start, const char *textEnd, const char *next, bool hasQuote);

    // None for records in memory.
    ByteSource *m_source = nullptr;
    std::vector<char> m_buffer;
    // The bytes read: m_buffer's, or the records in memory.
    const char *m_data = nullptr;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    // Position of the next quote at or after m_begin; m_end when there is none in the buffer.
    std::size_t m_nextQuote = 0;
    bool m_quoteKnown = false;
    bool m_eof = false;
    bool m_bom = false;
    char m_delimiter = ',';
    std::uint64_t m_line = 1;
};

// The raw texts of the first `count` cells of a record, in `cells`; returns
// how many it has, at most `count`. Quotes are left in.
std::size_t splitCells(const CsvRecord &record, char delimiter, std::string_view *cells, std::size_t count);

// All the cells of a record.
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
