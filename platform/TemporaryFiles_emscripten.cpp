#include "TemporaryFiles.h"

// In the page the files are in the module's own memory (a dropped list and
// its output), and no signal ends the module: closing the page takes the
// memory and every file in it along. The table is kept for the run's own
// removal of a failed output; no handler reads it, and nothing is held back.

void removeTemporaryFilesOnSignals()
{
}

SignalsHeldBack::SignalsHeldBack() = default;

SignalsHeldBack::~SignalsHeldBack() = default;
