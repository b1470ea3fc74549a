/*
 * Writes an OpenDocument spreadsheet. Rows become the XML of content.xml in m_out, which spills
 * into a temporary file beside the output, and finish() packs that file with the small fixed parts
 * into a zip archive through libzip. The calls have an order: setTimeColumns(), if used, before
 * the first write(), rows by ascending index, then finish() once. The archive exists only after
 * finish(), and the destructor removes the temporary file whether or not that succeeded.
 */
#include "SheetWriters.h"

#include "Messages.h"
#include "NumberText.h"
#include "OutputFile.h"
#include "TemporaryFiles.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <zip.h>

namespace {

// The style names at the end are the ones writeCell() and setTimeColumns() put in their elements:
// T0, T2 and T3 for times by number of decimals, D and DT for dates, P, B, and CT for the width of
// a time column. A name changed here must change there too. The text ends inside the open
// spreadsheet element, where the constructor opens the table.
constexpr std::string_view contentStart =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    "\n"
    R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
    R"( xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")"
    R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
    R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
    R"( xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0")"
    R"( xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0")"
    R"( xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2")"
    R"( xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0" office:version="1.2">)"
    "<office:automatic-styles>"
    // Times: hours past 24 shown as they are, seconds with 0, 2 or 3 decimals.
    R"(<number:time-style style:name="N0" number:truncate-on-overflow="false"><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:time-style>)"
    R"(<number:time-style style:name="N2" number:truncate-on-overflow="false"><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long" number:decimal-places="2"/></number:time-style>)"
    R"(<number:time-style style:name="N3" number:truncate-on-overflow="false"><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long" number:decimal-places="3"/></number:time-style>)"
    R"(<number:date-style style:name="ND"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>)"
    R"(<number:date-style style:name="NDT"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/><number:text> </number:text><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:date-style>)"
    R"(<number:percentage-style style:name="NP"><number:number number:decimal-places="2" number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>)"
    R"(<number:boolean-style style:name="NB"><number:boolean/></number:boolean-style>)"
    R"(<style:style style:name="T0" style:family="table-cell" style:data-style-name="N0"/>)"
    R"(<style:style style:name="T2" style:family="table-cell" style:data-style-name="N2"/>)"
    R"(<style:style style:name="T3" style:family="table-cell" style:data-style-name="N3"/>)"
    R"(<style:style style:name="D" style:family="table-cell" style:data-style-name="ND"/>)"
    R"(<style:style style:name="DT" style:family="table-cell" style:data-style-name="NDT"/>)"
    R"(<style:style style:name="P" style:family="table-cell" style:data-style-name="NP"/>)"
    R"(<style:style style:name="B" style:family="table-cell" style:data-style-name="NB"/>)"
    R"(<style:style style:name="CT" style:family="table-column"><style:table-column-properties style:column-width="2.8cm"/></style:style>)"
    "</office:automatic-styles><office:body><office:spreadsheet>";

// Closes the table opened by the constructor, then the elements left open by contentStart.
constexpr std::string_view contentEnd = "</table:table></office:spreadsheet></office:body></office:document-content>\n";

// Holds no style: the automatic styles that the cells use are in content.xml.
constexpr std::string_view stylesXml =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    "\n"
    R"(<office:document-styles xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" office:version="1.2"/>)"
    "\n";

// The paths must be the names under which finish() adds the entries.
constexpr std::string_view manifestXml =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    "\n"
    R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">)"
    R"(<manifest:file-entry manifest:full-path="/" manifest:version="1.2" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>)"
    R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
    R"(<manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>)"
    "</manifest:manifest>\n";

// Without a line break at the end, since the entry holds the bare type; it equals the media type
// the manifest gives for the root.
constexpr std::string_view mimeType = "application/vnd.oasis.opendocument.spreadsheet";

