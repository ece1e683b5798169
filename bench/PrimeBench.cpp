// The primality test at each instruction level the machine runs, beside the plain loop of 32-bit
// divisions, in one run, with the ratios at the end; and the text conversion.
#include "Prime.h"
#include "PrimeKernels.h"
#include "SysUtils.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// 2^31 - 1, the largest int and a prime: the plain loop needs all n - 2 = 2,147,483,645 divisions,
// the longest search there is.
constexpr int largestPrime = 2147483647;
// 2,147,117,569, still within int. The plain loop stops after 46,336 divisions, the longest a
// composite of nearly this size can take.
constexpr int largeComposite = 46337 * 46337;  // its smallest divisor is its square root
// Odd, so that the median is a measured middle value: times[5 / 2] is the third of five.
constexpr int repetitions = 5;

// Builds both the name a case is registered under and the key PrintRatios looks it up by, such as
// "prime/AVX2/2147483647". The two must agree, or the lookup finds nothing and gives 0.
std::string CaseName(const std::string& what, int n) { return "prime/" + what + "/" + std::to_string(n); }

void RegisterPrimeCases(const std::string& what, bool (*check)(int))
{
    for (int n : {largestPrime, largeComposite}) {
        // The lambda captures by value because it runs from RunSpecifiedBenchmarks, long after
        // this function has returned.
        auto* bench = benchmark::RegisterBenchmark(CaseName(what, n).c_str(), [check, n](benchmark::State& state) {
            int number = n;
            for (auto _ : state) {
                // Makes the compiler assume the number may have changed, so it can neither compute
                // the check in advance nor move it out of the loop.
                benchmark::DoNotOptimize(number);
                benchmark::DoNotOptimize(check(number));
            }
        });
        // Individual repetitions must be reported, not just their aggregates: TRatioReporter takes
        // its times from them.
        bench->Repetitions(repetitions)->ReportAggregatesOnly(false);
        // One check of the prime is long enough to time alone; for the composite the library
        // chooses the iteration count.
        if (n == largestPrime)
            bench->Iterations(1)->Unit(benchmark::kMillisecond);
        else
            bench->Unit(benchmark::kMicrosecond);
    }
}

// One function per level, so that the benchmark calls each search as IsPrime calls its own.
template <TPrimeLevel level>
bool IsPrimeAt(int n)
{
    // Looked up at the first call and kept, so later calls go straight through the pointer. Naming
    // a level the machine lacks is harmless until its function is called.
    static const TDivisorSearch search = DivisorSearch(level);
    // The searches accept only n >= 2, so smaller numbers are answered before the call; 0 means no
    // divisor was found.
    return n >= 2 && search(n) == 0;
}

void BM_StrToInt(benchmark::State& state)
{
    const std::vector<String> texts = {
        "97", "   2147483647", "-2147483648", "$7FFFFFFF", "0x61",
        "abc", "9.7", "2147483648", "", "$100000000",
    };
    for (auto _ : state) {
        for (const String& text : texts) {
            // Texts that do not convert end in EConvertError, so the time measured includes
            // throwing and catching it.
            try {
                benchmark::DoNotOptimize(StrToInt(text));
            } catch (const EConvertError&) {
            }
        }
    }
    // Counts each text as an item, so the reported rate is conversions per second, ten to an
    // iteration.
    state.SetItemsProcessed(state.iterations() * static_cast<benchmark::IterationCount>(texts.size()));
}
BENCHMARK(BM_StrToInt);

// The console's report, keeping each repetition's time per iteration for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // Colour codes go to a terminal only; output sent to a file or a pipe stays plain text.
    TRatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Aggregates such as the mean arrive as runs too and are skipped, or they would count as
        // extra repetitions. The accumulated time covers all iterations, hence the division.
        // function_name is the registered name without the suffixes for iterations and
        // repetitions, so it matches CaseName.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds_[run.run_name.function_name].push_back(run.real_accumulated_time /
                                                              static_cast<double>(run.iterations));
        ConsoleReporter::ReportRuns(runs);
    }

    // The median of a case's repetitions, or 0 when it did not run.
    double Median(const std::string& name) const
    {
        const auto found = seconds_.find(name);
        if (found == seconds_.end() || found->second.empty())
            return 0;
        // Sorts a copy, which leaves the recorded order alone and lets the method be const.
        std::vector<double> times = found->second;
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }

