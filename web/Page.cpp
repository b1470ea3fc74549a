// The page's entry points: the page's script calls these on its events, as
// the window's event loop calls the handlers. An error that leaves a handler
// is caught here and its message handed back to the script, which shows the
// error box.
#include "ListFileBasics.h"
#include "ListReport.h"
#include "NumberPattern.h"
#include "PageControls.h"
#include "TForm1.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <exception>
#include <string>

namespace {
PageControls controls;
TForm1 form(controls);
std::string lastError;

// Runs a handler; nullptr when it ended normally, else the error's message,
// valid until the next call.
template <typename Handler>
const char *run(Handler &&handler)
{
    try {
        handler();
        return nullptr;
    } catch (const std::exception &error) {
        lastError = error.what();
    } catch (...) {
        lastError.clear();
    }
    return lastError.c_str();
}

void selectionChanged()
{
    form.RadioGroup1SelectionChanged();
    controls.markComputed(computedField(form.state.ModeCalcul));
}

Field fieldOf(int number)
{
    switch (number) {
    case 0:
        return Field::EditDepart;
    case 1:
        return Field::EditArrivee;
    default:
        return Field::EditNet;
    }
}
} // namespace

extern "C" {

// The first activation of the page: the mode "du Temps Net" set up.
EMSCRIPTEN_KEEPALIVE const char *tempolix_activate()
{
    controls.selectionChanged = selectionChanged;
    return run([] { form.FormActivate(); });
}

// The user changed the selected choice, with the mouse or the keyboard.
EMSCRIPTEN_KEEPALIVE const char *tempolix_selection_changed()
{
    return run(selectionChanged);
}

// A key released in a field, with its Windows virtual-key code; 0 for a
// change that no key made (a paste or a drop with the mouse).
EMSCRIPTEN_KEEPALIVE const char *tempolix_key_up(int field, int key)
{
    return run([field, key] {
        std::uint16_t code = static_cast<std::uint16_t>(key);
        form.keyUp(fieldOf(field), code);
    });
}

// Whether the keystroke filter admits a typed character, given as its byte.
EMSCRIPTEN_KEEPALIVE int tempolix_admits(int byte)
{
    char key = static_cast<char>(static_cast<unsigned char>(byte));
    form.FormKeyPress(key);
    return key != '\0';
}

// The thousands separator of the number patterns, from the browser's language.
EMSCRIPTEN_KEEPALIVE void tempolix_set_thousands_separator(const char *separator)
{
    setThousandsSeparator(separator);
}

// The calculator state: mode, departure, arrival, net (the mode also for a
// dropped list, the rest for the tests).
EMSCRIPTEN_KEEPALIVE int tempolix_state(int which)
{
    switch (which) {
    case 0:
        return form.state.ModeCalcul;
    case 1:
        return form.state.MsDepart;
    case 2:
        return form.state.MsArrivee;
    default:
        return form.state.MsNet;
    }
}
}

extern "C" {

// Whether a file's name is that of a list the page computes (.csv, .xlsx,
// .ods in any case), as for a drop on the window.
EMSCRIPTEN_KEEPALIVE int tempolix_is_list(const char *name)
{
    return listFormatOf(name).has_value() ? 1 : 0;
}
}

extern "C" {

// The report of a list that the list module could not answer (its worker
// failed), as the window's box says it: for why, or an unexpected error
// when null. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char *tempolix_list_failure(const char *why)
{
    static std::string report;
    report = listFailureText(why ? why : "erreur inattendue");
    return report.c_str();
}
}
