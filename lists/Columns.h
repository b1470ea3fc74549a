#pragma once

#include "CalculatorState.h"
#include "ListJob.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which column holds each quantity of a list, whatever its format: found
// from the options and the header's names, once for the list.

// Where each quantity is in a row.
struct ColumnPlan {
    std::array<std::size_t, 2> inputs{0, 1};
    // The column the computed cell is written into, where the header (or an
    // option) names one.
    std::optional<std::size_t> output;
    // Otherwise the cell is added as a new column: after the header's last
    // cell (this is the header's cell count), or after each row's own last
    // cell (0, without a header). The place comes from the header alone: the
    // list streams, and one read from standard input cannot be read twice.
    // A row longer than the header gets its result in the cell there when
    // that is empty; one that holds a value there is left as it is.
    std::size_t addedAt = 0;
};

// Finds the columns from the options and the header's names, folded by
// foldedName() (none for a list without a header). Returns an error message,
// or an empty text.
std::string planColumns(const BatchOptions &options, const std::vector<std::string> *names, ColumnPlan &plan);

// A header cell reduced for matching: blanks around it dropped, letters in
// lower case, accents of Latin letters taken off, whether written in UTF-8
// (as one character or as a letter and a combining accent) or in Latin-1 or
// Windows-1252 (a text that is not valid UTF-8 is read so).
std::string foldedName(std::string_view name);

// Which quantity a header cell names ("Départ", "finish", "Temps net"...).
std::optional<Field> fieldOfHeader(std::string_view name);

