/*
 * Streams the first table of an OpenDocument spreadsheet. The constructor checks the package's
 * type and its manifest, then parses content.xml just far enough to know the sheet's name. From
 * there next() hands out queued rows and calls readMore() when the queue is empty; each step feeds
 * XML to OdsReader::Parse, whose start(), text() and end() build a cell, then a row, then a queue
 * entry with its repeat count. Repeated cells are expanded inside their row, while repeated rows
 * stay a count until next() delivers them.
 */
#include "OdsReader.h"

#include "Messages.h"
#include "PartParse.h"
#include "XmlStream.h"

#include <charconv>
#include <chrono>
#include <cstring>

namespace {

// The bar at the end separates the namespace from the local name in the names the handlers
// receive.
constexpr std::string_view calcext = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0|";

const char *officeAttribute(const char **attributes, std::string_view ns, std::string_view local)
{
    // The array alternates names and values and ends with a null, hence the step of two. The
    // lengths are compared first, so that the prefix and the suffix together make up the whole
    // name without overlapping.
    for (; *attributes; attributes += 2) {
        const std::string_view name = attributes[0];
        if (name.size() == ns.size() + local.size() && name.starts_with(ns) && name.ends_with(local))
            return attributes[1];
    }
    return nullptr;
}

// A cell's attributes, found in one pass over them: a list has millions of cells.
struct CellAttributes {
    // Null means that the attribute is absent, which differs from an empty value. The pointers are
    // borrowed from the parser's array, so this object must not outlive the start() call it was
    // built in.
    const char *repeated = nullptr;
    const char *formula = nullptr;
    const char *valueType = nullptr;
    const char *value = nullptr;
    const char *dateValue = nullptr;
    const char *timeValue = nullptr;
    const char *booleanValue = nullptr;
    const char *stringValue = nullptr;
    const char *extendedType = nullptr;

    explicit CellAttributes(const char **attributes)
    {
        for (; *attributes; attributes += 2) {
            const std::string_view name = attributes[0];
            // An empty local name means that the attribute belongs to another namespace, and the
            // next one is tried.
            if (const std::string_view office = localName(name, xmlns::office); !office.empty()) {
                const char **slot = office == "value-type"  ? &valueType
                    : office == "value"                     ? &value
                    : office == "date-value"                ? &dateValue
                    : office == "time-value"                ? &timeValue
                    : office == "boolean-value"             ? &booleanValue
                    : office == "string-value"              ? &stringValue
                                                            : nullptr;
                if (slot)
                    *slot = attributes[1];
            } else if (const std::string_view table = localName(name, xmlns::table); !table.empty()) {
                if (table == "number-columns-repeated")
                    repeated = attributes[1];
                else if (table == "formula")
                    formula = attributes[1];
            } else if (localName(name, calcext) == "value-type") {
                extendedType = attributes[1];
            }
        }
    }
};

// Reads a repeat count that defaults to 1: absent, "0", "3x" and a number too large for 64 bits
// all give 1, while "12" gives 12. Callers can thus multiply by it and subtract 1 from it without
// meeting zero.
std::uint64_t countOf(const char *text)
{
    if (!text)
        return 1;
    std::uint64_t count = 0;
    const auto [end, ec] = std::from_chars(text, text + std::strlen(text), count);
    return ec == std::errc() && *end == '\0' && count > 0 ? count : 1;
}

} // namespace

// Adds up amounts, each followed by its unit letter, as fractions of a day. "PT09H01M59.999S"
// gives 9/24 + 1/1440 + 59.999/86400, about 0.376389, and "-P1DT2H" gives about -1.083333. Amounts
// may exceed their usual range: "PT90M" is 0.0625. `days` is set only once the whole text has been
// consumed.
bool readIsoDuration(std::string_view text, double &days)
{
    bool negative = false;
    if (text.starts_with('-')) {
        negative = true;
        text.remove_prefix(1);
    }
    if (!text.starts_with('P'))
        return false;
    text.remove_prefix(1);
    double total = 0;
    bool inTime = false;
    bool any = false;
    while (!text.empty()) {
        if (text.front() == 'T') {
            if (inTime)
                return false;
            inTime = true;
            text.remove_prefix(1);
            continue;
        }
        const std::size_t unit = text.find_first_not_of("0123456789.");
        // Either a unit letter without digits before it, or digits without a unit after them.
        if (unit == 0 || unit == std::string_view::npos)
            return false;
        double value = 0;
        if (!readNumber(text.substr(0, unit), value))
            return false;
        const char u = text[unit];
        // The T decides what is allowed: M is minutes after it and refused before it, where it
        // would mean months, which have no fixed length in days. Years are refused likewise.
        if (!inTime && u == 'D')
            total += value;
        else if (inTime && u == 'H')
            total += value / 24;
        else if (inTime && u == 'M')
            total += value / 1440;
        else if (inTime && u == 'S')
            total += value / 86400;
        else
            return false;
        any = true;
        text.remove_prefix(unit + 1);
    }
    days = negative ? -total : total;
    // "P" or "PT" alone names no amount and is no duration.
    return any;
}

