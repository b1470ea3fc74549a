#include "Launcher.h"

#include "Messages.h"

#include <cerrno>
#include <csignal>
#include <iostream>
#include <unistd.h>

// The window program, relative to this program's folder: it lives in a
// private folder under its own name, so its error box keeps its title.
#ifndef TEMPOLIX_WINDOW_PROGRAM
#error "TEMPOLIX_WINDOW_PROGRAM must name the window program relative to the launcher"
#endif
#ifndef TEMPOLIX_SHEETS_PROGRAM
#error "TEMPOLIX_SHEETS_PROGRAM must name the workbooks' program relative to the launcher"
#endif

namespace {

// This program's own folder, from the kernel rather than from argv[0] or
// PATH, so that nothing outside decides which window program runs.
std::string ownFolder()
{
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return {};
    path.resize(static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/') + 1);
}

// Starts `program` (relative to this program's folder) in place of this
// one; returns only if it cannot, after saying why.
int startProgram(const char *program, const char *what, char *argv[])
{
    const std::string folder = ownFolder();
    if (folder.empty()) {
        std::cerr << "tempolix: impossible de trouver le dossier de ce programme pour lancer " << what << '\n';
        return 127;
    }
    const std::string path = folder + program;
    ::execv(path.c_str(), argv);
    std::cerr << "tempolix: impossible de lancer " << what << ' ' << path << ": " << systemErrorText(errno) << '\n';
    return 127;
}

} // namespace

std::vector<std::string> programArguments(int argc, char *argv[])
{
    return std::vector<std::string>(argv, argv + argc);
}

void prepareStandardStreams()
{
    // A reader that has gone ends the run through EPIPE, quietly.
    std::signal(SIGPIPE, SIG_IGN);
}

// The workbooks' libraries are loaded by a program of their own, so that
// the launcher, which every start of the window goes through, loads none.
int runWorkbookCommand(int, char *argv[], int, const char *const *)
{
    return startProgram(TEMPOLIX_SHEETS_PROGRAM, "le programme des classeurs", argv);
}

int openWindow(int, char *argv[])
{
    return startProgram(TEMPOLIX_WINDOW_PROGRAM, "le programme de la fenêtre", argv);
}
