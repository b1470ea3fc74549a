#pragma once

#include "Errors.h"
#include "KeyCodes.h"
#include "RecordingControls.h"
#include "TForm1.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

// Plays user events against the window's logic the way the window delivers
// them, on the recording double: the filter sees a typed character first, the
// focused field inserts it if admitted, then the key release runs the focused
// field's handler. Characters composed with dead keys or an input method pass
// the filter one by one before the release of the key that completed them. A
// change of a field's text that no key makes (the context menu, a middle
// click, a drop) runs the field's handler once with no key. Clicks, caret
// moves and mode changes act on the controls as the widgets would. The fuzz target and the random-typing test
// share it, so both drive the same keyboard.
class WindowPlayer
{
public:
    // Where the keyboard goes: one of the three fields, or the mode selector
    // (after a click on it), where typed characters are filtered and dropped.
    enum class Focus { Field, Selector };

    // What the last event did, for the checks that follow it.
    struct Event {
        bool pasted = false;
        bool typedMultiByte = false;     // the character took more than one byte in the field
        bool released = false;           // a field's key-release handler ran
        Field releasedIn = Field::EditDepart;
        std::uint16_t key = 0;
        std::size_t lengthAtRelease = 0; // the field's text length when its handler started
        std::string textAtRelease;
        bool hadError = false;           // the handler ended with one of its errors
        std::string error;
        std::size_t logStart = 0;        // the first log entry that this event wrote
    };

    RecordingControls controls;
    TForm1 form{controls};
    Focus focus = Focus::Field;
    Event last;

    // The window comes up with the first item selected; its first activation
    // selects the net time.
    WindowPlayer()
    {
        controls.form = &form;
        form.FormActivate();
    }

    // One keystroke: `typed` is the byte that the character event carries
    // (none for keys that type nothing); `utf8` is what the field inserts
    // when it differs from that byte ('¾' is byte 190 for the filter but two
    // bytes in the field's text).
    void press(std::uint16_t key, std::optional<char> typed, const std::string &utf8 = {})
    {
        begin();
        if (typed) {
            char c = *typed;
            form.FormKeyPress(c);
            if (c != '\0' && focus == Focus::Field)
                insert(c, utf8);
        }
        release(key);
    }

    // Keys that act when they go down and type nothing.
    void pressEditingKey(std::uint16_t key)
    {
        begin();
        if (focus == Focus::Field) {
            RecordingControls::FieldState &field = controls[controls.focused];
            const auto length = static_cast<int>(field.text.size());
            int caret = field.allSelected ? length : std::min(field.selStart, length);
            switch (key) {
            case vk::Left:
                caret = field.allSelected ? 0 : std::max(caret - 1, 0);
                break;
            case vk::Right:
                caret = std::min(caret + 1, length);
                break;
            case keyHome:
                caret = 0;
                break;
            case keyEnd:
                caret = length;
                break;
            case keyDelete:
                if (field.allSelected) {
                    field.text.clear();
                    caret = 0;
                } else if (caret < length) {
                    field.text.erase(static_cast<std::size_t>(caret), 1);
                }
                break;
            default:
                break;
            }
            field.selStart = caret;
            field.allSelected = false;
        }
        release(key);
    }

    // Characters that a dead key, the Compose key or an input method commit,
    // in their one-byte form for the filter, then the release of `key`, the
    // key that completed them. Each passes the filter; the admitted ones go
    // in at the caret together.
    void compose(std::uint16_t key, const std::string &typed)
    {
        begin();
        std::size_t inserted = 0;
        for (char c : typed) {
            form.FormKeyPress(c);
            if (c == '\0' || focus != Focus::Field)
                continue;
            const std::string utf8 = utf8Of(c);
            insert(c, utf8);
            inserted += std::max<std::size_t>(utf8.size(), 1);
        }
        last.typedMultiByte = inserted > 1;
        release(key);
    }

