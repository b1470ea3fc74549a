#pragma once

#include <stdexcept>
#include <string>

// The errors a typed net time can raise. They leave the key handler and are
// shown by the window's error box.
class EConvertError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class EStringListError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
