#include "TemporaryFiles.h"

// Nothing is installed on Windows yet: a console's Ctrl+C or its closing
// ends the program there without the files listed being removed, so a
// hidden output can stay behind (a console control handler would remove
// them, as the handlers do elsewhere).
void removeTemporaryFilesOnSignals() {}
SignalsHeldBack::SignalsHeldBack() {}
SignalsHeldBack::~SignalsHeldBack() {}
