/*
 * Chooses among three ways to run: the window when the arguments name no command,
 * runWorkbookCommand() for a workbook's command, and otherwise the command line in this process.
 */
#include "CommandLine.h"
#include "Launcher.h"

#include <string>
#include <vector>

int main(int argc, char *argv[])
{
    const std::vector<std::string> arguments = programArguments(argc, argv);
    // These point into the strings of `arguments`, which must stay alive and unchanged while they
    // are used.
    std::vector<const char *> pointers;
    for (const std::string &argument : arguments)
        pointers.push_back(argument.c_str());
    const int count = static_cast<int>(pointers.size());
    if (!namesCommand(count, pointers.data()))
        return openWindow(argc, argv);
    if (namesWorkbookCommand(count, pointers.data()))
        return runWorkbookCommand(argc, argv, count, pointers.data());
    prepareStandardStreams();
    return runCommandLine(count, pointers.data());
}
