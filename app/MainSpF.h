#pragma once

#include "Graphics.h"

#include <QString>

// True when n is prime. Numbers below 2 are not prime.
// Plain trial division by every d from 2 to n - 1: a prime costs n - 2 divisions.
bool IsPrime(int n);

// What the result panel shows for a number: the sentence and its colour.
struct TVerdict {
    QString Text;
    TColor Color;
};
TVerdict VerdictFor(int n);
