#include "CommandLine.h"
#include "Messages.h"

#include <cerrno>
#include <csignal>
#include <iostream>
#include <string>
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

} // namespace

int main(int argc, char *argv[])
{
    // A workbook's command runs in the program that has the workbooks' libraries.
    const bool workbook = namesWorkbookCommand(argc, argv);
    if (namesCommand(argc, argv) && !workbook) {
        // A reader that has gone (| head) ends the run through EPIPE, quietly.
        std::signal(SIGPIPE, SIG_IGN);
        return runCommandLine(argc, argv);
    }

    const std::string folder = ownFolder();
    if (folder.empty()) {
        std::cerr << "tempolix: impossible de trouver le dossier de ce programme pour ouvrir la fenêtre\n";
        return 127;
    }
    const std::string program = folder + (workbook ? TEMPOLIX_SHEETS_PROGRAM : TEMPOLIX_WINDOW_PROGRAM);
    ::execv(program.c_str(), argv);
    std::cerr << "tempolix: impossible de lancer le programme " << (workbook ? "des classeurs " : "de la fenêtre ")
              << program << ": " << systemErrorText(errno) << '\n';
    return 127;
}
