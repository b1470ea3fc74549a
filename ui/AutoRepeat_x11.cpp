#include "AutoRepeat.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

AutoRepeat::AutoRepeat()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return;
    // The setting belongs to the connection, which Qt's X11 plugin shares
    // with Xlib; it holds until the program ends.
    Bool supported = False;
    m_releasesAreExact = XkbSetDetectableAutoRepeat(x11->display(), True, &supported) && supported;
}
