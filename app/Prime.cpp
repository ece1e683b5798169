#include "Prime.h"

#include "PrimeKernels.h"
#include "SysUtils.h"

bool IsPrime(int n)
{
    if (n < 2)
        return false;
    // The processor's fastest search, chosen at the first check: every search tries every d
    // from 2 to n - 1 in increasing order and ends at the first divisor (PrimeKernels.cpp).
    static const TDivisorSearch search = DivisorSearch(BestPrimeLevel());
    return search(n) == 0;
}

TVerdict VerdictFor(int n)
{
    if (IsPrime(n))
        return {"SI..." + IntToStr(n) + "... è un numero primo !", clBlack};
    return {"NO..." + IntToStr(n) + "... non è numero primo !", clRed};
}
