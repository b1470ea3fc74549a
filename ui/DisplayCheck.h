#pragma once

#include <string>

// Whether the Qt platform that QApplication is about to load can reach its
// display: empty when it can, otherwise why not, in one line that names the
// variable to set. Qt itself aborts (and dumps core) when it cannot.
//
// The platform is chosen as Qt chooses it: "-platform" on the command line,
// else QT_QPA_PLATFORM, else the session type with X11 as the fallback. A list
// ("wayland;xcb") is fine when one of its platforms is.
std::string displayProblem(int argc, char *argv[]);
