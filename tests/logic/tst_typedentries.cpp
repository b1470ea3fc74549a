// The shared table of typed entries (tests/shared/typed_entries.txt) run
// against the logic alone: plain C++ with no test framework, so that it runs
// natively and, compiled to WebAssembly, under Node as well.
//   tst_typedentries <table>
#include "KeyCodes.h"
#include "RecordingControls.h"
#include "TForm1.h"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {
std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> columns(const std::string &line)
{
    std::vector<std::string> result;
    std::istringstream in(line);
    for (std::string column; std::getline(in, column, '|');)
        result.push_back(trimmed(column));
    // A last column left empty has no text after its '|'.
    if (!line.empty() && line.back() == '|')
        result.emplace_back();
    return result;
}

bool fieldNamed(const std::string &name, Field &field)
{
    for (Field f : allFields) {
        if (RecordingControls::name(f) == name) {
            field = f;
            return true;
        }
    }
    return false;
}

bool modeNamed(const std::string &name, CalcMode &mode)
{
    const char *const names[] = {"CalcDepart", "CalcArrivee", "CalcNet"};
    for (int m = CalcDepart; m <= CalcNet; ++m) {
        if (name == names[m]) {
            mode = static_cast<CalcMode>(m);
            return true;
        }
    }
    return false;
}

// The main-block key that types a character, as the window maps it.
std::uint16_t keyOf(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint16_t>(vk::Digit0 + (c - '0'));
    if (c == '.')
        return vk::Period;
    if (c == ':')
        return vk::Colon;
    return 0;
}

// A field entered with a click (its text selected), then the keys: each
// character passes the filter, goes in if admitted, and its key is released.
void typeInto(TForm1 &form, RecordingControls &controls, Field field, const std::string &keys)
{
    controls.focused = field;
    controls[field].allSelected = true;
    for (char c : keys) {
        char typed = c;
        form.FormKeyPress(typed);
        if (typed != '\0')
            controls.typeCharacter(typed);
        std::uint16_t key = keyOf(c);
        form.keyUp(field, key);
    }
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: tst_typedentries <table>\n";
        return 2;
    }
    std::ifstream table(argv[1]);
    if (!table) {
        std::cerr << "cannot read " << argv[1] << '\n';
        return 2;
    }
    int rows = 0;
    int failures = 0;
    for (std::string line; std::getline(table, line);) {
        if (trimmed(line).empty() || line.front() == '#')
            continue;
        const std::vector<std::string> c = columns(line);
        CalcMode mode{};
        Field first{}, second{}, computed{};
        if (c.size() != 10 || !modeNamed(c[1], mode) || !fieldNamed(c[2], first) || !fieldNamed(c[5], second)
            || !fieldNamed(c[8], computed)) {
            std::cerr << "malformed line: " << line << '\n';
            return 2;
        }
        ++rows;

        RecordingControls controls;
        TForm1 form(controls);
        controls.form = &form;
        form.FormActivate();
        controls.setItemIndex(mode);
        typeInto(form, controls, first, c[3]);
        typeInto(form, controls, second, c[6]);

        const struct {
            Field field;
            const std::string &expected;
        } checks[] = {{first, c[4]}, {second, c[7]}, {computed, c[9]}};
        for (const auto &check : checks) {
            if (controls[check.field].text != check.expected) {
                ++failures;
                std::cout << "FAIL " << c[0] << ": " << RecordingControls::name(check.field) << " shows '"
                          << controls[check.field].text << "', not '" << check.expected << "'\n";
            }
        }
    }
    std::cout << rows << " entries, " << failures << " failed\n";
    return rows > 0 && failures == 0 ? 0 : 1;
}
