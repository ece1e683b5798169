#include "MainSpF.h"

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
        return {QStringLiteral("SI...") + IntToStr(n) + QStringLiteral("... è un numero primo !"), clBlack};
    return {QStringLiteral("NO...") + IntToStr(n) + QStringLiteral("... non è numero primo !"), clRed};
}
