// The .ods reader on any archive, or on any content.xml zipped as a
// spreadsheet: it ends with a clean error or gives rows in order; repeated
// rows and cells never make more than the bound allows.
#include "FuzzSheet.h"
#include "OdsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const int fd = fileOf(archiveOf(input, {"content.xml"}));
    readAll<OdsReader>(fd);
    ::close(fd);
    return 0;
}
