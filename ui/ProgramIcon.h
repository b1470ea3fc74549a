#pragma once

#include <QIcon>

// The window's icon: 32 x 32 pixels in 16 colours, the same pixels as the
// desktop's 32 x 32 icon (icons/tempolix.png). It is built in as XPM, which
// Qt reads itself: a picture read from a file or a resource is first offered
// to every image format plugin installed, which loads them all, and that
// would delay the window's start by several milliseconds.
QIcon programIcon();
