#pragma once

#include "Sheet.h"
#include "ZipArchive.h"

#include <deque>
#include <memory>

class PartParse;
class XmlStream;

// The first worksheet of an .xlsx workbook, read as a stream of rows: its
// XML is parsed as it inflates, so that memory stays that of a few rows and
// of the shared strings (the texts the cells name by number).
class XlsxReader : public SheetReader
{
public:
    XlsxReader(int fd, std::string name, ZipLimits limits = {});
    ~XlsxReader() override;
    bool next(SheetRow &row) override;
    std::string sheetName() const override { return m_sheetName; }

private:
    void loadStyles(const std::string &part);
    void loadSharedStrings(const std::string &part);

    ZipArchive m_zip;
    std::string m_name;
    std::string m_sheetName;
    // Whether the workbook counts its dates from 1904 (the older Mac
    // spreadsheets' choice): its dates are then 1462 days less.
    bool m_dates1904 = false;
    // For each cell style (the cells' s="..."), its number format: its
    // number, the code the workbook declares for it (empty for a built-in
    // one), and the kind of value it shows, decided once for all its cells.
    struct StyleFormat {
        std::uint16_t id = 0;
        CellKind kind = CellKind::Number;
        std::string code;
    };
    std::vector<StyleFormat> m_styles;
    // All shared strings end to end, and where each ends.
    std::string m_strings;
    std::vector<std::uint32_t> m_stringEnds;

    struct SheetParse;
    std::unique_ptr<SheetParse> m_sheet;
    std::unique_ptr<ZipArchive::Entry> m_entry;
    std::unique_ptr<XmlStream> m_xml;
    std::unique_ptr<PartParse> m_part;
    std::deque<SheetRow> m_rows;
    bool m_ended = false;
    std::uint64_t m_pendingBytes = 0;
};

// What a number format shows: the kind of value a cell with it holds, from
// its built-in number or its code ("[HH]:MM:SS,00" a time, "dd/mm/yyyy" a
// date, "0.00%" a number).
CellKind kindOfNumberFormat(std::uint16_t id, std::string_view code);

// The characters written as "_xHHHH_" in `text`, from `from` on, decoded.
void decodeEscapes(std::string &text, std::size_t from);