// Reads year, month and day, then an optional time, each from_chars() call resuming where the
// previous one stopped. The end is tested before a separator is looked at, since the view need not
// be followed by a readable character. `days` may already hold the date when a faulty time makes
// the result false, so callers must not use it then.
bool readIsoDate(std::string_view text, double &days)
{
    int year = 0;
    unsigned month = 0, day = 0;
    const char *p = text.data();
    const char *end = p + text.size();
    bool negativeYear = false;
    if (p < end && *p == '-') {
        negativeYear = true;
        ++p;
    }
    // The sign is read above: a second one ("--2147483648") is no year, and
    // negating its value could overflow.
    auto r = std::from_chars(p, end, year);
    if (r.ec != std::errc() || year < 0 || r.ptr == end || *r.ptr != '-')
        return false;
    r = std::from_chars(r.ptr + 1, end, month);
    if (r.ec != std::errc() || r.ptr == end || *r.ptr != '-' || month < 1 || month > 12)
        return false;
    r = std::from_chars(r.ptr + 1, end, day);
    if (r.ec != std::errc() || day < 1 || day > 31)
        return false;
    // A day the calendar has (no 31 April, no 29 February of a common year),
    // asked of a year of the same place in the Gregorian calendar's 400-year
    // cycle, within the years std::chrono counts.
    const int signedYear = negativeYear ? -year : year;
    // The year 1900 becomes 2300, a common year too, so 29 February 1900 is refused; the year -1
    // becomes 2399. The added 400 corrects the negative remainder that C++ gives for negative
    // years.
    const std::chrono::year_month_day date{std::chrono::year{(signedYear % 400 + 400) % 400 + 2000},
                                           std::chrono::month{month}, std::chrono::day{day}};
    if (!date.ok())
        return false;
    days = serialOfDate(negativeYear ? -year : year, month, day);
    if (r.ptr == end)
        return true;
    if (*r.ptr != 'T')
        return false;
    unsigned hours = 0, minutes = 0;
    r = std::from_chars(r.ptr + 1, end, hours);
    // Hour 24 is accepted, so that "T24:00" adds a whole day and lands on the next midnight.
    if (r.ec != std::errc() || r.ptr == end || *r.ptr != ':' || hours > 24)
        return false;
    r = std::from_chars(r.ptr + 1, end, minutes);
    if (r.ec != std::errc() || minutes > 59)
        return false;
    double seconds = 0;
    // Seconds are optional: "T09:00" is complete as it stands.
    if (r.ptr != end) {
        if (*r.ptr != ':')
            return false;
        std::string_view rest(r.ptr + 1, static_cast<std::size_t>(end - r.ptr - 1));
        // A zone ("Z", "+01:00") is no part of a spreadsheet's date.
        const std::size_t zone = rest.find_first_of("Z+-");
        if (zone != std::string_view::npos)
            rest = rest.substr(0, zone);
        // The bound is 61 rather than 60, which lets a leap second through.
        if (!readNumber(rest, seconds) || seconds < 0 || seconds >= 61)
            return false;
    }
    // For "T09:00:00.5" this adds 32400.5 / 86400, about 0.375006.
    days += (hours * 3600.0 + minutes * 60.0 + seconds) / 86400;
    return true;
}

namespace {

constexpr std::string_view manifestNs = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0|";

// The package's list of its files: whether the sheet's content is
// encrypted (a workbook saved with a password), which no parse could read.
struct ManifestParse : XmlHandler {
    // True between the start and the end of the entry for content.xml. The encryption element sits
    // inside the entry it concerns, so an encrypted picture, for instance, does not make the sheet
    // count as unreadable.
    bool inContent = false;
    bool encrypted = false;
    void start(std::string_view name, const char **attributes) override
    {
        const std::string_view local = localName(name, manifestNs);
        if (local == "file-entry") {
            const char *path = officeAttribute(attributes, manifestNs, "full-path");
            inContent = path && std::string_view(path) == "content.xml";
        } else if (local == "encryption-data" && inContent) {
            encrypted = true;
        }
    }
    void end(std::string_view name) override
    {
        if (localName(name, manifestNs) == "file-entry")
            inContent = false;
    }
    void text(std::string_view) override {}
};

// The manifest lists a few files; a few kilobytes.
constexpr std::uint64_t manifestLimit = std::uint64_t(4) << 20;

} // namespace

