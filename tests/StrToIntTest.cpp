/*
 * Checks StrToInt against a table of fixed texts, and IntToStr and EConvertError against literal
 * results. Each row of cases becomes one run of ConvertsOrFails, which compares the value or, for
 * nullopt, demands an EConvertError whose message quotes the text. The rows set the syntax:
 * leading blanks, then a decimal number with an optional sign or a prefixed hexadecimal one
 * without, and nothing after it. Decimal must fit int, while hexadecimal may fill all 32 bits.
 */
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

struct Case {
    const char* text;  // UTF-8
    std::optional<int> expected;  // nullopt: the text must fail
};

// GoogleTest finds this overload by argument-dependent lookup and names a failing row by its text
// instead of dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class StrToIntTable : public testing::TestWithParam<Case> {};

TEST_P(StrToIntTable, ConvertsOrFails)
{
    const Case& c = GetParam();
    const String text = c.text;
    // Tests whether a value is present, not whether it is nonzero, so the rows expecting 0 take
    // this branch.
    if (c.expected) {
        EXPECT_EQ(StrToInt(text), *c.expected);
    } else {
        try {
            const int value = StrToInt(text);
            ADD_FAILURE() << "accepted, gave " << value;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + text + "' is not a valid integer value");
        }
    }
}

const Case cases[] = {
    // decimal
    {"97", 97},
    {"+97", 97},
    {"-97", -97},
    {"0097", 97},
    {"0", 0},
    {"-0", 0},
    {"+0", 0},
    {"   97", 97},
    {" -5", -5},
    {"2147483647", INT_MAX},
    {"-2147483648", INT_MIN},
    {"0000000000002147483647", INT_MAX},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"2147483649", std::nullopt},
    {"21474836470", std::nullopt},
    {"99999999999", std::nullopt},
    // hexadecimal
    {"$61", 97},
    {"x61", 97},
    {"X61", 97},
    {"0x61", 97},
    {"0X61", 97},
    {"$aF", 175},
    {"  $61", 97},
    {"$000000061", 97},
    {"$7FFFFFFF", INT_MAX},
    {"$80000000", INT_MIN},
    {"$FFFFFFFF", -1},
    {"$0FFFFFFF", 0x0FFFFFFF},
    {"$0FFFFFFF0", -16},  // 0x0FFFFFFF still takes one more digit
    {"$FFFFFFFF0", std::nullopt},
    {"$100000000", std::nullopt},
    {"$0", 0},
    // failures
    {"", std::nullopt},
    {" ", std::nullopt},
    {"abc", std::nullopt},
    {"9.7", std::nullopt},
    {"1.000", std::nullopt},
    {"1,000", std::nullopt},
    {"97 ", std::nullopt},
    {"\t97", std::nullopt},
    {"\u00A097", std::nullopt},  // no-break space is not skipped
    {"9 7", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"$", std::nullopt},
    {"x", std::nullopt},
    {"0x", std::nullopt},
    {"+0x61", std::nullopt},
    {"-$61", std::nullopt},
    {"+-1", std::nullopt},
    {"--1", std::nullopt},
    {"$G", std::nullopt},
    {"0x6G", std::nullopt},
    {"$-1", std::nullopt},
    {"\u0669\u0667", std::nullopt},  // Arabic-Indic digits are not decimal digits here
    {"\uFF19\uFF17", std::nullopt},  // nor are full-width ones
    {"9\u00E8", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, StrToIntTable, testing::ValuesIn(cases));

TEST(IntToStr, GivesCanonicalDecimal)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(97), "97");
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(INT_MAX), "2147483647");
    // INT_MIN has no positive int counterpart, so a conversion that first negates an int would
    // overflow here.
    EXPECT_EQ(IntToStr(INT_MIN), "-2147483648");
    EXPECT_EQ(IntToStr(2000000000), "2000000000");  // no thousands separators
}

TEST(Exceptions, CarryTheirMessage)
{
    const EConvertError e("è");
    // The bytes C3 A8 are è in UTF-8; both accessors must give them unchanged.
    EXPECT_EQ(e.Message(), "\xC3\xA8");
    EXPECT_STREQ(e.what(), "\xC3\xA8");
}

} // namespace
