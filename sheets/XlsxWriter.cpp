#include "SheetWriters.h"

#include "FileSystem.h"
#include "Messages.h"
#include "MutedErrors.h"
#include "OutputFile.h"
#include "TemporaryFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>
#include <xlsxwriter.h>

namespace {

// The characters a cell of the format holds.
constexpr std::size_t xlsxTextLimit = 32767;

class XlsxWriter : public SheetWriter
{
public:
    XlsxWriter(const std::string &path, const std::string &name, const std::string &sheetName) : m_name(name)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_FALSE;
        // Its temporary files (a sheet's rows) beside the output, as ours:
        // the system's temporary folder may be small, or on Windows the root
        // of the disk, where a user may not write.
        const std::size_t slash = path.find_last_of(pathSeparators);
        m_folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
        options.tmpdir = m_folder.data();
        m_workbook = workbook_new_opt(nameForFopen(path).c_str(), &options);
        if (!m_workbook)
            throw SheetError{m_name + ": le classeur ne peut pas être créé"};
        const bool fit = !sheetName.empty() && workbook_validate_sheet_name(m_workbook, sheetName.c_str()) == LXW_NO_ERROR;
        m_sheet = workbook_add_worksheet(m_workbook, fit ? sheetName.c_str() : nullptr);
        if (!m_sheet)
            throw SheetError{m_name + ": la feuille ne peut pas être créée"};
    }

    ~XlsxWriter() override
    {
        // A workbook not finished is still closed (its temporary files go),
        // into a file that is then thrown away.
        if (m_workbook) {
            releaseEmptySheet();
            const MutedErrors muted;
            workbook_close(m_workbook);
        }
    }

    void setTimeColumns(const std::vector<std::uint32_t> &columns) override
    {
        for (const std::uint32_t column : columns) {
            if (column < sheetMaxColumns)
                worksheet_set_column(m_sheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), 14, nullptr);
        }
    }

    void write(const SheetRow &row) override
    {
        noteErrorRow(row);
        for (const SheetCell &cell : row.cells) {
            const auto r = static_cast<lxw_row_t>(row.index);
            const auto c = static_cast<lxw_col_t>(cell.column);
            lxw_error error = LXW_NO_ERROR;
            switch (cell.kind) {
            case CellKind::Empty:
                break;
            case CellKind::Error:
                // The library writes no error value: a formula of the error
                // itself gives it, its last value the error's text, which
                // markErrors() then makes the error value.
                if (isFormulaError(cell.text)) {
                    error = worksheet_write_formula_str(m_sheet, r, c, cell.text.c_str(), nullptr, cell.text.c_str());
                    break;
                }
                [[fallthrough]];
            case CellKind::Text:
                error = worksheet_write_string(m_sheet, r, c, textToWrite(cell.text), nullptr);
                if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
                    error = writeLongText(r, c, cell, row.index);
                break;
            case CellKind::Boolean:
                // Plain, as the format defines them: LibreOffice takes a
                // number format shown as TRUE and FALSE to make them numbers
                // (saved again, t="n"), while a plain one stays logical
                // there, and in openpyxl either way.
                error = worksheet_write_boolean(m_sheet, r, c, cell.number != 0, nullptr);
                break;
            case CellKind::Number:
            case CellKind::Date:
            case CellKind::Time:
                error = worksheet_write_number(m_sheet, r, c, cell.number, formatOf(cell));
                break;
            }
            if (error != LXW_NO_ERROR)
                throw SheetError{m_name + ": " + cellReference(cell.column, row.index) + ": " + errorText(error)};
        }
        // The rows since the first error are marked a megabyte at a time.
        if (m_errorsFrom >= 0 && std::ftell(m_sheet->optimize_tmpfile) - m_errorsFrom >= errorBatchBytes)
            markErrors();
        failIfRowsUnwritten();
    }

    void finish() override
    {
        if (m_errorsFrom >= 0)
            markErrors();
        releaseEmptySheet();
        if (m_sheet->optimize_tmpfile && std::fflush(m_sheet->optimize_tmpfile) != 0)
            m_rowsError = errno;
        failIfRowsUnwritten();
        lxw_error error = LXW_NO_ERROR;
        errno = 0;
        {
            // The library prints its failures itself ("[ERROR] workbook_close(): ..."):
            // they are said here, in the program's words.
            const MutedErrors muted;
            // It writes the output through a file of its own, which a signal
            // that came meanwhile could not always remove (on Windows, a file
            // open without its deletion shared): taken once it is closed.
            const SignalsHeldBack held;
            error = workbook_close(m_workbook);
        }
        const int system = errno;
        m_workbook = nullptr;
        if (error != LXW_NO_ERROR)
            throw SheetError{m_name + ": " + errorText(error, system)};
    }

    std::vector<std::string> notes() const override
    {
        std::vector<std::string> said = m_notes;
        if (m_longTexts > said.size())
            said.push_back(std::to_string(m_longTexts - said.size()) + " autres textes coupés de même");
        return said;
    }

