#include "SheetList.h"

#include "Batch.h"
#include "ByteStreams.h"
#include "Computation.h"
#include "CsvSheetReader.h"
#include "ListRow.h"
#include "Messages.h"
#include "NumberText.h"
#include "OdsReader.h"
#include "OutputFile.h"
#include "SheetWriters.h"
#include "TimeLayout.h"
#include "XlsxReader.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <ostream>
#include <system_error>

namespace {

// The text of a header cell, whatever its kind.
std::string headerText(const SheetCell &cell)
{
    if (cell.kind == CellKind::Text || cell.kind == CellKind::Error)
        return cell.text;
    if (cell.kind == CellKind::Number) {
        char text[32];
        return std::string(text, shortestText(text, text + sizeof text, cell.number).ptr);
    }
    return {};
}

class SheetRun
{
public:
    // `typeTimes`: the input's cells are all texts (a CSV list), and those of
    // its time columns that read as times are written as times.
    SheetRun(const std::string &inputName, const ListFileOptions &options, ListFileOutcome &outcome, bool typeTimes)
        : m_name(inputName), m_options(options), m_outcome(outcome), m_report(inputName, options.errors, outcome),
          m_typeTimes(typeTimes), m_rule(options.mode),
          m_inputs(inputFields(options.mode)), m_computed(computedField(options.mode))
    {
        m_fraction = computedFraction(options);
        m_timeFormat = m_fraction == Fraction::Hundredths ? "[hh]:mm:ss.00" : "[hh]:mm:ss.000";
    }

    // False for a failure before the first row (a usage error, an empty
    // sheet), said and kept in the outcome.
    bool run(SheetReader &reader, SheetWriter &writer)
    {
        SheetRow row;
        bool have = reader.next(row);
        if (!have) {
            // Nothing to compute, and nothing of the list to keep: an empty
            // output would look like a list that was computed.
            std::string failure = m_name + ": la feuille ";
            if (!reader.sheetName().empty()) {
                failure += '"';
                appendPrintable(failure, reader.sheetName());
                failure += "\" ";
            }
            failure += "est vide";
            m_report.fail(BatchRowFailed, std::move(failure));
            return false;
        }
        std::string error;
        if (m_options.header && have) {
            std::vector<std::string> names(row.cells.empty() ? 0 : row.cells.back().column + 1);
            for (const SheetCell &cell : row.cells)
                names[cell.column] = foldedName(headerText(cell));
            error = planColumns(m_options, &names, m_plan);
        } else {
            error = planColumns(m_options, nullptr, m_plan);
        }
        if (!error.empty()) {
            m_report.fail(BatchUsageError, m_name + ": " + error);
            return false;
        }
        if (m_plan.output) {
            m_outputColumn = static_cast<std::uint32_t>(std::min<std::size_t>(*m_plan.output, sheetMaxColumns - 1));
        } else if (m_options.header && have) {
            m_outputColumn = static_cast<std::uint32_t>(m_plan.addedAt);
        } else if (have) {
            // Without a header, after the first row's last cell: one column for the whole list.
            m_outputColumn = row.cells.empty() ? 0 : row.cells.back().column + 1;
            m_outputColumn = std::max<std::uint32_t>(m_outputColumn, static_cast<std::uint32_t>(std::max(m_plan.inputs[0], m_plan.inputs[1]) + 1));
        }
        if (m_outputColumn >= sheetMaxColumns) {
            m_report.fail(BatchUsageError, m_name + ": la colonne calculée dépasserait la dernière colonne d'une feuille");
            return false;
        }
        std::vector<std::uint32_t> timeColumns;
        for (const std::size_t column : m_plan.inputs) {
            if (column < sheetMaxColumns)
                timeColumns.push_back(static_cast<std::uint32_t>(column));
        }
        timeColumns.push_back(m_outputColumn);
        std::sort(timeColumns.begin(), timeColumns.end());
        timeColumns.erase(std::unique(timeColumns.begin(), timeColumns.end()), timeColumns.end());
        writer.setTimeColumns(timeColumns);

        if (m_options.header && have) {
            noteFormulas(row);
            if (!m_plan.output) {
                SheetCell name;
                name.column = m_outputColumn;
                name.kind = CellKind::Text;
                name.text = roleName(m_computed);
                row.cells.push_back(std::move(name));
            }
            writer.write(row);
            have = reader.next(row);
        }
        bool stopped = false;
        for (; have; have = reader.next(row)) {
            noteFormulas(row);
            if (!compute(row) && m_options.strict) {
                stopped = true;
                break;
            }
            writer.write(row);
        }
        writer.finish();
        for (const std::string &said : writer.notes())
            m_report.note(m_name + ':' + said);
        if (m_formulas)
            m_report.note(m_name + ": les formules sont écrites avec leur dernière valeur calculée");
        m_report.sayCount(stopped);
        m_outcome.status = m_report.status();
        return true;
    }

private:
    void noteFormulas(const SheetRow &row)
    {
        if (!m_formulas)
            m_formulas = std::any_of(row.cells.begin(), row.cells.end(), [](const SheetCell &cell) { return cell.formula; });
    }

