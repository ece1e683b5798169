#pragma once

#include "System.h"

// The author's contact address, a build setting (CALBIREX_AUTHOR_EMAIL):
// shown on the splash window, in the help text, and the target of the mail link.
inline String AuthorEmail()
{
    return CALBIREX_AUTHOR_EMAIL;
}
