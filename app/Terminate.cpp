// What std::terminate does in the Windows executables, which link libstdc++ statically: write
// what is known of the exception in flight to stderr, as libstdc++'s default handler does, and
// abort.
//
// Why it is defined here: libstdc++'s default handler, __gnu_cxx::__verbose_terminate_handler,
// lives alone in one member of its archive, and that member demangles the exception's type: it
// links the whole C++ name demangler and, for it, MinGW-w64's own printf, some 50 KB of an
// executable that must stay within 512 KiB (docs/performance.md). Defined in an object of the
// executable, this function takes the place of that member, which is then not linked at all
// (--gc-sections alone cannot drop it on i686, where the linker keeps every unwind table and all
// the code they name). Nothing else changes: it is still the default handler (std::terminate
// ends the process with std::abort; std::set_terminate installs another), and the type is written
// as the compiler names it ("St13runtime_error"), as the verbose handler also does when it cannot
// demangle.
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

void __gnu_cxx::__verbose_terminate_handler()
{
    if (const std::type_info* type = abi::__cxa_current_exception_type()) {
        std::fputs("terminate called after throwing an instance of '", stderr);
        std::fputs(type->name(), stderr);
        std::fputs("'\n", stderr);
        try {
            throw; // the exception in flight, to read its message
        } catch (const std::exception& e) {
            std::fputs("  what():  ", stderr);
            std::fputs(e.what(), stderr);
            std::fputs("\n", stderr);
        } catch (...) {
        }
    } else {
        std::fputs("terminate called without an active exception\n", stderr);
    }
    std::abort();
}
