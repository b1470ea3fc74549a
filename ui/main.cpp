#include "DisplayCheck.h"
#include "MainWindow.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (const std::string problem = displayProblem(argc, argv); !problem.empty()) {
        std::fprintf(stderr, "tempolix: no display: %s\n", problem.c_str());
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tempolix.png")));
    MainWindow window;
    window.show();
    // A window manager activates a shown window; without one nothing would.
    window.activateWindow();
    return app.exec();
}
