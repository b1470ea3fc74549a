#pragma once

#include "FileSystem.h"

#include <string>

// A file written under a temporary name in the folder of its final name, and
// given that name only once it is complete: a run that fails, or a program
// killed half-way, leaves no half-written list where the list was asked for.
class OutputFile
{
public:
    // Where the file will go; nothing is created yet.
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Creates the temporary file (mode 0666 less the umask, as any new
    // file); false with `error` set when it cannot be.
    bool create(std::string &error);
    int fd() const { return m_fd; }
    // Closes the descriptor, for a writer that opens the temporary file by
    // its name (on Windows a file open here could not be replaced there).
    void closeDescriptor();
    const std::string &temporaryPath() const { return m_temporary; }
    // The name asked for, which messages give: the temporary one is gone
    // once a run fails.
    const std::string &path() const { return m_path; }

    // Gives the file its name: replacing a file of that name only when
    // `overwrite`, and failing otherwise, even if the file appeared since
    // the run started. False with `error` set when it did not.
    bool commit(bool overwrite, std::string &error);

    // Closes and removes the temporary file (the destructor does it too).
    void discard();

private:
    std::string m_path;
    std::string m_temporary;
    int m_fd = -1;
};
