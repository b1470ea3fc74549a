#pragma once

#include <cstdint>
#include <optional>

// The Windows virtual-key codes that the field handlers name.
namespace vk {
constexpr std::uint16_t Back = 8;
constexpr std::uint16_t Tab = 9;
constexpr std::uint16_t Return = 13;
constexpr std::uint16_t Left = 37;
constexpr std::uint16_t Up = 38;
constexpr std::uint16_t Right = 39;
constexpr std::uint16_t Down = 40;
constexpr std::uint16_t Digit0 = 48;
constexpr std::uint16_t Digit9 = 57;
constexpr std::uint16_t Numpad0 = 96;
constexpr std::uint16_t Numpad9 = 105;
constexpr std::uint16_t Decimal = 110;
constexpr std::uint16_t NumLock = 144;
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
