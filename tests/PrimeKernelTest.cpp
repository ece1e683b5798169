// Every search behind IsPrime, one per instruction level, against a sieve of smallest factors:
// each must give the plain loop's answer, the first divisor (or 0 for a prime), for every
// number it is asked. The level a test ran is in its name; a level this machine lacks is
// skipped, saying so.
#include "Prime.h"
#include "PrimeKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The 32-bit Windows build's tests run under qemu-user here, which does the vector units'
// arithmetic in software: measured there, SSE2 and AVX2 tried 0.06 billion divisors a second
// (the plain loop 0.6 billion, as natively), so every number to 2,000,000 would take each of
// them some 40 minutes. That build asks less of them (CMake sets this; the output says so).
#ifdef CALBIREX_KERNEL_TESTS_EMULATED
constexpr bool emulated = true;
#else
constexpr bool emulated = false;
#endif
constexpr int rangeTop = emulated ? 200'000 : 2'000'000;

// The smallest divisor d >= 2 of every n in [low, high], or 0 when it has none below itself
// (n a prime, or below 2): what a search must answer. A segmented sieve: each prime up to the
// square root of high marks its multiples that nothing smaller has marked.
class TSmallestFactors {
public:
    TSmallestFactors(int low, int high) : low_(low), factors_(static_cast<size_t>(high - low) + 1, 0)
    {
        const int root = static_cast<int>(std::sqrt(static_cast<double>(high)));
        std::vector<bool> composite(static_cast<size_t>(root) + 1, false);
        for (long long p = 2; p <= root; ++p) {
            if (composite[p])
                continue;
            for (long long m = p * p; m <= root; m += p)
                composite[m] = true;
            for (long long m = std::max(p * p, (low + p - 1) / p * p); m <= high; m += p)
                if (factors_[m - low] == 0)
                    factors_[m - low] = static_cast<int>(p);
        }
    }
    int operator[](int n) const { return n < 2 ? 0 : factors_[static_cast<size_t>(n - low_)]; }

private:
    int low_;
    std::vector<int> factors_;
};

std::vector<int> PrimesIn(int low, int high)
{
    const TSmallestFactors factors(low, high);
    std::vector<int> primes;
    for (int n = std::max(low, 2); n <= high; ++n)
        if (factors[n] == 0)
            primes.push_back(n);
    return primes;
}

const char* ParamName(TPrimeLevel level)
{
    switch (level) {
    case TPrimeLevel::Plain: return "Plain";
    case TPrimeLevel::SSE2: return "SSE2";
    case TPrimeLevel::AVX2: return "AVX2";
    case TPrimeLevel::AVX512: return "AVX512";
    }
    return "Unknown";
}

// Runs one level's search; a level the machine does not run is skipped with a message.
class KernelTest {
protected:
    // False when the machine does not run the level: the case is skipped.
    bool Choose(TPrimeLevel level)
    {
        level_ = level;
        if (!MachineRuns(level)) {
            Skip(std::string("this machine does not run ") + PrimeLevelName(level) + ": its kernel is not proved here");
            return false;
        }
        std::printf("kernel: %s (blocks of %d), running here; IsPrime uses %s\n", PrimeLevelName(level),
                    PrimeBlockSize(level), PrimeLevelName(BestPrimeLevel()));
        if (emulated)
            std::printf("note: under emulation, numbers up to %d only, and near 2^31 - 1 the composites (and "
                        "2,147,483,647 with the plain loop)\n", rangeTop);
        search_ = DivisorSearch(level);
        return true;
    }

    // Under qemu-user the 32-bit program ends in a crash inside Wine right after GoogleTest
    // prints a skipped (or failed) case: there the skip is only printed, and ctest reads the
    // message as a skip (tests/CMakeLists.txt).
    static void Skip(const std::string& why)
    {
        if (emulated)
            std::printf("%s\n", why.c_str());
        else
            GTEST_SKIP() << why;
    }

    int Search(int n) const { return n < 2 ? 0 : search_(n); }

