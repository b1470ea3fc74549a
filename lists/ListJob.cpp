#include "ListJob.h"

#include <utility>

ListFileOutcome failedListFile(int status, std::string failure, const ListFileOptions &options)
{
    ListFileOutcome outcome;
    outcome.status = status;
    outcome.failure = std::move(failure);
    if (options.errors)
        *options.errors << "tempolix: " << outcome.failure << '\n';
    return outcome;
}
