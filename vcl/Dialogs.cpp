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

TRect MessageBoxBounds(TSize size) noexcept
{
    const std::optional<TRect> screen = ScreenRect(false);
    return CentredIn(screen ? *screen : Bounds(0, 0, size.cx, size.cy), size);
}

TModalResult ShowMessageBox(const String& title, const String& msg, TMsgDlgType type, TMsgDlgButtons buttons)
{
    TMessageBox box;
    box.Title = title;
    box.Text = msg;
    std::replace(box.Text.begin(), box.Text.end(), '\r', '\n');  // a carriage return breaks the line
    box.Type = type;
    // Two rows: Yes and No when either is asked for, otherwise OK. The first is the default;
    // Esc chooses the last.
    const bool yesNo = std::any_of(buttons.begin(), buttons.end(), [](TMsgDlgBtn b) { return b != mbOK; });
    if (yesNo)
        box.Buttons = {{"&Yes", "Yes", mrYes}, {"&No", "No", mrNo}};
    else
        box.Buttons = {{"OK", "OK", mrOK}};
    box.EscapeResult = box.Buttons.back().Result;
    box.Place = MessageBoxBounds;

    const TMessageBoxVisit visit = Host() ? Host()() : TMessageBoxVisit();
    box.Owner = visit.Owner;
    const TModalResult result = RunMessageBox(box);
    if (visit.WhenClosed)
        visit.WhenClosed();
    return result;
}

TModalResult MessageDlg(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    return ShowMessageBox(type == mtError ? "Error" : "Information", msg, type, buttons);
}