private:
    // Seconds per iteration, one entry per repetition, keyed by CaseName.
    std::map<std::string, std::vector<double>> seconds_;
};

std::string CpuName()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    // The first "model name" line is enough, since each logical processor repeats it. The + 2
    // skips the colon and the space after it.
    for (std::string line; std::getline(cpuinfo, line);)
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    return "unknown";
}

void PrintRatios(const TRatioReporter& report, const std::vector<TPrimeLevel>& levels)
{
    std::printf("\nThe prime check on %s, median of %d runs each; speed against the plain loop:\n",
                CpuName().c_str(), repetitions);
    std::printf("%-20s %14s %8s %14s %8s\n", "", "2,147,483,647", "", "46,337^2", "");
    // The label printed and the case looked up are separate because the last row shows "IsPrime
    // (AVX2)", say, for the case named "IsPrime".
    const auto row = [&](const std::string& label, const std::string& what) {
        std::printf("%-20s", label.c_str());
        for (int n : {largestPrime, largeComposite}) {
            const double t = report.Median(CaseName(what, n));
            const double plain = report.Median(CaseName(PrimeLevelName(TPrimeLevel::Plain), n));
            if (n == largestPrime)
                std::printf(" %11.1f ms", t * 1e3);
            else
                std::printf(" %11.2f us", t * 1e6);
            // Plain time over this time: 6 s against 1.5 s prints 4.00x, and the plain row 1.00x.
            // A case left out by a command-line filter has median 0 and prints 0.00x instead of
            // dividing by zero.
            std::printf(" %7.2fx", t > 0 ? plain / t : 0.0);
        }
        std::printf("\n");
    };
    for (TPrimeLevel level : levels)
        row(PrimeLevelName(level), PrimeLevelName(level));
    const std::string best = PrimeLevelName(BestPrimeLevel());
    row("IsPrime (" + best + ")", "IsPrime");
    for (int n : {largestPrime, largeComposite}) {
        // Here IsPrime's time is on top, so 1.000 means the same speed as the kernel and a larger
        // figure means IsPrime is slower.
        const double kernel = report.Median(CaseName(best, n));
        std::printf("IsPrime(%d) / the %s kernel alone: %.3f\n", n, best.c_str(),
                    kernel > 0 ? report.Median(CaseName("IsPrime", n)) / kernel : 0.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::map<TPrimeLevel, bool (*)(int)> checks = {
        {TPrimeLevel::Plain, IsPrimeAt<TPrimeLevel::Plain>},
        {TPrimeLevel::SSE2, IsPrimeAt<TPrimeLevel::SSE2>},
        {TPrimeLevel::AVX2, IsPrimeAt<TPrimeLevel::AVX2>},
        {TPrimeLevel::AVX512, IsPrimeAt<TPrimeLevel::AVX512>},
    };
    std::vector<TPrimeLevel> levels;
    for (TPrimeLevel level : AllPrimeLevels) {
        // Running a level the processor lacks would end the program with an illegal instruction,
        // so it is neither registered nor given a row.
        if (MachineRuns(level)) {
            levels.push_back(level);
            RegisterPrimeCases(PrimeLevelName(level), checks.at(level));
        } else {
            std::printf("this machine does not run %s: not measured\n", PrimeLevelName(level));
        }
    }
    RegisterPrimeCases("IsPrime", IsPrime);

    // Initialize removes the options it knows from argv; whatever remains is reported as
    // unrecognized and ends the program before anything is measured.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TRatioReporter report;
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    PrintRatios(report, levels);
    return 0;
}
