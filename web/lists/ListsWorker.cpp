// The page's list module: a list dropped on the page, computed by the list
// module the window loads (its entry point, tempolix_lists), in files of the
// module's own memory. The worker's script (lists.js) writes the dropped
// bytes to /in/<name>, calls tempolix_list_compute and offers the output
// back as a download under the name the window's save dialog proposes, with
// the text of the window's report box.
#include "ListModuleRun.h"
#include "ListReport.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <exception>
#include <string>

namespace {

struct Run {
    ListFileOutcome outcome;
    std::string output;
    ListReportText report;
};
Run run;

} // namespace

extern "C" {

const TempolixLists *tempolix_lists();

// Computes /in/<name> in the mode (a CalcMode) into /out/ under the name
// proposed for it, replacing what is there. 1 when the output was written,
// 0 when not; the report and the output's name are then read below.
EMSCRIPTEN_KEEPALIVE int tempolix_list_compute(const char *name, int mode)
{
    try {
        run = Run{};
        const std::string input = std::string("/in/") + name;
        run.output = proposedOutputName(name, static_cast<CalcMode>(mode));
        const std::string output = "/out/" + run.output;
        const TempolixListRequest request{input.c_str(), output.c_str(), name, mode, 1};
        run.outcome = computeWithModule(*tempolix_lists(), request);
        run.report = listReportText(run.outcome, run.output);
        return run.outcome.failure.empty() ? 1 : 0;
    } catch (const std::exception &error) {
        run.report = {true, listFailureText(error.what())};
    } catch (...) {
        run.report = {true, listFailureText("erreur inattendue")};
    }
    std::remove(("/out/" + run.output).c_str());
    return 0;
}

// The report box's text, UTF-8, until the next run.
EMSCRIPTEN_KEEPALIVE const char *tempolix_list_report()
{
    return run.report.text.c_str();
}

// 1 for the warning icon, 0 for information.
EMSCRIPTEN_KEEPALIVE int tempolix_list_warning()
{
    return run.report.warning ? 1 : 0;
}

// The output's name, without its folder.
EMSCRIPTEN_KEEPALIVE const char *tempolix_list_output()
{
    return run.output.c_str();
}
}
