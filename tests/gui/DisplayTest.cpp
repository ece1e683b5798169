// Which window system the program starts on, from the environment, and what it says when
// no display answers. Real sockets stand in for the display servers.
#include "qt/QtDisplay.h"
#include "qt/QtWayland.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A Unix socket in a fresh directory that accepts connections, or (listening false) refuses them.
class FakeWayland {
public:
    explicit FakeWayland(bool listening)
    {
        path = dir.path().toLocal8Bit() + "/wayland-test";
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.constData());
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (listening) {
            EXPECT_EQ(::listen(fd, 4), 0);
        }
    }
    ~FakeWayland() { ::close(fd); }
    QTemporaryDir dir;
    QByteArray path;
    int fd;
};

// An X display nobody serves: an absolute socket path that does not exist.
constexpr const char* deadX = "unix:/nonexistent/calbirex-test-display";

TDisplayChoice Choose(const std::map<std::string, QByteArray>& vars)
{
    return ChooseDisplay([&](const char* name) {
        const auto found = vars.find(name);
        return found == vars.end() ? QByteArray() : found->second;
    });
}

} // namespace

TEST(Display, TheUsersPlatformWinsAndNeedsNoDisplay)
{
    const TDisplayChoice choice = Choose({{"QT_QPA_PLATFORM", "offscreen"}});
    EXPECT_TRUE(choice.Problem.isEmpty()) << choice.Problem.toStdString();
    EXPECT_TRUE(choice.Platform.isEmpty()) << "the user's choice is left as it is";
}

TEST(Display, WaylandWhenItIsTheOnlyOneThatAnswers)
{
    const FakeWayland wayland(true);
    EXPECT_EQ(Choose({{"WAYLAND_DISPLAY", wayland.path}}).Platform, "wayland");
    // A dead X display does not stop a live Wayland one.
    EXPECT_EQ(Choose({{"DISPLAY", deadX}, {"WAYLAND_DISPLAY", wayland.path}}).Platform, "wayland");
    // A name relative to XDG_RUNTIME_DIR.
    EXPECT_EQ(Choose({{"WAYLAND_DISPLAY", "wayland-test"}, {"XDG_RUNTIME_DIR", wayland.dir.path().toLocal8Bit()}})
                  .Platform,
              "wayland");
}

TEST(Display, NothingThatAnswersIsOneSentenceNamingWhatWasTried)
{
    const FakeWayland refusing(false);
    struct Case {
        std::map<std::string, QByteArray> vars;
        QStringList mentions;
    };
    const Case cases[] = {
        {{}, {"neither DISPLAY (X11) nor WAYLAND_DISPLAY (Wayland) is set"}},
        {{{"DISPLAY", deadX}}, {"(DISPLAY) did not answer"}},
        {{{"WAYLAND_DISPLAY", refusing.path}}, {"(WAYLAND_DISPLAY) did not answer (Connection refused)"}},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, {"XDG_RUNTIME_DIR is not set"}},
        {{{"DISPLAY", deadX}, {"WAYLAND_DISPLAY", refusing.path}}, {"(DISPLAY) did not answer", "Connection refused"}},
        {{{"QT_QPA_PLATFORM", "xcb"}}, {"QT_QPA_PLATFORM=xcb was asked for, but DISPLAY is not set"}},
        {{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", deadX}},
         {"WAYLAND_DISPLAY is not set", "(DISPLAY) did not answer"}},
    };
    for (const Case& c : cases) {
        const TDisplayChoice choice = Choose(c.vars);
        EXPECT_TRUE(choice.Platform.isEmpty());
        EXPECT_FALSE(choice.Problem.contains(u'\n'));
        for (const QString& mention : c.mentions)
            EXPECT_TRUE(choice.Problem.contains(mention)) << choice.Problem.toStdString() << " lacks "
                                                          << mention.toStdString();
    }
}

TEST(Display, OwnTitleBarsOnlyOnWaylandWhereTheCompositorDrawsNoFrames)
{
    struct Case {
        QByteArray platform;  // ChooseDisplay's choice
        std::map<std::string, QByteArray> vars;
        bool compositorFrames;
        bool asked;  // whether the compositor must be asked
        bool own;
    };
    const Case cases[] = {
        {"wayland", {{"WAYLAND_DISPLAY", "wayland-1"}}, false, true, true},  // weston
        {"wayland", {{"WAYLAND_DISPLAY", "wayland-1"}}, true, true, false},  // KWin, sway
        {"xcb", {{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":0"}}, false, false, false},  // XWayland
        {"", {{"QT_QPA_PLATFORM", "wayland-egl"}, {"WAYLAND_DISPLAY", "wayland-1"}}, false, true, true},
        {"", {{"QT_QPA_PLATFORM", "offscreen"}, {"WAYLAND_DISPLAY", "wayland-1"}}, false, false, false},
        // A connection handed over is Qt's alone: not asked, Qt keeps its own bars.
        {"wayland", {{"WAYLAND_SOCKET", "5"}}, false, false, false},
        {"wayland", {{"WAYLAND_SOCKET", "5"}, {"WAYLAND_DISPLAY", "wayland-1"}}, false, false, false},
    };
    for (const Case& c : cases) {
        QByteArray asked = "(not asked)";
        const bool own = ClientDrawsFrames(
            c.platform,
            [&](const char* name) {
                const auto found = c.vars.find(name);
                return found == c.vars.end() ? QByteArray() : found->second;
            },
            [&](const QByteArray& display) {
                asked = display;
                return c.compositorFrames;
            });
        const std::string what = "platform '" + c.platform.toStdString() + "', frames " + std::to_string(c.compositorFrames);
        EXPECT_EQ(own, c.own) << what;
        EXPECT_EQ(asked, c.asked ? QByteArray("wayland-1") : QByteArray("(not asked)")) << what;
    }
    // No compositor there: it draws no frames, and asking costs no hang.
    EXPECT_FALSE(CompositorDrawsFrames("/nonexistent/calbirex-wayland"));
}
