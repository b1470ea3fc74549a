#pragma once

#include <string>

// What a failed system call's error number means (errno), in French like
// every text of the program: the common ones in its own words, any other by
// its number and the system's own text.
std::string systemErrorText(int code);
