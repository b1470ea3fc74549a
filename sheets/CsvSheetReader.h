#pragma once

#include "Sheet.h"

#include <memory>
#include <optional>

// A CSV list read as a sheet, to be written as a workbook: each record a
// row, each cell a text (in UTF-8, a list in Windows-1252 converted), under
// the bounds of the sheets (rows, columns, bytes a row). The delimiter is
// the one given, or the one guessed from the list's start as for a CSV list.
std::unique_ptr<SheetReader> makeCsvSheetReader(int fd, const std::string &name, std::optional<char> delimiter);
