#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class MainWindow;
class QLineEdit;
class QWidget;

// Watches for modal boxes while a test runs. A box that the test announced
// with expect() goes to the test's handler; any other is recorded and closed
// with OK so that the code that opened it returns, and failure() reports it.
// A test that meets a surprise box so fails at once instead of hanging.
class ModalBoxGuard : public QObject
{
    Q_OBJECT

public:
    ModalBoxGuard();

    // The next modal box goes to `handler`, which must close it.
    void expect(std::function<void(QWidget *box)> handler);
    // Every modal box until reset() goes to `handler`.
    void expectEach(std::function<void(QWidget *box)> handler);
    QString failure() const { return m_failure; }
    void reset();

private:
    void check();

    QTimer m_timer;
    std::function<void(QWidget *)> m_handler;
    bool m_persistent = false;
    QPointer<QWidget> m_handled;
    QString m_failure;
};

// Shows the window and activates it, as the program's start-up does; true
// once the window is active.
bool showAndActivate(MainWindow &window);

QLineEdit *field(MainWindow &window, const char *name);

// Whether this platform's clipboard keeps a text set within the process; the
// tests that read it back skip where it does not.
bool clipboardKeepsText();
