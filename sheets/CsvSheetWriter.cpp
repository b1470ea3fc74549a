/*
 * Writes a sheet's rows as delimited text to a file descriptor. write() turns a row into one line,
 * padding skipped rows and columns so that positions survive, and writeCell() chooses the text by
 * the cell's kind. Lines gather in m_out, which flush() passes to the sink at 64 KiB and again
 * from finish(). finish() must therefore follow the last row, or the end of the list stays in the
 * buffer.
 */
#include "SheetWriters.h"

#include "Batch.h"
#include "ByteStreams.h"
#include "Messages.h"
#include "NumberText.h"
#include "TimeLayout.h"
#include "TimeReading.h"

#include <charconv>
#include <system_error>

namespace {

class CsvSheetWriter : public SheetWriter
{
public:
    CsvSheetWriter(int fd, std::string path, char delimiter, Fraction computed)
        : m_sink(fd), m_path(std::move(path)), m_delimiter(delimiter), m_computed(computed)
    {
    }

    void setTimeColumns(const std::vector<std::uint32_t> &) override {}

    void write(const SheetRow &row) override
    {
        // Rows left empty in the sheet stay as empty lines, so that a row
        // keeps its number.
        for (; m_nextRow < row.index; ++m_nextRow)
            m_out += '\n';
        // Rows are expected in ascending order: with m_nextRow at 2, a row of index 4 is preceded
        // by two empty lines.
        m_nextRow = row.index + 1;
        std::uint32_t column = 0;
        for (const SheetCell &cell : row.cells) {
            // Cells at columns 0 and 3 give "a;;;b" with a semicolon as delimiter. Nothing is
            // added after the last cell, so lines may differ in their number of fields.
            for (; column < cell.column; ++column)
                m_out += m_delimiter;
            writeCell(cell);
        }
        m_out += '\n';
        if (m_out.size() >= (1 << 16))
            flush();
    }

    void finish() override { flush(); }

private:
    void flush()
    {
        try {
            m_sink.write(m_out);
        } catch (const std::system_error &error) {
            throw SheetError{m_path + ": " + systemErrorText(error.code().value())};
        }
        m_out.clear();
    }

    void writeText(std::string_view text)
    {
        // A text holding the delimiter, a quote or a line break is quoted and its quotes doubled:
        // a"b becomes "a""b".
        const bool quoted = text.find_first_of(std::string{m_delimiter, '"', '\r', '\n'}) != std::string_view::npos;
        if (!quoted) {
            m_out += text;
            return;
        }
        m_out += '"';
        for (const char c : text) {
            if (c == '"')
                m_out += '"';
            m_out += c;
        }
        m_out += '"';
    }

    void writeNumber(double value)
    {
        char text[32];
        const auto end = shortestText(text, text + sizeof text, value).ptr;
        // Passed through writeText() so that a number whose text contains the delimiter is quoted.
        writeText(std::string_view(text, static_cast<std::size_t>(end - text)));
    }

    void writeCell(const SheetCell &cell)
    {
        switch (cell.kind) {
        case CellKind::Empty:
            // The delimiters up to this column are already out, so the field is simply left empty.
            return;
        case CellKind::Text:
        case CellKind::Error:
            writeText(cell.text);
            return;
        case CellKind::Boolean:
            m_out += cell.number != 0 ? "TRUE" : "FALSE";
            return;
        case CellKind::Number:
            writeNumber(cell.number);
            return;
        case CellKind::Date:
            appendDateText(m_out, cell.number, hasTimeOfDay(cell.number) ? ' ' : '\0', true);
            return;
        case CellKind::Time: {
            const long long ms = millisecondsOfDays(cell.number);
            // A duration past the largest time the layout takes, in either direction, is written
            // as its number of days.
            if (ms > largestTime || ms < -largestTime) {
                writeNumber(cell.number);
                return;
            }
            char text[fullLayoutMaxLength];
            // A time read from the sheet keeps its milliseconds, whatever its
            // display showed; a computed one has the run's decimals.
            const Fraction fraction = cell.numberFormatId == computedFormatId ? m_computed : Fraction::Milliseconds;
            m_out.append(text, writeFullLayout(text, static_cast<Milliseconds>(ms), fraction, usualDecimalMark(m_delimiter)));
            return;
        }
        }
    }

    FdSink m_sink;
    std::string m_path;
    char m_delimiter;
    Fraction m_computed;
    std::string m_out;
    std::uint32_t m_nextRow = 0;
};

} // namespace

std::unique_ptr<SheetWriter> makeCsvWriter(int fd, const std::string &path, char delimiter, Fraction computed)
{
    return std::make_unique<CsvSheetWriter>(fd, path, delimiter, computed);
}
