// A long pasted text in the net field, and the item split alone, from 1 KiB
// to 1 MiB: the time per byte must stay flat (Complexity reports O(N)).
//
// From some tens of KiB on, glibc hands the freed copies of the text back to
// the system and every run faults its pages in again; on a virtual machine
// that can cost ten times the work itself. To time the work alone, keep the
// memory in the process:
//   GLIBC_TUNABLES=glibc.malloc.trim_threshold=1073741824:glibc.malloc.mmap_threshold=1073741824 bench_paste
#include "Errors.h"
#include "ItemSplit.h"
#include "KeyCodes.h"
#include "RecordingControls.h"
#include "TForm1.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

// Net times one after the other, a blank between them: each blank ends an
// item, so the split makes many items and the first two form a whole net time.
std::string pastedText(std::int64_t size)
{
    const std::string piece = "1:02:03.45 ";
    std::string text;
    text.reserve(static_cast<std::size_t>(size));
    while (static_cast<std::int64_t>(text.size()) < size)
        text += piece;
    text.resize(static_cast<std::size_t>(size));
    return text;
}

void pasteInNetField(benchmark::State &state)
{
    const std::string text = pastedText(state.range(0));
    RecordingControls controls;
    TForm1 form(controls);
    controls.form = &form;
    form.FormActivate();
    controls.setItemIndex(CalcDepart);
    controls[Field::EditArrivee].text = "10:00:00.000";
    controls.setFocus(Field::EditNet);
    std::uint16_t key = 45; // Insert, of Shift+Insert
    for (auto _ : state) {
        controls[Field::EditNet].text = text;
        controls.log.clear();
        form.EditNetKeyUp(key);
        benchmark::DoNotOptimize(controls[Field::EditDepart].text.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(pasteInNetField)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity(benchmark::oN);

void splitItemsAtDot(benchmark::State &state)
{
    const std::string text = pastedText(state.range(0));
    for (auto _ : state) {
        auto items = splitItems(text, '.');
        benchmark::DoNotOptimize(items.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(splitItemsAtDot)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
