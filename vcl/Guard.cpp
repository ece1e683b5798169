#include "Guard.h"

#include <cstdio>

namespace {

TFailureHandler& FailureHandler()
{
    static TFailureHandler handler;
    return handler;
}

void Report(TObject* sender, const Exception& e) noexcept
{
    try {
        if (FailureHandler())
            FailureHandler()(sender, e);
        else
            std::fprintf(stderr, "%s\n", e.what());
    } catch (const std::exception& inner) {
        // The handler itself failed: there is nobody left to tell but the terminal.
        std::fprintf(stderr, "%s\n", inner.what());
    } catch (...) {
        std::fprintf(stderr, "unknown failure in the exception handler\n");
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
