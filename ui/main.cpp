#include "MainWindow.h"
#include "ProgramIcon.h"

#include <QApplication>

#ifndef Q_OS_WIN
#include "NoDisplayReport.h"
#endif

int main(int argc, char *argv[])
{
#if defined(Q_OS_WIN) && QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // From Qt 6.8 text is drawn with DirectWrite unless the platform is told
    // otherwise. The window is laid out and checked with GDI's text, as every
    // build before drew it; Wine's DirectWrite, where the Windows tests run,
    // draws it with another face and clips the captions. A platform the
    // user names still wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=gdi");
#endif
#ifndef Q_OS_WIN
    // Windows always has its desktop; elsewhere the display may be missing.
    NoDisplayReport noDisplay;
#endif
    QApplication app(argc, argv);
#ifndef Q_OS_WIN
    noDisplay.connected();
#endif
    QApplication::setWindowIcon(programIcon());
    MainWindow window;
    window.show();
    // A window manager activates a shown window; without one nothing would.
    window.activateWindow();
    return app.exec();
}
