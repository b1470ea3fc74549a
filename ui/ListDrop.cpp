#include "ListDrop.h"

#include "ErrorReport.h"
#include "ListModule.h"
#include "ListModuleRun.h"
#include "ListReport.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include <exception>
#include <string>

namespace {
// A path as the list code takes it: in the file system's encoding, which on
// Windows the list code takes as UTF-8 (encodeName would give the ANSI code
// page there, in which an accented name comes out as another name).
std::string localPath(const QString &path)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path).toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}
} // namespace

std::optional<QString> droppedListFile(const QMimeData &data)
{
    if (!data.hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return std::nullopt;
    const QString path = urls.front().toLocalFile();
    if (path.isEmpty() || !listFormatOf(path.toStdString()))
        return std::nullopt;
    return path;
}

QString proposedSavePath(const QString &input, CalcMode mode)
{
    const QFileInfo file(input);
    const QString name = QString::fromStdString(proposedOutputName(file.fileName().toStdString(), mode));
    return file.dir().filePath(name);
}

QString listFileFilter()
{
    return QStringLiteral("Listes (*.csv *.xlsx *.ods)");
}

ListOutput listOutputFor(const QString &chosen, const QString &input)
{
    const QFileInfo file(chosen);
    if (!file.suffix().isEmpty())
        return {chosen, true};
    return {chosen + u'.' + QFileInfo(input).suffix(), false};
}

ListReport listReport(const ListFileOutcome &outcome, const QString &output)
{
    const ListReportText report = listReportText(outcome, QFileInfo(output).fileName().toStdString());
    return {report.warning ? QMessageBox::Warning : QMessageBox::Information, QString::fromStdString(report.text)};
}

ListDrop::ListDrop(QWidget &window, const CalculatorState &state)
    : m_window(window)
    , m_state(state)
{
}

ListDrop::~ListDrop()
{
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
        QApplication::restoreOverrideCursor();
    }
}

bool ListDrop::handle(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *drag = static_cast<QDropEvent *>(event);
    const QMimeData *data = drag->mimeData();
    if (!data)
        return false;
    try {
        const std::optional<QString> input = droppedListFile(*data);
        if (!input)
            return false;
        // A list is not text: a field under it does not see it either way.
        if (computing() || m_asking) {
            drag->ignore();
            return true;
        }
        // Copied, whatever the source proposes: a file manager that is
        // answered with a move deletes its own file.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        if (type == QEvent::Drop) {
            // The dialog opens once the drop has been answered: the source
            // waits for that answer and would otherwise hang while the
            // dialog is up.
            m_asking = true;
            const CalcMode mode = m_state.ModeCalcul;
            QMetaObject::invokeMethod(
                this, [this, path = *input, mode] { saveAndCompute(path, mode); }, Qt::QueuedConnection);
        }
    } catch (...) {
        // Out of memory for a file name: the drop is refused.
        m_asking = false;
        drag->ignore();
    }
    return true;
}

void ListDrop::saveAndCompute(const QString &input, CalcMode mode)
{
    // Nothing may leave into the event loop: a fault here is reported in the
    // list's own box, not the handlers' error box.
    try {
        // Loaded now, before the dialog: without it no list can be computed,
        // and the box says so before any name is asked for.
        QString missing;
        const TempolixLists *lists = loadListModule(missing);
        if (!lists) {
            m_asking = false;
            report({QMessageBox::Warning, QString::fromStdString(listFailureText(missing.toStdString()))});
            return;
        }
        QFileDialog dialog(&m_window, QStringLiteral("Enregistrer la liste calculée"), proposedSavePath(input, mode),
                           listFileFilter());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension takes the input's format. A
        // dialog that adds no extension of its own leaves that to
        // listOutputFor; Windows' own would otherwise add the filter's first.
        dialog.setDefaultSuffix(QFileInfo(input).suffix());
        const QString chosen = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        m_asking = false;
        if (chosen.isEmpty())
            return;
        const ListOutput output = listOutputFor(chosen, input);
        const QString name = QFileInfo(output.path).fileName();
        if (!output.confirmed && QFileInfo::exists(output.path)
            && QMessageBox::question(&m_window, QStringLiteral("tempolix"),
                                     QStringLiteral("%1 existe déjà. Le remplacer ?").arg(name))
                != QMessageBox::Yes)
            return;
        m_output = output.path;
        m_worker = QThread::create([this, lists, in = localPath(input), out = localPath(output.path),
                                    name = QFileInfo(input).fileName().toStdString(), mode] {
            const TempolixListRequest request{in.c_str(), out.c_str(), name.c_str(), int(mode), 1};
            m_outcome = computeWithModule(*lists, request);
        });
        connect(m_worker, &QThread::finished, this, &ListDrop::computed);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_worker->start();
    } catch (const std::exception &error) {
        m_asking = false;
        report({QMessageBox::Warning, QString::fromStdString(listFailureText(error.what()))});
    } catch (...) {
        m_asking = false;
        report({QMessageBox::Warning, QString::fromStdString(listFailureText("erreur inattendue"))});
    }
}

void ListDrop::computed()
{
    QApplication::restoreOverrideCursor();
    delete m_worker;
    m_worker = nullptr;
    try {
        report(listReport(m_outcome, m_output));
    } catch (const std::exception &error) {
        report({QMessageBox::Warning, QString::fromUtf8(error.what())});
    } catch (...) {
        report({QMessageBox::Warning, QStringLiteral("erreur inattendue")});
    }
}

void ListDrop::report(const ListReport &report)
{
    try {
        QMessageBox box(report.icon, QStringLiteral("tempolix"), report.text, QMessageBox::Ok, &m_window);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    } catch (...) {
        // Out of memory for the box itself: there is nothing left to show.
    }
    // Without a window manager nobody gives the window back its activation
    // when the box goes.
    if (!m_window.isActiveWindow())
        m_window.activateWindow();
}
