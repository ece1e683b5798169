#include "Prime.h"

#include "SysUtils.h"

bool IsPrime(int n)
{
    if (n < 2)
        return false;
    // d < n keeps d + 1 within range, so nothing here can overflow.
    for (int d = 2; d < n; ++d) {
        if (n % d == 0)
            return false;
    }
    return true;
}

TVerdict VerdictFor(int n)
{
    if (IsPrime(n))
        return {"SI..." + IntToStr(n) + "... è un numero primo !", clBlack};
    return {"NO..." + IntToStr(n) + "... non è numero primo !", clRed};
}

bool SearchIsLong(int n)
{
    // A prime costs n - 2 divisions. A composite n stops at its smallest divisor, which is at
    // most its square root, below 46,341 for any 32-bit n: never a long search. So the search is
    // long exactly when n is above LongSearchDivisions + 2 and has no divisor up to its square
    // root, which takes at most 46,339 divisions to see (d <= n / d keeps d * d from overflowing).
    if (n <= LongSearchDivisions + 2)
        return false;
    for (int d = 2; d <= n / d; ++d) {
        if (n % d == 0)
            return false;
    }
    return true;
}
