#include "Batch.h"

#include "Computation.h"
#include "CsvReader.h"
#include "TimeLayout.h"
#include "TimeReading.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

constexpr std::string_view utf8Bom = "\xEF\xBB\xBF";
constexpr const char *unterminatedQuote = "a quoted cell is not closed before the end of the input";

// Collects the output into large blocks.
class OutputBuffer
{
public:
    explicit OutputBuffer(ByteSink &sink, std::size_t capacity = std::size_t(1) << 20)
        : m_sink(sink)
        , m_data(capacity)
    {
    }

    void append(std::string_view text)
    {
        if (text.empty())
            return;
        if (m_size + text.size() > m_data.size()) {
            flush();
            if (text.size() > m_data.size()) {
                write(text);
                return;
            }
        }
        std::memcpy(m_data.data() + m_size, text.data(), text.size());
        m_size += text.size();
    }

    void append(char c) { append(std::string_view(&c, 1)); }

    // Room for `size` more bytes, written at the pointer returned and then
    // handed back with commit(); nullptr when `size` exceeds the buffer's
    // capacity (the caller then appends piece by piece).
    char *room(std::size_t size)
    {
        if (size > m_data.size())
            return nullptr;
        if (m_size + size > m_data.size())
            flush();
        return m_data.data() + m_size;
    }
    void commit(const char *end) { m_size = static_cast<std::size_t>(end - m_data.data()); }

    void flush()
    {
        write(std::string_view(m_data.data(), m_size));
        m_size = 0;
    }

    // The reader of the output has gone; nothing more needs computing.
    bool closed() const { return m_closed; }

private:
    void write(std::string_view text)
    {
        if (!m_closed && !text.empty() && !m_sink.write(text))
            m_closed = true;
    }

    ByteSink &m_sink;
    std::vector<char> m_data;
    std::size_t m_size = 0;
    bool m_closed = false;
};

// A cell's value in an error message: on one line, and not endless.
std::string printable(std::string_view value)
{
    constexpr std::size_t shown = 60;
    std::string text;
    for (std::size_t i = 0; i < value.size() && i < shown; ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c < 32 || c == 127) {
            static constexpr char hex[] = "0123456789abcdef";
            text += "\\x";
            text += hex[c >> 4];
            text += hex[c & 15];
        } else {
            text += static_cast<char>(c);
        }
    }
    if (value.size() > shown)
        text += "...";
    return text;
}

