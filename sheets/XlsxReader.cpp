#include "XlsxReader.h"

#include "Messages.h"
#include "OdsReader.h"
#include "PartParse.h"
#include "XmlStream.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// The largest number a style may have, and the largest count of styles kept.
constexpr std::size_t styleLimit = 65536;

std::string_view ssml(std::string_view name)
{
    return localName(name, xmlns::spreadsheet, xmlns::spreadsheetStrict);
}

const char *attr(const char **attributes, std::string_view local)
{
    // Unprefixed attributes are in no namespace: their plain names.
    return XmlStream::attribute(attributes, local);
}

const char *relationshipId(const char **attributes)
{
    for (; *attributes; attributes += 2) {
        const std::string_view name = attributes[0];
        if (localName(name, xmlns::relationships, xmlns::relationshipsStrict) == "id")
            return attributes[1];
    }
    return nullptr;
}

bool truthy(const char *value)
{
    return value && (std::string_view(value) == "1" || std::string_view(value) == "true");
}

// A time of day without a date, "08:15:30.250" (seconds and their decimals
// optional), in days; false for anything else.
bool readIsoTimeOfDay(std::string_view text, double &days)
{
    const char *p = text.data();
    const char *end = p + text.size();
    unsigned hours = 0, minutes = 0;
    auto r = std::from_chars(p, end, hours);
    if (r.ec != std::errc() || r.ptr - p != 2 || r.ptr == end || *r.ptr != ':' || hours > 23)
        return false;
    p = r.ptr + 1;
    r = std::from_chars(p, end, minutes);
    if (r.ec != std::errc() || r.ptr - p != 2 || minutes > 59)
        return false;
    double seconds = 0;
    if (r.ptr != end) {
        if (*r.ptr != ':' || end - r.ptr < 3 || r.ptr[1] < '0' || r.ptr[1] > '9')
            return false;
        if (!readNumber(std::string_view(r.ptr + 1, std::size_t(end - r.ptr - 1)), seconds) || seconds >= 60)
            return false;
    }
    days = (hours * 3600.0 + minutes * 60.0 + seconds) / 86400;
    return true;
}

// The value of "_xHHHH_" at text[at], or -1.
long escapedUnit(std::string_view text, std::size_t at)
{
    if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_')
        return -1;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data() + at + 2, text.data() + at + 6, value, 16);
    return ec == std::errc() && end == text.data() + at + 6 ? long(value) : -1;
}