// The state kept between XML events. Counters of depth tell which table, paragraph or annotation
// an event belongs to, and totals bound what the repeat counts can amount to. A broken bound or an
// unreadable value throws SheetError from within the handler.
struct OdsReader::Parse : XmlHandler {
    std::string name;
    std::string sheetName;
    // Rows read, each with how many times it repeats.
    std::deque<std::pair<SheetRow, std::uint64_t>> rows;
    bool inSpreadsheet = false;
    // Only depth 1 is read: a table nested in a cell raises it to 2, and its rows and cells are
    // passed over.
    int tableDepth = 0;
    bool firstTableDone = false;
    // The zero-based index of the row being read. Empty rows advance it as well, which is how the
    // gaps show in SheetRow::index.
    std::uint64_t nextRow = 0;
    // Filled cells so far with repeats of cells and rows counted, held against odsMaxCells.
    std::uint64_t cells = 0;
    // The bytes of the rows read ahead, of the row being read, and of the
    // text of the sheet (bounds in Sheet.h).
    std::uint64_t pendingBytes = 0;
    std::uint64_t rowBytes = 0;
    std::uint64_t rowText = 0;
    std::uint64_t sheetText = 0;
    // Not owned. The constructor sets it once the stream exists, which itself needs this handler
    // first; endRow() tests it for null.
    XmlStream *stream = nullptr;
    // The row being read.
    bool inRow = false;
    std::uint64_t rowRepeat = 1;
    SheetRow row;
    std::uint64_t nextColumn = 0;
    // The cell being read.
    bool inCell = false;
    std::uint64_t cellRepeat = 1;
    SheetCell cell;
    // True while the cell's text is to come from its paragraphs. For a number or a date they hold
    // only the displayed form, so they are ignored.
    bool textCell = false;
    // An error cell with a string value, which its paragraphs replace.
    bool errorValue = false;
    // Counts the paragraphs begun in this cell, which tells a first one from later ones and an
    // empty text from no text at all; inParagraph below is the current depth.
    int paragraphs = 0;
    int inParagraph = 0;
    int inAnnotation = 0;

    [[noreturn]] void fail(const std::string &what) const { throw SheetError{name + ": " + what}; }

    // The reference of a cell of the row being read, in messages: a run of
    // repeats may reach past the sheet's last row or column, named then.
    std::string referenceAt(std::uint64_t column) const
    {
        return cellReference(static_cast<std::uint32_t>(std::min<std::uint64_t>(column, sheetMaxColumns - 1)),
                             static_cast<std::uint32_t>(std::min<std::uint64_t>(nextRow, sheetMaxRows - 1)));
    }

    void start(std::string_view element, const char **attributes) override
    {
        // The parser can still deliver events after the first table has closed, and those must not
        // change its rows.
        if (firstTableDone)
            return;
        // Elements inside a cell's annotation are only counted, so that end() knows when the
        // annotation itself closes. Without this its paragraphs would be added to the cell's text.
        if (inAnnotation) {
            ++inAnnotation;
            return;
        }
        if (const std::string_view office = localName(element, xmlns::office); !office.empty()) {
            if (office == "spreadsheet")
                inSpreadsheet = true;
            else if (office == "annotation" && inCell)
                inAnnotation = 1;
            return;
        }
        if (const std::string_view table = localName(element, xmlns::table); !table.empty()) {
            if (table == "table" && inSpreadsheet && !firstTableDone) {
                if (++tableDepth == 1) {
                    if (const char *n = officeAttribute(attributes, xmlns::table, "name"))
                        sheetName = n;
                }
            } else if (tableDepth == 1 && table == "table-row") {
                // Rows are recognised at table depth 1 whatever element groups them, so header
                // rows and row groups need no handling of their own.
                startRow(attributes);
            } else if (tableDepth == 1 && inRow && (table == "table-cell" || table == "covered-table-cell")) {
                // Cells covered by a merged neighbour take part as well, since each holds a column
                // and leaving one out would shift those after it.
                startCell(attributes);
            } else if (table == "table") {
                // Reached for a table outside the spreadsheet element, counted so that the
                // decrement in end() finds its match.
                ++tableDepth;
            }
            return;
        }
        if (!inCell || tableDepth != 1)
            return;
        if (const std::string_view text = localName(element, xmlns::text); !text.empty()) {
            if (text == "p" || text == "h") {
                // The first paragraph takes the place of the error's string value; without
                // paragraphs that value stays.
                if (paragraphs == 0 && errorValue)
                    cell.text.clear();
                // Line breaks go between paragraphs, not after them: "a" and "b" give "a\nb". An
                // empty first paragraph counts, so the text may begin with a line break.
                if (paragraphs++ > 0 && textCell)
                    appendText("\n");
                ++inParagraph;
            } else if (inParagraph && text == "s") {
                // The element stands for a run of spaces, one when the count is missing. A run is
                // cut to 1000, so that a huge count does not build a huge string before
                // appendText() checks the length.
                const std::uint64_t count = countOf(officeAttribute(attributes, xmlns::text, "c"));
                if (textCell)
                    appendText(std::string(static_cast<std::size_t>(std::min<std::uint64_t>(count, 1000)), ' '));
            } else if (inParagraph && text == "tab") {
                if (textCell)
                    appendText("\t");
            } else if (inParagraph && text == "line-break") {
                if (textCell)
                    appendText("\n");
            }
        }
    }

