/*
 * Checks IsPrime against a sieve for small numbers and against chosen values near the limits of
 * int, then checks the Italian sentence and the colour that VerdictFor makes from the same
 * question.
 */
#include "Prime.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(IsPrime, AgreesWithASieveUpTo100000)
{
    constexpr int limit = 100000;
    std::vector<bool> composite(limit + 1, false);
    composite[0] = composite[1] = true;
    // Crossing out starts at i * i, since smaller multiples have a smaller factor and are already
    // marked. The last i is 316: 316 * 316 = 99856, while 317 * 317 = 100489 is past the limit.
    for (int i = 2; i * i <= limit; ++i)
        if (!composite[i])
            for (int j = i * i; j <= limit; j += i)
                composite[j] = true;

    for (int n = 0; n <= limit; ++n)
        ASSERT_EQ(IsPrime(n), !composite[n]) << "n = " << n;
}

TEST(IsPrime, NumbersBelowTwoAreNotPrime)
{
    // INT_MIN has no positive counterpart in int, so negating it would overflow.
    for (int n : {1, 0, -1, -2, -3, -7, -97, INT_MIN + 1, INT_MIN})
        EXPECT_FALSE(IsPrime(n)) << "n = " << n;
}

TEST(IsPrime, LargeCompositesAnswerAtTheirSmallestDivisor)
{
    EXPECT_FALSE(IsPrime(2147483646));           // 2 * 1073741823
    EXPECT_FALSE(IsPrime(2147483645));           // 5 * 429496729
    EXPECT_FALSE(IsPrime(2000000000));
    // The product is 2147117569, which still fits in an int; from 46341 on, a square no longer
    // does.
    EXPECT_FALSE(IsPrime(46337 * 46337));        // a square of a prime: the divisor is the root
}

TEST(IsPrime, LargePrimesRunTheWholeSearch)
{
    EXPECT_TRUE(IsPrime(46337));
    EXPECT_TRUE(IsPrime(9999991));
}

TEST(Verdict, SentencesAndColours)
{
    struct Case { int n; const char* text; TColor color; };
    const Case cases[] = {
        {97, "SI...97... è un numero primo !", clBlack},
        {2, "SI...2... è un numero primo !", clBlack},
        {4, "NO...4... non è numero primo !", clRed},
        {1, "NO...1... non è numero primo !", clRed},
        {0, "NO...0... non è numero primo !", clRed},
        {-7, "NO...-7... non è numero primo !", clRed},
        {INT_MIN, "NO...-2147483648... non è numero primo !", clRed},
        {2147483646, "NO...2147483646... non è numero primo !", clRed},
    };
    for (const Case& c : cases) {
        const TVerdict v = VerdictFor(c.n);
        EXPECT_EQ(v.Text, c.text) << "n = " << c.n;
        EXPECT_EQ(v.Color, c.color) << "n = " << c.n;
    }
}

} // namespace
