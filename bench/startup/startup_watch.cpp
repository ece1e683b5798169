// startup_watch: starts a program and times, from its exec, the moment given pictures
// appear on the X screen; then optionally drives a short session and reports the
// program's peak resident memory.
//
//   startup_watch [options] --expect PROBE... -- program [args...]
//   startup_watch [options] --expect PROBE...          (no program: wait until they match)
//
// A probe is NAME:X,Y,W,H:RRGGBB:TOL:MIN - the set called NAME counts as on screen when,
// in each of its probes, at least MIN pixels of the root-window rectangle X,Y,W,H are
// within TOL of colour RRGGBB in every channel (with !RRGGBB: are not). All probes of a
// set must hold in the same look. The screen is read with XGetImage on those small
// rectangles, about every --poll-us microseconds; only the first probe of a set is read
// until it holds.
//
// Options:
//   --timeout S       give up when a set has not appeared (or vanished) after S seconds (15)
//   --poll-us N       pause between two looks at the screen, in microseconds (1000)
//   --vanish NAME     after everything appeared, also wait until set NAME is gone again
//   --then CMD        then run "sh -c CMD" (STARTUP_PID holds the program's process id),
//                     and wait for the program to end by itself (--exit-timeout S, 15)
//   --log FILE        the program's standard output and error go there (else /dev/null)
//
// Prints one line of key=value pairs: <set>_ms for each set (milliseconds from the exec
// to the first look that saw it), <set>_cpu_ms (the processor time all the program's
// threads had used at that look, from /proc/PID/task/*/schedstat), <set>_gone_ms for
// --vanish, maxrss_kib (peak resident memory from wait4, as GNU time reports it) when
// the program ended, and polls and poll_mean_us, how often the screen was read and how
// far apart the looks were.
// Exit status: 0 when everything was seen and the session ended cleanly, 1 otherwise.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Probe {
    int x = 0, y = 0, w = 0, h = 0;
    int r = 0, g = 0, b = 0;
    int tol = 0;
    int min = 0;
    bool other = false;  // count the pixels that are not that colour
};

struct ProbeSet {
    std::string name;
    std::vector<Probe> probes;
    std::optional<double> seenMs;
    std::optional<double> cpuMs;  // processor time the program had used by then
    std::optional<double> goneMs;
};

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Processor time used so far by all threads of a process, in milliseconds (from the
// scheduler's nanosecond counters); nothing when it cannot be read.
std::optional<double> cpuTimeMs(pid_t pid)
{
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* tasks = opendir(dir.c_str());
    if (!tasks)
        return std::nullopt;
    double ns = 0;
    bool any = false;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(dir + "/" + entry->d_name + "/schedstat");
        double runNs = 0;
        if (stat >> runNs) {
            ns += runNs;
            any = true;
        }
    }
    closedir(tasks);
    return any ? std::optional<double>(ns / 1e6) : std::nullopt;
}

[[noreturn]] void usage(const char* why)
{
    std::fprintf(stderr, "startup_watch: %s\n(see the comment at the top of startup_watch.cpp)\n", why);
    std::exit(2);
}

int toInt(const std::string& text, const char* what)
{
    try {
        size_t used = 0;
        const int value = std::stoi(text, &used, 10);
        if (used != text.size())
            throw std::invalid_argument(text);
        return value;
    } catch (const std::exception&) {
        usage((std::string("bad ") + what + ": " + text).c_str());
    }
}

