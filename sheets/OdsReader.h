#pragma once

#include "Sheet.h"
#include "ZipArchive.h"

#include <deque>
#include <memory>

class PartParse;
class XmlStream;

// The first sheet of an OpenDocument spreadsheet (.ods), read as a stream of
// rows from its content.xml. Rows and cells repeated by a count (how the
// format writes runs of equal cells) come out one by one, never held all at
// once; a count that would make more cells than any real list has is refused.
class OdsReader : public SheetReader
{
public:
    OdsReader(int fd, std::string name, ZipLimits limits = {});
    ~OdsReader() override;
    bool next(SheetRow &row) override;
    std::string sheetName() const override;

    struct Parse;

private:
    void readMore();

    ZipArchive m_zip;
    std::unique_ptr<Parse> m_parse;
    std::unique_ptr<ZipArchive::Entry> m_entry;
    std::unique_ptr<XmlStream> m_xml;
    std::unique_ptr<PartParse> m_part;
    bool m_ended = false;
};

// A duration as OpenDocument writes it ("PT09H01M59.999S", "-P1DT2H"), in
// days; false for any other text.
bool readIsoDuration(std::string_view text, double &days);
// A date or date and time ("2027-01-02", "2027-01-02T09:00:00.5") in days
// since 1899-12-30; false for any other text.
bool readIsoDate(std::string_view text, double &days);

// The most cells a sheet's repetitions may make.
constexpr std::uint64_t odsMaxCells = 20000000;
