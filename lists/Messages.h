#pragma once

#include "CalculatorState.h"
#include "ListFileBasics.h"
#include "SystemErrors.h"
#include "TimeReading.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the command line says when something goes wrong, in French like the
// window and the help. A text said by a one-shot command and by a list is
// made here once, so that both say it the same way.

// A value in a message, to be put between double quotes: on one line (control
// characters, '"' and '\' escaped), and not endless.
std::string printable(std::string_view value);
// The same, added at the end of `text`.
void appendPrintable(std::string &text, std::string_view value);
// A name from a file (a part of a workbook's archive) in a message, escaped
// as a value is but never cut.
std::string printableName(std::string_view name);
// The escaping of both, up to `shown` bytes (then "..."), cut where a
// UTF-8 character begins.
void appendEscaped(std::string &text, std::string_view value, std::size_t shown);

// The start of every message about one of a row's quantities: "colonne net : ".
std::string columnPrefix(Field field);
// The same, added at the end of `text` (built in place: a list where every
// row fails says it millions of times).
void appendColumnPrefix(std::string &text, Field field);

// Why the text of a field's value does not read: `"8h15" n'est pas une heure
// hh:mm:ss.mmm`, or that it is out of range.
std::string unreadValue(Field field, TimeReading reading, std::string_view text);
// The same, added at the end of `message`: a list where every row fails says
// it millions of times.
void appendUnreadValue(std::string &message, Field field, TimeReading reading, std::string_view text);

// Why a row longer than the header is left as it is: where the computed
// column is added (the 0-based `column`), it holds `value`, which no header
// names; both engines say it so. Without a value, a workbook's cell of a
// kind that has no text (a date, a logical value).
std::string unnamedCellTaken(Field computed, std::size_t column, std::optional<std::string_view> value);

// The last line of a list where rows did not compute: "2 lignes non
// calculées sur 10", and where --strict stopped it, that it stopped.
std::string notComputedSummary(std::uint64_t failed, std::uint64_t rows, bool stopped);

// A result that the window could not show.
std::string resultOutOfRange();

// A size in a message: "16 Mio", "4 Kio", "100 octets".
std::string sizeText(std::size_t bytes);
