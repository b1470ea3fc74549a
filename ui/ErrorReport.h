#pragma once

#include <QString>

class QWidget;

// The report of an error that leaves an event handler: a modal box that lets
// the user go on (OK) or end the program at once (anything else).
class ErrorReport
{
public:
    explicit ErrorReport(QWidget *window)
        : m_window(window)
    {
    }

    // Shows the box and returns after OK. Any other answer, and a second error
    // while the box is up, end the process with exit code 0.
    void report(const char *message);

    // The program file's name without folder and extension.
    static QString title();
    // The message with a closing '.', then the two choices, on lines ended by
    // carriage returns.
    static QString text(const QString &message);
    // The message as UTF-8, or when it is not valid UTF-8 in the system's
    // code page: Windows' ANSI code page, Latin-1 elsewhere.
    static QString decodeMessage(const char *message);
    // Shrinks a shown box to the available area of its screen, if larger,
    // and moves it inside that area.
    static void fitIntoScreen(QWidget *box);

private:
    [[noreturn]] static void endProgram();

    QWidget *m_window;
    bool m_busy = false;
};
