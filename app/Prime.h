#pragma once
// The prime check and its verdict: the program's logic, without any window.

#include "Graphics.h"  // TColor only: nothing here needs the window system
#include "System.h"

// True when n is prime. Numbers below 2 are not prime.
// Plain trial division by every d from 2 to n - 1: a prime costs n - 2 divisions.
bool IsPrime(int n);

// What the result panel shows for a number: the sentence and its colour.
struct TVerdict {
    String Text;
    TColor Color;
};
TVerdict VerdictFor(int n);

// Whether the search for n tries more than LongSearchDivisions divisors: whether the window shows
// the wait cursor while it runs. A search that ends sooner shows none, so that the cursor does not
// flicker for a check that is over at once. The long ones are exactly the primes above
// LongSearchDivisions + 2, the numbers above 1.000.000.000 that the help text warns about.
constexpr int LongSearchDivisions = 1'000'000'000;
bool SearchIsLong(int n);