    static SheetCell *cellAt(SheetRow &row, std::size_t column)
    {
        const auto it = std::lower_bound(row.cells.begin(), row.cells.end(), column,
                                         [](const SheetCell &cell, std::size_t c) { return cell.column < c; });
        return it != row.cells.end() && it->column == column ? &*it : nullptr;
    }

    // Said as it comes: a workbook's rows are read one at a time.
    void report(std::uint32_t column, std::uint32_t rowIndex, const std::string &message)
    {
        ++m_outcome.notComputed;
        m_report.rowMessage(cellReference(column, rowIndex), message);
        m_report.flush();
    }

    // Reads an input cell; false, with the message, when it does not read.
    bool readInput(Field field, const SheetCell *cell, Milliseconds &value, std::string &error)
    {
        error.clear();
        appendColumnPrefix(error, field);
        if (!cell || cell->kind == CellKind::Empty) {
            error += "cellule vide";
            return false;
        }
        switch (cell->kind) {
        case CellKind::Time: {
            const long long ms = millisecondsOfDays(cell->number);
            if (ms > largestTime || ms < -largestTime) {
                std::string shown;
                appendDurationText(shown, ms, 3);
                appendUnreadValue(error, field, TimeReading::OutOfRange, shown);
                return false;
            }
            value = static_cast<Milliseconds>(ms);
            return true;
        }
        case CellKind::Text: {
            const TimeReading reading = readFieldValue(field, cell->text, true, value);
            if (reading == TimeReading::Read)
                return true;
            appendUnreadValue(error, field, reading, cell->text);
            return false;
        }
        case CellKind::Number: {
            char text[32];
            error += "le nombre ";
            error.append(text, shortestText(text, text + sizeof text, cell->number).ptr);
            error += field == Field::EditNet ? " n'est pas un temps net" : " n'est pas une heure";
            error += " (la cellule n'a pas de format d'heure)";
            return false;
        }
        case CellKind::Date:
            error += "la cellule est une date, pas ";
            error += field == Field::EditNet ? "un temps net" : "une heure";
            return false;
        case CellKind::Boolean:
            error += "la cellule est une valeur logique, pas ";
            error += field == Field::EditNet ? "un temps net" : "une heure";
            return false;
        case CellKind::Error:
            error += "la cellule est en erreur (";
            appendPrintable(error, cell->text);
            error += ')';
            return false;
        case CellKind::Empty:
            break;
        }
        return false;
    }

    // A cell where the computed column goes, in a list whose header does
    // not name that column: a note or a value of the row's own, kept. Its
    // place is known from the header (or the first row) alone, as the rows
    // are read one by one: one known only once every row is read could not
    // be used while the list streams through.
    static bool foreignValue(const SheetCell *cell)
    {
        return cell && cell->kind != CellKind::Empty && !(cell->kind == CellKind::Text && cell->text.empty());
    }

    // The texts of the time columns that read as times, typed as times (to
    // the millisecond, as the list's own times are), whether or not the row
    // computes; a negative one stays a text, as a negative result is written.
    void typeTimes(SheetRow &row)
    {
        for (std::size_t i = 0; i < 2; ++i) {
            SheetCell *cell = cellAt(row, m_plan.inputs[i]);
            Milliseconds value = 0;
            if (!cell || cell->kind != CellKind::Text || readFieldValue(m_inputs[i], cell->text, true, value) != TimeReading::Read
                || value < 0)
                continue;
            cell->kind = CellKind::Time;
            cell->number = static_cast<double>(value) / 86400000.0;
            cell->numberFormat = "[hh]:mm:ss.000";
            cell->text.clear();
        }
    }

    bool compute(SheetRow &row)
    {
        ++m_outcome.rows;
        if (m_typeTimes)
            typeTimes(row);
        SheetCell *target = cellAt(row, m_outputColumn);
        if (!m_plan.output && foreignValue(target)) {
            // Said as a CSV list says it, with the cell's text where it has one.
            char number[32];
            std::optional<std::string_view> value;
            if (target->kind == CellKind::Text || target->kind == CellKind::Error)
                value = target->text;
            else if (target->kind == CellKind::Number)
                value = std::string_view(number, static_cast<std::size_t>(
                    shortestText(number, number + sizeof number, target->number).ptr - number));
            report(m_outputColumn, row.index, unnamedCellTaken(m_computed, m_outputColumn, value));
            return false;
        }
        std::array<Milliseconds, 2> values{};
        std::string error;
        bool computed = true;
        for (std::size_t i = 0; i < 2 && computed; ++i) {
            const auto column = static_cast<std::uint32_t>(std::min<std::size_t>(m_plan.inputs[i], sheetMaxColumns - 1));
            if (!readInput(m_inputs[i], cellAt(row, m_plan.inputs[i]), values[i], error)) {
                report(column, row.index, error);
                computed = false;
            }
        }
        Milliseconds result = 0;
        if (computed && !m_rule(values[0], values[1], result)) {
            report(m_outputColumn, row.index, columnPrefix(m_computed) + resultOutOfRange());
            computed = false;
        }
        if (!computed) {
            // Emptied, as in a CSV list: no value of an earlier run is left
            // beside times it does not belong to.
            if (target)
                row.cells.erase(row.cells.begin() + (target - row.cells.data()));
            return false;
        }
        SheetCell cell;
        cell.column = m_outputColumn;
        if (result < 0) {
            cell.kind = CellKind::Text;
            cell.text = fullLayout(result, m_fraction);
        } else {
            // Cut to what the format shows, as the window cuts it: the value
            // a spreadsheet reads is the one it displays.
            if (m_fraction == Fraction::Hundredths)
                result -= result % 10;
            cell.kind = CellKind::Time;
            cell.number = static_cast<double>(result) / 86400000.0;
            cell.numberFormatId = computedFormatId;
            cell.numberFormat = m_timeFormat;
        }
        if (target) {
            *target = std::move(cell);
        } else {
            const auto at = std::lower_bound(row.cells.begin(), row.cells.end(), m_outputColumn,
                                             [](const SheetCell &c, std::uint32_t column) { return c.column < column; });
            row.cells.insert(at, std::move(cell));
        }
        return true;
    }

