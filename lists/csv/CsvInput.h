#pragma once

#include "ByteStreams.h"
#include "CsvReader.h"

#include <cstdint>
#include <string_view>
#include <vector>

// A CSV byte source read through one buffer and handed out in runs of whole
// records, each byte scanned once however the reads cut the input. A record
// longer than the record limit is handed out in pieces as they come, so that
// memory stays bounded whatever the input: a quote opened by mistake near the
// top of a large list makes the rest of it one record.
class CsvInput
{
public:
    // What a call hands out.
    enum class Part {
        End,       // nothing more
        Records,   // whole records (the last may lack its line end, or leave a quote open)
        LongPiece, // a piece of a record longer than the limit; more follows
        LongEnd,   // its last piece, with its line end (possibly empty)
    };

    // Runs of records are cut at about `blockSize` bytes.
    CsvInput(ByteSource &source, std::size_t blockSize, std::size_t recordLimit);

    // Whether the input starts with a UTF-8 byte order mark (which the
    // records then leave out).
    bool hasBom() const { return m_bom; }
    // The first `size` bytes after the mark (fewer when the input is
    // shorter), read ahead; the view holds until the next call. Only before
    // anything else is read.
    std::string_view start(std::size_t size);
    // Those of the bytes start() gave that are not handed out yet (those
    // after the header), where they lie in the buffer: what is decided from
    // the start reads it there, not a copy. The view holds until the next call.
    std::string_view restOfStart() const;
    void setDelimiter(char delimiter) { m_scanner.setDelimiter(delimiter); }

    // One record; its view holds until the next call.
    Part nextRecord(std::string_view &bytes);
    // The next run of whole records, cut at the last record end within a
    // block's bytes (or after one longer record); its view holds until the
    // next call.
    Part nextRecords(std::string_view &bytes);
    // Whether the records the last call handed out are known to hold no
    // quote: their walk here looked for quotes in every byte, and a reader
    // of them need not look again.
    bool quoteFree() const { return m_quoteFree; }

    // Of a record handed out in pieces, up to the last piece: whether the
    // walk stands inside a quoted cell, and how many line breaks come before
    // the quote that opened it.
    bool longRecordInQuotes() const { return m_scanner.inQuotes(); }
    std::uint64_t openQuoteLines() const { return m_openQuoteLines; }
    // The line breaks in its pieces so far.
    std::uint64_t longRecordLines() const { return m_longLines; }

private:
    // Reads more behind the unread bytes (moved to the front or the buffer
    // grown when there is no room). False once the source has ended.
    bool fill();
    Part startLongRecord(std::string_view &bytes);
    Part nextLongPiece(std::string_view &bytes);
    // Hands out [m_begin, cut) as a piece of the long record.
    std::string_view handOutPiece(std::size_t cut);

    ByteSource *m_source;
    std::size_t m_blockSize;
    std::size_t m_recordLimit;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_eof = false;
    bool m_bom = false;
    // The bytes dropped from the buffer's front so far, and where the bytes
    // start() gave end, both counted from the input's first byte.
    std::uint64_t m_dropped = 0;
    std::uint64_t m_startEnd = 0;
    // Stands where the bytes have been scanned to, at or after m_begin; no
    // record ends between m_begin and it.
    CsvScanner m_scanner;
    bool m_quoteFree = false;
    bool m_long = false;
    std::uint64_t m_longLines = 0;
    std::uint64_t m_openQuoteLines = 0;
};
