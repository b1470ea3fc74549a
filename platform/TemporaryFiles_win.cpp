#include "TemporaryFiles.h"

// Windows ends a console program by Ctrl+C without such signals reaching
// it in the middle of a write; nothing is installed there.
void removeTemporaryFilesOnSignals() {}
SignalsHeldBack::SignalsHeldBack() {}
SignalsHeldBack::~SignalsHeldBack() {}