std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// NAME:X,Y,W,H:RRGGBB:TOL:MIN
std::pair<std::string, Probe> parseProbe(const std::string& text)
{
    const auto parts = split(text, ':');
    if (parts.size() != 5 || parts[0].empty())
        usage(("a probe is NAME:X,Y,W,H:RRGGBB:TOL:MIN, not " + text).c_str());
    const auto rect = split(parts[1], ',');
    Probe p;
    std::string colour = parts[2];
    if (!colour.empty() && colour[0] == '!') {
        p.other = true;
        colour.erase(0, 1);
    }
    if (rect.size() != 4 || colour.size() != 6
        || colour.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        usage(("bad probe " + text).c_str());
    p.x = toInt(rect[0], "x");
    p.y = toInt(rect[1], "y");
    p.w = toInt(rect[2], "width");
    p.h = toInt(rect[3], "height");
    const long rgb = std::strtol(colour.c_str(), nullptr, 16);
    p.r = static_cast<int>((rgb >> 16) & 0xFF);
    p.g = static_cast<int>((rgb >> 8) & 0xFF);
    p.b = static_cast<int>(rgb & 0xFF);
    p.tol = toInt(parts[3], "tolerance");
    p.min = toInt(parts[4], "pixel count");
    if (p.w <= 0 || p.h <= 0 || p.min < 1 || p.min > p.w * p.h)
        usage(("probe asks for an impossible count: " + text).c_str());
    return {parts[0], p};
}

class RootPixels {
public:
    RootPixels()
    {
        m_dpy = XOpenDisplay(nullptr);
        if (!m_dpy)
            throw std::runtime_error("cannot open the X display (DISPLAY, XAUTHORITY)");
        m_root = DefaultRootWindow(m_dpy);
        m_width = DisplayWidth(m_dpy, DefaultScreen(m_dpy));
        m_height = DisplayHeight(m_dpy, DefaultScreen(m_dpy));
        const Visual* visual = DefaultVisual(m_dpy, DefaultScreen(m_dpy));
        if (visual->c_class != TrueColor || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00
            || visual->blue_mask != 0xFF)
            throw std::runtime_error("the screen is not 24-bit true colour");
    }
    ~RootPixels() { XCloseDisplay(m_dpy); }
    RootPixels(const RootPixels&) = delete;
    RootPixels& operator=(const RootPixels&) = delete;

    void CheckInside(const Probe& p) const
    {
        if (p.x < 0 || p.y < 0 || p.x + p.w > m_width || p.y + p.h > m_height)
            throw std::runtime_error("a probe lies outside the " + std::to_string(m_width) + "x"
                                     + std::to_string(m_height) + " screen");
    }

    bool Holds(const Probe& p)
    {
        XImage* image = XGetImage(m_dpy, m_root, p.x, p.y, static_cast<unsigned>(p.w),
                                  static_cast<unsigned>(p.h), AllPlanes, ZPixmap);
        if (!image)
            throw std::runtime_error("XGetImage failed");
        int count = 0;
        for (int y = 0; y < p.h && count < p.min; ++y)
            for (int x = 0; x < p.w; ++x) {
                const unsigned long px = XGetPixel(image, x, y);
                const int r = static_cast<int>((px >> 16) & 0xFF);
                const int g = static_cast<int>((px >> 8) & 0xFF);
                const int b = static_cast<int>(px & 0xFF);
                const bool near =
                    std::abs(r - p.r) <= p.tol && std::abs(g - p.g) <= p.tol && std::abs(b - p.b) <= p.tol;
                if (near != p.other)
                    ++count;
            }
        XDestroyImage(image);
        return count >= p.min;
    }

    bool Holds(const ProbeSet& set)
    {
        for (const Probe& p : set.probes)
            if (!Holds(p))
                return false;
        return true;
    }

private:
    Display* m_dpy = nullptr;
    Window m_root = 0;
    int m_width = 0, m_height = 0;
};

void sleepUs(long us)
{
    timespec ts{us / 1000000, (us % 1000000) * 1000};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &ts, &ts) == EINTR) {
    }
}

