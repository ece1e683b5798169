#include "Dialogs.h"

#include "Guard.h"
#include "backend/Peers.h"

#include <algorithm>

namespace {

TMessageBoxHost& Host()
{
    static TMessageBoxHost host;
    return host;
}

// A box the window manager minimised, or left behind another window, comes back when the user
// turns to a window it blocks: restored, raised and active.
class TBoxComesBack final : public TMessageBoxEvents {
public:
    void BlockedWindowUsed(TMessageBoxPeer& box) noexcept override
    {
        Guard(nullptr, [&box] {
            if (box.Minimized())
                box.Restore();
            box.Activate();
        });
    }
};

// One line broken at its blanks (see WrapLines): its pieces appended to out, a '\n' between them.
void WrapLine(const String& line, int width, const std::function<int(const String&)>& lineWidth, String& out)
{
    if (lineWidth(line) <= width) {
        out += line;
        return;
    }
    String current;
    std::size_t at = 0;
    bool first = true;
    while (at < line.size()) {
        const std::size_t word = line.find_first_not_of(' ', at);
        const std::size_t end = word == String::npos ? line.size() : line.find(' ', word);
        const String blanks = line.substr(at, (word == String::npos ? line.size() : word) - at);
        const String text = word == String::npos ? String() : line.substr(word, (end == String::npos ? line.size() : end) - word);
        at = end == String::npos ? line.size() : end;
        if (first) {
            current = blanks + text;  // the blanks a line starts with belong to it
            first = false;
        } else if (lineWidth(current + blanks + text) <= width) {
            current += blanks + text;
        } else if (!text.empty()) {
            out += current + '\n';
            current = text;
        }
    }
    out += current;
}

} // namespace

String WrapLines(const String& text, int width, const std::function<int(const String&)>& lineWidth)
{
    String out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        WrapLine(text.substr(start, end == String::npos ? String::npos : end - start), width, lineWidth, out);
        if (end == String::npos)
            return out;
        out += '\n';
        start = end + 1;
    }
}

void SetMessageBoxHost(TMessageBoxHost host)
{
    Host() = std::move(host);
}

TRect MessageBoxBounds(TSize size) noexcept
{
    const std::optional<TRect> screen = ScreenRect(false);
    // Without a screen rectangle the box is centred in an area of its own size at 0, 0.
    return CentredIn(screen ? *screen : Bounds(0, 0, size.cx, size.cy), size);
}

TModalResult ShowMessageBox(const String& title, const String& msg, TMsgDlgType type, TMsgDlgButtons buttons)
{
    TMessageBox box;
    box.Title = title;
    box.Text = msg;
    std::replace(box.Text.begin(), box.Text.end(), '\r', '\n');  // a carriage return breaks the line
    if (const std::optional<TRect> screen = ScreenRect(false))
        box.Text = WrapLines(box.Text, screen->Width() / 2, MessageBoxTextWidth);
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
    TBoxComesBack events;
    const TModalResult result = RunMessageBox(box, events);
    if (visit.WhenClosed)
        visit.WhenClosed();
    return result;
}

TModalResult MessageDlg(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    return ShowMessageBox(type == mtError ? "Error" : "Information", msg, type, buttons);
}
