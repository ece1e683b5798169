#pragma once
// The main window: a number, the button that checks it, and the verdict.

#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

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
