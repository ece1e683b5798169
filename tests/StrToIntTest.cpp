#include "SysUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

struct Case {
    const char16_t* text;
    std::optional<int> expected;  // nullopt: the text must fail
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << '"' << QString::fromUtf16(c.text).toStdString() << '"';
}

class StrToIntTable : public testing::TestWithParam<Case> {};

TEST_P(StrToIntTable, ConvertsOrFails)
{
    const Case& c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    if (c.expected) {
        EXPECT_EQ(StrToInt(text), *c.expected);
    } else {
        try {
            const int value = StrToInt(text);
            ADD_FAILURE() << "accepted, gave " << value;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }
}

const Case cases[] = {
    // decimal
    {u"97", 97},
    {u"+97", 97},
    {u"-97", -97},
    {u"0097", 97},
    {u"0", 0},
    {u"-0", 0},
    {u"+0", 0},
    {u"   97", 97},
    {u" -5", -5},
    {u"2147483647", INT_MAX},
    {u"-2147483648", INT_MIN},
    {u"0000000000002147483647", INT_MAX},
    {u"2147483648", std::nullopt},
    {u"-2147483649", std::nullopt},
    {u"2147483649", std::nullopt},
    {u"21474836470", std::nullopt},
    {u"99999999999", std::nullopt},
    // hexadecimal
    {u"$61", 97},
    {u"x61", 97},
    {u"X61", 97},
    {u"0x61", 97},
    {u"0X61", 97},
    {u"$aF", 175},
    {u"  $61", 97},
    {u"$000000061", 97},
    {u"$7FFFFFFF", INT_MAX},
    {u"$80000000", INT_MIN},
    {u"$FFFFFFFF", -1},
    {u"$0FFFFFFF", 0x0FFFFFFF},
    {u"$0FFFFFFF0", -16},  // 0x0FFFFFFF still takes one more digit
    {u"$FFFFFFFF0", std::nullopt},
    {u"$100000000", std::nullopt},
    {u"$0", 0},
    // failures
    {u"", std::nullopt},
    {u" ", std::nullopt},
    {u"abc", std::nullopt},
    {u"9.7", std::nullopt},
    {u"1.000", std::nullopt},
    {u"1,000", std::nullopt},
    {u"97 ", std::nullopt},
    {u"\t97", std::nullopt},
    {u"\u00A097", std::nullopt},  // no-break space is not skipped
    {u"9 7", std::nullopt},
    {u"+", std::nullopt},
    {u"-", std::nullopt},
    {u"$", std::nullopt},
    {u"x", std::nullopt},
    {u"0x", std::nullopt},
    {u"+0x61", std::nullopt},
    {u"-$61", std::nullopt},
    {u"+-1", std::nullopt},
    {u"--1", std::nullopt},
    {u"$G", std::nullopt},
    {u"0x6G", std::nullopt},
    {u"$-1", std::nullopt},
    {u"\u0669\u0667", std::nullopt},  // Arabic-Indic digits are not decimal digits here
    {u"\uFF19\uFF17", std::nullopt},  // nor are full-width ones
    {u"9\u00E8", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, StrToIntTable, testing::ValuesIn(cases));

TEST(IntToStr, GivesCanonicalDecimal)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(97), "97");
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(INT_MAX), "2147483647");
    EXPECT_EQ(IntToStr(INT_MIN), "-2147483648");
    EXPECT_EQ(IntToStr(2000000000), "2000000000");  // no thousands separators
}

TEST(Exceptions, CarryTheirMessage)
{
    const EConvertError e(QStringLiteral("è"));
    EXPECT_EQ(e.Message(), QStringLiteral("è"));
    EXPECT_STREQ(e.what(), "\xC3\xA8");
}

} // namespace
