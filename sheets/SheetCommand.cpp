/*
 * Computes one list file, under a proposed output name if none is given.
 */
#include "ListFile.h"

int runListFile(const std::string &input, const std::string &output, const ListFileOptions &options)
{
    return computeListFile(input, output.empty() ? proposedOutputName(input, options.mode) : output, options).status;
}
