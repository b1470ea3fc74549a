#pragma once

// Standard error silenced for as long as this lives, for a library that
// prints its own failures there (in English, in its own words) where the
// program says them itself, as every other message, from the error the call
// returns. The descriptor is put back as it was when this goes.
class MutedErrors
{
public:
    MutedErrors();
    ~MutedErrors();
    MutedErrors(const MutedErrors &) = delete;
    MutedErrors &operator=(const MutedErrors &) = delete;

private:
    int m_saved = -1;
};
