#include "ErrorReport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringDecoder>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

void ErrorReport::report(const char *message)
{
    if (m_busy)
        endProgram();
    m_busy = true;

    // A control that holds the mouse would keep it from the box.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();

    QMessageBox box(QMessageBox::Critical, title(), text(decodeMessage(message)),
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
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return decoded;
}

void ErrorReport::endProgram()
{
    // At once: no window closes, no destructor runs; only what is buffered goes out.
    std::fflush(nullptr);
    std::_Exit(0);
}
