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
