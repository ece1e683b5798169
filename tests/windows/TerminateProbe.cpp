// Ends through std::terminate, as the Windows executables would on an exception nothing catches,
// with their terminate handler (app/Terminate.cpp). check-terminate.sh runs it.
// Usage: terminate_probe throw|terminate
#include <cstring>
#include <exception>
#include <stdexcept>

int main(int argc, char* argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "throw") == 0)
        throw std::runtime_error("nessuno la prende");
    if (argc == 2 && std::strcmp(argv[1], "terminate") == 0)
        std::terminate();
    return 2;
}
