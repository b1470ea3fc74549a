#include "MainWindow.h"
#include "NoDisplayReport.h"
#include "ProgramIcon.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    NoDisplayReport noDisplay;
    QApplication app(argc, argv);
    noDisplay.connected();
    QApplication::setWindowIcon(programIcon());
    MainWindow window;
    window.show();
    // A window manager activates a shown window; without one nothing would.
    window.activateWindow();
    return app.exec();
}
