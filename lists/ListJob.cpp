#include "ListJob.h"

#include <utility>

Fraction computedFraction(const BatchOptions &options)
{
    return options.mode == CalcNet && !options.netToMillisecond ? Fraction::Hundredths : Fraction::Milliseconds;
}

ListFileOutcome failedListFile(int status, std::string failure, const ListFileOptions &options)
{
    ListFileOutcome outcome;
    outcome.status = status;
    outcome.failure = std::move(failure);
    if (options.errors)
        *options.errors << "tempolix: " << outcome.failure << '\n';
    return outcome;
}
