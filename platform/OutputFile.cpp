/*
 * Writes a file in two stages: create() opens a new, uniquely named temporary file beside the
 * destination and lists it for the signal handler, then commit() closes the descriptor and moves
 * the file to its final name. An empty m_temporary means that nothing is left to remove, so
 * discard(), and with it the destructor, does nothing after a successful commit.
 */
#include "OutputFile.h"

#include "ByteStreams.h"
#include "SystemErrors.h"
#include "TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <chrono>

OutputFile::OutputFile(std::string path) : m_path(std::move(path)) {}

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::create(std::string &error)
{
    // The folder keeps its separator: "out/list.csv" splits into "out/" and "list.csv". A path
    // with no separator gives an empty folder, hence a temporary file in the current one.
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
        m_fd = createNewFile(m_temporary);
        if (m_fd >= 0) {
            listTemporaryFile(m_temporary);
            return true;
        }
        // Only a name already taken is worth another attempt; errno is left as it is for the
        // message below.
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
        const bool closed = ::closeDescriptor(m_fd);
        // Forgotten before the result is looked at, so that discard() does not close the same
        // descriptor twice.
        m_fd = -1;
        if (!closed) {
            // The message is built before discard(), whose own system calls may change errno.
            error = m_path + ": " + systemErrorText(errno);
            discard();
            return false;
        }
    }
    if (moveFile(m_temporary, m_path, overwrite) != 0) {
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
        ::closeDescriptor(m_fd);
        m_fd = -1;
    }
}

void OutputFile::discard()
{
    closeDescriptor();
    if (!m_temporary.empty()) {
        unlistTemporaryFile(m_temporary);
        removePath(m_temporary);
        m_temporary.clear();
    }
}
