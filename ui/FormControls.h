#pragma once

#include "FieldOperations.h"

#include <QString>

class QButtonGroup;
class QLineEdit;
class QWidget;
namespace Ui {
class Form1;
}

// The field operations on the window's widgets.
class FormControls : public FieldOperations
{
public:
    // The widgets are looked up in `ui` when used, so it may be set up later.
    FormControls(QWidget &window, const Ui::Form1 &ui, QButtonGroup &items);

    std::string text(Field field) const override;
    void setText(Field field, const std::string &text) override;
    void setEnabled(Field field, bool enabled) override;
    void setBold(Field field, bool bold) override;
    void setFocus(Field field) override;
    void setSelStart(Field field, int position) override;
    int itemIndex() const override;
    void setItemIndex(int index) override;
    void focusForm() override;

    QLineEdit &edit(Field field) const;

private:
    QWidget &m_window;
    const Ui::Form1 &m_ui;
    QButtonGroup &m_items;
};

// The position in `text` after the characters whose UTF-8 form fills the first
// `bytes` bytes; a character cut by that count stays after the position.
int positionAfterBytes(const QString &text, int bytes);
