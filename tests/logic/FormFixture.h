#pragma once

#include "KeyCodes.h"
#include "RecordingControls.h"
#include "TForm1.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <cstdint>
#include <string>

// A form wired to the recording double, with a keyboard that types as the
// window does: the filter sees the character, the focused field inserts it if
// admitted, then the key release runs the field's handler.
struct FormFixture {
    RecordingControls controls;
    TForm1 form{controls};

    FormFixture() { controls.form = &form; }

    // Selects a mode as the user would, from the mode the window starts in.
    void selectMode(CalcMode mode)
    {
        form.FormActivate();
        controls.setItemIndex(mode);
    }

    void releaseKey(std::uint16_t key) { form.keyUp(controls.focused, key); }

    void typeCharacter(char c)
    {
        form.FormKeyPress(c);
        if (c != '\0')
            controls.typeCharacter(c);
    }

    // One keystroke: the character it types (none for '\0'), then its release.
    void press(std::uint16_t key, char typed)
    {
        if (typed != '\0')
            typeCharacter(typed);
        releaseKey(key);
    }

    // Types a string with the main-block keys: digits, ':' (191), '.' (190),
    // Backspace, Enter; any other character with its upper-case key code.
    void type(const std::string &keys)
    {
        for (char c : keys)
            press(keyCodeOf(c), c == '\r' ? '\r' : c);
    }

    // Focuses a field the way the window does, then types into it.
    void typeInto(Field field, const std::string &keys)
    {
        controls.setFocus(field);
        type(keys);
    }

    // Puts a text in a field as a paste does (unfiltered), then releases a key
    // that types nothing.
    void paste(Field field, const std::string &text, std::uint16_t releasedKey = vk::Right)
    {
        controls.focused = field;
        controls[field].text = text;
        controls[field].selStart = static_cast<int>(text.size());
        controls[field].allSelected = false;
        releaseKey(releasedKey);
    }

    QByteArray text(Field field) const { return QByteArray::fromStdString(controls[field].text); }

    static std::uint16_t keyCodeOf(char c)
    {
        if (c >= '0' && c <= '9')
            return static_cast<std::uint16_t>(c);
        switch (c) {
        case ':':
            return vk::Colon;
        case '.':
            return vk::Period;
        case '\b':
            return vk::Back;
        case '\r':
            return vk::Return;
        default:
            break;
        }
        if (c >= 'a' && c <= 'z')
            return static_cast<std::uint16_t>(c - 'a' + 'A');
        return static_cast<std::uint16_t>(static_cast<unsigned char>(c));
    }
};

Q_DECLARE_METATYPE(CalcMode)
Q_DECLARE_METATYPE(Field)
