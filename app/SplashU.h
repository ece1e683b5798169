#pragma once
// The splash window: the Earth and the author's address, on top for half a second.

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TSplashF : public TForm {
public:
    explicit TSplashF(TApplication* owner);

    TPanel* Panel1;
    TImage* Image1;
    TLabel* Label1;
    TTimer* Timer1;

    // Shows the window on top and paints it at once: the event loop is not running yet.
    void ShowSplash();
    void Timer1Timer(TObject* Sender);
};
