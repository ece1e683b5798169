// The open request, handed to Qt's desktop opener.
#include "QtWayland.h"

#include "../backend/Peers.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace {
constexpr std::intptr_t succeeded = 42;  // any value above 32
} // namespace

std::intptr_t ShellOpen(const String& operation, const String& file, int)
{
    if (operation != "open")
        return shellFileNotFound;
    const QUrl url(QString::fromStdString(file), QUrl::TolerantMode);
    if (!url.isValid())
        return shellFileNotFound;
    // The program started gets the environment as the user left it.
    bool opened = false;
    WithoutOwnEnvironment([&] { opened = QDesktopServices::openUrl(url); });
    return opened ? succeeded : shellNoAssociation;
}
