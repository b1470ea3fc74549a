/*
 * Moves bytes through descriptors, repeating a read or write that a signal interrupted and
 * throwing other failures with their errno, except a closed pipe on writing.
 */
#include "ByteStreams.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

int openForReading(const std::string &path)
{
    // open() itself takes a folder; its read() then fails with EISDIR.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

bool closeDescriptor(int fd)
{
    return ::close(fd) == 0;
}

std::size_t FdSource::read(char *buffer, std::size_t capacity)
{
    while (true) {
        const ssize_t count = ::read(m_fd, buffer, capacity);
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR)
            throw ReadFailure(errno, std::generic_category(), "read");
    }
}

bool FdSink::write(std::string_view data)
{
    while (!data.empty()) {
        const ssize_t count = ::write(m_fd, data.data(), data.size());
        if (count >= 0) {
            // write() may take only part, say 4096 of 10000 bytes; the remaining 5904 go round
            // again.
            data.remove_prefix(static_cast<std::size_t>(count));
            continue;
        }
        if (errno == EINTR)
            continue;
        // Seen only where SIGPIPE is ignored, blocked or handled; its default action ends the
        // process first.
        if (errno == EPIPE)
            return false;
        throw WriteFailure(errno, std::generic_category(), "write");
    }
    return true;
}
