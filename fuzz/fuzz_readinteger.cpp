// The integer reading against a second reading built on std::from_chars.
#include "FuzzCheck.h"
#include "IntegerReading.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Peels off leading blanks, one sign and one base prefix, in that order, then leaves the digits to
// from_chars and applies a range that depends on the base.
std::optional<std::int32_t> referenceReading(std::string_view text)
{
    if (text.empty() || text.size() >= 256)
        return std::nullopt;
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = text.substr(start);

    bool negative = false;
    if (rest.front() == '+' || rest.front() == '-') {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    int base = 10;
    // A lone "0" has no prefix and stays decimal, while "0x" with nothing after it is refused
    // below as empty.
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        rest.remove_prefix(2);
    } else if (!rest.empty() && std::string_view("$xX%&").find(rest.front()) != std::string_view::npos) {
        base = rest.front() == '%' ? 2 : rest.front() == '&' ? 8 : 16;
        rest.remove_prefix(1);
    }
    if (rest.empty())
        return std::nullopt;

    // from_chars takes no sign or prefix of its own, only digits of the base.
    if (rest.front() == '+' || rest.front() == '-')
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude, base);
    // Parsing stops at the first byte that is no digit of the base, so the end check refuses "12a"
    // and also "12 " with its trailing blank.
    if (error != std::errc() || end != rest.data() + rest.size())
        return std::nullopt;

    if (base == 10) {
        if (magnitude > (negative ? 2147483648ULL : 2147483647ULL))
            return std::nullopt;
        // Negated in 64 bits, because the magnitude 2147483648 is allowed for a negative value but
        // does not fit in 32 signed bits.
        return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                                  : static_cast<std::int64_t>(magnitude));
    }
    // Prefixed numbers may fill all 32 bits and are taken as a bit pattern: "$FFFFFFFF" gives -1,
    // and "-$FFFFFFFF" wraps round to 1.
    if (magnitude > 0xFFFFFFFFULL)
        return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(magnitude);
    return static_cast<std::int32_t>(negative ? 0U - bits : bits);
}

std::string describe(std::optional<std::int32_t> value)
{
    return value ? std::to_string(*value) : std::string("no value");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto value = readInteger(text);
    const auto expected = referenceReading(text);
    // Two empty optionals compare equal, so both readings must also refuse the same texts.
    fuzzCheck(value == expected,
              "'" + std::string(text) + "' reads as " + describe(value) + ", expected " + describe(expected));
    return 0;
}
