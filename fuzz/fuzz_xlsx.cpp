// The .xlsx reader on any archive, or on any worksheet, shared strings and
// styles zipped as a workbook: it ends with a clean error or gives rows in
// order, never crashes, never loops, never expands an entity.
#include "FuzzSheet.h"
#include "XlsxReader.h"

namespace {

constexpr const char *workbook =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
constexpr const char *relationships =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    if (!input.starts_with('r')) {
        // The fixed parts first, then the input's.
        input = std::string(workbook) + '\0' + relationships + '\0' + input;
    }
    const int fd = fileOf(archiveOf(input, {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
                                            "xl/sharedStrings.xml", "xl/styles.xml"}));
    readAll<XlsxReader>(fd);
    ::close(fd);
    return 0;
}
