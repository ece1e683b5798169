#pragma once
// The main window: a number, the button that checks it, and the verdict.

#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

// True when n is prime. Numbers below 2 are not prime.
// Plain trial division by every d from 2 to n - 1: a prime costs n - 2 divisions.
bool IsPrime(int n);

// What the result panel shows for a number: the sentence and its colour.
struct TVerdict {
    String Text;
    TColor Color;
};
TVerdict VerdictFor(int n);

class TMainForm : public TForm {
public:
    explicit TMainForm(TApplication* owner);

    TLabel* Label1;
    TSpeedButton* HelpBtn;
    TBitBtn* Eseguibtn;
    TPanel* Pannello;
    TEdit* Edit1;

    void FormCreate(TObject* Sender);
    void EseguibtnClick(TObject* Sender);
    void HelpBtnClick(TObject* Sender);
    void AppException(TObject* Sender, const Exception& E);
};

extern TMainForm* MainForm;
