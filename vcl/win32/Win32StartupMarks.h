#pragma once
// Time marks of the Windows start, for bench/startup/timeline.py. In a build configured with
// -DCALBIREX_STARTUP_MARKS=ON, StartupMark("step") appends a line "<microseconds> <step>" to the
// file named by the environment variable CALBIREX_STARTUP_MARKS: the time since the process was
// created, as the system counts it (GetProcessTimes). In every other build it is nothing at all.
// Plain Win32, no class library: bench/startup/same-start-win32.cpp marks its steps with it too.

#include <windows.h>

#ifdef CALBIREX_STARTUP_MARKS

inline void StartupMark(const char* step) noexcept
{
    static const HANDLE file = [] {
        wchar_t path[MAX_PATH];
        const DWORD length = GetEnvironmentVariableW(L"CALBIREX_STARTUP_MARKS", path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
            return INVALID_HANDLE_VALUE;
        return CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }();
    if (file == INVALID_HANDLE_VALUE)
        return;
    FILETIME created, exited, kernel, user, now;
    GetSystemTimeAsFileTime(&now);
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return;
    const auto ticks = [](const FILETIME& t) { return ULONGLONG(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
    ULONGLONG micro = (ticks(now) - ticks(created)) / 10;  // FILETIME counts 100 ns
    char line[128];
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + micro % 10);
        micro /= 10;
    } while (micro);
    DWORD length = 0;
    while (count)
        line[length++] = digits[--count];
    line[length++] = ' ';
    for (const char* c = step; *c && length < sizeof line - 1; ++c)
        line[length++] = *c;
    line[length++] = '\n';
    DWORD written = 0;
    WriteFile(file, line, length, &written, nullptr);
}

#else

inline void StartupMark(const char*) noexcept {}

#endif