    void end(std::string_view element) override
    {
        if (firstTableDone)
            return;
        if (inAnnotation) {
            --inAnnotation;
            return;
        }
        if (const std::string_view table = localName(element, xmlns::table); !table.empty()) {
            if (table == "table" && tableDepth > 0) {
                // Closing the outermost table of the spreadsheet ends the reading; readMore() sees
                // the flag and sets m_ended.
                if (--tableDepth == 0 && inSpreadsheet)
                    firstTableDone = true;
            } else if (tableDepth == 1 && (table == "table-cell" || table == "covered-table-cell") && inCell) {
                endCell();
            } else if (tableDepth == 1 && table == "table-row" && inRow) {
                endRow();
            }
            return;
        }
        if (inCell && tableDepth == 1) {
            const std::string_view text = localName(element, xmlns::text);
            if ((text == "p" || text == "h") && inParagraph > 0)
                --inParagraph;
        }
    }

    void text(std::string_view text) override
    {
        if (!firstTableDone && inCell && inParagraph > 0 && textCell && !inAnnotation)
            appendText(text);
    }

    void appendText(std::string_view text)
    {
        // Checked before the text grows. nextColumn still names the current cell here, because
        // endCell() advances it only at its end.
        if (cell.text.size() + text.size() > cellTextLimit)
            fail(referenceAt(nextColumn) + ": cellule de plus de 1 Mio");
        cell.text.append(text);
    }

    void startRow(const char **attributes)
    {
        inRow = true;
        rowRepeat = countOf(officeAttribute(attributes, xmlns::table, "number-rows-repeated"));
        row = SheetRow();
        nextColumn = 0;
        rowBytes = 0;
        rowText = 0;
    }

    void endRow()
    {
        inRow = false;
        // A row without filled cells is not queued, it only moves nextRow on. The row limit
        // applies to filled rows alone, since sheets often end in a long run of empty ones.
        if (!row.cells.empty()) {
            if (nextRow + rowRepeat > sheetMaxRows)
                fail("plus de " + std::to_string(sheetMaxRows) + " lignes");
            // Each cell was counted once as it ended: the row's repeats add the others.
            cells += row.cells.size() * (rowRepeat - 1);
            // A row of 3 filled cells repeated 4 times had 3 counted in endCell() and gets 3 * 3
            // more here, 12 in all.
            if (cells > odsMaxCells)
                fail("plus de " + std::to_string(odsMaxCells) + " cellules une fois les répétitions comptées : refusé");
            // Multiplied by the repeats because the reader will deliver that much text, whereas
            // pendingBytes below takes the row once, as it is held once in the queue.
            sheetText += rowText * rowRepeat;
            if (sheetText > sheetTextLimit)
                fail("plus de " + sizeText(sheetTextLimit) + " de texte une fois les répétitions comptées : refusé");
            row.index = static_cast<std::uint32_t>(nextRow);
            rows.emplace_back(std::move(row), rowRepeat);
            pendingBytes += rowBytes;
            // Pauses the parser so that one step cannot pile up rows without bound; next() empties
            // the queue before it asks for more.
            if (pendingBytes > pendingBytesLimit && stream)
                stream->suspend();
        }
        nextRow += rowRepeat;
        // Runs of empty rows at the end of a sheet reach past its last row.
        nextRow = std::min<std::uint64_t>(nextRow, std::uint64_t(sheetMaxRows) * 2);
    }

