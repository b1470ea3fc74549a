#include "ErrorReport.h"

#include "MessageShortening.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QStringDecoder>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// A message box that stays inside the available area of its screen. Its own
// sizing grows with the text and knows no bound in height.
class FittingMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        ErrorReport::fitIntoScreen(this);
    }
};
} // namespace

void ErrorReport::report(const char *message)
{
    if (m_busy)
        endProgram();
    m_busy = true;

    // A control that holds the mouse would keep it from the box.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();

    // The text is bounded before the box lays it out: a pasted column of
    // megabytes would take seconds, and a box taller than the screen.
    FittingMessageBox box(QMessageBox::Critical, title(), text(shortenQuotedText(decodeMessage(message))),
                          QMessageBox::Ok | QMessageBox::Cancel, m_window);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    box.setWindowModality(Qt::ApplicationModal);
    if (box.exec() != QMessageBox::Ok)
        endProgram();
    // Without a window manager nobody gives the window back its activation
    // when the box goes; input would go nowhere.
    if (m_window && !m_window->isActiveWindow())
        m_window->activateWindow();
    m_busy = false;
}

QString ErrorReport::title()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString ErrorReport::text(const QString &message)
{
    QString result = message;
    if (!result.isEmpty() && !result.endsWith(u'.'))
        result += u'.';
    result += u"\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
    return result;
}

QString ErrorReport::decodeMessage(const char *message)
{
    const QByteArray bytes(message, static_cast<qsizetype>(std::strlen(message)));
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString decoded = utf8(bytes);
    if (utf8.hasError()) {
#ifdef Q_OS_WIN
        // Windows' own texts come in its ANSI code page.
        return QString::fromLocal8Bit(bytes);
#else
        return QString::fromLatin1(bytes);
#endif
    }
    return decoded;
}

void ErrorReport::fitIntoScreen(QWidget *box)
{
    const QScreen *screen = box->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // A window manager's frame counts; before the box is mapped it is unknown
    // and counted as none.
    const QSize frame = box->frameGeometry().size() - box->size();
    const QSize limit = (available.size() - frame).expandedTo(QSize(1, 1));
    if (box->width() > limit.width() || box->height() > limit.height())
        box->setFixedSize(box->size().boundedTo(limit));
    const QRect outer = box->frameGeometry();
    // The left and top edges win when the box is still wider or taller.
    const int x = std::max(available.left(), std::min(outer.x(), available.x() + available.width() - outer.width()));
    const int y = std::max(available.top(), std::min(outer.y(), available.y() + available.height() - outer.height()));
    if (x != outer.x() || y != outer.y())
        box->move(x, y);
}

void ErrorReport::endProgram()
{
    // At once: no window closes, no destructor runs; only what is buffered goes out.
    std::fflush(nullptr);
    std::_Exit(0);
}
