#include "PageControls.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

// The page's side of the field operations (web/controls.js). Fields are
// numbered as the Field enumeration; texts are UTF-8 and positions count bytes.
extern "C" {
char *tempolix_field_text(int field);
void tempolix_set_field_text(int field, const char *text);
void tempolix_set_field_enabled(int field, int enabled);
void tempolix_set_field_bold(int field, int bold);
int tempolix_focus_field(int field);
void tempolix_set_sel_start(int field, int bytes);
int tempolix_item_index();
void tempolix_check_item(int index);
void tempolix_mark_computed(int field);
}

namespace {
int number(Field field)
{
    return static_cast<int>(field);
}
} // namespace

std::string PageControls::text(Field field) const
{
    const std::unique_ptr<char, decltype(&std::free)> text(tempolix_field_text(number(field)), &std::free);
    return text ? std::string(text.get()) : std::string();
}

void PageControls::setText(Field field, const std::string &text)
{
    tempolix_set_field_text(number(field), text.c_str());
}

void PageControls::setEnabled(Field field, bool enabled)
{
    tempolix_set_field_enabled(number(field), enabled);
}

void PageControls::setBold(Field field, bool bold)
{
    tempolix_set_field_bold(number(field), bold);
}

void PageControls::setFocus(Field field)
{
    // A disabled element ignores focus(); the window's fields refuse it with
    // an error, and so do these.
    if (!tempolix_focus_field(number(field)))
        throw std::runtime_error("Cannot focus a disabled or invisible window");
}

void PageControls::setSelStart(Field field, int position)
{
    tempolix_set_sel_start(number(field), position);
}

int PageControls::itemIndex() const
{
    return tempolix_item_index();
}

void PageControls::setItemIndex(int index)
{
    if (index == itemIndex())
        return;
    // Checking a radio button from a script raises no change event: the
    // selection handler runs here, inside the write, as it does in the window.
    tempolix_check_item(index);
    if (selectionChanged)
        selectionChanged();
}

void PageControls::focusForm()
{
    // The page has the focus whenever its script runs on a user's action;
    // the field that last had the focus keeps it.
}

void PageControls::markComputed(Field computed)
{
    tempolix_mark_computed(number(computed));
}
