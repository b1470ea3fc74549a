#include "OutputFile.h"

#include "Messages.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OutputFile::OutputFile(std::string path) : m_path(std::move(path)) {}

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::create(std::string &error)
{
    const std::size_t slash = m_path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : m_path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
    // A hidden name, that a folder's listing and a file manager leave out
    // while it is being written; unique to this process and attempt.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
        m_temporary = folder + '.' + base + '.' + std::to_string(::getpid()) + '-' + std::to_string(counter++) + '-'
            + std::to_string(ticks % 1000000) + ".tmp";
        m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            return true;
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
    int status = 0;
    if (overwrite) {
        status = std::rename(m_temporary.c_str(), m_path.c_str());
    } else {
        // A second name that fails where one exists, then the temporary one
        // taken away: no moment where a file that appeared meanwhile is replaced.
        status = ::link(m_temporary.c_str(), m_path.c_str());
        if (status == 0) {
            ::unlink(m_temporary.c_str());
        } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
            // A file system without hard links (a FAT memory stick): the
            // name looked at first, then the file renamed.
            if (fileExists(m_path)) {
                errno = EEXIST;
            } else {
                status = std::rename(m_temporary.c_str(), m_path.c_str());
            }
        }
    }
    if (status != 0) {
        error = m_path + ": " + (errno == EEXIST ? std::string("le fichier existe déjà (--force pour le remplacer)")
                                                 : systemErrorText(errno));
        discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

void OutputFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

bool sameFile(const std::string &a, const std::string &b)
{
    struct stat first;
    struct stat second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

bool fileExists(const std::string &path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}
