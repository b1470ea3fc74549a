/*
 * Carries out the form's field operations on its line edits and button group. Operations on a
 * field reach their widget through edit(), which reads the form structure at each call, so setupUi
 * must have run first. The window, form and group are held by reference and must outlive this
 * object. Text crosses as UTF-8, so a caret position arrives as a byte count and goes through
 * positionAfterBytes.
 */
#include "FormControls.h"

#include "ui_Form1.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>

#include <stdexcept>

FormControls::FormControls(QWidget &window, const Ui::Form1 &ui, QButtonGroup &items)
    : m_window(window)
    , m_ui(ui)
    , m_items(items)
{
}

QLineEdit &FormControls::edit(Field field) const
{
    switch (field) {
    case Field::EditDepart:
        return *m_ui.EditDepart;
    case Field::EditArrivee:
        return *m_ui.EditArrivee;
    case Field::EditNet:
        break;
    }
    // Outside the switch, so that a value without a case still yields a widget.
    return *m_ui.EditNet;
}

std::string FormControls::text(Field field) const
{
    return edit(field).text().toStdString();
}

void FormControls::setText(Field field, const std::string &text)
{
    edit(field).setText(QString::fromStdString(text));
}

void FormControls::setEnabled(Field field, bool enabled)
{
    edit(field).setEnabled(enabled);
}

void FormControls::setBold(Field field, bool bold)
{
    QLineEdit &target = edit(field);
    QFont font = target.font();
    font.setBold(bold);
    target.setFont(font);
}

void FormControls::setFocus(Field field)
{
    QLineEdit &target = edit(field);
    // isVisible() is also false while the window itself is hidden, so a call before it is shown
    // throws.
    if (!target.isEnabled() || !target.isVisible())
        throw std::runtime_error("Cannot focus a disabled or invisible window");
    target.setFocus(Qt::OtherFocusReason);
    // Qt selects the text only when the focus comes from the keyboard.
    target.selectAll();
}

void FormControls::setSelStart(Field field, int position)
{
    QLineEdit &target = edit(field);
    target.setCursorPosition(positionAfterBytes(target.text(), position));
}

int FormControls::itemIndex() const
{
    return m_items.checkedId();
}

// An index without a button, such as -1, leaves the selection as it is.
void FormControls::setItemIndex(int index)
{
    if (index == m_items.checkedId())
        return;
    // Checking the button emits the group's idToggled, which runs the
    // selection handler before setChecked returns.
    if (QAbstractButton *button = m_items.button(index))
        button->setChecked(true);
}

void FormControls::focusForm()
{
    // Activating keeps the focus on the window's focus widget; an active
    // window is left alone.
    if (!m_window.isActiveWindow())
        m_window.activateWindow();
}

int positionAfterBytes(const QString &text, int bytes)
{
    int used = 0;
    qsizetype position = 0;
    while (position < text.size()) {
        const QChar c = text.at(position);
        const bool pair = c.isHighSurrogate() && position + 1 < text.size() && text.at(position + 1).isLowSurrogate();
        // With "a€b" and 3 bytes, 'a' uses 1 and '€' would make it 4, so the position is 1; with 4
        // bytes it is 2.
        const int length = pair ? 4 : c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
        if (used + length > bytes)
            break;
        used += length;
        position += pair ? 2 : 1;
    }
    return static_cast<int>(position);
}
