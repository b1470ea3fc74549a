#include "HeldKeys.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {
// The physical key, or where an event carries no native code (synthesised
// ones) its Qt key.
quint32 keyOf(const QKeyEvent &event)
{
    return event.nativeScanCode() != 0 ? event.nativeScanCode() : static_cast<quint32>(event.key());
}
} // namespace

void HeldKeys::note(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
        m_keys.insert(keyOf(static_cast<const QKeyEvent &>(event)));
        break;
    case QEvent::KeyRelease:
        m_keys.erase(keyOf(static_cast<const QKeyEvent &>(event)));
        // The release that follows committed text is that of the key which
        // completed it.
        m_composing = false;
        break;
    case QEvent::InputMethod:
        if (!static_cast<const QInputMethodEvent &>(event).commitString().isEmpty())
            m_composing = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::WindowDeactivate:
        m_keys.clear();
        m_composing = false;
        break;
    default:
        break;
    }
}
