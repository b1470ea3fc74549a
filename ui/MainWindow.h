#pragma once

#include "ErrorReport.h"
#include "FormControls.h"
#include "HeldKeys.h"
#include "ListDrop.h"
#include "AutoRepeat.h"
#include "TForm1.h"

#include <QButtonGroup>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QInputMethodEvent;
class QKeyEvent;
class QLocale;
namespace Ui {
class Form1;
}

// The program's one window: the widgets of its definition, bound to the
// handlers of TForm1. Typed characters pass the window's keystroke filter
// before the focused control gets them; key releases in the three fields,
// changes of the selected mode and the first activation run their handlers;
// an error that leaves a handler goes to the error report. A list file
// dropped anywhere on the window is computed into a file of its own.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    const CalculatorState &state() const { return m_form.state; }
    // The field operations as the handlers see them.
    FieldOperations &controls() { return m_controls; }

    void setVisible(bool visible) override;

signals:
    // After the selection handler has run for a new mode.
    void modeChanged(int mode);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <typename Handler>
    void runHandler(Handler &&handler);

    void selectionToggled(int id, bool checked);
    void keepTabOnCheckedItem();
    bool moveSelectionByArrow(QObject *watched, const QKeyEvent *event);
    bool previewKeyPress(QObject *watched, QKeyEvent *event);
    bool admits(char32_t character);
    void filterCommittedText(QInputMethodEvent *event);
    void fieldKeyReleased(Field field, QKeyEvent *event);
    void runKeyUp(Field field, std::uint16_t key);
    void fieldEdited(Field field);
    std::optional<Field> fieldOf(const QObject *watched) const;
    const AutoRepeat &autoRepeat();

    std::unique_ptr<Ui::Form1> m_ui;
    QButtonGroup m_items;
    FormControls m_controls;
    TForm1 m_form;
    ErrorReport m_errors;
    // Asked for once the window is shown, or at the first key release.
    std::optional<AutoRepeat> m_autoRepeat;
    HeldKeys m_heldKeys;
    ListDrop m_listDrop;
    bool m_activated = false;
    // A field that the mouse has just focused selects its text at the release.
    QPointer<QObject> m_mouseFocused;
};

// The thousands separator of the number patterns for a locale: the UTF-8 form
// of the first character of its group separator, "," when it has none.
std::string thousandsSeparatorOf(const QLocale &locale);