    const std::string &m_name;
    const ListFileOptions &m_options;
    ListFileOutcome &m_outcome;
    JobReport m_report;
    bool m_typeTimes;
    RowRule m_rule;
    std::array<Field, 2> m_inputs;
    Field m_computed;
    ColumnPlan m_plan;
    std::uint32_t m_outputColumn = 2;
    std::string m_timeFormat;
    Fraction m_fraction;
    bool m_formulas = false;
};

// A CSV list to a CSV list: the batch loop, into the temporary file.
ListFileOutcome csvToCsv(int inputFd, const std::string &inputName, OutputFile &out, const ListFileOptions &options)
{
    BatchOptions batch = options;
    batch.inputName = inputName;

    // The messages go where the options say, or nowhere: the outcome has the first few.
    std::ostream nowhere(nullptr);
    std::ostream &errors = options.errors ? *options.errors : nowhere;
    ListFileOutcome outcome;
    try {
        FdSource input(inputFd);
        FdSink sink(out.fd());
        runBatch(batch, input, sink, errors, &outcome);
    } catch (const ReadFailure &error) {
        return failedListFile(BatchUsageError, inputName + ": " + systemErrorText(error.code().value()), options);
    } catch (const WriteFailure &error) {
        return failedListFile(BatchRowFailed, out.path() + ": " + systemErrorText(error.code().value()), options);
    }
    return outcome;
}

// A list where the input or the output is a workbook, cell by cell.
ListFileOutcome cellsToCells(int inputFd, ListFormat inputFormat, const std::string &inputName, OutputFile &out,
                             ListFormat outputFormat, const ListFileOptions &options)
{
    ListFileOutcome outcome;
    try {
        std::unique_ptr<SheetReader> reader;
        if (inputFormat == ListFormat::Xlsx)
            reader = std::make_unique<XlsxReader>(inputFd, inputName);
        else if (inputFormat == ListFormat::Ods)
            reader = std::make_unique<OdsReader>(inputFd, inputName);
        else
            reader = makeCsvSheetReader(inputFd, inputName, options.delimiter);
        std::unique_ptr<SheetWriter> writer;
        // The workbook writers open the temporary file by its name.
        if (outputFormat != ListFormat::Csv)
            out.closeDescriptor();
        if (outputFormat == ListFormat::Xlsx)
            writer = makeXlsxWriter(out.temporaryPath(), out.path(), reader->sheetName());
        else if (outputFormat == ListFormat::Ods)
            writer = makeOdsWriter(out.temporaryPath(), out.path(), reader->sheetName());
        else
            writer = makeCsvWriter(out.fd(), out.path(), options.delimiter.value_or(','), computedFraction(options));
        SheetRun run(inputName, options, outcome, inputFormat == ListFormat::Csv);
        // A failure found before the first row, said and kept in the outcome.
        if (!run.run(*reader, *writer))
            return outcome;
    } catch (const SheetError &error) {
        return failedListFile(BatchRowFailed, error.message, options);
    } catch (const std::bad_alloc &) {
        return failedListFile(BatchRowFailed, inputName + ": mémoire insuffisante", options);
    } catch (const std::system_error &error) {
        // Reading a CSV list, the only input read through a stream.
        return failedListFile(BatchRowFailed, inputName + ": " + systemErrorText(error.code().value()), options);
    }
    return outcome;
}

} // namespace

ListFileOutcome computeList(int inputFd, ListFormat inputFormat, const std::string &inputName, OutputFile &out,
                            ListFormat outputFormat, const ListFileOptions &options)
{
    // A CSV list written as CSV goes through the batch loop, which keeps the
    // bytes of every cell it does not compute as they were (quotes, spaces,
    // line ends); a workbook on either side makes the list a grid of typed
    // cells, read and written by the format's reader and writer.
    if (inputFormat == ListFormat::Csv && outputFormat == ListFormat::Csv)
        return csvToCsv(inputFd, inputName, out, options);
    return cellsToCells(inputFd, inputFormat, inputName, out, outputFormat, options);
}
