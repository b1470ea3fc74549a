#include "MainWindow.h"

#include "ComputedField.h"
#include "DesignScale.h"
#include "KeyMapping.h"
#include "NumberPattern.h"
#include "WindowLook.h"
#include "WindowPlacement.h"
#include "ui_Form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QScreen>

#include <array>
#include <exception>

namespace {
constexpr int groupFontPixels = 11;
constexpr int label1FontPixels = 12;
// The key code of a change that no key made.
constexpr std::uint16_t noKey = 0;

void setPixelSize(QWidget *widget, int pixels)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

// Shortcuts whose control characters the filter refuses but that the fields
// still carry out.
bool isEditingShortcut(const QKeyEvent &event)
{
    static constexpr std::array shortcuts{QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Cut,
                                          QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll};
    for (QKeySequence::StandardKey shortcut : shortcuts) {
        if (event.matches(shortcut))
            return true;
    }
    return event.key() == Qt::Key_Insert && event.modifiers() == Qt::ShiftModifier;
}

// Whether a key press reaches `watched` from the focused control inside it.
bool isHandedUp(const QObject *watched)
{
    const auto *widget = qobject_cast<const QWidget *>(watched);
    const QWidget *focused = QApplication::focusWidget();
    return widget && focused && widget != focused && widget->isAncestorOf(focused);
}

void applyLocaleSeparator()
{
    setThousandsSeparator(thousandsSeparatorOf(QLocale()));
}
} // namespace

std::string thousandsSeparatorOf(const QLocale &locale)
{
    const QString separator = locale.groupSeparator();
    if (separator.isEmpty())
        return ",";
    const qsizetype length = separator.at(0).isHighSurrogate() && separator.size() > 1 ? 2 : 1;
    return separator.left(length).toStdString();
}

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Form1>())
    , m_controls(*this, *m_ui, m_items)
    , m_form(m_controls)
    , m_errors(this)
    , m_listDrop(*this, m_form.state)
{
    m_ui->setupUi(this);
    // Designer keeps fonts in points; these two are given in pixels.
    setPixelSize(m_ui->RadioGroup1, groupFontPixels);
    setPixelSize(m_ui->Label1, label1FontPixels);
    m_ui->Label1->adjustSize();
    m_ui->Label2->adjustSize();
    WindowLook::apply(*this, *m_ui);
    DesignScale::fitToFont(*this, *m_ui);

    // The group is made after the definition has checked the first item, so
    // no handler runs while it is applied.
    m_items.addButton(m_ui->ItemDepart, CalcDepart);
    m_items.addButton(m_ui->ItemArrivee, CalcArrivee);
    m_items.addButton(m_ui->ItemNet, CalcNet);
    connect(&m_items, &QButtonGroup::idToggled, this, &MainWindow::selectionToggled);
    keepTabOnCheckedItem();

    // The fields take drops of their own; the rest of the window takes those
    // of a list file.
    setAcceptDrops(true);
    installEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    for (Field field : allFields)
        connect(&m_controls.edit(field), &QLineEdit::textEdited, this, [this, field] { fieldEdited(field); });

    const QScreen *screen = QGuiApplication::screenAt(storedWindowPosition);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QPoint position = storedWindowPosition;
    if (screen)
        position = visiblePosition(QRect(storedWindowPosition, size()), screen->availableGeometry());
    move(position);

    applyLocaleSeparator();
}

MainWindow::~MainWindow() = default;

template <typename Handler>
void MainWindow::runHandler(Handler &&handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        m_errors.report(error.what());
    } catch (...) {
        m_errors.report("");
    }
}

void MainWindow::selectionToggled(int, bool checked)
{
    keepTabOnCheckedItem();
    if (!checked)
        return;
    runHandler([this] { m_form.RadioGroup1SelectionChanged(); });
    ComputedField::mark(m_controls, computedField(m_form.state.ModeCalcul));
    emit modeChanged(m_form.state.ModeCalcul);
}

