// The trial division, with its divisions done by the vector unit: 2 (SSE2), 4 (AVX2) or 8
// (AVX-512) divisors at a time, in double precision.
//
// Why the doubles are exact here. For 2 <= d < n < 2^31 the quotient n/d rounded to a double,
// q, is never rounded across an integer: when d does not divide n, n/d is at least 1/d away
// from the nearest integer, and the rounding error is at most n/(d * 2^53), smaller than 1/d
// for any n below 2^53. So trunc(q) = floor(n/d), and n - trunc(q) * d, computed exactly in
// doubles (every value stays below 2^53), is the true remainder: it is zero exactly when d
// divides n. The kernels compare trunc(q) * d with n, which is the same test.
//
// The AVX-512 kernel multiplies by a refined reciprocal instead of dividing, which is faster
// there (measured, docs/performance.md): vrcp14pd's estimate of 1/d (relative error below
// 2^-14), then two Newton steps with FMA, r' = r + r * (1 - d * r), each squaring the error,
// leave it within a few units of 2^-53. Then q = n * r is within n/d * 2^-50 of n/d, at most
// 2^-20 for a quotient below 2^30: when d divides n, q rounded to the nearest integer is n/d
// itself. When d does not divide n, no integer m gives m * d = n, and m * d (below n + d <
// 2^32) is exact. So m * d == n, with m = q rounded to the nearest, holds exactly when d
// divides n.
//
// The order stays the plain loop's: the divisors go through in blocks in increasing order, and
// a block that holds a divisor is searched again with the plain loop, which finds the first one
// and ends the search there; the divisors after the last whole block go through the plain loop
// too. Each kernel is compiled for its own instructions only (a target attribute per function),
// so that nothing else in the program uses AVX and it starts on any processor.
#include "PrimeKernels.h"

#if defined(__x86_64__) || defined(__i386__)
#define CALBIREX_X86 1
#include <immintrin.h>
#endif

