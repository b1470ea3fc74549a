#pragma once

#include "KeyCodes.h"
#include "WindowPlayer.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <utility>

// A keyboard as people use it on these fields: mostly whole entries typed
// into the focused field (nine digits of a departure or arrival, a net time
// in its short form, then often Enter), with slips along the way: a stray
// digit, Backspace, an arrow, a letter, a French-layout key, a click
// elsewhere, a mode change; pastes only in the sequences that allow them.
// No Tab: it would leave the fields.
class RandomKeyboard
{
public:
    RandomKeyboard(std::uint32_t seed, bool pastes)
        : m_random(seed)
        , m_pastes(pastes)
    {
    }

    std::string playOne(WindowPlayer &player)
    {
        if (m_plan.empty() && pick(0, 9) < 7 && player.focus == WindowPlayer::Focus::Field)
            m_plan = entryFor(player.controls.focused);
        if (!m_plan.empty() && pick(0, 99) >= 8) {
            const char c = m_plan.front();
            m_plan.erase(0, 1);
            return typeKey(player, c);
        }
        return playSlip(player);
    }

private:
    // Keys of the main block or the keypad for a character of an entry.
    std::string typeKey(WindowPlayer &player, char c)
    {
        const bool keypad = pick(0, 4) == 0;
        switch (c) {
        case '.':
            player.press(keypad ? vk::Decimal : vk::Period, '.');
            return keypad ? "keypad ." : ".";
        case ':':
            player.press(vk::Colon, ':');
            return ":";
        case '\r':
            player.press(vk::Return, '\r');
            return "Enter";
        default:
            break;
        }
        player.press(static_cast<std::uint16_t>((keypad ? vk::Numpad0 : vk::Digit0) + (c - '0')), c);
        return std::string(keypad ? "keypad " : "digit ") + c;
    }

