#pragma once

#include "CalculatorState.h"
#include "ListFileBasics.h"

#include <QMessageBox>
#include <QObject>
#include <QString>

#include <optional>

class QEvent;
class QMimeData;
class QThread;
class QWidget;

// A race list dropped on the window: the one local .csv, .xlsx or .ods file
// of a drop, wherever it lands, fields included. Every other drop goes on as
// it would without this (a field takes dropped text).

// The list file that a drag carries: exactly one local file with one of the
// three extensions, in any case. Several files are not a list: each would
// need its own save dialog, one after the other, and a second thought about
// the first would have no way to stop the rest.
std::optional<QString> droppedListFile(const QMimeData &data);

// Where the save dialog starts: the input's folder and the output name
// proposed for the mode.
QString proposedSavePath(const QString &input, CalcMode mode);

// The save dialog's filter: the three formats together.
QString listFileFilter();

// The output that a name chosen in the save dialog stands for, and whether
// replacing a file of that name has been confirmed. The dialog asked before
// it gave a name that exists; a name still without an extension (from a
// dialog that adds none) gets the input's, which the dialog has not asked
// about.
struct ListOutput {
    QString path;
    bool confirmed = false;
};
ListOutput listOutputFor(const QString &chosen, const QString &input);

// The box that reports a run: how many rows were computed, the first
// messages of those that were not, or why nothing was written.
struct ListReport {
    QMessageBox::Icon icon = QMessageBox::Information;
    QString text;
};
ListReport listReport(const ListFileOutcome &outcome, const QString &output);

// The drops of list files on one window: the events of the window and its
// controls pass through handle(), which takes those of a list file. After
// the drop, the save dialog; the list is then computed on a thread of its
// own, under a wait cursor, while the window goes on; the report box follows.
// While a list is computed, another one is refused.
class ListDrop : public QObject
{
    Q_OBJECT

public:
    ListDrop(QWidget &window, const CalculatorState &state);
    // Waits for a list being computed: its output is not left half written.
    ~ListDrop() override;

    // True when the event was a drag or drop of a list file, taken here.
    bool handle(QEvent *event);
    bool computing() const { return m_worker != nullptr; }

private:
    void saveAndCompute(const QString &input, CalcMode mode);
    void computed();
    void report(const ListReport &report);

    QWidget &m_window;
    const CalculatorState &m_state;
    QThread *m_worker = nullptr;
    ListFileOutcome m_outcome;
    QString m_output;
    bool m_asking = false;
};
