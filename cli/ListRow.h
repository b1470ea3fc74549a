#pragma once

#include "Computation.h"
#include "CsvReader.h"
#include "OutputBuffer.h"
#include "TimeLayout.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// Where each quantity is in a record.
struct ColumnPlan {
    std::array<std::size_t, 2> inputs{0, 1};
    // The column the computed cell is written into; none to add it at the end.
    std::optional<std::size_t> output;
};

// What every row of one list shares.
struct ListLayout {
    CalcMode mode = CalcNet;
    ColumnPlan plan;
    char delimiter = ',';
    // ',' is read as the decimal mark too (where it does not separate cells).
    bool commaIsDecimal = false;
    Fraction fraction = Fraction::Milliseconds;
};

// One row of a list at a time: its cells read, the mode's rule applied, the
// record written out with the computed cell. An empty line is no row and
// passes as it came.
class ListRow
{
public:
    // `decimalMark` is the mark the list's rows have used so far ('\0' for none yet).
    ListRow(const ListLayout &layout, char decimalMark);

    // Reads the record's cells and computes; false with `error` set when the
    // row does not compute.
    bool compute(const CsvRecord &record, std::string &error);
    // Writes the record just computed: with its computed cell, or with an
    // empty one after an error (whole, as it came, where a cell cannot be placed).
    void write(const CsvRecord &record, OutputBuffer &out) const;

    // The decimal mark of the first time read that has one; computed cells
    // write it. '\0' while none has been read.
    char decimalMark() const { return m_decimalMark; }

private:
    TimeReading readCell(Field field, std::string_view text, Milliseconds &value) const;

    const ListLayout &m_layout;
    RowRule m_rule;
    std::array<Field, 2> m_inputs;
    Field m_computed;
    std::size_t m_needed;
    std::vector<std::string_view> m_cells;
    std::size_t m_cellCount = 0;
    std::string m_scratch;
    char m_decimalMark;
    // The result of the last compute().
    char m_cell[fullLayoutMaxLength];
    std::size_t m_cellLength = 0;
    bool m_passesWhole = false;
};
