#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Reads a text as a signed 32-bit integer: leading blanks and tabs, an
// optional sign, an optional base mark ('$', 'x', 'X', '0x', '0X' for 16,
// '%' for 2, '&' for 8), then digits of the base and nothing else. Decimal
// values must lie within the signed 32-bit range; other bases may use all 32
// bits, read back as a signed number. Texts of 256 bytes or more never read.
std::optional<std::int32_t> readInteger(std::string_view text);