// XML text: the five special characters escaped, the control characters
// XML cannot hold left out, runs of spaces and tabs as the format writes them.
void appendText(std::string &out, std::string_view text)
{
    // Spaces are held back until the next other character or the end, because how they are written
    // depends on the run's length and place. Written plainly, a run would be collapsed to one
    // space by a program reading the file.
    std::size_t spaces = 0;
    const auto flushSpaces = [&](bool atStart) {
        if (spaces == 0)
            return;
        // One space written plainly; the others (all of them at a paragraph's start) counted.
        const std::size_t counted = atStart ? spaces : spaces - 1;
        // "a   b" gives one plain space and an element counting 2. The same three spaces at a
        // paragraph's start give an element counting 3, as a plain space there would be dropped.
        if (!atStart)
            out += ' ';
        if (counted == 1)
            out += "<text:s/>";
        else if (counted > 1)
            out += "<text:s text:c=\"" + std::to_string(counted) + "\"/>";
        spaces = 0;
    };
    bool atStart = true;
    for (const char ch : text) {
        // Taken as unsigned so that the bytes of UTF-8 sequences, 0x80 and above, pass the test
        // against 0x20 below; as a signed char they would be negative and lost.
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            ++spaces;
            continue;
        }
        flushSpaces(atStart);
        atStart = false;
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "<text:tab/>"; break;
        // Ends the paragraph and begins another, so the caller must have opened one and must close
        // the last. atStart is set again for the spaces that may open the new line.
        case '\n': out += "</text:p><text:p>"; atStart = true; break;
        // Dropped, so that a CR LF pair makes one paragraph break and not two.
        case '\r': break;
        default:
            if (c >= 0x20)
                out += ch;
        }
    }
    // Spaces at the end of the text have no character after them to write them out.
    flushSpaces(atStart);
}

void appendAttribute(std::string &out, std::string_view text)
{
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        // Written as references because an XML parser turns a plain tab or line break within an
        // attribute into a space. A carriage return is left out with the other control characters.
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        default:
            if (c >= 0x20)
                out += ch;
        }
    }
}

void appendNumber(std::string &out, double value)
{
    char text[32];
    out.append(text, shortestText(text, text + sizeof text, value).ptr);
}

// A duration as the format's attribute holds it: "PT09H01M59.999S".
void appendIsoDuration(std::string &out, long long ms)
{
    // The magnitude through unsigned, which the most negative value has too.
    const unsigned long long magnitude = ms < 0 ? 0ull - static_cast<unsigned long long>(ms) : static_cast<unsigned long long>(ms);
    // 32519999 ms gives 9 hours, 541 % 60 = 1 minute, 32519 % 60 = 59 seconds and 999 ms, hence
    // "PT09H01M59.999S". Hours do not carry into days: 90000000 ms is "PT25H00M00.000S". The
    // longest result, with 13 digits of hours, fits well within the buffer.
    char text[48];
    const int length = std::snprintf(text, sizeof text, "%sPT%02lluH%02uM%02u.%03uS", ms < 0 ? "-" : "", magnitude / 3600000,
                                     static_cast<unsigned>(magnitude / 60000 % 60), static_cast<unsigned>(magnitude / 1000 % 60),
                                     static_cast<unsigned>(magnitude % 1000));
    out.append(text, static_cast<std::size_t>(length));
}

class OdsWriter : public SheetWriter
{
public:
    OdsWriter(const std::string &path, const std::string &name, const std::string &sheetName) : m_path(path), m_name(name)
    {
        // Beside the output rather than in the system's temporary folder,
        // which a Windows runtime takes to be the root of the disk.
        m_contentPath = path + ".content";
        // Opened for reading as well as writing: finish() rewinds this same handle and gives it to
        // the zip library.
        m_content = openStream(m_contentPath, "w+b");
        if (!m_content)
            throw SheetError{m_name + ": pas de fichier temporaire pour le contenu du classeur"};
        // Done only once the file is open, since a constructor that throws does not run the
        // destructor that takes the name off the list.
        listTemporaryFile(m_contentPath);
        m_out.reserve(1 << 17);
        m_out.append(contentStart);
        m_out += "<table:table table:name=\"";
        appendAttribute(m_out, sheetName.empty() ? std::string_view("Feuille1") : std::string_view(sheetName));
        m_out += "\">";
    }

