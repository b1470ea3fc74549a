#include "AutoRepeat.h"

// Windows itself sends no release for a repeated key; the release that comes
// before each repeated press is Qt's own, and Qt marks it as a repeat.
AutoRepeat::AutoRepeat() = default;
