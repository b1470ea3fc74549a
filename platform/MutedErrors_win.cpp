/*
 * Points descriptor 2 at the NUL device until the destructor restores it from a duplicate.
 */
#include "MutedErrors.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

MutedErrors::MutedErrors()
{
    std::fflush(stderr);
    const int null = _open("NUL", _O_WRONLY | _O_NOINHERIT);
    if (null < 0)
        return;
    m_saved = _dup(2);
    if (m_saved >= 0 && _dup2(null, 2) != 0) {
        _close(m_saved);
        // Tells the destructor that there is nothing to restore.
        m_saved = -1;
    }
    _close(null);
}

MutedErrors::~MutedErrors()
{
    if (m_saved < 0)
        return;
    std::fflush(stderr);
    _dup2(m_saved, 2);
    _close(m_saved);
}
