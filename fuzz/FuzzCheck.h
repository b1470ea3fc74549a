#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// A broken property ends the run with a message; libFuzzer then saves the
// input that broke it, and the corpus replay fails on it.
inline void fuzzCheck(bool holds, const std::string &what)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", what.c_str());
    std::abort();
}
