#include "OutputFile.h"

#include "SystemErrors.h"
#include "TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
// File names are UTF-8 everywhere in the program; Windows takes them in UTF-16.
#include "WideText.h"
#include "WindowsErrors.h"
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
int processId()
{
    return _getpid();
}
#else
int processId()
{
    return static_cast<int>(::getpid());
}
#endif

// Creates a new file, failing where one exists.
int createNew(const std::string &path)
{
#ifdef _WIN32
    return ::_wopen(wideText(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
#else
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
}

void removeFile(const std::string &path)
{
#ifdef _WIN32
    ::_wunlink(wideText(path).c_str());
#else
    ::unlink(path.c_str());
#endif
}

// Gives `from` the name `to`, replacing a file of that name only when
// `overwrite`; 0, or -1 with errno set.
int moveTo(const std::string &from, const std::string &to, bool overwrite)
{
#ifdef _WIN32
    // Without the flag the move fails where `to` exists, at the moment of the move.
    if (MoveFileExW(wideText(from).c_str(), wideText(to).c_str(), overwrite ? MOVEFILE_REPLACE_EXISTING : 0))
        return 0;
    errno = errnoOfWindows(GetLastError());
    return -1;
#else
    if (overwrite)
        return std::rename(from.c_str(), to.c_str());
    // A second name that fails where one exists, then the temporary one
    // taken away: no moment where a file that appeared meanwhile is replaced.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return -1;
    // A file system without hard links (a FAT memory stick): the name
    // looked at first, then the file renamed.
    if (fileExists(to)) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from.c_str(), to.c_str());
#endif
}

} // namespace

OutputFile::OutputFile(std::string path) : m_path(std::move(path)) {}

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::create(std::string &error)
{
    const std::size_t slash = m_path.find_last_of(pathSeparators);
    const std::string folder = slash == std::string::npos ? std::string() : m_path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
    // A hidden name, that a folder's listing and a file manager leave out
    // while it is being written; unique to this process and attempt.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
        m_temporary = folder + '.' + base + '.' + std::to_string(processId()) + '-' + std::to_string(counter++) + '-'
            + std::to_string(ticks % 1000000) + ".tmp";
        m_fd = createNew(m_temporary);
        if (m_fd >= 0) {
            listTemporaryFile(m_temporary);
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    error = m_path + ": " + systemErrorText(errno);
    m_temporary.clear();
    return false;
}

bool OutputFile::commit(bool overwrite, std::string &error)
{
    if (m_fd >= 0) {
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        if (!closed) {
            error = m_path + ": " + systemErrorText(errno);
            discard();
            return false;
        }
    }
    if (moveTo(m_temporary, m_path, overwrite) != 0) {
        error = m_path + ": " + (errno == EEXIST ? std::string("le fichier existe déjà (--force pour le remplacer)")
                                                 : systemErrorText(errno));
        discard();
        return false;
    }
    unlistTemporaryFile(m_temporary);
    m_temporary.clear();
    return true;
}

void OutputFile::closeDescriptor()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void OutputFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        unlistTemporaryFile(m_temporary);
        removeFile(m_temporary);
        m_temporary.clear();
    }
}

std::FILE *openStream(const std::string &path, const char *mode)
{
#ifdef _WIN32
    return ::_wfopen(wideText(path).c_str(), wideText(mode).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

void removePath(const std::string &path)
{
    removeFile(path);
}

bool sameFile(const std::string &a, const std::string &b)
{
#ifdef _WIN32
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
#else
    struct stat first;
    struct stat second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
#endif
}

bool fileExists(const std::string &path)
{
#ifdef _WIN32
    return GetFileAttributesW(wideText(path).c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
#endif
}
