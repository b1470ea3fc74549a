#include "ListRow.h"

#include "Messages.h"
#include "TimeReading.h"

#include <algorithm>

namespace {

std::string missing(Field field, std::size_t cellCount)
{
    return columnPrefix(field) + "absente, la ligne a " + std::to_string(cellCount)
        + (cellCount == 1 ? " cellule" : " cellules");
}

// The columns the finder looks for: the two inputs, then the computed one's
// own, named or added after the header's last.
CellFinder finderOf(const ListLayout &layout)
{
    const ColumnPlan &plan = layout.plan;
    const std::size_t added = plan.addedAt > 0 ? plan.addedAt : CellFinder::none;
    const std::size_t wanted[3] = {plan.inputs[0], plan.inputs[1], plan.output.value_or(added)};
    return CellFinder(layout.delimiter, wanted, plan.output ? 0 : plan.addedAt);
}

constexpr std::size_t outputSlot = 2;

constexpr std::string_view emptyQuotedCell = "\"\"";

} // namespace

ListRow::ListRow(const ListLayout &layout)
    : m_layout(layout)
    , m_rule(layout.mode)
    , m_inputs(inputFields(layout.mode))
    , m_computed(computedField(layout.mode))
    , m_cells(finderOf(layout))
{
}

bool ListRow::compute(const CsvRecord &record, std::string &error)
{
    m_cellLength = 0;
    m_tooLong = record.text.size() + record.lineEnd.size() >= m_layout.recordLimit;
    if (m_tooLong) {
        error = record.unterminated ? std::string(unterminatedQuote) : tooLongRecord(m_layout.recordLimit);
        return false;
    }
    if (record.text.empty())
        return true;
    m_cells.find(record);
    if (record.unterminated) {
        error = unterminatedQuote;
        return false;
    }

    // A row longer than the header, with a value where the added column
    // goes: a cell that no header names is nobody's to replace.
    if (!m_layout.plan.output && m_cells.has(outputSlot)) {
        if (const std::string_view there = cellValue(m_cells.cell(outputSlot), m_scratch); !there.empty()) {
            error = unnamedCellTaken(m_computed, m_layout.plan.addedAt, there);
            return false;
        }
    }

    std::array<Milliseconds, 2> values{};
    for (std::size_t i = 0; i < 2; ++i) {
        if (!m_cells.has(i)) {
            error = missing(m_inputs[i], m_cells.count());
            return false;
        }
        const std::string_view text = cellValue(m_cells.cell(i), m_scratch);
        if (const TimeReading reading = readCell(m_inputs[i], text, values[i]); reading != TimeReading::Read) {
            // Built in place: a list where every row fails writes millions of these.
            error.clear();
            appendColumnPrefix(error, m_inputs[i]);
            appendUnreadValue(error, m_inputs[i], reading, text);
            return false;
        }
    }
    Milliseconds result = 0;
    if (!m_rule(values[0], values[1], result)) {
        error = columnPrefix(m_computed) + resultOutOfRange();
        return false;
    }
    // A decimal mark that also separates cells needs the cell quoted.
    const bool quoted = m_layout.decimalMark == m_layout.delimiter;
    char *p = m_cell;
    if (quoted)
        *p++ = '"';
    p += writeFullLayout(p, result, m_layout.fraction, m_layout.decimalMark);
    if (quoted)
        *p++ = '"';
    m_cellLength = static_cast<std::size_t>(p - m_cell);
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

void ListRow::writeReplacing(const CsvRecord &record, std::string_view cell, OutputBuffer &out) const
{
    const std::string_view text = record.text;
    const std::string_view target = m_cells.cell(outputSlot);
    const auto before = static_cast<std::size_t>(target.data() - text.data());
    out.append(text.substr(0, before));
    // A row of that one cell, emptied, would become an empty line: no row at all.
    out.append(cell.empty() && target.size() == text.size() ? emptyQuotedCell : cell);
    out.append(text.substr(before + target.size()));
}

void ListRow::write(const CsvRecord &record, OutputBuffer &out) const
{
    const std::string_view text = record.text;
    const std::string_view cell(m_cell, m_cellLength);
    const ColumnPlan &plan = m_layout.plan;
    const std::size_t count = m_cells.count();
    if (m_tooLong) {
        StreamedRow row(m_layout.delimiter, plan.output);
        row.write(std::string_view(text.data(), text.size() + record.lineEnd.size()), out);
        row.finish(record.unterminated, out);
        return;
    }
    if (text.empty()) {
        out.append(text);
    } else if (record.unterminated) {
        // Its cells are known only up to the open one: a cell before it in
        // the computed column is emptied, and nothing is added after it.
        if (plan.output && *plan.output + 1 < count)
            writeReplacing(record, {}, out);
        else
            out.append(text);
    } else if (plan.output) {
        if (m_cells.has(outputSlot)) {
            writeReplacing(record, cell, out);
        } else {
            // Short of the column: empty cells up to it, the last one the
            // computed cell (empty after an error).
            out.append(text);
            out.appendRepeated(m_layout.delimiter, *plan.output - count + 1);
            out.append(cell);
        }
    } else if (m_cells.has(outputSlot)) {
        // Longer than the header: the result goes into its empty cell there;
        // a row that did not compute (or holds a value there) stays as it is.
        if (cell.empty())
            out.append(text);
        else
            writeReplacing(record, cell, out);
    } else if (count < plan.addedAt) {
        // Short of the header: empty cells up to the added column.
        out.append(text);
        out.appendRepeated(m_layout.delimiter, plan.addedAt - count + 1);
        out.append(cell);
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
    out.append(record.lineEnd);
}

StreamedRow::StreamedRow(char delimiter, std::optional<std::size_t> column)
    : m_delimiter(delimiter)
    , m_column(column)
    , m_holding(column == std::size_t(0))
{
}

void StreamedRow::write(std::string_view piece, OutputBuffer &out)
{
    // The bytes from `passing` on are written as they stand, up to the held cell.
    std::size_t passing = 0;
    for (std::size_t i = 0; m_column && i < piece.size(); ++i) {
        const char c = piece[i];
        const CsvEvent event = csvStep(m_state, c, static_cast<unsigned char>(m_delimiter));
        const bool ends = event == CsvEvent::CellEnd || event == CsvEvent::RecordEnd;
        if (m_holding) {
            if (ends) {
                // Past the cell: the rest of the record passes.
                drop(c == '\n', out);
                passing = i;
            } else if (m_held += c; m_held.size() > heldAtMost) {
                giveBack(out);
                passing = i + 1;
            }
            continue;
        }
        if (event == CsvEvent::CellEnd && ++m_index == *m_column) {
            out.append(piece.substr(passing, i + 1 - passing));
            passing = i + 1;
            m_holding = true;
        }
    }
    if (!m_holding)
        out.append(piece.substr(passing));
}

void StreamedRow::finish(bool unterminated, OutputBuffer &out)
{
    if (!m_holding)
        return;
    if (unterminated)
        giveBack(out);
    else
        drop(true, out);
}

void StreamedRow::giveBack(OutputBuffer &out)
{
    out.append(m_held);
    m_held.clear();
    m_holding = false;
    m_column.reset();
}

void StreamedRow::drop(bool recordEnds, OutputBuffer &out)
{
    // The record's only cell, as in a row held whole.
    if (recordEnds && m_index == 0)
        out.append(emptyQuotedCell);
    // A carriage return ends a line only before the line feed (or the end of
    // the input); before a delimiter it is the cell's own byte, and goes with it.
    if (recordEnds && !m_held.empty() && m_held.back() == '\r')
        out.append('\r');
    m_held.clear();
    m_holding = false;
    m_column.reset();
}

std::string tooLongRecord(std::size_t limit)
{
    return "ligne de plus de " + sizeText(limit) + ", recopi\u00e9e sans calcul";
}
