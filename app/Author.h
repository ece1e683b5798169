#pragma once

#include <QString>

// The author's contact address, a build setting (CALBIREX_AUTHOR_EMAIL):
// shown on the splash window, in the help text, and the target of the mail link.
inline QString AuthorEmail()
{
    return QStringLiteral(CALBIREX_AUTHOR_EMAIL);
}
