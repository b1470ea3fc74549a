#pragma once

#include <QString>

#include <cstdint>

class QKeyEvent;

// Which native key codes a key event carries, after the platform it came from.
enum class KeySource {
    X11,     // xcb and wayland: nativeScanCode() is the X keycode of the physical key
    Windows, // nativeVirtualKey() already is the Windows virtual-key code
    Other,   // no usable native codes; key() and the keypad modifier decide
};

// The source that fits the running platform plugin.
KeySource currentKeySource();

// The Windows virtual-key code of the key that an event reports, which the
// field handlers expect. 0 for a key that has none of the codes they name.
std::uint16_t windowsVirtualKey(const QKeyEvent &event, KeySource source);
std::uint16_t windowsVirtualKey(const QKeyEvent &event);

// A typed character in the one-byte form that the keystroke filter takes:
// ASCII as itself; on Windows any other character as its byte in the
// system's ANSI code page, as Windows gives it to a program of one-byte
// characters, or '?' when it has none there (CharacterByte_win.cpp);
// elsewhere, with no such code page, '¾' and '¿' as their Latin-1 bytes
// (which Windows-1252 shares) and anything else as '?'
// (CharacterByte_latin1.cpp).
char characterByte(char32_t character);

// The characters that a key press types, as the keystroke filter sees them;
// empty for keys that type none. Delete, arrows, Home, End and the modifiers
// type none, although X11 gives Delete the text "\x7f"; Tab with or without
// Shift types a tab.
QString typedText(const QKeyEvent &event);