    // m_content is null when the zip library has taken the file over, so it is not closed twice.
    // Closing precedes the removal because Windows does not normally delete a file that is still
    // open.
    ~OdsWriter() override
    {
        if (m_content)
            std::fclose(m_content);
        unlistTemporaryFile(m_contentPath);
        removePath(m_contentPath);
    }

    void setTimeColumns(const std::vector<std::uint32_t> &columns) override
    {
        // The first column not yet declared. Columns 2 and 5 give two plain columns, a time
        // column, two plain ones and a time column. The list is expected in ascending order: a
        // duplicate, or a column lower than one already declared, is skipped.
        std::uint32_t next = 0;
        for (const std::uint32_t column : columns) {
            if (column < next || column >= sheetMaxColumns)
                continue;
            if (column > next)
                m_out += "<table:table-column table:number-columns-repeated=\"" + std::to_string(column - next) + "\"/>";
            m_out += "<table:table-column table:style-name=\"CT\"/>";
            next = column + 1;
        }
        // Column declarations have to precede the rows in the table, so write() must not add its
        // own default after this.
        m_columnsDone = true;
    }

    void write(const SheetRow &row) override
    {
        if (!m_columnsDone) {
            m_out += "<table:table-column/>";
            m_columnsDone = true;
        }
        // Skipped rows become one repeated empty row: with m_nextRow at 2, a row of index 5 is
        // preceded by one element repeated 3 times.
        if (row.index > m_nextRow) {
            m_out += "<table:table-row table:number-rows-repeated=\"" + std::to_string(row.index - m_nextRow)
                + "\"><table:table-cell/></table:table-row>";
        }
        m_nextRow = row.index + 1;
        m_out += "<table:table-row>";
        std::uint32_t nextColumn = 0;
        for (const SheetCell &cell : row.cells) {
            // Left out without moving nextColumn, so an empty cell merges into the gap before the
            // next filled one.
            if (cell.kind == CellKind::Empty)
                continue;
            // After a cell at column 0, a cell at column 4 is preceded by one empty cell repeated
            // 3 times; a gap of one column needs no count. Cells are expected in ascending column
            // order, as the subtraction is unsigned.
            if (cell.column > nextColumn + 1)
                m_out += "<table:table-cell table:number-columns-repeated=\"" + std::to_string(cell.column - nextColumn)
                    + "\"/>";
            else if (cell.column == nextColumn + 1)
                m_out += "<table:table-cell/>";
            nextColumn = cell.column + 1;
            writeCell(cell);
        }
        m_out += "</table:table-row>";
        if (m_out.size() >= (1 << 16))
            flush();
    }

