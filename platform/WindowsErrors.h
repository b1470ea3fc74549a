#pragma once

#include <windows.h>

// The errno value that the program's messages (systemErrorText) give for a
// Windows error code from GetLastError(): a failure then reads the same on
// every system, in the program's own words. EIO for a code of no errno.
int errnoOfWindows(DWORD code);
