// Modules that stand where the list module should and are not it: one of
// another version (an install that left an old module behind), and one
// without the entry point.
#include "ListModuleTable.h"

#ifdef TEMPOLIX_OTHER_VERSION
namespace {
// Never called: the window reads the version first.
void compute(const TempolixListRequest *, TempolixListResult *, TempolixListSink, void *) {}
constexpr TempolixLists table{TEMPOLIX_OTHER_VERSION, compute};
} // namespace

extern "C" TEMPOLIX_LISTS_EXPORT const TempolixLists *tempolix_lists()
{
    return &table;
}
#else
extern "C" TEMPOLIX_LISTS_EXPORT int tempolix_something_else()
{
    return 0;
}
#endif