    void startCell(const char **attributes)
    {
        inCell = true;
        // The attributes are read here and not kept: whatever is needed later is copied into
        // `cell`, textCell or errorValue.
        const CellAttributes found(attributes);
        cellRepeat = countOf(found.repeated);
        cell = SheetCell();
        paragraphs = 0;
        inParagraph = 0;
        errorValue = false;
        cell.formula = found.formula != nullptr;
        const std::string_view valueType = found.valueType ? found.valueType : "";
        // A cell without a type is treated as text for now; endCell() makes it empty if no
        // paragraph came.
        textCell = valueType.empty() || valueType == "string";
        const auto reference = [&] { return referenceAt(nextColumn); };
        const auto valueOf = [&](std::string_view attribute) -> std::string_view {
            // A typed cell must carry the matching value attribute. Falling back on the displayed
            // text would lose precision, so its absence is an error that names the cell.
            const char *value = attribute == "value" ? found.value
                : attribute == "date-value"          ? found.dateValue
                : attribute == "time-value"          ? found.timeValue
                                                     : found.booleanValue;
            if (!value)
                fail(reference() + ": valeur absente (office:" + std::string(attribute) + ")");
            return value;
        };
        if (valueType == "float" || valueType == "percentage" || valueType == "currency") {
            const std::string_view value = valueOf("value");
            if (!readNumber(value, cell.number))
                fail(reference() + ": nombre \"" + printable(value) + "\" illisible");
            cell.kind = CellKind::Number;
            // The value itself stays a fraction, 0.25 for 25 %; this format is what lets a writer
            // show it as a percentage.
            if (valueType == "percentage")
                cell.numberFormat = "0.00%";
        } else if (valueType == "date") {
            const std::string_view value = valueOf("date-value");
            if (!readIsoDate(value, cell.number))
                fail(reference() + ": date \"" + printable(value) + "\" illisible");
            cell.kind = CellKind::Date;
        } else if (valueType == "time") {
            const std::string_view value = valueOf("time-value");
            if (!readIsoDuration(value, cell.number))
                fail(reference() + ": durée \"" + printable(value) + "\" illisible");
            cell.kind = CellKind::Time;
        } else if (valueType == "boolean") {
            const std::string_view value = valueOf("boolean-value");
            cell.kind = CellKind::Boolean;
            // Anything but "true" and "1" counts as false.
            cell.number = value == "true" || value == "1" ? 1 : 0;
        } else if (textCell) {
            // An error's text ("#DIV/0!") is in its paragraphs only: its
            // string value, where written, is empty.
            if (found.extendedType && std::string_view(found.extendedType) == "error") {
                cell.kind = CellKind::Error;
                // Kept for an error without paragraphs.
                if (found.stringValue) {
                    cell.text = found.stringValue;
                    errorValue = true;
                }
            } else if (const char *value = found.stringValue) {
                cell.text = value;
                // The attribute has precedence: the paragraphs are ignored from here on, so the
                // text does not come twice.
                textCell = false;
                cell.kind = CellKind::Text;
            }
        } else {
            // An unknown type stops the reading rather than letting the cell pass for empty.
            fail(reference() + ": type de valeur \"" + printable(valueType) + "\" inconnu");
        }
    }

