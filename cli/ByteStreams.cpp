/*
 * Moves blocks of bytes through file descriptors, or out of a string, retrying interrupted system
 * calls and unfinished writes so that callers need not.
 */
#include "ByteStreams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <unistd.h>

std::size_t FdSource::read(char *buffer, std::size_t capacity)
{
    while (true) {
        const ssize_t count = ::read(m_fd, buffer, capacity);
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "read");
    }
}

bool FdSink::write(std::string_view data)
{
    while (!data.empty()) {
        const ssize_t count = ::write(m_fd, data.data(), data.size());
        // A write may take only part of the data; the rest goes round again.
        if (count >= 0) {
            data.remove_prefix(static_cast<std::size_t>(count));
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == EPIPE)
            return false;
        throw std::system_error(errno, std::generic_category(), "write");
    }
    return true;
}

std::size_t StringSource::read(char *buffer, std::size_t capacity)
{
    // With 7 bytes left and a chunk of 3, calls return 3, 3, 1, then 0 for the end.
    const std::size_t count = std::min({capacity, m_chunk, m_data.size()});
    if (count > 0)
        std::memcpy(buffer, m_data.data(), count);
    m_data.remove_prefix(count);
    return count;
}