    // Text put in the focused field through the context menu, a middle click
    // or a drop (the field's handler runs once, with no key) or Shift+Insert
    // (the Insert key comes up after it; the Shift key's release is an event
    // of its own). It replaces a whole selection, or goes in at the caret,
    // unfiltered; a paste of nothing changes nothing.
    void paste(const std::string &text, bool withKeys)
    {
        begin();
        last.pasted = true;
        if (focus != Focus::Field)
            return;
        RecordingControls::FieldState &field = controls[controls.focused];
        const bool changes = !text.empty() || (field.allSelected && !field.text.empty());
        if (field.allSelected) {
            field.text.clear();
            field.selStart = 0;
            field.allSelected = false;
        }
        const auto at = std::min<std::size_t>(static_cast<std::size_t>(field.selStart), field.text.size());
        field.text.insert(at, text);
        field.selStart = static_cast<int>(at + text.size());
        if (withKeys)
            release(keyInsert);
        else if (changes)
            release(noKey);
    }

    // The field's text in UTF-8 for a typed byte: none for ASCII (the byte
    // itself goes in), the two bytes of the Latin-1 character otherwise.
    static std::string utf8Of(char typed)
    {
        const auto code = static_cast<unsigned char>(typed);
        if (code < 0x80)
            return {};
        return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
    }

    // A click into the focused field's text: the caret goes there, before
    // the `position`th byte or at the end.
    void placeCaret(std::size_t position)
    {
        begin();
        RecordingControls::FieldState &field = controls[controls.focused];
        field.selStart = static_cast<int>(std::min(position, field.text.size()));
        field.allSelected = false;
    }

    // A left click: an enabled field takes the focus with its whole text
    // selected; a disabled one ignores it.
    void click(Field field)
    {
        begin();
        if (!controls[field].enabled)
            return;
        controls.focused = field;
        controls[field].allSelected = true;
        focus = Focus::Field;
    }

    // A click on an item of the mode selector: the selector takes the focus,
    // then a real change runs the selection handler, which focuses a field.
    void selectItem(int index)
    {
        begin();
        focus = Focus::Selector;
        controls.setItemIndex(index);
        // A real change runs the selection handler, which focuses a field.
        for (std::size_t i = last.logStart; i < controls.log.size(); ++i) {
            if (controls.log[i].starts_with("focus "))
                focus = Focus::Field;
        }
    }

    static constexpr std::uint16_t noKey = 0;
    static constexpr std::uint16_t keyShift = 16;
    static constexpr std::uint16_t keyEnd = 35;
    static constexpr std::uint16_t keyHome = 36;
    static constexpr std::uint16_t keyInsert = 45;
    static constexpr std::uint16_t keyDelete = 46;

private:
    void begin()
    {
        last = Event{};
        last.logStart = controls.log.size();
    }

    void insert(char c, const std::string &utf8)
    {
        // Single-line fields insert nothing for Tab, Enter and the other
        // control characters that the filter lets through.
        if (c == '\b') {
            // Backspace takes the whole character before the caret, all its UTF-8 bytes.
            const RecordingControls::FieldState &field = controls[controls.focused];
            std::size_t bytes = 1;
            if (!field.allSelected) {
                const auto caret = std::min<std::size_t>(static_cast<std::size_t>(field.selStart), field.text.size());
                while (bytes < caret && bytes < 4
                       && (static_cast<unsigned char>(field.text[caret - bytes]) & 0xC0) == 0x80)
                    ++bytes;
            }
            for (std::size_t i = 0; i < bytes; ++i)
                controls.typeCharacter(c);
            return;
        }
        if (static_cast<unsigned char>(c) < 32)
            return;
        if (utf8.empty())
            controls.typeCharacter(c);
        for (char byte : utf8)
            controls.typeCharacter(byte);
        last.typedMultiByte = utf8.size() > 1;
    }

    void release(std::uint16_t key)
    {
        if (focus != Focus::Field)
            return;
        const Field field = controls.focused;
        last.released = true;
        last.releasedIn = field;
        last.key = key;
        last.textAtRelease = controls[field].text;
        last.lengthAtRelease = last.textAtRelease.size();
        std::uint16_t Key = key;
        switch (field) {
        case Field::EditDepart:
            form.EditDepartKeyUp(Key);
            break;
        case Field::EditArrivee:
            form.EditArriveeKeyUp(Key);
            break;
        case Field::EditNet:
            try {
                form.EditNetKeyUp(Key);
            } catch (const EConvertError &error) {
                last.hadError = true;
                last.error = error.what();
            } catch (const EStringListError &error) {
                last.hadError = true;
                last.error = error.what();
            }
            break;
        }
    }
};
