#pragma once

#include <QtGlobal>

#include <set>

class QEvent;

// The keys that are down in the window. A field's text that changes while a
// key is down was changed by that key (typing, Backspace, Ctrl+V, Ctrl+Z, a
// character composed with a dead key), and the key's release runs the field's
// handler; a change with no key down came from the mouse or a menu.
class HeldKeys
{
public:
    // Follows presses and releases, and the committed text of dead keys and
    // input methods, whose key press the input method keeps. A key's release
    // can go to another window (the press opened a menu, or the window lost
    // the focus meanwhile); a click, a context menu opening (it takes the
    // keyboard, the release of the menu key included), a drag arriving from
    // elsewhere and the window's deactivation forget such keys.
    void note(const QEvent &event);

    bool any() const { return !m_keys.empty() || m_composing; }

private:
    std::set<quint32> m_keys;
    bool m_composing = false;
};
