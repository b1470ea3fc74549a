#include "ByteStreams.h"

#include "WideText.h"
#include "WindowsErrors.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <io.h>
#include <system_error>
#include <windows.h>

namespace {
// The C runtime's read takes at most INT_MAX bytes at a time, WriteFile a DWORD's worth.
constexpr std::size_t largestTransfer = INT_MAX;
} // namespace

int openForReading(const std::string &path)
{
    // Bytes as they are (no CRLF translation), and not handed down to the
    // window program.
    const int fd = ::_wopen(wideText(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0 && errno == EACCES) {
        // Windows refuses to open a folder with "access denied"; say what it is.
        const DWORD attributes = ::GetFileAttributesW(wideText(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            errno = EISDIR;
    }
    return fd;
}

bool closeDescriptor(int fd)
{
    return ::_close(fd) == 0;
}

std::size_t FdSource::read(char *buffer, std::size_t capacity)
{
    const int count = ::_read(m_fd, buffer, static_cast<unsigned>(std::min(capacity, largestTransfer)));
    if (count < 0)
        throw ReadFailure(errno, std::generic_category(), "read");
    return static_cast<std::size_t>(count);
}

bool FdSink::write(std::string_view data)
{
    // Straight to the handle: the C runtime's write turns a write cut short
    // (Wine's, when the reader goes) into EINVAL without saying how much went.
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(m_fd));
    if (handle == INVALID_HANDLE_VALUE)
        throw WriteFailure(EBADF, std::generic_category(), "write");
    while (!data.empty()) {
        DWORD written = 0;
        if (::WriteFile(handle, data.data(), static_cast<DWORD>(std::min(data.size(), largestTransfer)), &written,
                        nullptr)) {
            data.remove_prefix(written);
            continue;
        }
        const DWORD error = ::GetLastError();
        switch (error) {
        // A pipe whose reader has gone: Windows has no SIGPIPE, only these
        // errors ("the pipe is being closed", or as Wine says it "no process
        // is on the other end").
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
        case ERROR_PIPE_NOT_CONNECTED:
            return false;
        default:
            throw WriteFailure(errnoOfWindows(error), std::generic_category(), "write");
        }
    }
    return true;
}
