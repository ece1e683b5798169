// Random texts against a second, independent reading of the integer syntax:
// whole-text regular expressions and wide arithmetic instead of a digit-by-digit scanner.
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <regex>
#include <string>

namespace {

// The text in UTF-8, as the layer keeps it (every letter here lies below U+10000).
String Utf8(const std::u16string& text)
{
    // Three encoded lengths cover the alphabet used below: ASCII stays one byte, U+00E8 becomes C3
    // A8, and U+FF11 becomes EF BC 91.
    String result;
    for (char16_t c : text) {
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else if (c < 0x800) {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            result += static_cast<char>(0xE0 | (c >> 12));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

// Gives the value StrToInt must return, or nullopt where it must throw. The two patterns cannot
// both match, since hexadecimal demands a prefix and decimal allows none, so their order does not
// matter.
std::optional<int> Oracle(const std::u16string& text)
{
    for (char16_t c : text)
        if (c > 0x7F)
            return std::nullopt;  // no digit, sign or prefix lies outside ASCII
    const std::string s(text.begin(), text.end());

    // The greedy 0* leaves only significant digits in the group but gives one back when all are
    // zeros: 0097 captures 97, 000 captures 0. The length checks below therefore ignore padding.
    static const std::regex decimal("^ *([+-]?)0*([0-9]+)$");
    static const std::regex hex("^ *(?:\\$|x|X|0x|0X)0*([0-9A-Fa-f]+)$");
    std::smatch m;
    if (std::regex_match(s, m, hex)) {
        const std::string digits = m[1].str();
        if (digits.size() > 8)
            return std::nullopt;
        // Eight digits fill 32 bits, and the step through uint32_t wraps the upper half to
        // negatives: FFFFFFFF becomes -1, 80000000 becomes -2147483648.
        return static_cast<int>(static_cast<std::uint32_t>(std::stoull(digits, nullptr, 16)));
    }
    if (std::regex_match(s, m, decimal)) {
        const std::string digits = m[2].str();
        // Ten digits at most also keep stoll within long long, so it cannot throw. The exact limit
        // is tested once the sign is known, as 2147483648 fits only with a minus.
        if (digits.size() > 10)
            return std::nullopt;
        const long long magnitude = std::stoll(digits);
        const long long value = m[1].str() == "-" ? -magnitude : magnitude;
        if (value < -2147483648LL || value > 2147483647LL)
            return std::nullopt;
        return static_cast<int>(value);
    }
    return std::nullopt;
}

std::u16string RandomText(std::mt19937& rng)
{
    static const std::u16string alphabet = u"   +-$xX0000123456789abcdefABCDEFg.,\t\u00E8\u00A0\u0669\uFF11";
    std::uniform_int_distribution<int> length(0, 14);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::u16string text;
    const int n = length(rng);
    for (int i = 0; i < n; ++i)
        text += alphabet[pick(rng)];
    return text;
}

// Mostly well-formed numbers near the edges of the range, with blanks and zeros in front.
std::u16string RandomNumber(std::mt19937& rng)
{
    std::uniform_int_distribution<int> coin(0, 3);
    std::uniform_int_distribution<long long> wide(-2200000000LL, 2200000000LL);
    std::uniform_int_distribution<long long> edge(-3, 3);
    // A quarter of the values are spread wide, the rest lie within 3 of either int limit, so
    // 2147483648 and -2147483649 come up often and must be refused in decimal.
    const long long value = coin(rng) == 0 ? wide(rng) : (coin(rng) < 2 ? 2147483647LL : -2147483648LL) + edge(rng);
    std::string text(static_cast<std::size_t>(coin(rng)), ' ');
    if (coin(rng) == 0) {
        static const char* prefixes[] = {"$", "x", "X", "0x", "0X"};
        char digits[32];
        // Masking to 36 bits gives a negative value nine digits, as -1 gives FFFFFFFFF, which is
        // one too many; values from zero up have at most eight and are accepted.
        std::snprintf(digits, sizeof digits, "%llX", static_cast<unsigned long long>(value) & 0xFFFFFFFFFULL);
        text += prefixes[coin(rng)];
        text += std::string(static_cast<std::size_t>(coin(rng)), '0') + digits;
    } else {
        if (value >= 0 && coin(rng) == 0)
            text += '+';
        if (value < 0)
            text += '-';
        text += std::string(static_cast<std::size_t>(coin(rng)), '0') + std::to_string(value < 0 ? -value : value);
    }
    return std::u16string(text.begin(), text.end());
}

TEST(StrToIntRandom, AgreesWithAnIndependentReadingAndRoundTrips)
{
    constexpr unsigned seed = 20261215;
    std::mt19937 rng(seed);
    int accepted = 0;
    for (int i = 0; i < 100000; ++i) {
        const std::u16string raw = i % 2 ? RandomText(rng) : RandomNumber(rng);
        const String text = Utf8(raw);
        const std::optional<int> expected = Oracle(raw);
        std::optional<int> actual;
        try {
            // An EConvertError leaves actual empty, which equals the oracle's nullopt; an
            // exception of another type fails the test.
            actual = StrToInt(text);
        } catch (const EConvertError&) {
        }
        ASSERT_EQ(actual, expected) << "text \"" << text << "\" (seed " << seed << ", case " << i << ")";
        if (actual) {
            ++accepted;
            const String canonical = IntToStr(*actual);
            ASSERT_EQ(StrToInt(canonical), *actual) << canonical;
            ASSERT_TRUE(canonical == "0" || !canonical.starts_with('0')) << canonical;
        }
    }
    EXPECT_GT(accepted, 10000) << "the generator must reach the accepting paths too";
}

} // namespace
