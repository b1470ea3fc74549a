#include "FileSystem.h"

// File names are UTF-8 everywhere in the program; Windows takes them in UTF-16.
#include "WideText.h"
#include "WindowsErrors.h"

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

const char pathSeparators[] = "/\\";

int processId()
{
    return _getpid();
}

namespace {

// A descriptor of a file opened with its deletion shared: a console's Ctrl+C
// removes the files listed as temporary (TemporaryFiles.h) while a thread
// may still write them, which a file opened without that sharing refuses.
// Not handed down to a program started meanwhile (no inheritable handle).
int openSharingDeletion(const std::string &path, DWORD access, DWORD creation, int flags)
{
    const HANDLE file = CreateFileW(wideText(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = errnoOfWindows(GetLastError());
        return -1;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), flags | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        errno = EMFILE;
    }
    return fd;
}

} // namespace

int createNewFile(const std::string &path)
{
    return openSharingDeletion(path, GENERIC_WRITE, CREATE_NEW, _O_WRONLY);
}

int moveFile(const std::string &from, const std::string &to, bool overwrite)
{
    // Without the flag the move fails where `to` exists, at the moment of the move.
    if (MoveFileExW(wideText(from).c_str(), wideText(to).c_str(), overwrite ? MOVEFILE_REPLACE_EXISTING : 0))
        return 0;
    errno = errnoOfWindows(GetLastError());
    return -1;
}

std::FILE *openStream(const std::string &path, const char *mode)
{
    // A file written anew and read back is one a run lists as temporary
    // (an .ods's content beside its output).
    if (std::string_view(mode) == "w+b") {
        const int fd = openSharingDeletion(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, _O_RDWR);
        std::FILE *stream = fd < 0 ? nullptr : ::_fdopen(fd, mode);
        if (fd >= 0 && !stream)
            ::_close(fd);
        return stream;
    }
    return ::_wfopen(wideText(path).c_str(), wideText(mode).c_str());
}

void removePath(const std::string &path)
{
    ::_wunlink(wideText(path).c_str());
}

bool sameFile(const std::string &a, const std::string &b)
{
    const auto identity = [](const std::string &path, BY_HANDLE_FILE_INFORMATION &info) {
        const HANDLE file = CreateFileW(wideText(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        const bool known = GetFileInformationByHandle(file, &info) != 0;
        CloseHandle(file);
        return known;
    };
    BY_HANDLE_FILE_INFORMATION first;
    BY_HANDLE_FILE_INFORMATION second;
    return identity(a, first) && identity(b, second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber
        && first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

bool fileExists(const std::string &path)
{
    return GetFileAttributesW(wideText(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

int rewoundDuplicate(int fd)
{
    const int own = ::_dup(fd);
    if (own >= 0 && ::_lseeki64(own, 0, SEEK_SET) < 0) {
        const int error = errno;
        ::_close(own);
        errno = error;
        return -1;
    }
    return own;
}

std::string nameForFopen(const std::string &path)
{
    bool ascii = true;
    for (const char c : path)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return path;
    const std::wstring wide = wideText(path);
    wchar_t shortName[MAX_PATH];
    const DWORD length = GetShortPathNameW(wide.c_str(), shortName, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return path;
    std::string name(static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, shortName, -1, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_ACP, 0, shortName, -1, name.data(), static_cast<int>(name.size()), nullptr, nullptr);
    name.resize(name.size() - 1);
    return name;
}
