#include "MainWindow.h"
#include "NoDisplayReport.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    NoDisplayReport noDisplay;
    QApplication app(argc, argv);
    noDisplay.connected();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tempolix.png")));
    MainWindow window;
    window.show();
    // A window manager activates a shown window; without one nothing would.
    window.activateWindow();
    return app.exec();
}
