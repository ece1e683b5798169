#include "Dialogs.h"

#include "Forms.h"
#include "backend/Peers.h"

#include <algorithm>

namespace {

// How each button is labelled, named (for tests and accessibility) and answered.
TMessageButton Describe(TMsgDlgBtn kind)
{
    switch (kind) {
    case mbYes:
        return {"&Yes", "Yes", mrYes};
    case mbNo:
        return {"&No", "No", mrNo};
    case mbOK:
        break;
    }
    return {"OK", "OK", mrOK};
}

} // namespace

TModalResult ShowMessageBox(const String& title, const String& msg, TMsgDlgType type, TMsgDlgButtons buttons)
{
    TMessageBox box{title, msg, type, {}, mrNone};
    std::replace(box.Text.begin(), box.Text.end(), '\r', '\n');  // a carriage return breaks the line
    for (TMsgDlgBtn kind : buttons)
        box.Buttons.push_back(Describe(kind));
    // Esc chooses No when there is one, otherwise OK.
    for (TModalResult wanted : {mrNo, mrOK})
        if (box.EscapeResult == mrNone
            && std::any_of(box.Buttons.begin(), box.Buttons.end(),
                           [wanted](const TMessageButton& b) { return b.Result == wanted; }))
            box.EscapeResult = wanted;

    if (Application)
        Application->NormalizeTopMosts();
    const TModalResult result = RunMessageBox(box);
    if (Application)
        Application->RestoreTopMosts();
    return result;
}

TModalResult MessageDlg(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    return ShowMessageBox(type == mtError ? "Error" : "Information", msg, type, buttons);
}
