#include "TemporaryFiles.h"

#include "TemporaryFilesTable.h"

#include <windows.h>

// A console ends its program through a control event rather than a signal:
// Ctrl+C, Ctrl+Break, its window closing, the user logging off or the
// system shutting down. The system runs the handler on a thread of its own
// while the program's threads go on.
// The files listed are opened with deletion shared (OutputFile), so that
// they can be removed while a thread still writes them: the system takes
// their names away as the program ends and its handles close.

namespace {

// Shared while signals are held back, taken whole by the handler: it waits
// for a library's own files to be gone, as a held-back signal does.
SRWLOCK heldBack = SRWLOCK_INIT;

// At most this long: a closing console ends the program 5 s after the event
// whatever its handler does.
constexpr DWORD longestWait = 3000;

bool takeHeldBack()
{
    const ULONGLONG start = GetTickCount64();
    while (!TryAcquireSRWLockExclusive(&heldBack)) {
        if (GetTickCount64() - start > longestWait)
            return false;
        Sleep(10);
    }
    return true;
}

BOOL WINAPI removeAndEnd(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        break;
    default:
        return FALSE;
    }
    // Kept to the end: a library that holds them back again while the
    // program ends waits, rather than writing files of its own anew.
    takeHeldBack();
    for (TemporaryFileSlot &slot : temporaryFileSlots) {
        if (slot.state.load() != 2)
            continue;
        // No allocation: the program's own threads go on meanwhile, and one
        // may hold the heap.
        wchar_t path[sizeof slot.path];
        if (MultiByteToWideChar(CP_UTF8, 0, slot.path, -1, path, static_cast<int>(sizeof slot.path)) > 0)
            DeleteFileW(path);
    }
    // Ended here as the system's own handler ends it, with the status that
    // tells a script the run was cut short (Wine's handler would end it
    // with 0, as if it had succeeded).
    ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

} // namespace

void removeTemporaryFilesOnSignals()
{
    // A program started with Ctrl+C ignored (a new process group) is not
    // sent that event; the others still end it, and are handled.
    SetConsoleCtrlHandler(removeAndEnd, TRUE);
}

SignalsHeldBack::SignalsHeldBack()
{
    AcquireSRWLockShared(&heldBack);
    m_held = true;
}

SignalsHeldBack::~SignalsHeldBack()
{
    if (m_held)
        ReleaseSRWLockShared(&heldBack);
}