    void finish() override
    {
        if (!m_columnsDone)
            m_out += "<table:table-column/>";
        // A sheet without rows still gets one row with an empty cell, since the format wants at
        // least one in a table.
        if (m_nextRow == 0)
            m_out += "<table:table-row><table:table-cell/></table:table-row>";
        m_out.append(contentEnd);
        flush();
        // Cleared so that failWriting() does not report an error left by an earlier, unrelated
        // call.
        errno = 0;
        // The C library may still hold buffered bytes. Forcing them out here lets a full disk be
        // reported as a failure of the content, before the archive is begun.
        if (std::fflush(m_content) != 0 || std::fseek(m_content, 0, SEEK_SET) != 0)
            failWriting();

        int error = 0;
        // An existing file at this path is replaced, not added to. libzip only records the entries
        // at first; the archive is written by zip_close().
        zip_t *archive = zip_open(m_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!archive)
            throw SheetError{m_name + ": le classeur ne peut pas être créé"};
        // The content at deflate's fastest level: the sheet's XML is some
        // 700 bytes a row, and for 100,000 rows level 1 takes 0.5 s in all
        // where the default level took 1.9 s, for 7.2 MB rather than 5.3 MB.
        const auto add = [&](const char *name, zip_source_t *source, bool stored) {
            if (!source)
                return false;
            // Once added, the source belongs to the archive. If adding fails it is still ours, and
            // has to be freed here.
            const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(source);
                return false;
            }
            return zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                            stored ? 0 : 1)
                == 0;
        };
        // The type first and not compressed, where a program that tells
        // files by their first bytes looks for it.
        bool added = add("mimetype", zip_source_buffer(archive, mimeType.data(), mimeType.size(), 0), true);
        // Each step runs only if the one before it succeeded, so the error read from the archive
        // below is that of the first failure.
        if (added) {
            // Once the source exists it owns the file and closes it, whether
            // or not adding it succeeds; until then the file is still ours.
            zip_source_t *content = zip_source_filep(archive, m_content, 0, -1);
            // From here the destructor must not close the file, which the zip library will do
            // itself.
            if (content)
                m_content = nullptr;
            added = add("content.xml", content, false);
        }
        // The buffers are not copied and, with 0 as last argument, not freed by the library. They
        // must stay valid until zip_close(), which these constants do.
        added = added && add("styles.xml", zip_source_buffer(archive, stylesXml.data(), stylesXml.size(), 0), false)
            && add("META-INF/manifest.xml", zip_source_buffer(archive, manifestXml.data(), manifestXml.size(), 0), false);
        // The zip library writes the archive under a name of its own beside
        // it, then renames it: a signal that came meanwhile is taken once
        // that file is gone.
        SignalsHeldBack held;
        // Compression and writing take place in zip_close(), so most faults of the disk appear
        // here. When it fails the archive stays open, and zip_discard() must release it.
        if (!added || zip_close(archive) != 0) {
            // The system's error where there is one (a full disk), in the
            // program's words rather than the zip library's.
            const zip_error_t *error = zip_get_error(archive);
            const int system = zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
            const std::string why = system != 0 ? systemErrorText(system)
                                                : "erreur " + std::to_string(zip_error_code_zip(error)) + " de l'archive zip";
            // Only after the message is composed, because the error object read above belongs to
            // the archive.
            zip_discard(archive);
            throw SheetError{m_name + ": le classeur ne s'écrit pas (" + why + ")"};
        }
    }

