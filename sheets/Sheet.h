#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A worksheet as the lists see it: rows of cells, each with its value and
// the kind of value it is. Styles (fonts, colours, borders, widths) are no
// part of it; a number's format is, where it tells a date or a time from a
// plain number.

enum class CellKind : unsigned char {
    Empty,
    Text,
    Number,
    Boolean,
    // A number shown as a date, or a date and a time: days since 1899-12-30.
    Date,
    // A number shown as a time of day or a duration, in days.
    Time,
    // A formula's error ("#DIV/0!"), kept as its text.
    Error,
};

struct SheetCell {
    std::uint32_t column = 0;
    CellKind kind = CellKind::Empty;
    // The cell had a formula; its value is the last one computed.
    bool formula = false;
    // Number, Boolean (0 or 1), Date and Time.
    double number = 0;
    // Text and Error.
    std::string text;
    // The number format, from a workbook that has one: a built-in one's
    // number, or a format's number and its code (computedFormatId for a
    // computed cell).
    std::uint16_t numberFormatId = 0;
    std::string numberFormat;
};

// The format number of a computed cell, which no workbook's own format has.
constexpr std::uint16_t computedFormatId = 0xFFFF;

// One row: its cells in the order of their columns, empty ones left out.
struct SheetRow {
    // 0-based.
    std::uint32_t index = 0;
    std::vector<SheetCell> cells;
};

// The largest sheet either format holds (and the readers accept).
constexpr std::uint32_t sheetMaxRows = 1048576;
constexpr std::uint32_t sheetMaxColumns = 16384;

// The longest text a cell may hold as the readers take it.
constexpr std::size_t cellTextLimit = std::size_t(1) << 20;

// What a sheet's rows may expand to in memory and in the output, whatever
// the bytes of the file: an OpenDocument cell repeated across a row copies
// its text as many times, an .xlsx cell copies the shared text it names.
// A row's cells (their text and their own size) up to `rowBytesLimit`; the
// text of the whole sheet, repeated rows counted, up to `sheetTextLimit`
// (some 500 bytes a cell of the largest list); rows read ahead of those
// taken up to `pendingBytesLimit`, past which the parse waits.
constexpr std::uint64_t rowBytesLimit = std::uint64_t(8) << 20;
constexpr std::uint64_t sheetTextLimit = std::uint64_t(512) << 20;
constexpr std::uint64_t pendingBytesLimit = std::uint64_t(8) << 20;

// What a cell costs against those bounds.
inline std::uint64_t cellBytes(const SheetCell &cell)
{
    return sizeof(SheetCell) + cell.text.size();
}

// A number as the formats write it: an optional '+', then the whole text
// read as a finite double ("1.5", "-2e-3"); false for anything else.
bool readNumber(std::string_view text, double &value);

// Whether a text is one of the errors a formula gives ("#DIV/0!", "#N/A").
bool isFormulaError(std::string_view text);

// A cell's reference: "C12" for column 2, row 11 (both 0-based).
std::string cellReference(std::uint32_t column, std::uint32_t row);
// The column of a reference ("C12" gives 2), or -1 for one that names no
// cell of a sheet (past its last column or row, row 0, letters or digits missing).
long columnOfReference(std::string_view reference);

// A sheet read row after row.
class SheetReader
{
public:
    virtual ~SheetReader() = default;
    // The next row with at least one cell; false at the end. Throws
    // SheetError for a file that is not what it says it is.
    virtual bool next(SheetRow &row) = 0;
    // The name of the sheet read.
    virtual std::string sheetName() const = 0;
};

// A sheet written row after row, in increasing order.
class SheetWriter
{
public:
    virtual ~SheetWriter() = default;
    // The widths of columns that hold times, before the first row.
    virtual void setTimeColumns(const std::vector<std::uint32_t> &columns) = 0;
    virtual void write(const SheetRow &row) = 0;
    // Writes the file out; throws SheetError when it cannot be.
    virtual void finish() = 0;
    // What was written otherwise than read, cell by cell ("C2: texte ...
    // coupé ..."), said once the file is written.
    virtual std::vector<std::string> notes() const { return {}; }
};

// A fault of the file read or written: its message, in French.
struct SheetError {
    std::string message;
};

// Days since 1899-12-30 of a civil date, and back.
double serialOfDate(int year, unsigned month, unsigned day);
void dateOfSerial(long days, int &year, unsigned &month, unsigned &day);

// A time value in days to whole milliseconds, rounded to the nearest.
long long millisecondsOfDays(double days);

// The number of decimals of the seconds a time format shows ("[hh]:mm:ss.00" 2).
int secondDecimals(std::string_view format);

// A duration as the sheets show it, hours past 24 as they are, with 0, 2 or
// 3 decimals of its seconds (2 cut from the milliseconds): "700:00:00.000",
// "-00:00:01.50", "09:00:00".
void appendDurationText(std::string &out, long long ms, int decimals);

// The date of a serial, "2027-01-02"; where `timeSeparator` is not '\0', its
// time of day after it ("2027-01-02T09:00:00"), and with `milliseconds`
// those of it that are not 0 (".250").
void appendDateText(std::string &out, double serial, char timeSeparator, bool milliseconds);

// Whether a serial's time of day, to the millisecond, is not midnight.
bool hasTimeOfDay(double serial);
