#pragma once

#include <string>
#include <vector>

// What starting `tempolix` takes on each platform: Launcher_linux.cpp,
// Launcher_win.cpp.

// The program's arguments in UTF-8, its own name first, as the command line
// reads them whatever the system's code page.
std::vector<std::string> programArguments(int argc, char *argv[]);

// The standard streams as a command wants them: a list's bytes go through
// unchanged, and a reader that has gone (| head) ends the run quietly.
void prepareStandardStreams();

// Runs a command that reads or writes a workbook (--sheet), given the
// program's arguments as the system gave them and in UTF-8. Returns its status.
int runWorkbookCommand(int argc, char *argv[], int count, const char *const *utf8Arguments);

// Starts the window program with the program's own arguments. Returns the
// status to end with; on failure after saying why on standard error.
int openWindow(int argc, char *argv[]);
