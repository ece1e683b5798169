#include "SplashU.h"

#include "Author.h"
#include "MainSpF.h"

TSplashF::TSplashF(TApplication* owner) : TForm(owner)
{
    SetName("SplashF");
    SetCaption("SplashF");
    SetBorderStyle(bsNone);
    SetPosition(poScreenCenter);
    SetClientSize(223, 233);
    SetColor(clBtnFace);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    Font()->SetColor(clWindowText);

    Panel1 = new TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetAlign(alClient);
    Panel1->SetBevelOuter(bvRaised);
    Panel1->SetBevelInner(bvLowered);
    Panel1->SetBevelWidth(1);
    Panel1->SetBorderWidth(0);
    Panel1->SetCaption("Panel1");

    Image1 = new TImage(Panel1);
    Image1->SetName("Image1");
    Image1->SetAlign(alClient);
    Image1->SetStretch(true);
    Image1->LoadPicture("SPLASH");

    Label1 = new TLabel(Panel1);
    Label1->SetName("Label1");
    // The classic font makes this line 24 pixels high; a stand-in font keeps that height.
    Label1->SetAutoSize(false);
    Label1->SetBounds(0, 0, 213, 24);
    Label1->SetAlign(alBottom);
    Label1->SetAlignment(taCenter);
    Label1->SetColor(clBlack);
    Label1->Font()->SetHeight(-19);
    Label1->Font()->SetColor(clYellow);
    Label1->SetCaption(AuthorEmail());

    Timer1 = new TTimer(this);
    Timer1->SetEnabled(false);
    Timer1->SetInterval(500);
    Timer1->OnTimer = [this](TObject* sender) { Timer1Timer(sender); };
}

void TSplashF::ShowSplash()
{
    SetFormStyle(fsStayOnTop);
    Panel1->SetBorderWidth(3);
    Show();
    Repaint();
}

void TSplashF::Timer1Timer(TObject*)
{
    Close();
    Release();
    // A main window that is not on screen yet gets the field as the control to focus when shown.
    if (MainForm->Visible())
        MainForm->Edit1->SetFocus();
    else
        MainForm->SetActiveControl(MainForm->Edit1);
}