void appendUtf8(std::string &out, std::uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

// The characters a workbook writes as "_xHHHH_" (UTF-16 units: a carriage
// return "_x000D_", an underscore that would start such a form "_x005F_"),
// decoded from `from` on: XML cannot hold most control characters, and
// other formats have no such escapes.
void decodeEscapes(std::string &text, std::size_t from)
{
    std::size_t at = text.find("_x", from);
    if (at == std::string::npos)
        return;
    // Only the part from the first escape on is copied: the shared strings
    // are decoded one by one at the end of all of them.
    const std::size_t first = at;
    std::string out;
    while (at < text.size()) {
        const long unit = escapedUnit(text, at);
        if (unit < 0) {
            out += text[at++];
            continue;
        }
        at += 7;
        std::uint32_t c = std::uint32_t(unit);
        if (c >= 0xD800 && c < 0xDC00) {
            const long low = escapedUnit(text, at);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (std::uint32_t(low) - 0xDC00);
                at += 7;
            } else {
                c = 0xFFFD;
            }
        } else if (c >= 0xDC00 && c < 0xE000) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    text.resize(first);
    text += out;
}

namespace {

// What the parts read before the sheet may inflate to: far more than a
// workbook has (a list of sheets is a few kilobytes, the styles of a large
// workbook a few megabytes), far less than the memory a run may take. The
// parts are parsed as they inflate; only what they say is kept.
constexpr std::uint64_t relationshipsLimit = std::uint64_t(4) << 20;
constexpr std::uint64_t workbookLimit = std::uint64_t(16) << 20;
constexpr std::uint64_t stylesLimit = std::uint64_t(64) << 20;
// The longest format code kept (the limit of the spreadsheets that write them).
constexpr std::size_t formatCodeLimit = 255;

// Parses a part as it inflates.
void parsePart(XmlHandler &handler, ZipArchive &zip, const std::string &name, const std::string &part, std::uint64_t maxBytes)
{
    ZipArchive::Entry entry(zip, part, maxBytes);
    XmlStream xml(handler, name);
    std::vector<char> buffer(1 << 16);
    while (true) {
        const std::size_t count = entry.read(buffer.data(), buffer.size());
        xml.feed(buffer.data(), count, count == 0);
        if (count == 0)
            break;
    }
}

// A part named by a relationship, from the folder of the part that names it.
std::string resolvedPart(std::string_view from, std::string_view target)
{
    if (target.starts_with('/'))
        return std::string(target.substr(1));
    std::string folder(from.substr(0, from.rfind('/') + 1));
    while (target.starts_with("../")) {
        target.remove_prefix(3);
        if (!folder.empty())
            folder.erase(folder.rfind('/', folder.size() - 2) == std::string::npos ? 0 : folder.rfind('/', folder.size() - 2) + 1);
    }
    return folder + std::string(target);
}

// Relationships: Id, Type and Target of each.
struct Relationship {
    std::string id, type, target;
};

class RelationshipsHandler : public XmlHandler
{
public:
    std::vector<Relationship> list;
    void start(std::string_view name, const char **attributes) override
    {
        if (localName(name, xmlns::package) != "Relationship")
            return;
        const char *id = attr(attributes, "Id");
        const char *type = attr(attributes, "Type");
        const char *target = attr(attributes, "Target");
        if (id && type && target && list.size() < 10000)
            list.push_back({id, type, target});
    }
    void end(std::string_view) override {}
    void text(std::string_view) override {}
};

class WorkbookHandler : public XmlHandler
{
public:
    // The sheets in their order: relationship and name of each. Some are
    // chart sheets, told apart by their relationships only.
    std::vector<std::pair<std::string, std::string>> sheets;
    bool dates1904 = false;
    void start(std::string_view name, const char **attributes) override
    {
        const std::string_view local = ssml(name);
        if (local == "workbookPr") {
            dates1904 = truthy(attr(attributes, "date1904"));
        } else if (local == "sheet" && sheets.size() < 10000) {
            const char *id = relationshipId(attributes);
            const char *sheetName = attr(attributes, "name");
            if (id)
                sheets.emplace_back(id, sheetName ? sheetName : "");
        }
    }
    void end(std::string_view) override {}
    void text(std::string_view) override {}
};

class StylesHandler : public XmlHandler
{
public:
    std::vector<std::uint16_t> &styleFormats;
    std::vector<std::pair<std::uint16_t, std::string>> &codes;
    StylesHandler(std::vector<std::uint16_t> &formats, std::vector<std::pair<std::uint16_t, std::string>> &c)
        : styleFormats(formats), codes(c)
    {
    }
    bool inCellXfs = false;
    int depth = 0;
    int xfDepth = -1;
    void start(std::string_view name, const char **attributes) override
    {
        ++depth;
        const std::string_view local = ssml(name);
        if (local == "numFmt") {
            const char *id = attr(attributes, "numFmtId");
            const char *code = attr(attributes, "formatCode");
            unsigned value = 0;
            if (id && code && std::from_chars(id, id + std::strlen(id), value).ec == std::errc() && value < 65535
                && codes.size() < styleLimit && std::strlen(code) <= formatCodeLimit)
                codes.emplace_back(static_cast<std::uint16_t>(value), code);
        } else if (local == "cellXfs") {
            inCellXfs = true;
        } else if (local == "xf" && inCellXfs && xfDepth < 0) {
            xfDepth = depth;
            const char *id = attr(attributes, "numFmtId");
            unsigned value = 0;
            if (id)
                std::from_chars(id, id + std::strlen(id), value);
            if (styleFormats.size() < styleLimit)
                styleFormats.push_back(static_cast<std::uint16_t>(std::min(value, 65534u)));
        }
    }
    void end(std::string_view name) override
    {
        if (depth == xfDepth)
            xfDepth = -1;
        --depth;
        if (ssml(name) == "cellXfs")
            inCellXfs = false;
    }
    void text(std::string_view) override {}
};

// The shared strings, kept whole for the sheet's cells to name: bounded by
// what they hold rather than by the size of their XML.
constexpr std::size_t sharedTextLimit = std::size_t(64) << 20;
constexpr std::size_t sharedStringsLimit = std::size_t(4) << 20;

class SharedStringsHandler : public XmlHandler
{
public:
    std::string &strings;
    std::vector<std::uint32_t> &ends;
    const std::string &fileName;
    SharedStringsHandler(std::string &s, std::vector<std::uint32_t> &e, const std::string &n) : strings(s), ends(e), fileName(n) {}
    // Inside a <t> that is the string's own text (not its phonetic reading).
    bool inText = false;
    int phonetic = 0;
    std::size_t start_ = 0;
    void start(std::string_view name, const char **) override
    {
        const std::string_view local = ssml(name);
        if (local == "si")
            start_ = strings.size();
        else if (local == "rPh")
            ++phonetic;
        else if (local == "t" && phonetic == 0)
            inText = true;
    }
    void end(std::string_view name) override
    {
        const std::string_view local = ssml(name);
        if (local == "si") {
            if (ends.size() >= sharedStringsLimit)
                throw SheetError{fileName + ": plus de " + std::to_string(sharedStringsLimit) + " textes partagés : refusé"};
            decodeEscapes(strings, start_);
            ends.push_back(static_cast<std::uint32_t>(strings.size()));
        }
        else if (local == "rPh")
            --phonetic;
        else if (local == "t")
            inText = false;
    }
    void text(std::string_view text) override
    {
        if (!inText)
            return;
        if (strings.size() + text.size() > sharedTextLimit)
            throw SheetError{fileName + ": textes partagés de plus de " + sizeText(sharedTextLimit) + " : refusé"};
        strings.append(text);
    }
};

} // namespace

// The worksheet's own parse: rows and their cells as they come.
struct XlsxReader::SheetParse : XmlHandler {
    XlsxReader &reader;
    explicit SheetParse(XlsxReader &r) : reader(r) {}

    SheetRow row;
    // The bytes of the row being read and of the sheet's text (bounds in Sheet.h).
    std::uint64_t rowBytes = 0;
    std::uint64_t sheetText = 0;
    bool inRow = false;
    bool inSheetData = false;
    long lastRow = -1;
    long lastColumn = -1;
    // The cell being read.
    SheetCell cell;
    bool inCell = false;
    std::string type;
    long style = 0;
    bool inValue = false;
    // A formula's text, its first few bytes: enough to tell one that is an
    // error alone ("#DIV/0!").
    bool inFormula = false;
    std::string formulaText;
    bool inInline = false;
    bool inInlineText = false;
    int phonetic = 0;
    bool hasValue = false;
    std::string value;

    [[noreturn]] void fail(const std::string &what) const
    {
        throw SheetError{reader.m_name + ": " + what};
    }

    void start(std::string_view name, const char **attributes) override
    {
        const std::string_view local = ssml(name);
        if (local.empty())
            return;
        if (local == "sheetData") {
            inSheetData = true;
        } else if (local == "row" && inSheetData) {
            const char *r = attr(attributes, "r");
            long index = lastRow + 1;
            if (r) {
                long number = 0;
                const auto [end, ec] = std::from_chars(r, r + std::strlen(r), number);
                if (ec != std::errc() || *end || number < 1)
                    fail("ligne de numéro \"" + printable(r) + "\" illisible");
                index = number - 1;
            }
            if (index <= lastRow)
                fail("la ligne " + std::to_string(index + 1) + " vient après la ligne " + std::to_string(lastRow + 1));
            if (index >= long(sheetMaxRows))
                fail("plus de " + std::to_string(sheetMaxRows) + " lignes");
            lastRow = index;
            lastColumn = -1;
            row.index = static_cast<std::uint32_t>(index);
            row.cells.clear();
            rowBytes = 0;
            inRow = true;
        } else if (local == "c" && inRow) {
            // No spreadsheet nests them; read, the inner ones would be
            // given and then the outer one again, out of column order.
            if (inCell)
                fail("une cellule dans la cellule " + cellReference(cell.column, row.index));
            inCell = true;
            const char *r = attr(attributes, "r");
            long column = lastColumn + 1;
            if (r) {
                column = columnOfReference(r);
                if (column < 0)
                    fail("référence de cellule \"" + printable(r) + "\" illisible");
            }
            if (column >= long(sheetMaxColumns))
                fail("plus de " + std::to_string(sheetMaxColumns) + " colonnes");
            // A row's cells come in increasing columns, as the rows do: a cell
            // given twice or backwards would be two values for one place.
            if (column <= lastColumn)
                fail("la cellule " + cellReference(std::uint32_t(column), row.index) + " vient après la cellule "
                     + cellReference(std::uint32_t(lastColumn), row.index));
            lastColumn = column;
            cell = SheetCell();
            cell.column = static_cast<std::uint32_t>(column);
            const char *t = attr(attributes, "t");
            type = t ? t : "n";
            const char *s = attr(attributes, "s");
            style = 0;
            if (s)
                std::from_chars(s, s + std::strlen(s), style);
            hasValue = false;
            value.clear();
        } else if (local == "v") {
            inValue = true;
            hasValue = true;
        } else if (local == "f") {
            cell.formula = true;
            inFormula = true;
            formulaText.clear();
        } else if (local == "is") {
            inInline = true;
            hasValue = true;
        } else if (local == "rPh") {
            ++phonetic;
        } else if (local == "t" && inInline && phonetic == 0) {
            inInlineText = true;
        }
    }

    void end(std::string_view name) override
    {
        const std::string_view local = ssml(name);
        // The most frequent first: a sheet's ends are mostly values and cells.
        if (local == "v") {
            inValue = false;
        } else if (local == "c") {
            if (inRow) {
                inCell = false;
                finishCell();
            }
        } else if (local == "f") {
            inFormula = false;
        } else if (local == "is") {
            inInline = false;
        } else if (local == "rPh") {
            --phonetic;
        } else if (local == "t") {
            inInlineText = false;
        } else if (local == "row" && inRow) {
            inRow = false;
            if (!row.cells.empty()) {
                reader.m_rows.push_back(std::move(row));
                row = SheetRow();
                reader.m_pendingBytes += rowBytes;
                if (reader.m_pendingBytes > pendingBytesLimit && reader.m_xml)
                    reader.m_xml->suspend();
            }
        } else if (local == "sheetData") {
            inSheetData = false;
        }
    }

    void text(std::string_view text) override
    {
        if (inFormula && formulaText.size() < 16)
            formulaText.append(text.substr(0, 16));
        if (inValue || inInlineText) {
            if (value.size() + text.size() > cellTextLimit)
                fail(cellReference(cell.column, row.index) + ": cellule de plus de 1 Mio");
            value.append(text);
        }
    }

    double numberOf(std::string_view text) const
    {
        while (!text.empty() && (text.front() == ' ' || text.front() == '+'))
            text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        double number = 0;
        if (!readNumber(text, number))
            fail(cellReference(cell.column, row.index) + ": nombre \"" + printable(text) + "\" illisible");
        return number;
    }

    // An ISO date or time (t="d"), as openpyxl and SheetJS write them on
    // request: a time without a date ("08:15:30.250"), or one on day 0 (the
    // date a spreadsheet gives a time alone), is a time; anything with a
    // date is a date, whatever its format: a spreadsheet subtracting it
    // counts its days too, so that a time of day taken from it would compute
    // what the sheet does not.
    void readIsoCell()
    {
        std::string_view text = value;
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        if (readIsoTimeOfDay(text, cell.number)) {
            cell.kind = CellKind::Time;
        } else if (readIsoDate(text, cell.number)) {
            cell.kind = cell.number >= 0 && cell.number < 1 ? CellKind::Time : CellKind::Date;
        } else {
            fail(cellReference(cell.column, row.index) + ": date \"" + printable(text) + "\" illisible");
        }
        // The style's format, where it shows a value of that kind.
        if (style >= 0 && std::size_t(style) < reader.m_styles.size()) {
            const StyleFormat &format = reader.m_styles[std::size_t(style)];
            if (format.kind == cell.kind) {
                cell.numberFormatId = format.id;
                cell.numberFormat = format.code;
            }
        }
    }

    void finishCell()
    {
        // A cell with a style only, or a formula never computed: without a
        // value, or with an empty one (<f>B2-A2</f><v></v>, as some writers
        // leave a formula they do not compute). Only a text may be empty.
        if (!hasValue || (value.empty() && type != "str" && type != "inlineStr")) {
            value.clear();
            return;
        }
        if (type == "s") {
            long index = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
            if (ec != std::errc() || index < 0 || std::size_t(index) >= reader.m_stringEnds.size())
                fail(cellReference(cell.column, row.index) + ": texte partagé " + printable(value) + " absent");
            const std::size_t from = index == 0 ? 0 : reader.m_stringEnds[std::size_t(index) - 1];
            cell.kind = CellKind::Text;
            cell.text = reader.m_strings.substr(from, reader.m_stringEnds[std::size_t(index)] - from);
        } else if (cell.formula && type == "str" && formulaText == value && isFormulaError(value)) {
            // A formula that is an error alone, its value that error: how a
            // writer without error values writes one (ours among them).
            cell.kind = CellKind::Error;
            cell.text = std::move(value);
        } else if (type == "str" || type == "inlineStr") {
            cell.kind = CellKind::Text;
            decodeEscapes(value, 0);
            cell.text = std::move(value);
        } else if (type == "b") {
            cell.kind = CellKind::Boolean;
            cell.number = value == "1" || value == "true" ? 1 : 0;
        } else if (type == "e") {
            cell.kind = CellKind::Error;
            cell.text = std::move(value);
        } else if (type == "d") {
            readIsoCell();
        } else {
            cell.number = numberOf(value);
            cell.kind = CellKind::Number;
            // The default style (no s, or s="0") as any other.
            if (style >= 0 && std::size_t(style) < reader.m_styles.size()) {
                const StyleFormat &format = reader.m_styles[std::size_t(style)];
                cell.kind = format.kind;
                cell.numberFormatId = format.id;
                cell.numberFormat = format.code;
                if (cell.kind == CellKind::Date && reader.m_dates1904)
                    cell.number += 1462;
            }
        }
        if (cell.kind != CellKind::Empty) {
            // A shared text is copied into each cell that names it.
            rowBytes += cellBytes(cell);
            sheetText += cell.text.size();
            if (rowBytes > rowBytesLimit)
                fail(cellReference(cell.column, row.index) + ": la ligne dépasse " + sizeText(rowBytesLimit)
                     + " une fois ses textes partagés copiés : refusé");
            if (sheetText > sheetTextLimit)
                fail("plus de " + sizeText(sheetTextLimit) + " de texte une fois les textes partagés copiés : refusé");
            row.cells.push_back(std::move(cell));
        }
        value.clear();
    }
};

namespace {

constexpr std::string_view general = "general";

bool startsGeneral(std::string_view code)
{
    if (code.size() < general.size())
        return false;
    for (std::size_t i = 0; i < general.size(); ++i) {
        if ((code[i] >= 'A' && code[i] <= 'Z' ? code[i] - 'A' + 'a' : code[i]) != general[i])
            return false;
    }
    return true;
}

} // namespace

CellKind kindOfNumberFormat(std::uint16_t id, std::string_view code)
{
    if (code.empty()) {
        if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
            return CellKind::Date;
        if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
            return CellKind::Time;
        return CellKind::Number;
    }
    // The first section only, without quoted texts, escaped characters and
    // brackets other than elapsed times ("[h]", "[mm]", "[ss]").
    bool date = false;
    bool time = false;
    bool month = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = static_cast<char>(code[i] >= 'A' && code[i] <= 'Z' ? code[i] - 'A' + 'a' : code[i]);
        if (c == ';')
            break;
        if (c == '"') {
            const std::size_t close = code.find('"', i + 1);
            if (close == std::string_view::npos)
                break;
            i = close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '[') {
            const std::size_t close = code.find(']', i + 1);
            if (close == std::string_view::npos)
                break;
            const std::string_view inside = code.substr(i + 1, close - i - 1);
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos)
                time = true;
            i = close;
        } else if (c == 'g' && startsGeneral(code.substr(i))) {
            // "General", the plain number, by its name.
            i += general.size() - 1;
        } else if (c == 'e' && i + 1 < code.size() && (code[i + 1] == '+' || code[i + 1] == '-')) {
            // A scientific number's exponent ("0.00E+00").
            ++i;
        } else if (c == 'y' || c == 'd' || c == 'e') {
            date = true;
        } else if (c == 'h' || c == 's') {
            time = true;
        } else if (c == 'm') {
            month = true;
        }
    }
    if (date || (month && !time))
        return CellKind::Date;
    if (time)
        return CellKind::Time;
    return CellKind::Number;
}

