#pragma once

#include "Sheet.h"
#include "TimeLayout.h"

#include <memory>

// The writers of the three formats. Each writes the whole file at `path`
// (the temporary file beside the output), or throws SheetError, whose
// message names the file as `name` (the output asked for).

// .xlsx through libxlsxwriter, in its mode that writes each row out once the
// next begins, so that memory stays that of a row.
std::unique_ptr<SheetWriter> makeXlsxWriter(const std::string &path, const std::string &name, const std::string &sheetName);

// .ods: the sheet's XML is streamed to a temporary file, then zipped with
// the few small parts the format needs.
std::unique_ptr<SheetWriter> makeOdsWriter(const std::string &path, const std::string &name, const std::string &sheetName);

// .csv as the lists are written: cells separated by `delimiter`, quoted
// where they hold it, a quote or a line break; times in the full layout,
// those read from the sheet to the millisecond whatever their display
// showed, the computed ones (computedFormatId) to `computed`.
std::unique_ptr<SheetWriter> makeCsvWriter(int fd, const std::string &name, char delimiter, Fraction computed);