std::optional<std::size_t> columnNumber(const std::string &column)
{
    if (column.empty() || column.size() > 7 || !std::all_of(column.begin(), column.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const std::size_t number = std::stoul(column);
    if (number == 0)
        return std::nullopt;
    return number - 1;
}

// Where each quantity is in a record.
struct ColumnPlan {
    std::array<std::size_t, 2> inputs{0, 1};
    // The column the computed cell is written into; none to add it at the end.
    std::optional<std::size_t> output;
};

// Finds the columns from the options and the header's names (none without a
// header). Returns an error message, or an empty text.
std::string planColumns(const BatchOptions &options, const std::vector<std::string> *names, ColumnPlan &plan)
{
    const auto inputs = inputFields(options.mode);
    const Field computed = computedField(options.mode);

    const auto byName = [&](Field field) -> std::optional<std::size_t> {
        for (std::size_t i = 0; names && i < names->size(); ++i) {
            if (fieldOfHeader((*names)[i]) == field)
                return i;
        }
        return std::nullopt;
    };
    const auto byOption = [&](Field field, std::string &error) -> std::optional<std::size_t> {
        const std::string &column = options.columns[static_cast<std::size_t>(field)];
        if (const auto number = columnNumber(column)) {
            if (names && *number >= names->size())
                error = std::string("column ") + roleName(field) + ": the header has no column " + column;
            return number;
        }
        if (!names) {
            error = std::string("column ") + roleName(field) + ": \"" + column
                + "\" is not a column number (a list without a header has no names)";
            return std::nullopt;
        }
        const std::string folded = foldedName(column);
        for (std::size_t i = 0; i < names->size(); ++i) {
            if ((*names)[i] == folded)
                return i;
        }
        error = std::string("column ") + roleName(field) + ": the header has no column \"" + column + '"';
        return std::nullopt;
    };

    std::string error;
    for (std::size_t i = 0; i < 2; ++i) {
        const Field field = inputs[i];
        std::optional<std::size_t> column;
        if (!options.columns[static_cast<std::size_t>(field)].empty())
            column = byOption(field, error);
        else if (names)
            column = byName(field);
        else
            column = i;
        if (!error.empty())
            return error;
        if (!column)
            return std::string("column ") + roleName(field) + ": not found in the header (name it with --"
                + roleName(field) + " COLUMN)";
        plan.inputs[i] = *column;
    }

    if (!options.columns[static_cast<std::size_t>(computed)].empty())
        plan.output = byOption(computed, error);
    else
        plan.output = byName(computed);
    if (!error.empty())
        return error;

    if (plan.inputs[0] == plan.inputs[1] || plan.output == plan.inputs[0] || plan.output == plan.inputs[1])
        return std::string("columns ") + roleName(inputs[0]) + ", " + roleName(inputs[1]) + " and "
            + roleName(computed) + " must be different columns";
    return {};
}

} // namespace

std::string foldedName(std::string_view name)
{
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
        name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.remove_suffix(1);

    // Latin-1 letters as UTF-8 (0xC3 then 0x80-0xBF), by their base letter.
    static constexpr char base[] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTs"
                                   "aaaaaaaceeeeiiiidnooooo/ouuuuyty";
    std::string folded;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == 0xC3 && i + 1 < name.size()) {
            const auto next = static_cast<unsigned char>(name[i + 1]);
            if (next >= 0x80 && next <= 0xBF) {
                folded += static_cast<char>(std::tolower(static_cast<unsigned char>(base[next - 0x80])));
                ++i;
                continue;
            }
        }
        folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    }
    return folded;
}

std::optional<Field> fieldOfHeader(std::string_view name)
{
    const std::string folded = foldedName(name);
    if (folded == "depart" || folded == "departure" || folded == "start")
        return Field::EditDepart;
    if (folded == "arrivee" || folded == "arrival" || folded == "finish")
        return Field::EditArrivee;
    if (folded == "net" || folded == "temps net" || folded == "time")
        return Field::EditNet;
    return std::nullopt;
}

char guessDelimiter(std::string_view firstLine)
{
    char best = ',';
    std::ptrdiff_t most = 0;
    for (char candidate : {';', '\t', ','}) {
        const auto count = std::count(firstLine.begin(), firstLine.end(), candidate);
        if (count > most) {
            most = count;
            best = candidate;
        }
    }
    return best;
}

