// Replays key sequences against the logic and its recording double, and
// prints what the window would show after each: the reference that the
// page's random typing is compared with (test_random_typing.py).
//
// One sequence a line on standard input: the mode, then one group a typed
// key, each group the key's events as byte/code pairs separated by commas:
// the byte the key types (0 for none) and the virtual-key code released,
// e.g. "2 48/48 58/186,0/16" for '0', then ':' typed with Shift on a US
// keyboard; or "m<index>" for a click on a choice of the mode selector,
// which keeps the focus when it changes nothing: the keys typed then reach
// no field. An error that leaves a handler counts as a box, answered by OK;
// the rest of that key's events went to the box.
#include "RecordingControls.h"
#include "TForm1.h"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {
std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

template <typename Flag>
std::string flags(Flag flag)
{
    std::string out;
    for (Field field : allFields)
        out += std::string(out.empty() ? "" : ", ") + (flag(field) ? "true" : "false");
    return out;
}
} // namespace

int main()
{
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream in(line);
        int mode = 2;
        in >> mode;
        RecordingControls controls;
        TForm1 form(controls);
        controls.form = &form;
        form.FormActivate();
        controls.setItemIndex(mode);
        int boxes = 0;
        bool onSelector = false;
        for (std::string group; in >> group;) {
            if (group.front() == 'm') {
                const int item = std::stoi(group.substr(1));
                onSelector = item == controls.selectedItem;
                try {
                    controls.setItemIndex(item);
                } catch (const std::exception &) {
                    ++boxes;
                }
                continue;
            }
            if (onSelector)
                continue;
            std::istringstream events(group);
            for (std::string event; std::getline(events, event, ',');) {
                const auto slash = event.find('/');
                char typed = static_cast<char>(std::stoi(event.substr(0, slash)));
                std::uint16_t key = static_cast<std::uint16_t>(std::stoi(event.substr(slash + 1)));
                if (typed != '\0') {
                    form.FormKeyPress(typed);
                    if (typed != '\0')
                        controls.typeCharacter(typed);
                }
                try {
                    form.keyUp(controls.focused, key);
                } catch (const std::exception &) {
                    ++boxes;
                    break;
                }
            }
        }
        std::cout << "{\"texts\": [" << quoted(controls[Field::EditDepart].text) << ", "
                  << quoted(controls[Field::EditArrivee].text) << ", " << quoted(controls[Field::EditNet].text)
                  << "], \"enabled\": [" << flags([&](Field f) { return controls[f].enabled; })
                  << "], \"bold\": [" << flags([&](Field f) { return controls[f].bold; })
                  << "], \"focused\": " << (onSelector ? -1 : static_cast<int>(controls.focused))
                  << ", \"boxes\": " << boxes << "}\n";
    }
    return 0;
}