private:
    // A text as the format holds it: the library escapes the characters
    // XML cannot hold as "_xHHHH_", but not a text that reads as such an
    // escape itself ("_x0041_"), whose underscore is then written "_x005F_"
    // so that it reads back as it is.
    const char *textToWrite(const std::string &text)
    {
        if (text.find("_x") == std::string::npos)
            return text.c_str();
        m_escaped.clear();
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool escapeForm = text[i] == '_' && i + 7 <= text.size() && text[i + 1] == 'x' && text[i + 6] == '_'
                && std::isxdigit(static_cast<unsigned char>(text[i + 2])) && std::isxdigit(static_cast<unsigned char>(text[i + 3]))
                && std::isxdigit(static_cast<unsigned char>(text[i + 4])) && std::isxdigit(static_cast<unsigned char>(text[i + 5]));
            if (escapeForm)
                m_escaped += "_x005F";
            m_escaped += text[i];
        }
        return m_escaped.c_str();
    }

    // A text longer than a cell of the format holds (32,767 characters):
    // cut there, and said, rather than the whole list lost.
    lxw_error writeLongText(lxw_row_t r, lxw_col_t c, const SheetCell &cell, std::uint32_t rowIndex)
    {
        std::size_t characters = 0;
        std::size_t cut = 0;
        std::size_t total = 0;
        for (std::size_t i = 0; i < cell.text.size(); ++i) {
            if ((static_cast<unsigned char>(cell.text[i]) & 0xC0) == 0x80)
                continue;
            if (characters == xlsxTextLimit)
                cut = i;
            ++characters;
        }
        total = characters;
        if (cut == 0)
            cut = cell.text.size();
        if (++m_longTexts <= 5) {
            m_notes.push_back(cellReference(cell.column, rowIndex) + ": texte de " + std::to_string(total)
                              + " caractères coupé aux 32 767 que garde une cellule .xlsx");
        }
        return worksheet_write_string(m_sheet, r, c, cell.text.substr(0, cut).c_str(), nullptr);
    }

    // The start of the rows to mark from a row holding an error cell on, the
    // rows before it written to the library's file of rows.
    void noteErrorRow(const SheetRow &row)
    {
        if (m_errorsFrom >= 0 || !m_sheet->optimize_tmpfile)
            return;
        bool errors = false;
        for (const SheetCell &cell : row.cells)
            errors = errors || (cell.kind == CellKind::Error && isFormulaError(cell.text));
        if (!errors)
            return;
        lxw_worksheet_write_single_row(m_sheet);
        // A place past what a long holds (2 GiB on Windows) leaves the rows
        // as the library wrote them, their errors the texts they were.
        m_errorsFrom = std::ftell(m_sheet->optimize_tmpfile);
    }

    // The library writes a formula's last value as a text (t="str"), which
    // the spreadsheets that do not compute the formula again on opening
    // (LibreOffice, for a workbook its maker says is Excel's) take as the
    // text "#DIV/0!", and openpyxl reads as a text. The rows from
    // m_errorsFrom written out to the file of rows, each such cell there is
    // made an error value (t="e"), as a spreadsheet writes one: its formula
    // taken out, spaces in the cell's tag keeping the length, since every
    // formula this writes is an error's. Left as a formula, the error would
    // be computed again by a spreadsheet that does (LibreOffice 24 takes
    // "#REF!" for a name, #NAME?). A megabyte and a row at most.
    void markErrors()
    {
        std::FILE *rows = m_sheet->optimize_tmpfile;
        const long start = m_errorsFrom;
        m_errorsFrom = -1;
        lxw_worksheet_write_single_row(m_sheet);
        const long end = std::ftell(rows);
        if (end < start)
            return;
        if (std::fseek(rows, start, SEEK_SET) != 0) {
            m_rowsError = errno != 0 ? errno : EIO;
            return;
        }
        std::string xml(static_cast<std::size_t>(end - start), '\0');
        if (std::fread(xml.data(), 1, xml.size(), rows) != xml.size()) {
            m_rowsError = errno != 0 ? errno : EIO;
            return;
        }
        constexpr std::string_view asText = R"( t="str"><f>)";
        constexpr std::string_view asError = R"( t="e")";
        constexpr std::string_view formulaEnd = "</f>";
        for (std::size_t at = xml.find(asText); at != std::string::npos; at = xml.find(asText, at)) {
            const std::size_t end = xml.find(formulaEnd, at + asText.size());
            if (end == std::string::npos)
                break;
            // ` t="str"><f>#REF!</f>` becomes ` t="e"` and spaces up to the
            // tag's end, where the formula was.
            const std::size_t length = end + formulaEnd.size() - at;
            xml.replace(at, asError.size(), asError);
            std::fill(xml.begin() + std::ptrdiff_t(at + asError.size()), xml.begin() + std::ptrdiff_t(at + length - 1), ' ');
            xml[at + length - 1] = '>';
            at += length;
        }
        // Back to where the rows start: a stream changes from reading to
        // writing only through a seek.
        if (std::fseek(rows, start, SEEK_SET) != 0 || std::fwrite(xml.data(), 1, xml.size(), rows) != xml.size()
            || std::fseek(rows, end, SEEK_SET) != 0)
            m_rowsError = errno != 0 ? errno : EIO;
    }

    // The library closes the file that holds a sheet's rows only when it
    // copies them into the workbook, which it skips for a sheet without a
    // cell (a list that failed before its first row, or an empty one). Left
    // open, that file's descriptor would stay taken for the rest of the
    // program's life, the window's included, and on Windows, where an open
    // file is not deleted, the file itself would stay beside the output.
    void releaseEmptySheet()
    {
        if (m_sheet && m_sheet->optimize_tmpfile && m_sheet->dim_rowmin == LXW_ROW_MAX) {
            std::fclose(m_sheet->optimize_tmpfile);
            m_sheet->optimize_tmpfile = nullptr;
        }
    }

    // The library writes the sheet's rows to a file of its own and never
    // checks those writes: one that failed (a full disk, a size limit) would
    // leave a sheet cut short in a workbook said to be written.
    void failIfRowsUnwritten()
    {
        if (m_rowsError == 0 && m_sheet->optimize_tmpfile && std::ferror(m_sheet->optimize_tmpfile))
            m_rowsError = errno != 0 ? errno : EIO;
        if (m_rowsError != 0)
            throw SheetError{m_name + ": " + systemErrorText(m_rowsError)};
    }

    static std::string errorText(lxw_error error, int system = 0)
    {
        switch (error) {
        case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
            return "texte de plus de 32 767 caractères, la limite d'une cellule .xlsx";
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_CREATING_TMPFILE:
            return "le fichier ne peut pas être écrit";
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
        case LXW_ERROR_ZIP_BAD_ZIP_FILE:
        case LXW_ERROR_ZIP_INTERNAL_ERROR:
        case LXW_ERROR_ZIP_PARAMETER_ERROR:
            return system != 0 ? systemErrorText(system) : std::string("le classeur ne s'écrit pas");
        default:
            return "le classeur ne s'écrit pas (erreur " + std::to_string(int(error)) + " de l'écriture .xlsx)";
        }
    }

    lxw_format *formatOf(const SheetCell &cell)
    {
        std::string code = cell.numberFormat;
        if (code.empty() && cell.numberFormatId != 0 && cell.numberFormatId < 164) {
            lxw_format *&format = m_byIndex[cell.numberFormatId];
            if (!format) {
                format = workbook_add_format(m_workbook);
                format_set_num_format_index(format, static_cast<uint8_t>(cell.numberFormatId));
            }
            return format;
        }
        if (code.empty()) {
            const bool fraction = millisecondsOfDays(cell.number) % 1000 != 0;
            if (cell.kind == CellKind::Date)
                code = std::floor(cell.number) == cell.number ? "yyyy-mm-dd" : "yyyy-mm-dd hh:mm:ss";
            else if (cell.kind == CellKind::Time)
                code = fraction ? "[hh]:mm:ss.000" : "[hh]:mm:ss";
            else
                return nullptr;
        }
        return formatOf(code);
    }

    lxw_format *formatOf(const std::string &code)
    {
        lxw_format *&format = m_byCode[code];
        if (!format) {
            format = workbook_add_format(m_workbook);
            format_set_num_format(format, code.c_str());
        }
        return format;
    }

    // The rows marked together, in bytes of the file of rows.
    static constexpr long errorBatchBytes = 1L << 20;

    std::string m_name;
    // Where the rows not yet marked start, the first of them holding an
    // error; -1 while there is none.
    long m_errorsFrom = -1;
    // The error of a failed write of the rows' file, once seen.
    int m_rowsError = 0;
    std::string m_folder;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    std::map<std::string, lxw_format *> m_byCode;
    std::map<std::uint16_t, lxw_format *> m_byIndex;
    std::vector<std::string> m_notes;
    std::size_t m_longTexts = 0;
    std::string m_escaped;
};

} // namespace

std::unique_ptr<SheetWriter> makeXlsxWriter(const std::string &path, const std::string &name, const std::string &sheetName)
{
    return std::make_unique<XlsxWriter>(path, name, sheetName);
}
