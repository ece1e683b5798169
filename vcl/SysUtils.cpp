#include "SysUtils.h"

#include <cstdint>
#include <optional>
#include <string_view>

EAbort::EAbort() : Exception("Operation aborted") {}

namespace {

// Only ASCII digits count: every byte of a UTF-8 sequence for another letter is above 0x7F.
std::optional<unsigned> decimalDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    return std::nullopt;
}

std::optional<unsigned> hexDigit(char c)
{
    if (auto d = decimalDigit(c))
        return d;
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    return std::nullopt;
}

// Reads at least one hexadecimal digit up to the end of the text.
// More than eight significant digits do not fit in 32 bits and fail.
std::optional<int> parseHex(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        const auto d = hexDigit(c);
        if (!d || value > 0x0FFFFFFFu)
            return std::nullopt;
        value = value * 16 + *d;
    }
    return static_cast<std::int32_t>(value);  // two's complement: $FFFFFFFF is -1
}

// Reads an optional sign and at least one decimal digit up to the end of the text.
std::optional<int> parseDecimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;

    // The magnitude never exceeds 214748364 * 10 + 9, which fits in 32 unsigned bits.
    std::uint32_t magnitude = 0;
    for (char c : text) {
        const auto d = decimalDigit(c);
        if (!d || magnitude > 214748364u)
            return std::nullopt;
        magnitude = magnitude * 10 + *d;
    }
    if (negative) {
        if (magnitude > 2147483648u)
            return std::nullopt;
        return static_cast<int>(-static_cast<std::int64_t>(magnitude));
    }
    if (magnitude > 2147483647u)
        return std::nullopt;
    return static_cast<int>(magnitude);
}

std::optional<int> parseInteger(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);

    if (text.starts_with("0x") || text.starts_with("0X"))
        return parseHex(text.substr(2));
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        return parseHex(text.substr(1));
    return parseDecimal(text);
}

} // namespace

int StrToInt(const String& text)
{
    if (const auto value = parseInteger(text))
        return *value;
    throw EConvertError("'" + text + "' is not a valid integer value");
}

String IntToStr(int value)
{
    return std::to_string(value);
}
