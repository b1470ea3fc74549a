#pragma once

#include "FieldOperations.h"
#include "TForm1.h"

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

// A stand-in for the window's controls: keeps what the handlers write, logs
// every operation in order, and behaves as the widgets do where the handlers
// rely on it (writing a new item index runs the selection handler inside the
// write; a disabled field cannot take the focus; focusing selects the whole
// text, so the next typed character replaces it).
class RecordingControls : public FieldOperations
{
public:
    struct FieldState {
        std::string text;
        bool enabled = true;
        bool bold = false;
        int selStart = 0;
        bool allSelected = false;
    };

    // The form whose selection handler a change of the item index runs.
    TForm1 *form = nullptr;
    std::array<FieldState, 3> fields;
    int selectedItem = 0;
    Field focused = Field::EditDepart;
    std::vector<std::string> log;

    FieldState &operator[](Field field) { return fields[static_cast<std::size_t>(field)]; }
    const FieldState &operator[](Field field) const { return fields[static_cast<std::size_t>(field)]; }

    static std::string name(Field field)
    {
        switch (field) {
        case Field::EditDepart:
            return "EditDepart";
        case Field::EditArrivee:
            return "EditArrivee";
        case Field::EditNet:
            break;
        }
        return "EditNet";
    }

    std::string text(Field field) const override { return (*this)[field].text; }

    void setText(Field field, const std::string &text) override
    {
        log.push_back("text " + name(field) + " '" + text + "'");
        (*this)[field].text = text;
        (*this)[field].selStart = static_cast<int>(text.size());
        (*this)[field].allSelected = false;
    }

    void setEnabled(Field field, bool enabled) override
    {
        log.push_back((enabled ? "enable " : "disable ") + name(field));
        (*this)[field].enabled = enabled;
    }

    void setBold(Field field, bool bold) override
    {
        log.push_back((bold ? "bold " : "regular ") + name(field));
        (*this)[field].bold = bold;
    }

    void setFocus(Field field) override
    {
        log.push_back("focus " + name(field));
        if (!(*this)[field].enabled)
            throw std::runtime_error("Cannot focus a disabled or invisible window");
        focused = field;
        (*this)[field].allSelected = true;
    }

    void setSelStart(Field field, int position) override
    {
        log.push_back("caret " + name(field) + " " + std::to_string(position));
        (*this)[field].selStart = position;
        (*this)[field].allSelected = false;
    }

    int itemIndex() const override { return selectedItem; }

    void setItemIndex(int index) override
    {
        log.push_back("item " + std::to_string(index));
        if (index == selectedItem)
            return;
        selectedItem = index;
        if (form)
            form->RadioGroup1SelectionChanged();
    }

    void focusForm() override { log.push_back("focus form"); }

    // Types one character into the focused field as an edit control would:
    // it replaces a whole selection, or goes in at the caret.
    // Other control characters (Enter, Tab) insert nothing in a single-line field.
    void typeCharacter(char c)
    {
        if (static_cast<unsigned char>(c) < 32 && c != '\b')
            return;
        FieldState &field = (*this)[focused];
        if (field.allSelected) {
            field.text.clear();
            field.selStart = 0;
            field.allSelected = false;
        }
        const auto at = std::min<std::size_t>(static_cast<std::size_t>(field.selStart), field.text.size());
        if (c == '\b') {
            if (at > 0) {
                field.text.erase(at - 1, 1);
                field.selStart = static_cast<int>(at - 1);
            }
            return;
        }
        field.text.insert(at, 1, c);
        field.selStart = static_cast<int>(at + 1);
    }
};