    void endCell()
    {
        inCell = false;
        // A text from the cell's paragraphs, where no attribute gave it.
        if (textCell) {
            // An empty paragraph is enough to make a text cell with an empty text; only a cell
            // with neither paragraph nor string value is Empty. The kind Error set in startCell()
            // is kept otherwise.
            if (paragraphs == 0 && !errorValue)
                cell.kind = CellKind::Empty;
            else if (cell.kind != CellKind::Error)
                cell.kind = CellKind::Text;
        }
        if (cell.kind != CellKind::Empty) {
            // Only filled cells are held to the column limit, since a row commonly ends in a run
            // of empty cells reaching the sheet's edge.
            if (nextColumn + cellRepeat > sheetMaxColumns)
                fail(referenceAt(sheetMaxColumns - 1) + ": plus de " + std::to_string(sheetMaxColumns) + " colonnes");
            cells += cellRepeat;
            if (cells > odsMaxCells)
                fail("plus de " + std::to_string(odsMaxCells) + " cellules une fois les répétitions comptées : refusé");
            rowBytes += cellBytes(cell) * cellRepeat;
            rowText += cell.text.size() * cellRepeat;
            if (rowBytes > rowBytesLimit)
                fail(referenceAt(nextColumn) + ": la ligne dépasse " + sizeText(rowBytesLimit)
                     + " une fois ses cellules répétées : refusé");
            // A cell at column 2 repeated 3 times becomes cells at columns 2, 3 and 4. The bounds
            // above must come before this loop, because it is here that the copies take memory.
            for (std::uint64_t i = 0; i < cellRepeat; ++i) {
                cell.column = static_cast<std::uint32_t>(nextColumn + i);
                row.cells.push_back(cell);
            }
        }
        // Empty cells move the column on without leaving an entry, so the columns in row.cells may
        // have gaps. The cap keeps the position past the limit without letting it grow further.
        nextColumn = std::min<std::uint64_t>(nextColumn + cellRepeat, std::uint64_t(sheetMaxColumns) * 2);
    }
};

OdsReader::OdsReader(int fd, std::string name, ZipLimits limits) : m_zip(fd, name, limits)
{
    if (m_zip.has("mimetype")) {
        // The type's name, 46 bytes.
        const std::string type = m_zip.readWhole("mimetype", 256);
        // Tests only the beginning, so a spreadsheet template, whose type continues with
        // "-template", is accepted. A package without this entry is not refused for it.
        if (type.rfind("application/vnd.oasis.opendocument.spreadsheet", 0) != 0)
            throw SheetError{name + ": pas un classeur OpenDocument (\"" + printable(type) + "\")"};
    }
    if (m_zip.has("META-INF/manifest.xml")) {
        ManifestParse manifest;
        ZipArchive::Entry entry(m_zip, "META-INF/manifest.xml", manifestLimit);
        XmlStream xml(manifest, name + ": META-INF/manifest.xml");
        char buffer[16384];
        while (true) {
            const std::size_t count = entry.read(buffer, sizeof buffer);
            // The last call passes no bytes but sets the final flag, which tells the parser that
            // the document is over.
            xml.feed(buffer, count, count == 0);
            if (count == 0)
                break;
        }
        if (manifest.encrypted)
            throw SheetError{name + ": classeur chiffré (protégé par un mot de passe) : il ne se lit pas"};
    }
    // Built in this order because each object refers to earlier ones: the stream to the handler,
    // and the part to the entry and the stream.
    m_parse = std::make_unique<Parse>();
    m_parse->name = name;
    m_entry = std::make_unique<ZipArchive::Entry>(m_zip, "content.xml");
    m_xml = std::make_unique<XmlStream>(*m_parse, name + ": content.xml");
    m_parse->stream = m_xml.get();
    // The loop below may already queue rows, since a step can reach past the table's opening tag;
    // they wait for next(). In a document without a table it stops at the end of the part, and the
    // sheet's name stays empty.
    m_part = std::make_unique<PartParse>(*m_entry, *m_xml);
    // Read up to the sheet's start, for its name.
    while (m_parse->tableDepth == 0 && !m_parse->firstTableDone && !m_ended)
        readMore();
}

OdsReader::~OdsReader() = default;

std::string OdsReader::sheetName() const
{
    return m_parse->sheetName;
}

void OdsReader::readMore()
{
    // Past the first sheet, nothing more is wanted.
    m_ended = !m_part->step() || m_parse->firstTableDone;
}

// Returns the rows in order, a repeated one once for each repeat, and false when the sheet is
// exhausted. Rows still queued when m_ended becomes true are delivered before that.
bool OdsReader::next(SheetRow &row)
{
    // One step may complete no row, inside a long row or a run of empty ones, hence a loop.
    while (m_parse->rows.empty() && !m_ended)
        readMore();
    if (m_parse->rows.empty())
        return false;
    auto &[first, repeat] = m_parse->rows.front();
    // The last repeat: the row's bytes leave the total before its cells are moved away, as the
    // loop needs them. The minimum keeps the unsigned total from wrapping below zero.
    if (repeat == 1) {
        for (const SheetCell &cell : first.cells)
            m_parse->pendingBytes -= std::min(m_parse->pendingBytes, cellBytes(cell));
        row = std::move(first);
        m_parse->rows.pop_front();
    } else {
        // A row of index 5 repeated 3 times comes out as 5 and 6 by copy, then as 7 by the move
        // above.
        row = first;
        ++first.index;
        --repeat;
    }
    return true;
}
