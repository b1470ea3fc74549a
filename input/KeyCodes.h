#pragma once

#include <cstdint>
#include <optional>

// The Windows virtual-key codes that key releases carry: those the field
// handlers name, and the others the window maps keys onto.
namespace vk {
constexpr std::uint16_t Back = 8;
constexpr std::uint16_t Tab = 9;
constexpr std::uint16_t Return = 13;
constexpr std::uint16_t Shift = 16;
constexpr std::uint16_t Control = 17;
constexpr std::uint16_t Menu = 18; // Alt
constexpr std::uint16_t Pause = 19;
constexpr std::uint16_t Capital = 20; // Caps Lock
constexpr std::uint16_t Escape = 27;
constexpr std::uint16_t Space = 32;
constexpr std::uint16_t Prior = 33; // Page Up
constexpr std::uint16_t Next = 34;  // Page Down
constexpr std::uint16_t End = 35;
constexpr std::uint16_t Home = 36;
constexpr std::uint16_t Left = 37;
constexpr std::uint16_t Up = 38;
constexpr std::uint16_t Right = 39;
constexpr std::uint16_t Down = 40;
constexpr std::uint16_t Insert = 45;
constexpr std::uint16_t Delete = 46;
constexpr std::uint16_t Digit0 = 48;
constexpr std::uint16_t Digit1 = 49;
constexpr std::uint16_t Digit9 = 57;
constexpr std::uint16_t Numpad0 = 96;
constexpr std::uint16_t Numpad9 = 105;
constexpr std::uint16_t Multiply = 106;
constexpr std::uint16_t Add = 107;
constexpr std::uint16_t Subtract = 109;
constexpr std::uint16_t Decimal = 110;
constexpr std::uint16_t Divide = 111;
constexpr std::uint16_t F1 = 112;
constexpr std::uint16_t NumLock = 144;
constexpr std::uint16_t Semicolon = 186; // US ';'
constexpr std::uint16_t Plus = 187;      // '=' and '+'
constexpr std::uint16_t Comma = 188;
constexpr std::uint16_t Minus = 189;
constexpr std::uint16_t Period = 190; // the main-block key that types '.'
constexpr std::uint16_t Colon = 191;  // the main-block key that types ':'

// The digit of a digit key of the main block or of the numeric keypad.
constexpr std::optional<int> digitOf(std::uint16_t key)
{
    if (key >= Digit0 && key <= Digit9)
        return key - Digit0;
    if (key >= Numpad0 && key <= Numpad9)
        return key - Numpad0;
    return std::nullopt;
}
} // namespace vk
