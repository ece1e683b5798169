#pragma once
// Texts of the program that the window tests of both backends expect, written once (UTF-8).

// The error box after a text that is not a number.
inline constexpr const char* kErrorBoxText =
    "ERRORE\n In questo campo sono accettati\n solamente valori numerici ed il\n"
    " valore massimo accettato è\n 2.000.000.000";
