#pragma once

#include "Columns.h"
#include "Computation.h"
#include "CsvReader.h"
#include "OutputBuffer.h"
#include "TimeLayout.h"

#include <array>
#include <optional>
#include <string>

// What every row of one list shares.
struct ListLayout {
    CalcMode mode = CalcNet;
    ColumnPlan plan;
    char delimiter = ',';
    // ',' is read as the decimal mark too (where it does not separate cells).
    bool commaIsDecimal = false;
    Fraction fraction = Fraction::Milliseconds;
    // The decimal mark of every computed cell, decided once for the list.
    char decimalMark = '.';
    // A record of this many bytes or more is too long to compute: it passes
    // as StreamedRow writes it, whether it came whole or in pieces.
    std::size_t recordLimit = static_cast<std::size_t>(-1);
};

// One row of a list at a time: its cells read, the mode's rule applied, the
// record written out with the computed cell in its column. An empty line is
// no row and passes as it came.
class ListRow
{
public:
    explicit ListRow(const ListLayout &layout);

    // Reads the record's cells and computes; false with `error` set when the
    // row does not compute.
    bool compute(const CsvRecord &record, std::string &error);
    // Writes the record just computed with its computed cell, empty after an
    // error. A row shorter than the computed column gets empty cells up to
    // it; where the header's column of that name holds a cell already, an
    // error empties it.
    void write(const CsvRecord &record, OutputBuffer &out) const;

private:
    TimeReading readCell(Field field, std::string_view text, Milliseconds &value) const;
    // The record with one of its cells replaced.
    void writeReplacing(const CsvRecord &record, std::string_view cell, OutputBuffer &out) const;

    const ListLayout &m_layout;
    bool m_tooLong = false;
    RowRule m_rule;
    std::array<Field, 2> m_inputs;
    Field m_computed;
    CellFinder m_cells;
    std::string m_scratch;
    // The result of the last compute(), quoted where the decimal mark is the delimiter.
    char m_cell[fullLayoutMaxLength + 2];
    std::size_t m_cellLength = 0;
};

// A record too long to hold in memory, written as its pieces come: unchanged
// but for the computed column's cell, which is emptied as in any row that
// does not compute. That cell is held back until it ends, up to a few KB (a
// longer one is no time, and passes); a quote the input leaves open in it
// gives it back unchanged, as it leaves the rest of the input in it.
class StreamedRow
{
public:
    // `column`: the computed column, where the list has one.
    StreamedRow(char delimiter, std::optional<std::size_t> column);

    void write(std::string_view piece, OutputBuffer &out);
    // The record has ended, inside a quoted cell or not.
    void finish(bool unterminated, OutputBuffer &out);

private:
    static constexpr std::size_t heldAtMost = 4096;

    // Stops holding the cell back: its bytes are written after all.
    void giveBack(OutputBuffer &out);
    // The cell held back has ended, and with it the record or not: dropped,
    // but for the carriage return of a line end.
    void drop(bool recordEnds, OutputBuffer &out);

    char m_delimiter;
    std::optional<std::size_t> m_column;
    std::size_t m_index = 0;
    CsvState m_state = CsvState::CellStart;
    bool m_holding = false;
    std::string m_held;
};

// What is said of a record too long to compute.
std::string tooLongRecord(std::size_t limit);
