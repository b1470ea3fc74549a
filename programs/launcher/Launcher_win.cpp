#include "Launcher.h"

#include "CommandLine.h"
#include "ListFile.h"
#include "Messages.h"
#include "TemporaryFiles.h"
#include "WideText.h"
#include "WindowsErrors.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <iostream>
#include <windows.h>

// On Windows `tempolix` is two programs side by side: this one, tempolix.com,
// a console program, and the window program tempolix.exe, a GUI program.
// cmd.exe and PowerShell try .COM before .EXE (PATHEXT), so `tempolix net ...`
// typed there runs this one, which has the console's streams, writes its
// result there and gives the shell its exit status. A GUI program has neither:
// the shell does not wait for it, and it gets no streams. The Start menu and
// a double click start the window program itself, with no console window at
// all, where a console program that opened the window would flash one at
// every start from the desktop; `tempolix` typed alone in a console starts it
// from here and returns at once. Both are named tempolix, so the window's
// error box keeps that title.

namespace {

std::wstring windowProgram()
{
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"tempolix.exe";
}

bool isConsole(DWORD which)
{
    return ::GetFileType(::GetStdHandle(which)) == FILE_TYPE_CHAR;
}

UINT consoleCodePage = 0;

void restoreConsoleCodePage()
{
    ::SetConsoleOutputCP(consoleCodePage);
}

} // namespace

std::vector<std::string> programArguments(int, char *[])
{
    // The C runtime's argv is in the system's code page, which cannot hold
    // every name of a file, nor always "arrivée".
    int count = 0;
    wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(utf8Text(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

void prepareStandardStreams()
{
    // A list's bytes, CRLF included, go through as they are, and the lines
    // written end in "\n" alone, as on every other system.
    ::_setmode(0, _O_BINARY);
    ::_setmode(1, _O_BINARY);
    ::_setmode(2, _O_BINARY);
    // Results and messages are UTF-8; a console shows them as such only in
    // its UTF-8 code page, which is given back to the shell afterwards.
    if (isConsole(STD_OUTPUT_HANDLE) || isConsole(STD_ERROR_HANDLE)) {
        consoleCodePage = ::GetConsoleOutputCP();
        if (consoleCodePage != 0 && consoleCodePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8))
            std::atexit(restoreConsoleCodePage);
    }
}

// The workbooks' commands run here as any other: this program is loaded
// only for commands, so their libraries cost the window nothing.
int runWorkbookCommand(int, char *[], int count, const char *const *utf8Arguments)
{
    prepareStandardStreams();
    // A run ended by Ctrl+C or its console closing leaves no temporary
    // file, as one that fails.
    removeTemporaryFilesOnSignals();
    return runCommandLine(count, utf8Arguments, runListFile);
}

int openWindow(int, char *[])
{
    const std::wstring program = windowProgram();
    if (program.empty()) {
        std::cerr << "tempolix: impossible de trouver le dossier de ce programme pour ouvrir la fenêtre\n";
        return 127;
    }
    // The window program gets the command line as it came, Qt's options
    // included; it is not waited for, as a shell waits for no GUI program.
    std::wstring commandLine = ::GetCommandLineW();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
        // Taken at once: writing the message's first words sets the error anew.
        const int error = errnoOfWindows(::GetLastError());
        std::cerr << "tempolix: impossible de lancer le programme de la fenêtre " << utf8Text(program) << ": "
                  << systemErrorText(error) << '\n';
        return 127;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return 0;
}
