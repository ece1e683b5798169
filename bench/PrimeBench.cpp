// The primality test beside a bare loop doing the same divisions, and the text conversion.
#include "Prime.h"
#include "SysUtils.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The same trial division written inline, as the floor IsPrime is measured against.
bool referenceLoop(int n)
{
    for (int d = 2; d < n; ++d)
        if (n % d == 0)
            return false;
    return n >= 2;
}

constexpr int largestPrime = 2147483647;
constexpr int largeComposite = 46337 * 46337;  // its smallest divisor is its square root

void BM_IsPrime(benchmark::State& state)
{
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(IsPrime(n));
    }
}

void BM_ReferenceLoop(benchmark::State& state)
{
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(referenceLoop(n));
    }
}

BENCHMARK(BM_IsPrime)->Arg(largestPrime)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceLoop)->Arg(largestPrime)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsPrime)->Arg(largeComposite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceLoop)->Arg(largeComposite)->Unit(benchmark::kMicrosecond);

void BM_StrToInt(benchmark::State& state)
{
    const std::vector<String> texts = {
        "97", "   2147483647", "-2147483648", "$7FFFFFFF", "0x61",
        "abc", "9.7", "2147483648", "", "$100000000",
    };
    for (auto _ : state) {
        for (const String& text : texts) {
            try {
                benchmark::DoNotOptimize(StrToInt(text));
            } catch (const EConvertError&) {
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<benchmark::IterationCount>(texts.size()));
}
BENCHMARK(BM_StrToInt);

} // namespace

BENCHMARK_MAIN();