    std::string digits(int value, int width)
    {
        std::string text = std::to_string(value);
        return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), '0') + text;
    }

    std::string entryFor(Field field)
    {
        std::string entry;
        if (field != Field::EditNet) {
            // Mostly real clock times; now and then a tens digit above 5,
            // which the field refuses.
            const int minutesTens = pick(0, 9) == 0 ? pick(6, 9) : pick(0, 5);
            entry = digits(pick(0, 23), 2) + std::to_string(minutesTens) + std::to_string(pick(0, 9))
                + digits(pick(0, 59), 2) + digits(pick(0, 999), 3);
        } else {
            switch (pick(0, 3)) {
            case 0:
                entry = std::to_string(pick(0, 99));
                break;
            case 1:
                entry = std::to_string(pick(0, 59)) + ":" + digits(pick(0, 59), 2);
                break;
            case 2:
                entry = std::to_string(pick(0, 23)) + ":" + digits(pick(0, 59), 2) + ":" + digits(pick(0, 59), 2);
                break;
            default:
                entry = std::to_string(pick(0, 999999));
                break;
            }
            // One or two fraction digits, sometimes a third that the field takes off.
            entry += "." + digits(pick(0, 99), pick(1, 2)) + (pick(0, 5) == 0 ? std::to_string(pick(0, 9)) : "");
        }
        if (pick(0, 2) != 0)
            entry += '\r';
        return entry;
    }

    // Any one event of the keyboard and mouse, said in words.
    std::string playSlip(WindowPlayer &player)
    {
        const int roll = pick(0, 999);
        if (roll < 420) {
            const int digit = pick(0, 9);
            const bool keypad = pick(0, 4) == 0;
            player.press(static_cast<std::uint16_t>((keypad ? vk::Numpad0 : vk::Digit0) + digit),
                         static_cast<char>('0' + digit));
            return std::string(keypad ? "keypad " : "digit ") + static_cast<char>('0' + digit);
        }
        if (roll < 490) {
            const bool keypad = pick(0, 2) == 0;
            player.press(keypad ? vk::Decimal : vk::Period, '.');
            return keypad ? "keypad ." : ".";
        }
        if (roll < 530) {
            player.press(vk::Colon, ':');
            return ":";
        }
        if (roll < 590) {
            player.press(vk::Back, '\b');
            return "Backspace";
        }
        if (roll < 640) {
            player.press(vk::Return, '\r');
            return "Enter";
        }
        if (roll < 710) {
            static constexpr std::uint16_t keys[] = {vk::Left, vk::Right, vk::Up, vk::Down, WindowPlayer::keyHome,
                                                     WindowPlayer::keyEnd, WindowPlayer::keyDelete, WindowPlayer::keyShift};
            const std::uint16_t key = keys[pick(0, 7)];
            player.pressEditingKey(key);
            return "key " + std::to_string(key);
        }
        if (roll < 750) {
            const char letter = static_cast<char>('a' + pick(0, 25));
            const bool shifted = pick(0, 3) == 0;
            player.press(static_cast<std::uint16_t>(letter - 'a' + 'A'),
                         shifted ? static_cast<char>(letter - 'a' + 'A') : letter);
            return std::string("letter ") + (shifted ? static_cast<char>(letter - 'a' + 'A') : letter);
        }
        if (roll < 780) {
            // The French layout's unshifted digit keys: 1 types '&', 4 an
            // apostrophe, 5 '(', 6 '-' (refused).
            static constexpr std::pair<std::uint16_t, char> keys[] = {{49, '&'}, {52, '\''}, {53, '('}, {54, '-'}};
            const auto [key, typed] = keys[pick(0, 3)];
            player.press(key, typed);
            return std::string("French key ") + std::to_string(key) + " types " + typed;
        }
        if (roll < 790) {
            const bool threeQuarters = pick(0, 1) == 0;
            player.press(threeQuarters ? 190 : 191, static_cast<char>(threeQuarters ? 190 : 191),
                         threeQuarters ? "\xC2\xBE" : "\xC2\xBF");
            return threeQuarters ? "3/4 sign" : "inverted ?";
        }
        if (roll < 830) {
            const Field field = allFields[static_cast<std::size_t>(pick(0, 2))];
            player.click(field);
            return "click " + RecordingControls::name(field);
        }
        if (roll < 850) {
            const int item = pick(0, 2);
            player.selectItem(item);
            return "select item " + std::to_string(item);
        }
        if (roll < 870 && player.focus == WindowPlayer::Focus::Field) {
            const auto position = static_cast<std::size_t>(pick(0, 14));
            player.placeCaret(position);
            return "caret at " + std::to_string(position);
        }
        if (roll < 880 && m_pastes) {
            const std::string text = pastedText();
            const bool withKeys = pick(0, 1) == 0;
            player.paste(text, withKeys);
            return "paste '" + text + (withKeys ? "' with Shift+Insert" : "' from the menu");
        }
        if (roll < 895) {
            // A dead key and the key after it, in the one-byte forms that
            // the filter sees: the French circumflex with e gives 'ê', which
            // has none ('?'); with a digit or a blank, the circumflex and
            // that character; now and then an input method commits a digit,
            // 3/4 or several characters at once.
            static const std::string commits[] = {"?", "^", "^1", "^ ", "^??", "7", "\xBE", "n"};
            const std::string &typed = commits[pick(0, std::size(commits) - 1)];
            const auto key = static_cast<std::uint16_t>(typed == "7" ? vk::Digit0 + 7 : 'E');
            player.compose(key, typed);
            return "composed " + std::to_string(typed.size()) + " byte(s) '" + typed + "'";
        }
        player.pressEditingKey(WindowPlayer::keyShift);
        return "Shift";
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    std::string pastedText()
    {
        static const std::string pieces[] = {"08:15:30.250", "1:05.25", "5.25", "99:59:59.999", "\"1.25\"", " ",
                                             "1 2.50", "999999999.99", "2147483.64", "$10.00", "-5", "1.2.3",
                                             "x", "0", ".", ":", "\t", "12.345", "%11", "&77"};
        std::string text;
        const int count = pick(1, 3);
        for (int i = 0; i < count; ++i)
            text += pieces[pick(0, std::size(pieces) - 1)];
        return text;
    }

    std::mt19937 m_random;
    bool m_pastes;
    std::string m_plan;
};
