#include "FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char pathSeparators[] = "/";

int processId()
{
    return static_cast<int>(::getpid());
}

int createNewFile(const std::string &path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

int moveFile(const std::string &from, const std::string &to, bool overwrite)
{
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
}

std::FILE *openStream(const std::string &path, const char *mode)
{
    return std::fopen(path.c_str(), mode);
}

void removePath(const std::string &path)
{
    ::unlink(path.c_str());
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

int rewoundDuplicate(int fd)
{
    const int own = ::dup(fd);
    if (own >= 0 && ::lseek(own, 0, SEEK_SET) < 0) {
        const int error = errno;
        ::close(own);
        errno = error;
        return -1;
    }
    return own;
}

std::string nameForFopen(const std::string &path)
{
    return path;
}
