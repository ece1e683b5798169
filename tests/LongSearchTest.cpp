// Which checks show the wait cursor: exactly those whose search tries more than
// LongSearchDivisions divisors (a prime n costs n - 2, a composite stops at its smallest divisor).
#include "Prime.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(SearchIsLong, OnlyForPrimesWhoseSearchPassesTheLimit)
{
    static_assert(LongSearchDivisions == 1'000'000'000);
    const struct {
        int n;
        bool longSearch;
        const char* why;
    } cases[] = {
        {2147483647, true, "the largest prime: n - 2 divisions"},
        {1000000007, true, "the first prime whose search passes the limit"},
        {1000000009, true, "a prime just above it"},
        {999999937, false, "the last prime below: 999,999,935 divisions"},
        {1000000002, false, "n - 2 is the limit itself, and it is even"},
        {2147483646, false, "ends at 2"},
        {2147483645, false, "ends at 5"},
        {2147117569, false, "46,337 squared: the latest a composite can end, 46,336 divisions"},
        {2147302777, false, "46,327 x 46,351: two primes near the square root"},
        {1000000011, false, "composite above the limit (ends at 3)"},
        {97, false, "a small prime"},
        {2, false, "no division at all"},
        {1, false, "below 2"},
        {0, false, "below 2"},
        {-1, false, "below 2"},
        {-2147483647, false, "the negative of the largest prime"},
        {INT_MIN, false, "the smallest number"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchIsLong(c.n), c.longSearch) << c.n << ": " << c.why;
}

} // namespace