// Ends a child that is still running: SIGTERM, then SIGKILL after a second.
void stop(pid_t pid, bool group)
{
    const pid_t target = group ? -pid : pid;
    kill(target, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        sleepUs(10000);
    }
    kill(target, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Waits up to timeoutS for pid to end; true with its status and usage when it did.
bool waitFor(pid_t pid, double timeoutS, int* status, rusage* usage)
{
    const double deadline = nowMs() + timeoutS * 1e3;
    for (;;) {
        const pid_t got = wait4(pid, status, WNOHANG, usage);
        if (got == pid)
            return true;
        if (got < 0 || nowMs() >= deadline)
            return false;
        sleepUs(2000);
    }
}

struct Options {
    double timeoutS = 15;
    double exitTimeoutS = 15;
    long pollUs = 1000;
    std::string vanish;
    std::string then;
    std::string log = "/dev/null";
    std::vector<ProbeSet> sets;
    std::vector<char*> program;
};

Options parse(int argc, char** argv)
{
    Options o;
    std::map<std::string, size_t> index;
    int i = 1;
    auto value = [&](const char* option) -> std::string {
        if (i + 1 >= argc)
            usage((std::string(option) + " needs a value").c_str());
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--timeout")
            o.timeoutS = toInt(value("--timeout"), "timeout");
        else if (arg == "--exit-timeout")
            o.exitTimeoutS = toInt(value("--exit-timeout"), "exit timeout");
        else if (arg == "--poll-us")
            o.pollUs = toInt(value("--poll-us"), "poll interval");
        else if (arg == "--vanish")
            o.vanish = value("--vanish");
        else if (arg == "--then")
            o.then = value("--then");
        else if (arg == "--log")
            o.log = value("--log");
        else if (arg == "--expect") {
            auto [name, probe] = parseProbe(value("--expect"));
            auto [it, added] = index.emplace(name, o.sets.size());
            if (added)
                o.sets.push_back(ProbeSet{name, {}, {}, {}, {}});
            o.sets[it->second].probes.push_back(probe);
        } else
            usage(("unknown option " + arg).c_str());
    }
    for (; i < argc; ++i)
        o.program.push_back(argv[i]);
    o.program.push_back(nullptr);
    if (o.sets.empty())
        usage("no --expect");
    if (o.pollUs < 0 || o.timeoutS <= 0 || o.exitTimeoutS <= 0)
        usage("bad interval or timeout");
    if (!o.vanish.empty() && !index.count(o.vanish))
        usage("--vanish names no probe set");
    if (o.program.size() == 1 && (!o.then.empty() || !o.vanish.empty()))
        usage("--then and --vanish need a program");
    return o;
}

// Starts the program; returns its pid and, through execAtMs, the monotonic time taken in
// the child right before execve (shared memory set up before the fork).
pid_t launch(const Options& o, double* execAtMs)
{
    void* shared = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        throw std::runtime_error("mmap failed");
    auto* stamp = static_cast<volatile double*>(shared);
    *stamp = -1;
    const int logFd = open(o.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (logFd < 0)
        throw std::runtime_error("cannot open " + o.log);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // the program does not outlive a killed watcher
        if (getppid() != parent)
            _exit(127);
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, 0);
        dup2(logFd, 1);
        dup2(logFd, 2);
        *stamp = nowMs();
        execvp(o.program[0], o.program.data());
        std::fprintf(stderr, "startup_watch: cannot run %s: %s\n", o.program[0], std::strerror(errno));
        _exit(127);
    }
    close(logFd);
    // The child writes the stamp before anything it could block on.
    while (*stamp < 0) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            throw std::runtime_error("the program ended before it started");
        sleepUs(50);
    }
    *execAtMs = *stamp;
    munmap(shared, 4096);
    return pid;
}