    // Every n in [low, high] against the sieve.
    void ExpectAgreesFrom(int low, int high) const
    {
        const TSmallestFactors factors(low, high);
        for (long long n = low; n <= high; ++n)
            ASSERT_EQ(Search(static_cast<int>(n)), factors[static_cast<int>(n)])
                << PrimeLevelName(level_) << ", n = " << n;
    }

    TPrimeLevel level_ = TPrimeLevel::Plain;
    TDivisorSearch search_ = nullptr;
};

// Every number from -10 to 2,000,000, in shards of about the same work (a prime n costs n - 2
// divisions, so the shards' bounds go as square roots) that ctest can run side by side. The
// plain loop, which the kernels are proved against, goes to 300,000 only: the whole range
// would take it three minutes of each CI platform's time.
struct TShard {
    TPrimeLevel Level;
    int Index;
};
constexpr int shardCount = 4;

void PrintTo(const TShard& shard, std::ostream* out) { *out << PrimeLevelName(shard.Level) << " shard " << shard.Index; }

class EveryNumber : public KernelTest, public testing::TestWithParam<TShard> {};

TEST_P(EveryNumber, FromMinusTenTo2Million)
{
    if (!Choose(GetParam().Level))
        return;
    const int top = GetParam().Level == TPrimeLevel::Plain ? std::min(rangeTop, 300'000) : rangeTop;
    const auto bound = [top](int i) {
        return i == 0 ? -10 : static_cast<int>(top * std::sqrt(static_cast<double>(i) / shardCount));
    };
    const int low = bound(GetParam().Index);
    const int high = GetParam().Index == shardCount - 1 ? top : bound(GetParam().Index + 1) - 1;
    std::printf("numbers %d to %d\n", low, high);
    ExpectAgreesFrom(low, high);
}

std::vector<TShard> AllShards()
{
    std::vector<TShard> shards;
    for (TPrimeLevel level : AllPrimeLevels)
        for (int i = 0; i < shardCount; ++i)
            shards.push_back({level, i});
    return shards;
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryNumber, testing::ValuesIn(AllShards()),
                         [](const testing::TestParamInfo<TShard>& info) {
                             return std::string(ParamName(info.param.Level)) + "_" + std::to_string(info.param.Index);
                         });

class Kernel : public KernelTest, public testing::TestWithParam<TPrimeLevel> {};

TEST_P(Kernel, SmallNumbers)
{
    if (!Choose(GetParam()))
        return;
    struct Case { int n; int first; };
    const Case cases[] = {
        {2, 0}, {3, 0}, {4, 2}, {5, 0}, {9, 3}, {25, 5}, {49, 7}, {97, 0}, {2147483646, 2}, {2147483645, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Search(c.n), c.first) << "n = " << c.n;
}

// Every n within 3,000 of 2^31 - 1 and of -2^31. The composites end at their first divisor; a
// prime there runs the whole search, 2.1 billion divisions, so it is searched once for each way
// the level's last whole block can end ((n - 2) modulo the block size; odd, as n is odd), which
// is where a search near the top of the range differs from another.
TEST_P(Kernel, NearTheEndsOfTheRange)
{
    if (!Choose(GetParam()))
        return;
    for (int n = INT_MIN; n <= INT_MIN + 3000; ++n)
        ASSERT_EQ(Search(n), 0) << "n = " << n;

    constexpr int low = INT_MAX - 3000;
    const TSmallestFactors factors(low, INT_MAX);
    const int block = PrimeBlockSize(GetParam());
    std::vector<bool> endSeen(static_cast<size_t>(block), false);
    int primesSearched = 0;
    for (int n = INT_MAX;; --n) {
        if (factors[n] != 0) {
            ASSERT_EQ(Search(n), factors[n]) << "n = " << n;
        } else {
            const int end = (n - 2) % block;
            const bool wholeSearch = emulated ? GetParam() == TPrimeLevel::Plain && n == INT_MAX : !endSeen[static_cast<size_t>(end)];
            if (wholeSearch) {
                endSeen[static_cast<size_t>(end)] = true;
                ++primesSearched;
                ASSERT_EQ(Search(n), 0) << "the prime " << n;
            }
        }
        if (n == low)
            break;
    }
    std::printf("primes searched whole near 2^31 - 1: %d\n", primesSearched);
    if (!emulated) {
        for (int end = 0; end < block; ++end) {
            if (block == 1 || end % 2 == 1) {
                EXPECT_TRUE(endSeen[static_cast<size_t>(end)]) << "no prime whose last block ends at " << end;
            }
        }
    }
}

// The squares and products of the primes near 46,341, the square root of 2^31: composites whose
// first divisor is as far as a first divisor can be.
TEST_P(Kernel, SquaresAndProductsOfThePrimesNearTheRootOf2To31)
{
    if (!Choose(GetParam()))
        return;
    const std::vector<int> primes = PrimesIn(46'000, 46'700);
    int checked = 0;
    for (size_t i = 0; i < primes.size(); ++i)
        for (size_t j = i; j < primes.size(); ++j) {
            const long long product = static_cast<long long>(primes[i]) * primes[j];
            if (product > INT_MAX)
                break;
            ASSERT_EQ(Search(static_cast<int>(product)), primes[i]) << primes[i] << " * " << primes[j];
            ++checked;
        }
    EXPECT_GT(checked, 100);
}

// A first divisor at every position of a block: every prime p whose square fits, in whichever
// lane and block it falls, as the first divisor of p * p and of p times the next prime. A first
// divisor is prime, so past d = 2 it sits only where d is odd: where d is even, 2 has already
// divided n, and such a lane cannot change an answer. What follows the last whole block goes
// through the plain loop: a first divisor lies there only when n < 2 * block, and every such n
// is among the numbers from -10 up.
TEST_P(Kernel, AFirstDivisorInEveryLane)
{
    if (!Choose(GetParam()))
        return;
    const int block = PrimeBlockSize(GetParam());
    const std::vector<int> primes = PrimesIn(2, 46'349);  // 46,337 is the last whose square fits
    std::vector<int> seen(static_cast<size_t>(block), 0);
    for (size_t i = 0; i + 1 < primes.size() && primes[i] <= 46'337; ++i) {
        const int p = primes[i];
        const int lane = (p - 2) % block;
        ++seen[static_cast<size_t>(lane)];
        ASSERT_EQ(Search(p * p), p) << p << " squared, lane " << lane;
        const long long product = static_cast<long long>(p) * primes[i + 1];
        if (product <= INT_MAX) {
            ASSERT_EQ(Search(static_cast<int>(product)), p) << p << " * " << primes[i + 1] << ", lane " << lane;
        }
    }
    for (int lane = 0; lane < block; ++lane) {
        if (lane == 0 || lane % 2 == 1) {
            EXPECT_GT(seen[static_cast<size_t>(lane)], 0) << "no first divisor in lane " << lane;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, Kernel, testing::ValuesIn(AllPrimeLevels),
                         [](const testing::TestParamInfo<TPrimeLevel>& info) { return ParamName(info.param); });

TEST(PrimeLevels, IsPrimeUsesTheFastestLevelTheMachineRuns)
{
    std::printf("this machine runs:");
    for (TPrimeLevel level : AllPrimeLevels)
        if (MachineRuns(level))
            std::printf(" %s", PrimeLevelName(level));
    std::printf("; IsPrime uses %s\n", PrimeLevelName(BestPrimeLevel()));
    EXPECT_TRUE(MachineRuns(TPrimeLevel::Plain));
    for (TPrimeLevel level : AllPrimeLevels) {
        if (level > BestPrimeLevel()) {
            EXPECT_FALSE(MachineRuns(level)) << PrimeLevelName(level);
        }
    }
}

} // namespace

// Names the level in the test's description (gtest finds it beside TPrimeLevel).
void PrintTo(TPrimeLevel level, std::ostream* out) { *out << PrimeLevelName(level); }