XlsxReader::XlsxReader(int fd, std::string name, ZipLimits limits) : m_zip(fd, name, limits), m_name(std::move(name))
{
    const auto partName = [&](const std::string &part) { return m_name + ": " + part; };
    std::string workbookPart = "xl/workbook.xml";
    if (m_zip.has("_rels/.rels")) {
        RelationshipsHandler root;
        parsePart(root, m_zip, partName("_rels/.rels"), "_rels/.rels", relationshipsLimit);
        for (const Relationship &relationship : root.list) {
            if (relationship.type.ends_with("/officeDocument")) {
                workbookPart = resolvedPart("", relationship.target);
                break;
            }
        }
    }
    if (!m_zip.has(workbookPart))
        throw SheetError{m_name + ": pas de classeur .xlsx dans l'archive (" + printableName(workbookPart) + " absent)"};
    WorkbookHandler workbook;
    parsePart(workbook, m_zip, partName(workbookPart), workbookPart, workbookLimit);
    m_dates1904 = workbook.dates1904;
    if (workbook.sheets.empty())
        throw SheetError{m_name + ": le classeur n'a pas de feuille"};

    const std::string relsPart = resolvedPart(workbookPart, "_rels/" + workbookPart.substr(workbookPart.rfind('/') + 1) + ".rels");
    RelationshipsHandler rels;
    if (m_zip.has(relsPart))
        parsePart(rels, m_zip, partName(relsPart), relsPart, relationshipsLimit);
    for (const Relationship &relationship : rels.list) {
        if (relationship.type.ends_with("/styles"))
            loadStyles(resolvedPart(workbookPart, relationship.target));
        else if (relationship.type.ends_with("/sharedStrings"))
            loadSharedStrings(resolvedPart(workbookPart, relationship.target));
    }
    // The first worksheet: a chart sheet before it has no cells. A sheet
    // whose relationship is missing is taken as a worksheet, as before, and
    // said absent.
    std::string sheetPart;
    for (const auto &sheet : workbook.sheets) {
        const auto relationship = std::find_if(rels.list.begin(), rels.list.end(),
                                               [&](const Relationship &r) { return r.id == sheet.first; });
        if (relationship != rels.list.end() && !relationship->type.ends_with("/worksheet"))
            continue;
        if (relationship != rels.list.end())
            sheetPart = resolvedPart(workbookPart, relationship->target);
        m_sheetName = sheet.second;
        break;
    }
    if (sheetPart.empty() || !m_zip.has(sheetPart))
        throw SheetError{m_name + ": la première feuille de calcul est absente de l'archive"};

    m_sheet = std::make_unique<SheetParse>(*this);
    m_entry = std::make_unique<ZipArchive::Entry>(m_zip, sheetPart);
    m_xml = std::make_unique<XmlStream>(*m_sheet, partName(sheetPart));
    m_part = std::make_unique<PartParse>(*m_entry, *m_xml);
}

