/*
 * Shows modal boxes: a request becomes a TMessageBox, the host is called before RunMessageBox runs
 * it, and the function the host returned is called afterwards.
 */
#include "Dialogs.h"

#include "backend/Peers.h"

#include <algorithm>

namespace {

TMessageBoxHost& Host()
{
    static TMessageBoxHost host;
    return host;
}

} // namespace

void SetMessageBoxHost(TMessageBoxHost host)
{
    Host() = std::move(host);
}

std::vector<TMessageButton> MessageButtons(TMessageBoxButtons buttons)
{
    if (buttons == mbxYesNo)
        return {{"&Yes", "Yes", mrYes}, {"&No", "No", mrNo}};
    return {{"OK", "OK", mrOK}};
}

TRect MessageBoxBounds(TSize size) noexcept
{
    const std::optional<TRect> screen = ScreenRect(false);
    // Without a screen rectangle the box is centred in an area of its own size at 0, 0.
    return CentredIn(screen ? *screen : Bounds(0, 0, size.cx, size.cy), size);
}

TModalResult ShowMessageBox(const String& title, const String& msg, TMsgDlgType type, TMsgDlgButtons buttons)
{
    // The two rows a backend offers: Yes and No when either is asked for, otherwise OK.
    const bool yesNo = std::any_of(buttons.begin(), buttons.end(), [](TMsgDlgBtn b) { return b != mbOK; });
    // An empty set gives the OK row too, and mbYes alone gives both Yes and No.
    TMessageBox box{title, msg, type, yesNo ? mbxYesNo : mbxOK};
    std::replace(box.Text.begin(), box.Text.end(), '\r', '\n');  // a carriage return breaks the line

    // The host and the function it returns may both be empty.
    const std::function<void()> closed = Host() ? Host()() : nullptr;
    const TModalResult result = RunMessageBox(box);
    if (closed)
        closed();
    return result;
}

TModalResult MessageDlg(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    return ShowMessageBox(type == mtError ? "Error" : "Information", msg, type, buttons);
}
