#include "NoDisplayReport.h"

#include <QLibrary>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {
NoDisplayReport *holding = nullptr;

// What the one line keeps of what was written to standard error while held.
constexpr std::size_t keptForTheLine = 64 * 1024;

// A text on one line: control characters and line breaks become blanks, runs
// of blanks one.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return text.simplified();
}

// Qt 6.8 adds to any failure of its X11 plugin that the plugin needs the
// XCB cursor library, also when the plugin loaded and the display is what
// failed. The hint is left out when that library loads: it would send the
// user after a package they have, away from the reason.
bool falseCursorHint(const QString &message)
{
    return message.startsWith(QLatin1StringView("From 6.5.0, xcb-cursor0 or libxcb-cursor0 is needed"))
        && QLibrary(QStringLiteral("xcb-cursor"), 0).load();
}
} // namespace

NoDisplayReport::NoDisplayReport()
{
    holding = this;
    holdStandardError();
    m_previous = qInstallMessageHandler(&NoDisplayReport::hold);
}

NoDisplayReport::~NoDisplayReport()
{
    // connected() clears `holding`, so after an explicit call nothing is let out twice.
    if (holding == this)
        connected();
}

void NoDisplayReport::connected()
{
    std::vector<Message> messages;
    {
        // Handler, pointer and list change together under the lock; the replay then runs on a
        // local list with the lock released.
        const std::lock_guard lock(m_mutex);
        qInstallMessageHandler(m_previous);
        holding = nullptr;
        messages.swap(m_messages);
    }
    const QByteArray written = releaseStandardError(SIZE_MAX);
    std::fwrite(written.constData(), 1, static_cast<std::size_t>(written.size()), stderr);
    std::fflush(stderr);
    for (const Message &message : messages)
        m_previous(message.type, QMessageLogContext(message.file, message.line, message.function, message.category),
                   message.text);
}

void NoDisplayReport::hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    NoDisplayReport *report = holding;
    if (!report)
        return;
    const std::lock_guard lock(report->m_mutex);
    // fail() does not return, so the lock stays held to the exit and no other thread adds to the
    // list while it is read.
    if (type == QtFatalMsg)
        report->fail(text);
    report->m_messages.push_back({type, context.file, context.line, context.function, context.category, text});
}

void NoDisplayReport::fail(const QString &fatal)
{
    QStringList messages;
    for (const Message &message : m_messages) {
        if (!falseCursorHint(message.text))
            messages.append(message.text);
    }
    const QByteArray text = line(releaseStandardError(keptForTheLine), messages, fatal);
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    std::fflush(stderr);
    // At once: the half-made application object must not be taken down.
    std::_Exit(1);
}

QByteArray NoDisplayReport::line(const QByteArray &written, const QStringList &messages, const QString &fatal)
{
    QStringList reasons;
    // Empty pieces drop out: "a\n\nb\n" written and one message "c" give "a; b; c".
    for (const QString &piece : QString::fromUtf8(written).split(u'\n') + messages) {
        if (const QString reason = oneLine(piece); !reason.isEmpty())
            reasons.append(reason);
    }
    if (reasons.isEmpty())
        reasons.append(oneLine(fatal));
    return "tempolix: no display: " + reasons.join(QStringLiteral("; ")).toUtf8() + '\n';
}

void NoDisplayReport::holdStandardError()
{
    // Text still buffered belongs to the real standard error and must leave before the descriptor
    // is redirected.
    std::fflush(stderr);
    m_file = std::tmpfile();
    if (!m_file)
        return;
    m_standardError = dup(STDERR_FILENO);
    if (m_standardError >= 0 && dup2(fileno(m_file), STDERR_FILENO) >= 0)
        return;
    // Without a place to hold it, standard error goes on as it is.
    if (m_standardError >= 0)
        close(m_standardError);
    m_standardError = -1;
    std::fclose(m_file);
    m_file = nullptr;
}

QByteArray NoDisplayReport::releaseStandardError(std::size_t limit)
{
    if (m_standardError < 0)
        return {};
    // The reverse of the start: buffered text must reach the file before the descriptor is
    // switched back.
    std::fflush(stderr);
    dup2(m_standardError, STDERR_FILENO);
    close(m_standardError);
    m_standardError = -1;

    QByteArray written;
    std::rewind(m_file);
    char block[4096];
    std::size_t count;
    // The limit is tested before each block; 64 KiB is reached after 16 full ones.
    while (static_cast<std::size_t>(written.size()) < limit
           && (count = std::fread(block, 1, sizeof block, m_file)) > 0)
        written.append(block, static_cast<qsizetype>(count));
    std::fclose(m_file);
    m_file = nullptr;
    return written;
}
