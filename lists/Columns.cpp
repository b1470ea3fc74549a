/*
 * Decides, once per list, which columns supply the two inputs and which one receives the result.
 * planColumns takes a quantity's column from its option, else from the header through
 * fieldOfHeader, else, for an input of a list without a header, from its position. An option's
 * name is folded here and compared as is with the header's names, so these must arrive already
 * folded. A returned error can leave the plan partly filled.
 */
#include "Columns.h"

#include "Computation.h"
#include "Messages.h"

#include <algorithm>
#include <optional>

namespace {

// Turns a 1-based number into a 0-based index: "3" gives 2. "0", or a text with anything but
// digits, gives nothing, and byOption then looks for it as a header name.
std::optional<std::size_t> columnNumber(const std::string &column)
{
    // At most seven digits, so the value stays under 10000000 and std::stoul cannot throw.
    if (column.empty() || column.size() > 7 || !std::all_of(column.begin(), column.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const std::size_t number = std::stoul(column);
    if (number == 0)
        return std::nullopt;
    return number - 1;
}

} // namespace

std::string planColumns(const BatchOptions &options, const std::vector<std::string> *names, ColumnPlan &plan)
{
    const auto inputs = inputFields(options.mode);
    const Field computed = computedField(options.mode);

    // The first matching column wins when several header cells name the same quantity. Without a
    // header the loop does not run and nothing is found.
    const auto byName = [&](Field field) -> std::optional<std::size_t> {
        for (std::size_t i = 0; names && i < names->size(); ++i) {
            if (fieldOfHeader((*names)[i]) == field)
                return i;
        }
        return std::nullopt;
    };
    // A number is tried before a name, so a header cell that reads "2" cannot be chosen by its
    // name. Failure is told by `error`, not by the result: a number past the header's end returns
    // an index as well, which is why the callers test `error` first.
    const auto byOption = [&](Field field, std::string &error) -> std::optional<std::size_t> {
        const std::string &column = options.columns[static_cast<std::size_t>(field)];
        if (const auto number = columnNumber(column)) {
            if (names && *number >= names->size())
                error = columnPrefix(field) + "l'en-tête n'a pas de colonne " + column;
            return number;
        }
        if (!names) {
            error = columnPrefix(field) + "\"" + printable(column)
                + "\" n'est pas un numéro de colonne (une liste sans en-tête n'a pas de noms)";
            return std::nullopt;
        }
        const std::string folded = foldedName(column);
        for (std::size_t i = 0; i < names->size(); ++i) {
            if ((*names)[i] == folded)
                return i;
        }
        error = columnPrefix(field) + "l'en-tête n'a pas de colonne \"" + printable(column)
            + '"';
        return std::nullopt;
    };

    std::string error;
    for (std::size_t i = 0; i < 2; ++i) {
        const Field field = inputs[i];
        std::optional<std::size_t> column;
        if (!options.columns[static_cast<std::size_t>(field)].empty())
            column = byOption(field, error);
        else if (names)
            column = byName(field);
        else
            column = i;
        if (!error.empty())
            return error;
        if (!column)
            return columnPrefix(field) + "absente de l'en-tête (indiquez-la avec --"
                + roleName(field) + " COLONNE)";
        plan.inputs[i] = *column;
    }

    // Unlike an input, a computed column that the header does not name is no error, since it can
    // be added. One asked for by an option must be found.
    if (!options.columns[static_cast<std::size_t>(computed)].empty())
        plan.output = byOption(computed, error);
    else
        plan.output = byName(computed);
    if (!error.empty())
        return error;
    // A header of four cells gives 4, the 0-based index just after its last cell.
    plan.addedAt = names && !plan.output ? names->size() : 0;

    // An output that is not set equals neither input, so a column still to be added passes this
    // test.
    if (plan.inputs[0] == plan.inputs[1] || plan.output == plan.inputs[0] || plan.output == plan.inputs[1])
        return std::string("colonnes ") + roleName(inputs[0]) + ", " + roleName(inputs[1]) + " et "
            + roleName(computed) + " : trois colonnes différentes sont nécessaires";
    return {};
}

// Trims first, then settles on one encoding for the whole name before folding it character by
// character.
std::string foldedName(std::string_view name)
{
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
        name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.remove_suffix(1);

    // The letters U+00C0 to U+00FF (Latin-1's and Windows-1252's bytes
    // 0xC0-0xFF) by their base letter, in lower case.
    static constexpr char base[] = "aaaaaaaceeeeiiiidnooooo" "x" "ouuuuyts"
                                   "aaaaaaaceeeeiiiidnooooo" "/" "ouuuuyty";
    const auto continuation = [&](std::size_t i) {
        return i < name.size() && (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80;
    };
    // The length of the UTF-8 character at i, 0 where there is none.
    const auto characterLength = [&](std::size_t i) -> std::size_t {
        const auto c = static_cast<unsigned char>(name[i]);
        const std::size_t length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        for (std::size_t k = 1; k < length; ++k) {
            if (!continuation(i + k))
                return 0;
        }
        return length;
    };
    // One malformed sequence is enough for the whole name to be read one byte per character. The
    // loop ends at that point, so a length of 0 never stalls it.
    bool utf8 = true;
    for (std::size_t i = 0, length; i < name.size() && utf8; i += length)
        utf8 = (length = characterLength(i)) != 0;

    std::string folded;
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
            ++i;
        } else if (!utf8) {
            folded += c >= 0xC0 ? base[c - 0xC0] : static_cast<char>(c);
            ++i;
        } else {
            const std::size_t length = characterLength(i);
            if (length == 2) {
                // "É" is C3 89 in UTF-8: the code is 0xC9, entry 9 of the table, an 'e'. An accent
                // written apart, as CC 81, gives 0x301 and adds nothing, so both spellings fold
                // alike.
                const unsigned code = (c & 0x1Fu) << 6 | (static_cast<unsigned char>(name[i + 1]) & 0x3Fu);
                if (code >= 0xC0 && code <= 0xFF) {
                    folded += base[code - 0xC0];
                } else if (code < 0x300 || code > 0x36F) {
                    folded.append(name.substr(i, length));
                }
                // The combining accents U+0300 to U+036F are dropped.
            } else {
                folded.append(name.substr(i, length));
            }
            i += length;
        }
    }
    return folded;
}

std::optional<Field> fieldOfHeader(std::string_view name)
{
    const std::string folded = foldedName(name);
    if (folded == "depart" || folded == "departure" || folded == "start")
        return Field::EditDepart;
    if (folded == "arrivee" || folded == "arrival" || folded == "finish")
        return Field::EditArrivee;
    if (folded == "net" || folded == "temps net" || folded == "time")
        return Field::EditNet;
    return std::nullopt;
}
