// The open request, handed to Qt's desktop opener.
#include "../ShellApi.h"

#include "QtWayland.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include <cstring>

namespace {
constexpr HINSTANCE succeeded = 42;
constexpr HINSTANCE noAssociation = 31;  // nothing is registered for it, or it failed
constexpr HINSTANCE fileNotFound = 2;
} // namespace

HINSTANCE ShellExecuteA(HWND, const char* operation, const char* file, const char*, const char*, int)
{
    if (!file || (operation && std::strcmp(operation, "open") != 0))
        return fileNotFound;
    const QUrl url(QString::fromUtf8(file), QUrl::TolerantMode);
    if (!url.isValid())
        return fileNotFound;
    // The program started gets the environment as the user left it.
    bool opened = false;
    WithoutOwnEnvironment([&] { opened = QDesktopServices::openUrl(url); });
    return opened ? succeeded : noAssociation;
}
