/*
 * Points descriptor 2 at the null device and keeps a duplicate for the destructor to restore.
 */
#include "MutedErrors.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

MutedErrors::MutedErrors()
{
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0)
        return;
    m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (m_saved >= 0 && ::dup2(null, STDERR_FILENO) < 0) {
        ::close(m_saved);
        m_saved = -1;
    }
    ::close(null);
}

MutedErrors::~MutedErrors()
{
    if (m_saved < 0)
        return;
    // Flushed before the restore, so that text buffered while muted stays unseen.
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
}
