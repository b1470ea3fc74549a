// One key release of each kind through the handlers, on the recording
// double: a digit typed into the departure field at each text length from 1
// to 13, a whole entry of nine digits with its computation, and a net time.
#include "KeyCodes.h"
#include "RecordingControls.h"
#include "TForm1.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

// Arrival entered, mode net time, departure focused: a complete departure computes the net time.
struct Window {
    RecordingControls controls;
    TForm1 form{controls};

    explicit Window(CalcMode mode)
    {
        controls.form = &form;
        form.FormActivate();
        controls.setItemIndex(mode);
        form.state.MsArrivee = 36000000;
        form.state.MsDepart = 28800000;
        controls[Field::EditArrivee].text = "10:00:00.000";
        controls[Field::EditDepart].text = "08:00:00.000";
        controls.log.reserve(64);
    }

    void type(char c, std::uint16_t key)
    {
        form.FormKeyPress(c);
        controls.typeCharacter(c);
        form.keyUp(controls.focused, key);
    }
};

// The departure field's text when the key of its Lth character comes up, as
// typing digits leaves it: at lengths 3, 6 and 9 the digit sits where the
// separator will go; 4, 7 and 10 come after a separator typed by hand.
std::string textAtLength(int length)
{
    const std::string typed = "08:15:30.2501";
    std::string text = typed.substr(0, static_cast<std::size_t>(length));
    if (length == 3 || length == 6 || length == 9)
        text.back() = typed[static_cast<std::size_t>(length)];
    return text;
}

void digitRelease(benchmark::State &state)
{
    const int length = static_cast<int>(state.range(0));
    const std::string text = textAtLength(length);
    std::uint16_t key = static_cast<std::uint16_t>(text.back() >= '0' && text.back() <= '9' ? text.back() : '0');
    Window window(CalcNet);
    window.controls.setFocus(Field::EditDepart);
    for (auto _ : state) {
        window.controls[Field::EditDepart].text = text;
        window.controls.log.clear();
        window.form.EditDepartKeyUp(key);
        benchmark::DoNotOptimize(window.controls[Field::EditNet].text.data());
    }
    state.SetLabel("'" + text + "'");
}
BENCHMARK(digitRelease)->DenseRange(1, 13);

// Nine digits typed from an empty field, each through the filter, the field
// and the release; the ninth computes and shows the net time.
void completeEntry(benchmark::State &state)
{
    Window window(CalcNet);
    window.controls.setFocus(Field::EditDepart);
    for (auto _ : state) {
        window.controls[Field::EditDepart].text.clear();
        window.controls[Field::EditDepart].selStart = 0;
        window.controls.log.clear();
        for (char c : std::string("081530250"))
            window.type(c, static_cast<std::uint16_t>(c));
        benchmark::DoNotOptimize(window.controls[Field::EditNet].text.data());
    }
    state.SetItemsProcessed(state.iterations() * 9);
}
BENCHMARK(completeEntry);

// '1:05.25' typed into the net field with the arrival entered; the last
// digit computes and shows the departure.
void completeNetTime(benchmark::State &state)
{
    Window window(CalcDepart);
    window.controls.setFocus(Field::EditNet);
    for (auto _ : state) {
        window.controls[Field::EditNet].text.clear();
        window.controls[Field::EditNet].selStart = 0;
        window.controls.log.clear();
        for (char c : std::string("1:05.25")) {
            const std::uint16_t key = c == ':' ? vk::Colon : c == '.' ? vk::Period : static_cast<std::uint16_t>(c);
            window.type(c, key);
        }
        benchmark::DoNotOptimize(window.controls[Field::EditDepart].text.data());
    }
    state.SetItemsProcessed(state.iterations() * 7);
}
BENCHMARK(completeNetTime);

// The release of the net time's last digit alone.
void netTimeLastDigit(benchmark::State &state)
{
    Window window(CalcDepart);
    window.controls.setFocus(Field::EditNet);
    std::uint16_t key = '5';
    for (auto _ : state) {
        window.controls[Field::EditNet].text = "1:05.25";
        window.controls.log.clear();
        window.form.EditNetKeyUp(key);
        benchmark::DoNotOptimize(window.controls[Field::EditDepart].text.data());
    }
}
BENCHMARK(netTimeLastDigit);

} // namespace

BENCHMARK_MAIN();
