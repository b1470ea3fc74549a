#pragma once

#include <string>

// Whether the arguments ask for a command (a command name, --help or
// --version, or any first word that is not an option) rather than the
// window, whose own options all start with '-'.
bool namesCommand(int argc, const char *const *argv);

// Runs the command the arguments name, on the standard streams; returns the
// exit status: 0 done, 1 a value or a row that does not read (or the output
// fails), 2 a usage error.
int runCommandLine(int argc, const char *const *argv);

// The text of --help and of --version.
const char *helpText();
const char *versionText();

// Whether the arguments name a command that reads a workbook (--sheet),
// which the workbooks' own program runs.
bool namesWorkbookCommand(int argc, const char *const *argv);

// The run of a list file, set by the program that has the workbooks'
// libraries before it calls runCommandLine(); where it is not set, --sheet
// is refused (the launcher starts that program for it instead).
struct ListFileOptions;
using ListFileRunner = int (*)(const std::string &input, const std::string &output, const ListFileOptions &options);
extern ListFileRunner listFileRunner;
