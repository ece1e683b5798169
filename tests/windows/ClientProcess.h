#pragma once
// What the screen-reader clients (msaa_client, uia_client) share: they start calbirex.exe as
// another process, read it from outside as a screen reader would, and print each check on a
// line of its own.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace client {

inline int failures = 0;

inline void Expect(bool ok, const std::string& what)
{
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!ok)
        ++failures;
}

// Handles this thread's messages for ms milliseconds (event hooks and callbacks arrive so).
inline void Pump(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    MSG msg;
    while (std::chrono::steady_clock::now() < end) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(10);
    }
}

// Handles this thread's messages until done() holds, or ms milliseconds have passed; returns done().
inline bool PumpUntil(const std::function<bool()>& done, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        Pump(10);
    }
}

// The program's splash window has come and gone (the private desktop runs no other program).
inline bool SplashGone()
{
    const HWND splash = FindWindowW(L"VclForm", L"SplashF");
    return !splash || !IsWindowVisible(splash);
}

inline BOOL CALLBACK AddChild(HWND child, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

// Starts the program at a Unix path, as Wine's Z: drive sees it; false, said on stderr, when
// it cannot.
inline bool StartProgram(const char* client, const char* path, PROCESS_INFORMATION& process)
{
    std::wstring command = L"\"";
    if (path[0] == '/')
        command += L"Z:";
    for (const char* p = path; *p; ++p)
        command += *p == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
    command += L"\"";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    process = {};
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
        return true;
    std::fprintf(stderr, "%s: cannot start %s (error %lu)\n", client, path, GetLastError());
    return false;
}

// Once the program's main window has been told to close: checks that the program ends cleanly,
// prints the verdict and ends this client at once with it (COM's threads, torn down one by one,
// can crash the 32-bit loader under qemu-user after the answer is known).
inline int Finish(PROCESS_INFORMATION& process, const char* what)
{
    const bool ended = WaitForSingleObject(process.hProcess, 15000) == WAIT_OBJECT_0;
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    Expect(ended && code == 0,
           "the program ended cleanly after its window was closed (exit code " + std::to_string(code) + ")");
    if (!ended)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::printf("%s: %s\n", what, failures ? "FAILED" : "all as expected");
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), failures ? 1 : 0);
    return failures ? 1 : 0;
}

} // namespace client
