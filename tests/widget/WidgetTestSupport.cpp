/*
 * Polls for modal boxes on a timer, which keeps firing inside a box's own event loop while the
 * test is blocked. A new box goes to the announced handler; without one, its title and text join
 * the failure text and it is dismissed. Free helpers activate the window, find fields and probe
 * the clipboard.
 */
#include "WidgetTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>

#include "MainWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

ModalBoxGuard::ModalBoxGuard()
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalBoxGuard::check);
    m_timer.start();
}

void ModalBoxGuard::expect(std::function<void(QWidget *)> handler)
{
    m_handler = std::move(handler);
    m_persistent = false;
}

void ModalBoxGuard::expectEach(std::function<void(QWidget *)> handler)
{
    m_handler = std::move(handler);
    m_persistent = true;
}

void ModalBoxGuard::reset()
{
    m_handler = nullptr;
    m_persistent = false;
    m_failure.clear();
}

void ModalBoxGuard::check()
{
    QWidget *box = QApplication::activeModalWidget();
    if (!box || box == m_handled)
        return;
    // Set before the handler runs: a tick during the handler would otherwise treat the same box
    // again.
    m_handled = box;
    if (m_handler) {
        auto handler = m_handler;
        // A one-shot handler is cleared before its call, so it can announce the next box with
        // expect().
        if (!m_persistent)
            m_handler = nullptr;
        handler(box);
        return;
    }
    const auto *message = qobject_cast<QMessageBox *>(box);
    m_failure += QStringLiteral("unexpected modal box \"%1\": %2\n")
                     .arg(box->windowTitle(), message ? message->text() : QString());
    if (auto *messageBox = qobject_cast<QMessageBox *>(box))
        messageBox->button(QMessageBox::Ok)->click();
    else
        box->close();
}

bool showAndActivate(MainWindow &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

QLineEdit *field(MainWindow &window, const char *name)
{
    return window.findChild<QLineEdit *>(QString::fromLatin1(name));
}

bool clipboardKeepsText()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("probe"));
    return clipboard->text() == QStringLiteral("probe");
}
