#pragma once

#include <string>

// The files a run writes under temporary names, listed where a signal
// handler can find them: a program ended by Ctrl+C (SIGINT), by `kill`
// (SIGTERM), by its terminal closing (SIGHUP) or by a bound on the size of
// the files it writes (SIGXFSZ) removes them before it ends, as a run that
// fails does. The list is a fixed table that the handler only reads, since
// a handler may call nothing that allocates or locks.

// A file listed (a path too long for the table is not); unlisted before it
// is renamed or removed.
void listTemporaryFile(const std::string &path);
void unlistTemporaryFile(const std::string &path);

// For a program's main: installs the handlers, for each of those signals
// left to its default action (one a shell ignores stays ignored, and a
// write past a size bound then fails and is said as such). The handler
// removes the files listed, then ends the program by the same signal.
void removeTemporaryFilesOnSignals();

// Holds those signals back for its lifetime, while a library writes files
// of its own whose names it does not tell (the zip library's temporary
// archive beside the one it finishes); one that came meanwhile is taken
// at the end, once the library has removed its own.
class SignalsHeldBack
{
public:
    SignalsHeldBack();
    ~SignalsHeldBack();
    SignalsHeldBack(const SignalsHeldBack &) = delete;
    SignalsHeldBack &operator=(const SignalsHeldBack &) = delete;

private:
    bool m_held = false;
    alignas(16) unsigned char m_previous[128];
};
