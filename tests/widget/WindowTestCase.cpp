/*
 * Gives each test function a fresh window and fails it on recorded surprise boxes.
 */
#include "WindowTestCase.h"

#include <QTest>

WindowTestCase::WindowTestCase(Start start)
    : m_start(start)
{
}

void WindowTestCase::init()
{
    m_boxes.reset();
    m_window = std::make_unique<MainWindow>();
    windowCreated();
    // A failed check in the hook returns only from the hook.
    if (QTest::currentTestFailed())
        return;
    if (m_start == Start::Shown)
        QVERIFY(showAndActivate(*m_window));
    windowReady();
}

void WindowTestCase::cleanup()
{
    m_window.reset();
    QVERIFY2(m_boxes.failure().isEmpty(), qPrintable(m_boxes.failure()));
}