private:
    void flush()
    {
        errno = 0;
        // A short count is a failure too. The buffer is emptied only after the whole of it was
        // written.
        if (!m_out.empty() && std::fwrite(m_out.data(), 1, m_out.size(), m_content) != m_out.size())
            failWriting();
        m_out.clear();
    }

    // After a write to the content's file that failed, with errno set by it.
    [[noreturn]] void failWriting() const
    {
        // Read first, before the building of the message can change errno. EIO stands in when the
        // failed call set nothing.
        const int code = errno != 0 ? errno : EIO;
        throw SheetError{m_name + ": le contenu du classeur ne s'écrit pas (" + systemErrorText(code) + ')'};
    }

    void writeCell(const SheetCell &cell)
    {
        switch (cell.kind) {
        case CellKind::Empty:
            return;
        case CellKind::Error:
            // The format has no error value: a formula of the error itself
            // gives it, as LibreOffice writes a formula in error.
            if (isFormulaError(cell.text)) {
                // The string value is left empty and the paragraph carries the error's text, which
                // is where OdsReader looks for it.
                m_out += "<table:table-cell table:formula=\"of:=";
                m_out += cell.text;
                m_out += "\" office:value-type=\"string\" office:string-value=\"\" calcext:value-type=\"error\"><text:p>";
                m_out += cell.text;
                m_out += "</text:p></table:table-cell>";
                return;
            }
            // Any other error text is written as an ordinary text cell, with escaping.
            [[fallthrough]];
        case CellKind::Text:
            m_out += "<table:table-cell office:value-type=\"string\"><text:p>";
            appendText(m_out, cell.text);
            m_out += "</text:p></table:table-cell>";
            return;
        case CellKind::Boolean:
            m_out += cell.number != 0 ? "<table:table-cell table:style-name=\"B\" office:value-type=\"boolean\" "
                                        "office:boolean-value=\"true\"><text:p>TRUE</text:p></table:table-cell>"
                                      : "<table:table-cell table:style-name=\"B\" office:value-type=\"boolean\" "
                                        "office:boolean-value=\"false\"><text:p>FALSE</text:p></table:table-cell>";
            return;
        case CellKind::Number: {
            // The attribute keeps the stored fraction and only the shown text is multiplied: 0.25
            // is written as 0.25 and displayed as "25%".
            const bool percent = cell.numberFormat.find('%') != std::string::npos
                || cell.numberFormatId == 9 || cell.numberFormatId == 10;
            m_out += percent ? "<table:table-cell table:style-name=\"P\" office:value-type=\"percentage\" office:value=\""
                             : "<table:table-cell office:value-type=\"float\" office:value=\"";
            appendNumber(m_out, cell.number);
            m_out += "\"><text:p>";
            appendNumber(m_out, percent ? cell.number * 100 : cell.number);
            m_out += percent ? "%</text:p></table:table-cell>" : "</text:p></table:table-cell>";
            return;
        }
        case CellKind::Date: {
            // A whole number of days is a date alone; any fraction brings in the time and the DT
            // style.
            const bool withTime = std::floor(cell.number) != cell.number;
            m_out += withTime ? "<table:table-cell table:style-name=\"DT\" office:value-type=\"date\" office:date-value=\""
                              : "<table:table-cell table:style-name=\"D\" office:value-type=\"date\" office:date-value=\"";
            // Kept as a position, not a pointer, since appending may move the buffer. The date is
            // formatted once and then copied from the attribute into the paragraph.
            const std::size_t from = m_out.size();
            appendDateText(m_out, cell.number, withTime ? 'T' : '\0', true);
            const std::size_t length = m_out.size() - from;
            m_out += "\"><text:p>";
            // Shown as the attribute has it, a blank before the time.
            const std::size_t shown = m_out.size();
            m_out.append(m_out, from, length);
            // The search starts at the shown copy, so the T in the attribute stays:
            // "2027-01-02T09:00:00" is displayed with a blank in its place.
            if (withTime)
                m_out[m_out.find('T', shown)] = ' ';
            m_out += "</text:p></table:table-cell>";
            return;
        }
        case CellKind::Time: {
            const long long ms = millisecondsOfDays(cell.number);
            // Without any format the value decides: 1500 ms shows 3 decimals, 2000 ms none.
            // Otherwise the count comes from the cell's format.
            int decimals = cell.numberFormat.empty() && cell.numberFormatId == 0 ? (ms % 1000 != 0 ? 3 : 0)
                                                                               : secondDecimals(cell.numberFormat);
            // Styles exist for 0, 2 and 3 decimals only, so any other count, 1 for instance, is
            // shown with 3.
            if (decimals != 0 && decimals != 2)
                decimals = 3;
            m_out += "<table:table-cell table:style-name=\"T";
            m_out += static_cast<char>('0' + decimals);
            m_out += "\" office:value-type=\"time\" office:time-value=\"";
            // The attribute keeps the milliseconds whatever the number of decimals shown, so the
            // display does not cost precision.
            appendIsoDuration(m_out, ms);
            m_out += "\"><text:p>";
            appendDurationText(m_out, ms, decimals);
            m_out += "</text:p></table:table-cell>";
            return;
        }
        }
    }

    std::string m_path;
    // The name used in messages; m_path is the file really written.
    std::string m_name;
    std::string m_contentPath;
    std::FILE *m_content = nullptr;
    std::string m_out;
    // One past the last row written. Still 0 in finish(), it means that the sheet had no row.
    std::uint32_t m_nextRow = 0;
    bool m_columnsDone = false;
};

} // namespace

std::unique_ptr<SheetWriter> makeOdsWriter(const std::string &path, const std::string &name, const std::string &sheetName)
{
    return std::make_unique<OdsWriter>(path, name, sheetName);
}
