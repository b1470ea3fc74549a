/*
 * Presents a CSV list as a workbook's sheet, with rows of text cells in UTF-8. CsvInput supplies
 * runs of records, a CsvReader splits the current run, and next() turns each record into a
 * SheetRow, fetching another run when the current one is used up. Records without a value are
 * skipped but still counted. Broken limits and unterminated quotes end the reading with a
 * SheetError that begins with the list's name.
 */
#include "CsvSheetReader.h"

#include "Batch.h"
#include "ByteStreams.h"
#include "CsvInput.h"
#include "CsvReader.h"
#include "ListRow.h"
#include "Messages.h"

#include <optional>

namespace {

// Whether `text` is valid UTF-8 (no overlong forms, no surrogates).
bool validUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Length 0 marks a byte that can't start a character: a stray continuation byte, C0 or C1
        // (overlong forms only), or F5 and above (past U+10FFFF).
        const std::size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        // The lead byte alone doesn't rule out every bad form: a low second byte after E0 or F0 is
        // overlong, a high one after ED is a surrogate, and a high one after F4 passes U+10FFFF.
        // ED A0 80, which would be U+D800, is refused here.
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) || (c == 0xF0 && second < 0x90)
            || (c == 0xF4 && second > 0x8F))
            return false;
        i += length;
    }
    return true;
}

// Windows-1252's characters of the bytes 0x80 to 0x9F (0 where it has none).
constexpr char16_t windows1252[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// A text as a workbook holds it: UTF-8 as it is, anything else read as
// Windows-1252 (as the CSV lists' names are).
void appendUtf8Text(std::string &out, std::string_view text)
{
    // Decided for each value on its own, so one list may mix both encodings.
    if (validUtf8(text)) {
        out.append(text);
        return;
    }
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Outside 0x80 to 0x9F a Windows-1252 byte is its own code point: E9 becomes U+00E9,
        // written C3 A9. Byte 80 goes through the table to U+20AC, written E2 82 AC. No code
        // exceeds FFFD, so three bytes are enough.
        std::uint32_t code = c;
        if (c >= 0x80 && c < 0xA0)
            code = windows1252[c - 0x80] ? windows1252[c - 0x80] : 0xFFFD;
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
}

class CsvSheetReader : public SheetReader
{
public:
    CsvSheetReader(int fd, std::string name, std::optional<char> delimiter)
        : m_source(fd), m_input(m_source, std::size_t(1) << 18, rowBytesLimit), m_name(std::move(name))
    {
        // Settled before any record is read, since the input and each CsvReader must split on the
        // same delimiter.
        m_delimiter = delimiter ? *delimiter : guessDelimiter(m_input.start(std::size_t(64) << 10));
        m_input.setDelimiter(m_delimiter);
    }

    bool next(SheetRow &row) override
    {
        while (true) {
            CsvRecord record;
            // A new run is asked for only once the current reader has given its last record, as
            // that reader works on bytes it was handed as a view.
            if (!m_records || !m_records->next(record)) {
                std::string_view bytes;
                const CsvInput::Part part = m_input.nextRecords(bytes);
                if (part == CsvInput::Part::End)
                    return false;
                if (part != CsvInput::Part::Records)
                    failAt(m_line, "ligne de plus de " + sizeText(rowBytesLimit) + " : refusé");
                m_records.emplace(bytes, m_delimiter);
                // The previous run left m_line just past its last record, which is where this one
                // starts.
                m_recordsLine = m_line;
                continue;
            }
            if (record.unterminated)
                failAt(m_recordsLine - 1 + record.openQuoteLine, unterminatedQuote);
            m_line = m_recordsLine - 1 + m_records->line();
            if (m_index >= sheetMaxRows)
                fail("plus de " + std::to_string(sheetMaxRows) + " lignes");
            // Advances even when the record turns out to have no value, so that rows keep their
            // place: values in the first and third records only give indices 0 and 2.
            row.index = m_index++;
            row.cells.clear();
            std::uint32_t column = 0;
            for (const std::string_view raw : allCells(record, m_delimiter)) {
                const std::string_view value = cellValue(raw, m_scratch);
                // An empty value makes no cell, yet its column counts: "a,,c" gives cells in
                // columns 0 and 2. The column limit applies to values only, so empty cells beyond
                // it are accepted.
                if (!value.empty()) {
                    if (column >= sheetMaxColumns)
                        fail(cellReference(sheetMaxColumns - 1, row.index) + ": plus de " + std::to_string(sheetMaxColumns)
                             + " colonnes");
                    SheetCell cell;
                    cell.column = column;
                    cell.kind = CellKind::Text;
                    appendUtf8Text(cell.text, value);
                    row.cells.push_back(std::move(cell));
                }
                ++column;
            }
            if (!row.cells.empty())
                return true;
        }
    }

    std::string sheetName() const override { return {}; }

private:
    [[noreturn]] void fail(const std::string &what) const { throw SheetError{m_name + ": " + what}; }
    // At a line of the list, as a CSV list's messages say it ("course.csv:12: ...").
    [[noreturn]] void failAt(std::uint64_t line, const std::string &what) const
    {
        throw SheetError{m_name + ':' + std::to_string(line) + ": " + what};
    }

    // Declared before m_input, which is constructed from it; members are initialized in the order
    // of their declaration.
    FdSource m_source;
    CsvInput m_input;
    std::string m_name;
    char m_delimiter = ',';
    std::optional<CsvReader> m_records;
    // The line the run of records starts on, and the next record's.
    std::uint64_t m_recordsLine = 1;
    std::uint64_t m_line = 1;
    std::uint32_t m_index = 0;
    std::string m_scratch;
};

} // namespace

std::unique_ptr<SheetReader> makeCsvSheetReader(int fd, const std::string &name, std::optional<char> delimiter)
{
    return std::make_unique<CsvSheetReader>(fd, name, delimiter);
}
