// The window's definition (Form1.ui) shown with none of the program's code:
// no handlers, look, fitting to the font or placement. Measured beside the
// bare window by bench/startup.py, it tells what the design's own widgets
// cost to start (their text to shape and draw, the group box's frame, the
// larger window) apart from what the program adds to them.
#include "ui_Form1.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    Ui::Form1 ui;
    ui.setupUi(&window);
    window.show();
    return app.exec();
}
