#include "KeyMapping.h"

#include "KeyCodes.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace {
// X keycodes of the main block's digit row, keys 1 to 9 and then 0.
constexpr quint32 firstDigitRowKeycode = 10;
constexpr quint32 lastDigitRowKeycode = 19;
// The key right of M on a QWERTY keyboard: on AZERTY it types ';' and, with
// Shift, '.', and Windows calls it the period key there.
constexpr quint32 azertySemicolonKeycode = 59;

// The caller must have checked the range, because the unsigned subtraction wraps below keycode 10.
// Keycode 10 gives offset 0 and Digit1; keycode 19 gives offset 9 and Digit0, a case of its own
// since key 0 ends the row while its code comes before that of 1.
std::uint16_t digitRowKey(quint32 keycode)
{
    const quint32 offset = keycode - firstDigitRowKeycode; // 0 for key 1, 9 for key 0
    return static_cast<std::uint16_t>(offset == 9 ? vk::Digit0 : vk::Digit1 + offset);
}

// Returns 0 for keys that need no keypad code of their own, such as Enter or the arrows with
// NumLock off; the caller then goes on to keyCode.
std::uint16_t keypadKey(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<std::uint16_t>(vk::Numpad0 + (key - Qt::Key_0));
    switch (key) {
    case Qt::Key_Period:
    case Qt::Key_Comma: // the keypad's decimal key types ',' under some layouts
        return vk::Decimal;
    case Qt::Key_Asterisk:
        return vk::Multiply;
    case Qt::Key_Plus:
        return vk::Add;
    case Qt::Key_Minus:
        return vk::Subtract;
    case Qt::Key_Slash:
        return vk::Divide;
    default:
        return 0;
    }
}

std::uint16_t keyCode(int key, quint32 x11Keycode)
{
    // Qt numbers letters and digits by their ASCII codes, which are also their virtual-key codes,
    // so the value passes unchanged.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<std::uint16_t>(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<std::uint16_t>(key);
    // Both numberings are consecutive here: F5 lies 4 after Key_F1 and becomes vk::F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<std::uint16_t>(vk::F1 + (key - Qt::Key_F1));

    switch (key) {
    case Qt::Key_Backspace:
        return vk::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vk::Return;
    case Qt::Key_Shift:
        return vk::Shift;
    case Qt::Key_Control:
        return vk::Control;
    case Qt::Key_Alt:
        return vk::Menu;
    case Qt::Key_Pause:
        return vk::Pause;
    case Qt::Key_CapsLock:
        return vk::Capital;
    case Qt::Key_Escape:
        return vk::Escape;
    case Qt::Key_Space:
        return vk::Space;
    case Qt::Key_PageUp:
        return vk::Prior;
    case Qt::Key_PageDown:
        return vk::Next;
    case Qt::Key_End:
        return vk::End;
    case Qt::Key_Home:
        return vk::Home;
    case Qt::Key_Left:
        return vk::Left;
    case Qt::Key_Up:
        return vk::Up;
    case Qt::Key_Right:
        return vk::Right;
    case Qt::Key_Down:
        return vk::Down;
    case Qt::Key_Insert:
        return vk::Insert;
    case Qt::Key_Delete:
        return vk::Delete;
    case Qt::Key_NumLock:
        return vk::NumLock;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return vk::Period;
    // Whatever key types ':' counts as the colon key, so that a separator
    // typed by hand is recognised on every layout.
    case Qt::Key_Colon:
    // A slash with the keypad modifier has already become vk::Divide in keypadKey.
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return vk::Colon;
    case Qt::Key_Semicolon:
        // Off X11 the keycode is passed as 0, so this gives vk::Semicolon there.
        return x11Keycode == azertySemicolonKeycode ? vk::Period : vk::Semicolon;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return vk::Comma;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return vk::Minus;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return vk::Plus;
    default:
        return 0;
    }
}
} // namespace

KeySource currentKeySource()
{
    const QString platform = QGuiApplication::platformName();
    // The prefix test also takes platform names such as "wayland-egl".
    if (platform == u"xcb" || platform.startsWith(u"wayland"))
        return KeySource::X11;
    if (platform == u"windows")
        return KeySource::Windows;
    return KeySource::Other;
}

std::uint16_t windowsVirtualKey(const QKeyEvent &event, KeySource source)
{
    // A synthesised event may carry no native code; it then falls through to the Qt key.
    if (source == KeySource::Windows && event.nativeVirtualKey() != 0)
        return static_cast<std::uint16_t>(event.nativeVirtualKey());

    // 0 lies outside the digit row's range, so other sources skip that test and go by the Qt key.
    const quint32 x11Keycode = source == KeySource::X11 ? event.nativeScanCode() : 0;
    // The digit row counts by its physical key, whatever the layout and Shift
    // make it type: on AZERTY the unshifted key 1 types '&' and is still 49.
    if (x11Keycode >= firstDigitRowKeycode && x11Keycode <= lastDigitRowKeycode)
        return digitRowKey(x11Keycode);

    // Must come before keyCode, which would give a keypad 5 the code of the main block's 5.
    if (event.modifiers().testFlag(Qt::KeypadModifier)) {
        if (const std::uint16_t code = keypadKey(event.key()))
            return code;
    }
    return keyCode(event.key(), x11Keycode);
}

std::uint16_t windowsVirtualKey(const QKeyEvent &event)
{
    return windowsVirtualKey(event, currentKeySource());
}

// The key is looked at before the event's text, so that text attached to a key listed here cannot
// reach the filter. An empty result makes previewKeyPress leave the press alone. Backspace and
// Return are not listed and keep the control characters that the event reports.
QString typedText(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QStringLiteral("\t");
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        return {};
    default:
        return event.text();
    }
}
