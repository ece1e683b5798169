// Ends through std::terminate, as the Windows executables would on an exception nothing catches,
// with their terminate handler (app/Terminate.cpp); or through the checks they are built with, on
// a local array written past its end. check-terminate.sh runs it.
// Usage: terminate_probe throw|terminate|overrun|overcopy
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace {

volatile std::size_t overrunLength = 64;
const char source[64] = {};

// Writes past the end of its array byte by byte: the stack protector finds its canary changed
// before the function returns.
__attribute__((noinline)) void Overrun()
{
    char buffer[8];
    for (std::size_t i = 0; i < overrunLength; ++i)
        reinterpret_cast<volatile char*>(buffer)[i] = 'x';
}

// Copies too much into its array: the fortified memcpy stops before copying. It never returns,
// so that the stack protector, which checks at the return, cannot be what stops it.
__attribute__((noinline)) void Overcopy()
{
    char buffer[8];
    std::memcpy(buffer, source, overrunLength);
    std::puts(buffer);
    std::exit(0);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "throw") == 0)
        throw std::runtime_error("nessuno la prende");
    if (argc == 2 && std::strcmp(argv[1], "terminate") == 0)
        std::terminate();
    if (argc == 2 && std::strcmp(argv[1], "overrun") == 0)
        Overrun();
    if (argc == 2 && std::strcmp(argv[1], "overcopy") == 0)
        Overcopy();
    return 2;
}
