#include "CommandLine.h"
#include "ListFile.h"
#include "TemporaryFiles.h"

#include <csignal>

// The commands that read a workbook, started by the launcher: the same
// command line, with the workbooks' libraries.
int main(int argc, char *argv[])
{
    // A reader that has gone (| head) ends the run through EPIPE, quietly.
    std::signal(SIGPIPE, SIG_IGN);
    // A run ended by a signal leaves no temporary file, as one that fails.
    removeTemporaryFilesOnSignals();
    return runCommandLine(argc, argv, runListFile);
}
