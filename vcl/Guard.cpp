#include "Guard.h"

#include <cstdio>

namespace {

TFailureHandler& FailureHandler()
{
    static TFailureHandler handler;
    return handler;
}

// fputs, not fprintf: MinGW's own printf would bring its whole formatting code into the .exe.
void WriteLine(const char* text) noexcept
{
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
}

void Report(TObject* sender, const Exception& e) noexcept
{
    try {
        if (FailureHandler())
            FailureHandler()(sender, e);
        else
            WriteLine(e.what());
    } catch (const std::exception& inner) {
        // The handler itself failed: there is nobody left to tell but the terminal.
        WriteLine(inner.what());
    } catch (...) {
        WriteLine("unknown failure in the exception handler");
    }
}

} // namespace

void SetFailureHandler(TFailureHandler handler)
{
    FailureHandler() = std::move(handler);
}

void Guard(TObject* sender, const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        Report(sender, e);
    } catch (const std::exception& e) {
        Report(sender, Exception(e.what()));
    } catch (...) {
        Report(sender, Exception("Unknown failure"));
    }
}
