#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <mutex>
#include <vector>

// A window program that cannot reach a display says so in one line,
// "tempolix: no display: " and the reasons, and ends with exit status 1.
//
// Qt's platform plugin tells why it cannot connect in warnings, then ends
// the program with a fatal message, which aborts it (status 134 and a core
// file). So while the application object connects, what Qt and the libraries
// under it report is held back: Qt's messages in a message handler, anything
// written straight to standard error (the Wayland client library does) in a
// temporary file. A fatal message then ends the program with the one line;
// once the application object stands, connected() lets out what was held, as
// it would have gone out, and messages take their usual way again.
class NoDisplayReport
{
public:
    // Starts holding; to be made before the application object.
    NoDisplayReport();
    ~NoDisplayReport();
    NoDisplayReport(const NoDisplayReport &) = delete;
    NoDisplayReport &operator=(const NoDisplayReport &) = delete;

    // Stops holding and passes on what was held.
    void connected();

    // "tempolix: no display: " and the reasons, on one line: what was written
    // to standard error, then Qt's messages, apart by "; "; the fatal message
    // itself only when nothing else says why.
    static QByteArray line(const QByteArray &written, const QStringList &messages, const QString &fatal);

private:
    // A message as the handler got it; the context's texts are the caller's
    // constants and outlive the start-up.
    struct Message {
        QtMsgType type;
        const char *file;
        int line;
        const char *function;
        const char *category;
        QString text;
    };

    static void hold(QtMsgType type, const QMessageLogContext &context, const QString &text);
    [[noreturn]] void fail(const QString &fatal);
    void holdStandardError();
    // Standard error back in its place, and at most `limit` bytes of what
    // was written to it meanwhile.
    QByteArray releaseStandardError(std::size_t limit);

    std::mutex m_mutex;
    QtMessageHandler m_previous = nullptr;
    std::vector<Message> m_messages;
    // Standard error itself while it goes to m_file; -1 when it is not held.
    int m_standardError = -1;
    std::FILE *m_file = nullptr;
};
