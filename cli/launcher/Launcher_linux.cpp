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

int openWindow(int, char *argv[])
{
    const std::string folder = ownFolder();
    if (folder.empty()) {
        std::cerr << "tempolix: impossible de trouver le dossier de ce programme pour ouvrir la fenêtre\n";
        return 127;
    }
    const std::string window = folder + TEMPOLIX_WINDOW_PROGRAM;
    ::execv(window.c_str(), argv);
    std::cerr << "tempolix: impossible de lancer le programme de la fenêtre " << window << ": "
              << systemErrorText(errno) << '\n';
    return 127;
}
