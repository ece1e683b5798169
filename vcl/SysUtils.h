#pragma once
// Exceptions and the text/number conversions of the class library.

#include "System.h"

#include <exception>

// The base of every failure the library and the program raise.
class Exception : public std::exception {
public:
    explicit Exception(const String& message) : FMessage(message) {}
    const String& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    String FMessage;
};

// A text that is not an integer.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An operation that is not allowed in the current state, such as focusing a hidden control.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// A system resource (a timer, say) that could not be had.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// The silent abort: event handlers may raise it to stop, and nobody is told.
class EAbort : public Exception {
public:
    EAbort();
};

// Converts a text to a signed 32-bit integer or raises EConvertError.
// Accepted: leading spaces, then either an optional sign and decimal digits,
// or one of the prefixes $ x X 0x 0X and at most eight significant hexadecimal
// digits, read as a two's-complement 32-bit value. Nothing may follow the digits.
int StrToInt(const String& text);

// The canonical decimal text of a number: no leading zeros, a minus sign when negative.
String IntToStr(int value);
