#pragma once

#include "ListJob.h"

#include <ostream>
#include <string>
#include <string_view>

// Whether the arguments ask for a command rather than the window: anything
// but no argument or one of Qt's own options first. An option of the
// command line before the command is a command mistyped (a usage error),
// never the window, which a script would then wait on.
bool namesCommand(int argc, const char *const *argv);

// Whether an argument is one of the options Qt reads for the window
// (-platform, -style, --style=fusion...).
bool isWindowOption(std::string_view argument);

// The run of a list file (--sheet), given by the program that has the
// workbooks' libraries; the exit status.
using ListFileRunner = int (*)(const std::string &input, const std::string &output, const ListFileOptions &options);

// Runs the command the arguments name, on the standard streams; returns the
// exit status: 0 done, 1 a value or a row that does not read (or the output
// fails), 2 a usage error. Without `listFiles`, --sheet is refused (the
// launcher starts the workbooks' program for it instead).
int runCommandLine(int argc, const char *const *argv, ListFileRunner listFiles = nullptr);
// The same, saying what goes wrong on `errors` rather than standard error.
int runCommandLine(int argc, const char *const *argv, ListFileRunner listFiles, std::ostream &errors);

// The text of --help and of --version.
const char *helpText();
const char *versionText();

// Whether the arguments name a command that reads a workbook (--sheet),
// which the workbooks' own program runs.
bool namesWorkbookCommand(int argc, const char *const *argv);