// Kept out of its caller: GCC takes code reached once from main() for cold
// and compiles it for size, which turned the writer's divisions by
// constants into real divisions (a tenth of the run).
[[gnu::hot, gnu::noinline]] int runBatch(const BatchOptions &options, ByteSource &input, ByteSink &output, std::ostream &errors)
{
    CsvReader reader(input, options.bufferSize);
    const char delimiter = options.delimiter ? *options.delimiter : guessDelimiter(reader.firstLine());
    reader.setDelimiter(delimiter);
    const bool commaIsDecimal = delimiter != ',';

    const auto inputs = inputFields(options.mode);
    const Field computed = computedField(options.mode);
    const Fraction fraction =
        options.mode == CalcNet && !options.netToMillisecond ? Fraction::Hundredths : Fraction::Milliseconds;

    OutputBuffer out(output, options.bufferSize);
    if (reader.hasBom())
        out.append(utf8Bom);

    CsvRecord record;
    std::vector<std::string_view> cells;
    std::string scratch;
    ColumnPlan plan;

    if (options.header) {
        if (!reader.next(record)) {
            out.flush();
            return BatchOk;
        }
        cells = allCells(record, delimiter);
        std::vector<std::string> names;
        for (std::string_view cell : cells)
            names.push_back(foldedName(cellValue(cell, scratch)));
        if (const std::string error = planColumns(options, &names, plan); !error.empty()) {
            errors << "tempolix: " << options.inputName << ": " << error << '\n';
            return BatchUsageError;
        }
        out.append(record.text);
        if (record.unterminated) {
            // The input ends inside the header: a name added now would land in the open cell.
            out.append(record.lineEnd);
            out.flush();
            errors << options.inputName << ':' << record.line << ": " << unterminatedQuote << '\n';
            return BatchRowFailed;
        }
        if (!plan.output) {
            out.append(delimiter);
            out.append(roleName(computed));
        }
        out.append(record.lineEnd);
    } else if (const std::string error = planColumns(options, nullptr, plan); !error.empty()) {
        errors << "tempolix: " << error << '\n';
        return BatchUsageError;
    }

    const std::size_t needed =
        std::max({plan.inputs[0], plan.inputs[1], plan.output.value_or(0)}) + 1;
    cells.assign(needed, std::string_view());
    std::size_t cellCount = 0;
    char decimalMark = '\0';
    RowRule rule(options.mode);
    int status = BatchOk;
    std::string error;

    while (!out.closed() && reader.next(record)) {
        if (record.text.empty()) {
            // An empty line is no row: it passes as it came.
            out.append(record.lineEnd);
            continue;
        }
        error.clear();
        std::array<Milliseconds, 2> values{};
        bool shortOfOutput = false;
        if (record.unterminated) {
            error = unterminatedQuote;
        } else {
            cellCount = splitCells(record, delimiter, cells.data(), needed);
            for (std::size_t i = 0; i < 2 && error.empty(); ++i) {
                const std::size_t column = plan.inputs[i];
                if (column >= cellCount) {
                    // Writing into its own column, a short row could lose its only cell: it passes whole.
                    shortOfOutput = plan.output.has_value();
                    error = std::string("column ") + roleName(inputs[i]) + ": missing, the row has "
                        + std::to_string(cellCount) + (cellCount == 1 ? " cell" : " cells");
                    break;
                }
                const std::string_view text = cellValue(cells[column], scratch);
                const auto value = readFieldValue(inputs[i], text, commaIsDecimal);
                if (!value) {
                    error = std::string("column ") + roleName(inputs[i]) + ": \"" + printable(text) + "\" is not "
                        + expectedForm(inputs[i]);
                    break;
                }
                values[i] = *value;
                if (decimalMark == '\0')
                    decimalMark = decimalMarkOf(text);
            }
            if (plan.output && *plan.output >= cellCount) {
                shortOfOutput = true;
                if (error.empty())
                    error = std::string("column ") + roleName(computed) + ": missing, the row has "
                        + std::to_string(cellCount) + (cellCount == 1 ? " cell" : " cells");
            }
        }

        char text[fullLayoutMaxLength];
        std::size_t length = 0;
        if (!error.empty()) {
            status = BatchRowFailed;
            if (options.strict) {
                out.flush();
                errors << options.inputName << ':' << record.line << ": " << error << '\n';
                return status;
            }
            errors << options.inputName << ':' << record.line << ": " << error << '\n';
            if (record.unterminated || shortOfOutput) {
                out.append(record.text);
                out.append(record.lineEnd);
                continue;
            }
        } else {
            const Milliseconds result = rule(values[0], values[1]);
            length = writeFullLayout(text, result, fraction, decimalMark == ',' ? ',' : '.');
        }

        const std::string_view cell(text, length);
        const std::size_t rowSize = record.text.size() + 1 + length;
        if (!plan.output && rowSize <= options.bufferSize) {
            // The usual row, in one piece: its text, the delimiter, the computed cell.
            char *p = out.room(rowSize);
            p = std::copy(record.text.begin(), record.text.end(), p);
            *p++ = delimiter;
            p = std::copy(cell.begin(), cell.end(), p);
            out.commit(p);
        } else if (plan.output) {
            const std::string_view target = cells[*plan.output];
            const auto before = static_cast<std::size_t>(target.data() - record.text.data());
            out.append(record.text.substr(0, before));
            out.append(cell);
            out.append(record.text.substr(before + target.size()));
        } else {
            out.append(record.text);
            out.append(delimiter);
            out.append(cell);
        }
        out.append(record.lineEnd);
    }
    out.flush();
    return status;
}