void MainWindow::keepTabOnCheckedItem()
{
    // Tab enters the selector at its selected choice only; the arrow keys
    // move between the choices whatever their focus policy.
    for (QAbstractButton *item : m_items.buttons())
        item->setFocusPolicy(item->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

bool MainWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // Only the first activation counts: coming back from another window,
        // from the minimised state or from the error box changes nothing.
        if (!m_activated) {
            m_activated = true;
            runHandler([this] { m_form.FormActivate(); });
        }
        break;
    case QEvent::LocaleChange:
        applyLocaleSeparator();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void MainWindow::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    // The auto-repeat request waits for the display's answers. Made once the
    // window has gone to the display, it no longer delays the window's first
    // appearance, and it is still made before any key can reach the window:
    // events are handled only once this returns.
    if (visible)
        autoRepeat();
}

const AutoRepeat &MainWindow::autoRepeat()
{
    if (!m_autoRepeat)
        m_autoRepeat.emplace();
    return *m_autoRepeat;
}

std::optional<Field> MainWindow::fieldOf(const QObject *watched) const
{
    for (Field field : allFields) {
        if (watched == &m_controls.edit(field))
            return field;
    }
    return std::nullopt;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    m_heldKeys.note(*event);
    if (m_listDrop.handle(event))
        return true;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *press = static_cast<QKeyEvent *>(event);
        if (moveSelectionByArrow(watched, press))
            return true;
        // A press that the focused control leaves unused goes on to its
        // parents: it was filtered in that control, which alone decides
        // what the copy key does.
        if (isHandedUp(watched))
            return false;
        const bool consumed = previewKeyPress(watched, press);
        if (ComputedField::copyKeyCopiesResult(watched, *press)) {
            ComputedField::copyResult(m_controls, computedField(m_form.state.ModeCalcul));
            return true;
        }
        return consumed;
    }
    case QEvent::InputMethod:
        if (fieldOf(watched))
            filterCommittedText(static_cast<QInputMethodEvent *>(event));
        break;
    case QEvent::KeyRelease:
        if (const std::optional<Field> field = fieldOf(watched))
            fieldKeyReleased(*field, static_cast<QKeyEvent *>(event));
        break;
    case QEvent::FocusIn:
        if (fieldOf(watched) && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
            m_mouseFocused = watched;
        break;
    case QEvent::FocusOut:
        if (watched == m_mouseFocused)
            m_mouseFocused = nullptr;
        break;
    case QEvent::MouseButtonRelease:
        // The first left click into a field selects its whole text, as a
        // focus from the keyboard does.
        if (watched == m_mouseFocused && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_mouseFocused = nullptr;
            static_cast<QLineEdit *>(watched)->selectAll();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::moveSelectionByArrow(QObject *watched, const QKeyEvent *event)
{
    auto *item = qobject_cast<QAbstractButton *>(watched);
    if (!item || m_items.id(item) < 0 || event->modifiers() & ~Qt::KeypadModifier)
        return false;
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    default:
        return false;
    }
    // The focus moves first and the choice is then selected, so the focus
    // that the selection handler gives a field stays there. The arrows go
    // round the choices.
    const int count = static_cast<int>(m_items.buttons().size());
    QAbstractButton *next = m_items.button((m_items.id(item) + step + count) % count);
    next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    next->setChecked(true);
    return true;
}

bool MainWindow::previewKeyPress(QObject *watched, QKeyEvent *event)
{
    const QString text = typedText(*event);
    if (text.isEmpty())
        return false;

    bool refused = false;
    for (char32_t character : text.toUcs4())
        refused = !admits(character) || refused;
    if (!refused)
        return false;

    if (qobject_cast<QLineEdit *>(watched))
        return !isEditingShortcut(*event);
    // A selector choice acts on the Space key itself, not on its character.
    return event->key() != Qt::Key_Space;
}

bool MainWindow::admits(char32_t character)
{
    char byte = characterByte(character);
    runHandler([this, &byte] { m_form.FormKeyPress(byte); });
    return byte != '\0';
}

void MainWindow::filterCommittedText(QInputMethodEvent *event)
{
    // Dead keys, the Compose key and input methods type their characters as
    // committed text instead of key presses; each character passes the
    // filter as a typed one does, and only the admitted ones are inserted.
    // The preedit text is the input method's own and goes through as it is.
    const QString committed = event->commitString();
    QString admitted;
    for (char32_t character : committed.toUcs4()) {
        if (admits(character))
            admitted += QString::fromUcs4(&character, 1);
    }
    if (admitted != committed)
        event->setCommitString(admitted, event->replacementStart(), event->replacementLength());
}

void MainWindow::fieldKeyReleased(Field field, QKeyEvent *event)
{
    // A held key is seen once, at its release.
    if (autoRepeat().isRepeatRelease(*event) || !m_controls.edit(field).isEnabled())
        return;
    runKeyUp(field, windowsVirtualKey(*event));
}

void MainWindow::runKeyUp(Field field, std::uint16_t key)
{
    runHandler([this, field, &key] { m_form.keyUp(field, key); });
}

void MainWindow::fieldEdited(Field field)
{
    // Only user edits get here; the program's own writes raise no signal.
    // A change made while a key is down waits for that key's release. One
    // made by the mouse or a menu (paste, cut, delete, undo, redo, a middle
    // click, a drop) runs the handler once, as a released key without a
    // digit does: just what the release of V does after Ctrl+V.
    if (m_heldKeys.any() || !m_controls.edit(field).isEnabled())
        return;
    runKeyUp(field, noKey);
}
