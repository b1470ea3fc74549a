#pragma once

#include "MainWindow.h"
#include "WidgetTestSupport.h"

#include <QObject>

#include <memory>

// The base of the tests that work on the window: a new MainWindow for every
// test function, shown and activated as the program's start-up does unless
// the test class asks for it hidden, and a ModalBoxGuard whose surprise boxes
// fail the test function. A test class adds its own set-up in the two hooks.
class WindowTestCase : public QObject
{
    Q_OBJECT

public:
    enum class Start { Shown, Hidden };

protected:
    explicit WindowTestCase(Start start = Start::Shown);

    // Run before every test function: once the window is made, before it is
    // shown (to watch what the start-up does); once it is shown and active.
    virtual void windowCreated() {}
    virtual void windowReady() {}

    std::unique_ptr<MainWindow> m_window;
    ModalBoxGuard m_boxes;

private slots:
    void init();
    void cleanup();

private:
    Start m_start;
};
