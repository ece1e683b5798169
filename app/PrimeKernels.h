#pragma once
// The search behind IsPrime, once per instruction level of the processor. IsPrime (Prime.cpp)
// takes the fastest level the machine runs, once; the tests and the benchmark run each level
// by name. The program includes only Prime.h: nothing it does can choose a level.

// The levels, slowest first.
enum class TPrimeLevel { Plain, SSE2, AVX2, AVX512 };
inline constexpr TPrimeLevel AllPrimeLevels[] = {TPrimeLevel::Plain, TPrimeLevel::SSE2,
                                                 TPrimeLevel::AVX2, TPrimeLevel::AVX512};

const char* PrimeLevelName(TPrimeLevel level);

// Whether this processor, and its operating system, can run the level's instructions.
bool MachineRuns(TPrimeLevel level);

// The fastest level the machine runs.
TPrimeLevel BestPrimeLevel();

// A search: the first d from 2 to n - 1, in increasing order, that divides n, or 0 when none
// does. For n >= 2 only. Every search gives the plain loop's answer.
using TDivisorSearch = int (*)(int n);

// How many divisors the level's search tries in one step: its blocks start at d = 2, and the
// divisors after the last whole block go through the plain loop.
int PrimeBlockSize(TPrimeLevel level);

// The level's search; only for a level the machine runs.
TDivisorSearch DivisorSearch(TPrimeLevel level);
