/*
 * Builds the main window and handles its events: a click checks the number in the field and puts
 * the verdict in the panel. The constructor creates the controls and connects the handlers, and
 * FormCreate then puts up the splash and takes over the application's exceptions. A click converts
 * the text, asks VerdictFor for a sentence and its colour, and shows both. The click handler does
 * not report errors itself: they travel on to AppException, which shows one message, resets the
 * field and clears the panel.
 */
#include "MainSpF.h"

#include "Author.h"
#include "Dialogs.h"
#include "Prime.h"
#include "ShellApi.h"
#include "SplashU.h"
#include "SysUtils.h"

// The splash's timer handler reaches the field through this pointer, so it has to be set by the
// time that timer fires.
TMainForm* MainForm = nullptr;

TMainForm::TMainForm(TApplication* owner) : TForm(owner)
{
    SetName("MainForm");
    SetCaption("Trova Numeri Primi");
    SetBorderStyle(bsDialog);
    SetPosition(poDesktopCenter);
    SetClientSize(314, 114);
    SetColor(clBtnFace);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    Font()->SetBold(true);
    Font()->SetColor(clWindowText);

    Label1 = new TLabel(this);
    Label1->SetName("Label1");
    Label1->SetBounds(8, 8, 265, 13);
    // The form's font is bold, set above; this line of text turns it off for itself.
    Label1->Font()->SetBold(false);
    Label1->SetCaption("Esegue la ricerca dei numeri primi da 1 a 2.000.000.000 ");

    HelpBtn = new TSpeedButton(this);
    HelpBtn->SetName("HelpBtn");
    HelpBtn->SetBounds(280, 32, 23, 73);
    HelpBtn->SetGlyph("HELP");
    HelpBtn->SetAccessibleName("Informazioni");
    HelpBtn->OnClick = [this](TObject* sender) { HelpBtnClick(sender); };

    Eseguibtn = new TBitBtn(this);
    Eseguibtn->SetName("Eseguibtn");
    Eseguibtn->SetBounds(24, 34, 107, 30);
    Eseguibtn->SetCaption("Esegui");
    Eseguibtn->SetGlyph("ESEGUI");
    Eseguibtn->SetTabOrder(0);
    Eseguibtn->SetTabStop(false);
    Eseguibtn->SetAccessibleName("Esegui la verifica");
    Eseguibtn->OnClick = [this](TObject* sender) { EseguibtnClick(sender); };

    Pannello = new TPanel(this);
    Pannello->SetName("Pannello");
    Pannello->SetBounds(16, 74, 249, 30);
    Pannello->SetBevelOuter(bvRaised);
    Pannello->SetBevelInner(bvLowered);
    Pannello->SetBevelWidth(2);
    Pannello->SetColor(clBtnHighlight);
    Pannello->SetTabOrder(1);
    Pannello->SetAnnouncesCaption(true);  // a screen reader speaks each verdict
    Pannello->SetAccessibleName("Risultato");

    Edit1 = new TEdit(this);
    Edit1->SetName("Edit1");
    Edit1->SetBounds(152, 34, 113, 30);
    // A convertible number from the start: a click without typing gives the red "NO...1..."
    // verdict. AppException puts the same text back.
    Edit1->SetText("1");
    Edit1->SetTabOrder(2);
    Edit1->SetAccessibleName("Numero da verificare");

    OnCreate = [this](TObject* sender) { FormCreate(sender); };
}

void TMainForm::FormCreate(TObject*)
{
    auto* splash = new TSplashF(Application);  // the application owns it; it releases itself
    splash->ShowSplash();
    // The splash creates its timer disabled. Enabling it after ShowSplash has painted makes the
    // 500 ms count from then, not from the construction.
    splash->Timer1->SetEnabled(true);
    Application->OnException = [this](TObject* sender, const Exception& e) { AppException(sender, e); };
}

void TMainForm::EseguibtnClick(TObject*)
{
    // Text that does not convert throws here, before the cursor or the panel has changed, so this
    // line can stay outside the try.
    const int number = StrToInt(Edit1->Text());
    // The search keeps the window from its events: a long one shows the wait cursor until the
    // verdict is in (a short one none, which would only flicker), and the default comes back
    // also when something fails, before the error box.
    if (SearchIsLong(number))
        Screen->SetCursor(crHourGlass);
    try {
        const TVerdict verdict = VerdictFor(number);
        // Colour and sentence come from the same verdict and change together: 7 gives "SI...7..."
        // in black, 9 gives "NO...9..." in red.
        Pannello->Font()->SetColor(verdict.Color);
        Pannello->SetCaption(verdict.Text);
    } catch (...) {
        Screen->SetCursor(crDefault);
        throw;
    }
    Screen->SetCursor(crDefault);
    Edit1->SetFocus();
}

void TMainForm::HelpBtnClick(TObject*)
{
    const String text = "\r"
                        "\r"
                        "\r"
                        "Il programma estrae i NUMERI PRIMI da 1 a \r"
                        "2.000.000.000.\r"
                        " Con i numeri superiori ad 1.000.000.000 il\r"
                        "tempo di rieposta si può allungare ad alcuni\r"
                        "secondi, dipende anche dalla CPU in uso.\r"
                        "Scritto da " + AuthorEmail() + ", se vi\r"
                        "piaciuto o lo ritenete utile, fatemi una E-mail, \r"
                        "vi risponderò.              Buon lavoro. \r"
                        "L'autore";
    if (MessageDlg(text, mtInformation, {mbYes, mbNo}) == mrYes) {
        // The link stays in a named string because ShellExecuteA receives a bare pointer into it.
        const String link = "mailto:" + AuthorEmail();
        ShellApi::ShellExecuteA(nullptr, "open", link.c_str(), nullptr, nullptr, ShellApi::ShowMaximized);
    }
}

void TMainForm::AppException(TObject*, const Exception&)
{
    MessageDlg("ERRORE\r"
               " In questo campo sono accettati\r"
               " solamente valori numerici ed il\r"
               " valore massimo accettato è\r"
               " 2.000.000.000",
               mtError, {mbOK});
    // Runs once the message box is closed. Clearing the panel matters because an earlier verdict
    // would otherwise stand beside a number it does not belong to.
    Edit1->SetText("1");
    Pannello->SetCaption("");
}
