#include "MainWindow.h"
#include "ProgramIcon.h"

#include <QApplication>

#ifndef Q_OS_WIN
#include "NoDisplayReport.h"
#endif

int main(int argc, char *argv[])
{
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