int runThen(const std::string& command, pid_t programPid, double timeoutS)
{
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        setenv("STARTUP_PID", std::to_string(programPid).c_str(), 1);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(pid, pid);
    int status = 0;
    if (!waitFor(pid, timeoutS, &status, nullptr)) {
        std::fprintf(stderr, "startup_watch: the session command did not end within %g s\n", timeoutS);
        stop(pid, true);
        return 1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const Options o = parse(argc, argv);
    const bool withProgram = o.program[0] != nullptr;
    pid_t pid = -1;
    try {
        RootPixels screen;
        std::vector<ProbeSet> sets = o.sets;
        for (const ProbeSet& set : sets)
            for (const Probe& p : set.probes)
                screen.CheckInside(p);

        if (withProgram)
            for (const ProbeSet& set : sets)
                if (screen.Holds(set))
                    throw std::runtime_error("set '" + set.name + "' is on screen before the program starts");

        double t0 = nowMs();
        if (withProgram)
            pid = launch(o, &t0);

        ProbeSet* vanishing = nullptr;
        for (ProbeSet& set : sets)
            if (set.name == o.vanish)
                vanishing = &set;

        long polls = 0;
        const double firstLook = nowMs();
        double lastLook = firstLook;
        const double deadline = t0 + o.timeoutS * 1e3;
        for (;;) {
            const double look = nowMs();
            ++polls;
            lastLook = look;
            bool pending = false;
            for (ProbeSet& set : sets) {
                if (set.seenMs)
                    continue;
                if (screen.Holds(set)) {
                    set.seenMs = look - t0;
                    if (withProgram)
                        set.cpuMs = cpuTimeMs(pid);
                } else
                    pending = true;
            }
            if (!pending && vanishing) {
                if (!screen.Holds(*vanishing))
                    vanishing->goneMs = look - t0;
                else
                    pending = true;
            }
            if (!pending)
                break;
            if (withProgram && waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                throw std::runtime_error("the program ended while being watched");
            }
            if (look >= deadline) {
                std::string missing;
                for (const ProbeSet& set : sets)
                    if (!set.seenMs)
                        missing += " " + set.name;
                if (missing.empty())
                    missing = " (" + o.vanish + " did not go)";
                throw std::runtime_error("not seen within " + std::to_string(o.timeoutS) + " s:" + missing);
            }
            if (o.pollUs > 0)
                sleepUs(o.pollUs);
        }

        std::string line;
        char buf[64];
        for (const ProbeSet& set : sets) {
            std::snprintf(buf, sizeof buf, "%s_ms=%.2f ", set.name.c_str(), *set.seenMs);
            line += buf;
            if (set.cpuMs) {
                std::snprintf(buf, sizeof buf, "%s_cpu_ms=%.2f ", set.name.c_str(), *set.cpuMs);
                line += buf;
            }
        }
        if (vanishing) {
            std::snprintf(buf, sizeof buf, "%s_gone_ms=%.2f ", vanishing->name.c_str(), *vanishing->goneMs);
            line += buf;
        }
        std::snprintf(buf, sizeof buf, "polls=%ld poll_mean_us=%.0f", polls,
                      polls > 1 ? (lastLook - firstLook) * 1e3 / static_cast<double>(polls - 1) : 0.0);
        line += buf;

        int result = 0;
        if (!o.then.empty()) {
            if (runThen(o.then, pid, o.timeoutS) != 0) {
                std::fprintf(stderr, "startup_watch: the session command failed\n");
                result = 1;
            }
            int status = 0;
            rusage usage{};
            if (!waitFor(pid, o.exitTimeoutS, &status, &usage)) {
                std::fprintf(stderr, "startup_watch: the program did not end within %g s\n", o.exitTimeoutS);
                stop(pid, false);
                pid = -1;
                result = 1;
            } else {
                pid = -1;
                std::snprintf(buf, sizeof buf, " maxrss_kib=%ld", usage.ru_maxrss);
                line += buf;
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                    std::fprintf(stderr, "startup_watch: the program ended abnormally (status %d)\n", status);
                    result = 1;
                }
            }
        } else if (pid > 0) {
            stop(pid, false);
            pid = -1;
        }
        std::printf("%s\n", line.c_str());
        return result;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup_watch: %s\n", e.what());
        if (pid > 0)
            stop(pid, false);
        return 1;
    }
}
