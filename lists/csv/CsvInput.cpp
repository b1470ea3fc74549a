/*
 * Cuts a byte stream into views of whole CSV records, singly or as many as fit a block, over one
 * buffer refilled as needed. The scanner's positions are offsets into that buffer, so it is told
 * of every move of the bytes. A record that reaches the limit with no end found goes out in pieces
 * until LongEnd. A view holds only until the next call that reads, which may move or overwrite its
 * bytes.
 */
#include "CsvInput.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view bom = "\xEF\xBB\xBF";

} // namespace

// Sizes of zero become 1: with a limit of 0 even an empty buffer would start a long record, and
// the end of the input would never be reported.
CsvInput::CsvInput(ByteSource &source, std::size_t blockSize, std::size_t recordLimit)
    : m_source(&source)
    , m_blockSize(std::max<std::size_t>(blockSize, 1))
    , m_recordLimit(std::max<std::size_t>(recordLimit, 1))
    , m_buffer(std::max<std::size_t>(blockSize, 16))
{
    while (m_end < bom.size() && fill()) {
    }
    if (std::string_view(m_buffer.data(), m_end).starts_with(bom)) {
        m_bom = true;
        m_begin = bom.size();
    }
    m_scanner.startRecord(m_begin);
}

bool CsvInput::fill()
{
    if (m_eof)
        return false;
    // Little room left behind the bytes: move them to the front; none even then: grow.
    if (m_begin > 0 && m_buffer.size() - m_end < m_buffer.size() / 4) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        // The sum m_dropped + m_begin, an offset in the whole input, stays the same across the
        // move.
        m_dropped += m_begin;
        m_end -= m_begin;
        m_scanner.shift(m_begin);
        m_begin = 0;
    }
    if (m_end == m_buffer.size())
        m_buffer.resize(m_buffer.size() * 2);
    const std::size_t count = m_source->read(m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (count == 0) {
        m_eof = true;
        return false;
    }
    m_end += count;
    return true;
}

std::string_view CsvInput::start(std::size_t size)
{
    while (m_end - m_begin < size && fill()) {
    }
    const std::size_t length = std::min(size, m_end - m_begin);
    // Kept as an offset in the input, since later fills may move the bytes. With a 3-byte mark and
    // 65536 bytes asked for it is 65539; after a 40-byte header restOfStart has 65496 left.
    m_startEnd = m_dropped + m_begin + length;
    return std::string_view(m_buffer.data() + m_begin, length);
}

std::string_view CsvInput::restOfStart() const
{
    const std::uint64_t begin = m_dropped + m_begin;
    // Empty where the header went past it, but never a view of nothing: the
    // readers hand its bytes to memchr.
    const std::size_t size = m_startEnd > begin ? static_cast<std::size_t>(m_startEnd - begin) : 0;
    return std::string_view(m_buffer.data() + m_begin, size);
}

CsvInput::Part CsvInput::nextRecord(std::string_view &bytes)
{
    if (m_long)
        return nextLongPiece(bytes);
    std::size_t cut;
    while ((cut = m_scanner.toFirstRecordEnd(m_buffer.data(), m_end)) == CsvScanner::none) {
        // Tested only while no end is found, so a record over the limit but already whole in the
        // buffer still comes out as Records.
        if (m_end - m_begin >= m_recordLimit)
            return startLongRecord(bytes);
        if (!fill()) {
            if (m_begin == m_end)
                return Part::End;
            // The last record, without its line end or with a quote left open.
            cut = m_end;
            break;
        }
    }
    bytes = std::string_view(m_buffer.data() + m_begin, cut - m_begin);
    m_quoteFree = m_scanner.quoteFreeFrom(m_begin);
    m_begin = cut;
    return Part::Records;
}

CsvInput::Part CsvInput::nextRecords(std::string_view &bytes)
{
    if (m_long)
        return nextLongPiece(bytes);
    while (m_end - m_begin < m_blockSize && fill()) {
    }
    if (m_begin == m_end)
        return Part::End;
    std::size_t cut = CsvScanner::none;
    // More than a block may be held after start(), so the cut is sought within one block's length.
    const std::size_t limit = std::min(m_end, m_begin + m_blockSize);
    if (m_scanner.position() < limit)
        cut = m_scanner.toLastRecordEnd(m_buffer.data(), limit);
    // One record fills the block or the input ends without a line end; nextRecord reads on.
    if (cut == CsvScanner::none)
        return nextRecord(bytes);
    bytes = std::string_view(m_buffer.data() + m_begin, cut - m_begin);
    m_quoteFree = m_scanner.quoteFreeFrom(m_begin);
    m_begin = cut;
    return Part::Records;
}

CsvInput::Part CsvInput::startLongRecord(std::string_view &bytes)
{
    m_long = true;
    m_longLines = 0;
    m_openQuoteLines = 0;
    // Everything scanned so far is the record's first piece.
    bytes = handOutPiece(m_end);
    return Part::LongPiece;
}

CsvInput::Part CsvInput::nextLongPiece(std::string_view &bytes)
{
    if (m_begin == m_end) {
        // All bytes are handed out, so the buffer restarts at its front and need not grow with the
        // record.
        m_scanner.shift(m_begin);
        m_dropped += m_begin;
        m_begin = m_end = 0;
        if (!fill()) {
            m_long = false;
            bytes = std::string_view();
            return Part::LongEnd;
        }
    }
    std::size_t cut = m_scanner.toFirstRecordEnd(m_buffer.data(), m_end);
    const bool ends = cut != CsvScanner::none;
    bytes = handOutPiece(ends ? cut : m_end);
    if (!ends)
        return Part::LongPiece;
    m_long = false;
    return Part::LongEnd;
}

std::string_view CsvInput::handOutPiece(std::size_t cut)
{
    const std::string_view piece(m_buffer.data() + m_begin, cut - m_begin);
    // Counted before m_longLines takes in this piece: 3 breaks in earlier pieces and 2 before the
    // quote give 5.
    if (const std::size_t quote = m_scanner.lastOpeningQuote(); quote != CsvScanner::none && quote >= m_begin && quote < cut) {
        const auto before = piece.substr(0, quote - m_begin);
        m_openQuoteLines = m_longLines + static_cast<std::uint64_t>(std::count(before.begin(), before.end(), '\n'));
    }
    m_longLines += static_cast<std::uint64_t>(std::count(piece.begin(), piece.end(), '\n'));
    m_begin = cut;
    return piece;
}