namespace {

// The plain loop over the divisors from `from` to `to` - 1: 32-bit integer divisions.
int FirstDivisorIn(int n, int from, int to)
{
    for (int d = from; d < to; ++d)
        if (n % d == 0)
            return d;
    return 0;
}

int SmallestDivisorPlain(int n) { return FirstDivisorIn(n, 2, n); }

// The divisors each kernel tries in one step.
constexpr int sse2Block = 2, avx2Block = 4, avx512Block = 32;

#ifdef CALBIREX_X86

// n - d >= block keeps d + block within n, so the counter never overflows.

__attribute__((target("sse2"))) int SmallestDivisorSse2(int n)
{
    constexpr int block = sse2Block;
    const __m128d dividend = _mm_set1_pd(n);
    const __m128d step = _mm_set1_pd(block);
    __m128d divisors = _mm_setr_pd(2, 3);
    int d = 2;
    for (; n - d >= block; d += block) {
        // Truncated through 32-bit integers (SSE2 has no rounding instruction): q < 2^31.
        const __m128d quotients = _mm_cvtepi32_pd(_mm_cvttpd_epi32(_mm_div_pd(dividend, divisors)));
        if (_mm_movemask_pd(_mm_cmpeq_pd(_mm_mul_pd(quotients, divisors), dividend)) != 0)
            if (const int found = FirstDivisorIn(n, d, d + block))
                return found;
        divisors = _mm_add_pd(divisors, step);
    }
    return FirstDivisorIn(n, d, n);
}

__attribute__((target("avx2"))) int SmallestDivisorAvx2(int n)
{
    constexpr int block = avx2Block;
    const __m256d dividend = _mm256_set1_pd(n);
    const __m256d step = _mm256_set1_pd(block);
    __m256d divisors = _mm256_setr_pd(2, 3, 4, 5);
    int d = 2;
    for (; n - d >= block; d += block) {
        const __m256d quotients =
            _mm256_round_pd(_mm256_div_pd(dividend, divisors), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        if (_mm256_movemask_pd(_mm256_cmp_pd(_mm256_mul_pd(quotients, divisors), dividend, _CMP_EQ_OQ)) != 0)
            if (const int found = FirstDivisorIn(n, d, d + block))
                return found;
        divisors = _mm256_add_pd(divisors, step);
    }
    return FirstDivisorIn(n, d, n);
}

// Whether any of the 8 divisors divides n, by the refined reciprocal (see above). The masked
// forms of vrcp14pd and vrndscalepd, with every lane set, are the unmasked instructions; GCC 12
// warns wrongly about the unmasked intrinsics' undefined source.
__attribute__((target("avx512f"), always_inline)) inline __mmask8 AnyDividesAvx512(__m512d dividend,
                                                                                   __m512d divisors)
{
    const __m512d one = _mm512_set1_pd(1.0);
    __m512d reciprocal = _mm512_mask_rcp14_pd(one, 0xFF, divisors);
    reciprocal = _mm512_fmadd_pd(reciprocal, _mm512_fnmadd_pd(divisors, reciprocal, one), reciprocal);
    reciprocal = _mm512_fmadd_pd(reciprocal, _mm512_fnmadd_pd(divisors, reciprocal, one), reciprocal);
    const __m512d quotients = _mm512_mask_roundscale_pd(
        one, 0xFF, _mm512_mul_pd(dividend, reciprocal), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    return _mm512_cmpeq_pd_mask(_mm512_mul_pd(quotients, divisors), dividend);
}

// Four vectors of 8 in flight: 32 divisors a block.
__attribute__((target("avx512f"))) int SmallestDivisorAvx512(int n)
{
    constexpr int block = avx512Block;
    static_assert(block == 4 * 8);
    const __m512d dividend = _mm512_set1_pd(n);
    const __m512d step = _mm512_set1_pd(block);
    const __m512d eight = _mm512_set1_pd(8);
    __m512d divisors0 = _mm512_setr_pd(2, 3, 4, 5, 6, 7, 8, 9);
    __m512d divisors1 = _mm512_add_pd(divisors0, eight);
    __m512d divisors2 = _mm512_add_pd(divisors1, eight);
    __m512d divisors3 = _mm512_add_pd(divisors2, eight);
    int d = 2;
    for (; n - d >= block; d += block) {
        const int hits = AnyDividesAvx512(dividend, divisors0) | AnyDividesAvx512(dividend, divisors1)
                         | AnyDividesAvx512(dividend, divisors2) | AnyDividesAvx512(dividend, divisors3);
        if (hits != 0)
            if (const int found = FirstDivisorIn(n, d, d + block))
                return found;
        divisors0 = _mm512_add_pd(divisors0, step);
        divisors1 = _mm512_add_pd(divisors1, step);
        divisors2 = _mm512_add_pd(divisors2, step);
        divisors3 = _mm512_add_pd(divisors3, step);
    }
    return FirstDivisorIn(n, d, n);
}

#endif

} // namespace

const char* PrimeLevelName(TPrimeLevel level)
{
    switch (level) {
    case TPrimeLevel::Plain: return "plain";
    case TPrimeLevel::SSE2: return "SSE2";
    case TPrimeLevel::AVX2: return "AVX2";
    case TPrimeLevel::AVX512: return "AVX-512";
    }
    return "?";
}

bool MachineRuns(TPrimeLevel level)
{
#ifdef CALBIREX_X86
    // GCC's own detection (libgcc, linked statically on Windows: no DLL). It reads CPUID and,
    // for AVX and AVX-512, also whether the operating system saves their registers (XGETBV).
    // Its constructor may not have run yet for a caller in another constructor.
    __builtin_cpu_init();
    switch (level) {
    case TPrimeLevel::Plain: return true;
    case TPrimeLevel::SSE2: return __builtin_cpu_supports("sse2");
    case TPrimeLevel::AVX2: return __builtin_cpu_supports("avx2");
    case TPrimeLevel::AVX512: return __builtin_cpu_supports("avx512f");
    }
    return false;
#else
    return level == TPrimeLevel::Plain;
#endif
}

TPrimeLevel BestPrimeLevel()
{
    TPrimeLevel best = TPrimeLevel::Plain;
    for (TPrimeLevel level : AllPrimeLevels)  // slowest first
        if (MachineRuns(level))
            best = level;
    return best;
}

int PrimeBlockSize(TPrimeLevel level)
{
    switch (level) {
    case TPrimeLevel::Plain: return 1;
    case TPrimeLevel::SSE2: return sse2Block;
    case TPrimeLevel::AVX2: return avx2Block;
    case TPrimeLevel::AVX512: return avx512Block;
    }
    return 1;
}

TDivisorSearch DivisorSearch(TPrimeLevel level)
{
    switch (level) {
#ifdef CALBIREX_X86
    case TPrimeLevel::SSE2: return SmallestDivisorSse2;
    case TPrimeLevel::AVX2: return SmallestDivisorAvx2;
    case TPrimeLevel::AVX512: return SmallestDivisorAvx512;
#endif
    default: return SmallestDivisorPlain;
    }
}
