#include "TemporaryFiles.h"

// In the page the files are in the module's own memory (a dropped list and
// its output), and no signal ends the module: closing the page takes the
// memory and every file in it along. The table is kept for the run's own
// removal of a failed output; no handler reads it, and nothing is held back.

void removeTemporaryFilesOnSignals()
{
}

// Nothing held: the members the other platforms keep the signal mask in
// stay unused.
SignalsHeldBack::SignalsHeldBack()
{
    static_cast<void>(m_held);
    static_cast<void>(m_previous);
}

SignalsHeldBack::~SignalsHeldBack() = default;