XlsxReader::~XlsxReader() = default;

void XlsxReader::loadStyles(const std::string &part)
{
    if (!m_zip.has(part))
        return;
    std::vector<std::uint16_t> styleFormats;
    std::vector<std::pair<std::uint16_t, std::string>> codes;
    StylesHandler handler(styleFormats, codes);
    parsePart(handler, m_zip, m_name + ": " + part, part, stylesLimit);
    // A format the workbook declares is its own, whatever its number: some
    // writers number theirs from 56, inside the built-in table's range
    // (SheetJS), and a spreadsheet then shows the declared code. The last
    // declaration of a number holds. A number past the built-in table that
    // is not declared is the general format.
    std::stable_sort(codes.begin(), codes.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    m_styles.reserve(styleFormats.size());
    for (const std::uint16_t id : styleFormats) {
        auto code = std::upper_bound(codes.begin(), codes.end(), id,
                                     [](std::uint16_t number, const auto &entry) { return number < entry.first; });
        StyleFormat format;
        if (code != codes.begin() && (--code)->first == id) {
            format.id = id;
            format.code = code->second;
        } else if (id < 164) {
            format.id = id;
        }
        format.kind = kindOfNumberFormat(format.id, format.code);
        m_styles.push_back(std::move(format));
    }
}

void XlsxReader::loadSharedStrings(const std::string &part)
{
    if (!m_zip.has(part))
        return;
    SharedStringsHandler handler(m_strings, m_stringEnds, m_name);
    // Bounded by the handler, in texts and strings, rather than in bytes.
    parsePart(handler, m_zip, m_name + ": " + part, part, UINT64_MAX);
}

bool XlsxReader::next(SheetRow &row)
{
    while (m_rows.empty() && !m_ended) {
        m_ended = !m_part->step();
    }
    if (m_rows.empty())
        return false;
    for (const SheetCell &cell : m_rows.front().cells)
        m_pendingBytes -= std::min(m_pendingBytes, cellBytes(cell));
    row = std::move(m_rows.front());
    m_rows.pop_front();
    return true;
}
