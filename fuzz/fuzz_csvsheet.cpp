// A CSV list read as a sheet, to be written as a workbook: it ends with a
// clean error or gives rows in order, cells in increasing columns within the
// sheet's bounds, each a text in valid UTF-8 (whatever the list's bytes).
#include "FuzzSheet.h"
#include "CsvSheetReader.h"

#include <optional>

namespace {

bool validUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// The reader in the shape readAll() takes, each cell's text checked too.
struct CsvAsSheet {
    std::unique_ptr<SheetReader> reader;
    CsvAsSheet(int fd, const std::string &name) : reader(makeCsvSheetReader(fd, name, std::nullopt)) {}
    bool next(SheetRow &row)
    {
        if (!reader->next(row))
            return false;
        for (const SheetCell &cell : row.cells) {
            fuzzCheck(cell.kind == CellKind::Text && !cell.text.empty(), "a CSV cell is a text, not empty");
            fuzzCheck(validUtf8(cell.text), "a CSV cell's text in UTF-8");
        }
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const int fd = fileOf(std::string(reinterpret_cast<const char *>(data), size));
    // Read as a stream from where the file stands: its start, as a file just opened.
    ::lseek(fd, 0, SEEK_SET);
    readAll<CsvAsSheet>(fd);
    ::close(fd);
    return 0;
}
