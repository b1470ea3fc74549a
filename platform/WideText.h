#pragma once

#include <string>
#include <string_view>

// Windows speaks UTF-16; the command line works in UTF-8 as it does elsewhere.
// Text that is not valid UTF-8 (or UTF-16) keeps its good parts, the rest
// becoming U+FFFD.
std::wstring wideText(std::string_view utf8);
std::string utf8Text(std::wstring_view wide);
