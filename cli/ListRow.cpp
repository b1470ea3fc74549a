/*
 * Computes the time of one list row and writes the row out with it. compute() splits the record,
 * reads the two inputs, applies the rule and leaves the formatted cell, the cell views and the
 * pass-whole flag in members; write() works from these, so it must follow compute() on the same
 * record while the record's views still hold. After a failed compute() the row can still be
 * written, either unchanged or with an empty computed cell.
 */
#include "ListRow.h"

#include "Messages.h"
#include "TimeReading.h"

#include <algorithm>

namespace {

// Called only for a column the row does not reach, so the count given is the row's real one and
// not the m_needed limit.
std::string missing(Field field, std::size_t cellCount)
{
    return std::string("colonne ") + roleName(field) + " : absente, la ligne a " + std::to_string(cellCount)
        + (cellCount == 1 ? " cellule" : " cellules");
}

} // namespace

// m_needed is the furthest column used, plus one: inputs 1 and 4 with output 2 give 5. Without an
// output column, 0 stands in and raises nothing. It sizes m_cells, so it must be initialised
// first.
ListRow::ListRow(const ListLayout &layout, char decimalMark)
    : m_layout(layout)
    , m_rule(layout.mode)
    , m_inputs(inputFields(layout.mode))
    , m_computed(computedField(layout.mode))
    , m_needed(std::max({layout.plan.inputs[0], layout.plan.inputs[1], layout.plan.output.value_or(0)}) + 1)
    , m_cells(m_needed)
    , m_decimalMark(decimalMark)
{
}

bool ListRow::compute(const CsvRecord &record, std::string &error)
{
    // Cleared before any return, so that a row that fails never gets the previous row's result.
    m_cellLength = 0;
    m_passesWhole = false;
    // An empty line counts as a success with nothing computed; write() copies it as it is.
    if (record.text.empty())
        return true;
    // The open quote may have swallowed the lines after it, so the record is not split at all.
    if (record.unterminated) {
        m_passesWhole = true;
        error = unterminatedQuote;
        return false;
    }

    const ColumnPlan &plan = m_layout.plan;
    m_cellCount = splitCells(record, m_layout.delimiter, m_cells.data(), m_needed);
    // Writing into its own column, a short row could lose its only cell: it passes whole.
    m_passesWhole = plan.output && *plan.output >= m_cellCount;
    std::array<Milliseconds, 2> values{};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t column = plan.inputs[i];
        if (column >= m_cellCount) {
            // With an output column in the plan, a row lacking an input passes unchanged even if
            // it has the output cell; without one, it gets an empty cell at its end.
            m_passesWhole = plan.output.has_value();
            error = missing(m_inputs[i], m_cellCount);
            return false;
        }
        const std::string_view text = cellValue(m_cells[column], m_scratch);
        if (const TimeReading reading = readCell(m_inputs[i], text, values[i]); reading != TimeReading::Read) {
            error = std::string("colonne ") + roleName(m_inputs[i]) + " : " + unreadValue(m_inputs[i], reading, text);
            return false;
        }
        // The first mark found in an input that reads is kept for the later rows too.
        if (m_decimalMark == '\0')
            m_decimalMark = decimalMarkOf(text);
    }
    // Tested after the inputs, so an input that does not read is reported before a missing output
    // cell.
    if (m_passesWhole) {
        error = missing(m_computed, m_cellCount);
        return false;
    }
    Milliseconds result = 0;
    if (!m_rule(values[0], values[1], result)) {
        error = std::string("colonne ") + roleName(m_computed) + " : " + resultOutOfRange();
        return false;
    }
    m_cellLength = writeFullLayout(m_cell, result, m_layout.fraction, m_decimalMark == ',' ? ',' : '.');
    return true;
}

// The usual clock shape first, returned without std::optional: GCC passes an
// optional<int> through memory in two stores and one load, which stalled the
// processor on every cell (a quarter of a list's time).
TimeReading ListRow::readCell(Field field, std::string_view text, Milliseconds &value) const
{
    if (field != Field::EditNet && readUsualClockTime(text, m_layout.commaIsDecimal, value))
        return TimeReading::Read;
    return readFieldValue(field, text, m_layout.commaIsDecimal, value);
}

void ListRow::write(const CsvRecord &record, OutputBuffer &out) const
{
    const std::string_view text = record.text;
    const std::string_view cell(m_cell, m_cellLength);
    if (text.empty() || m_passesWhole) {
        out.append(text);
    } else if (const auto column = m_layout.plan.output) {
        // The raw cell is a view into the record's text, so the pointer difference is its offset.
        // For "a,b,c" and column 1, before is 2: "a," is written, then the new cell, then ",c".
        const std::string_view target = m_cells[*column];
        const auto before = static_cast<std::size_t>(target.data() - text.data());
        out.append(text.substr(0, before));
        out.append(cell);
        out.append(text.substr(before + target.size()));
    } else if (char *p = out.room(text.size() + 1 + cell.size())) {
        // The usual row, in one piece: its text, the delimiter, the computed cell.
        p = std::copy(text.begin(), text.end(), p);
        *p++ = m_layout.delimiter;
        out.commit(std::copy(cell.begin(), cell.end(), p));
    } else {
        out.append(text);
        out.append(m_layout.delimiter);
        out.append(cell);
    }
    // Copied from the input, so each row keeps its own line end, or none on a last line without
    // one.
    out.append(record.lineEnd);
}
