#pragma once
// The peer of a form: a top-level window owned by the application's hidden window.

#include "Win32Peer.h"


class Win32Form : public Win32WinControl<TFormPeer> {
public:
    explicit Win32Form(TForm& form);

    // A form's bounds are those of its client area, in screen coordinates.
    TRect BoundsRect() const override;
    void SetBounds(const TRect& bounds) override;
    void SetVisible(bool visible) override;

    void SetWindowStyle(TFormBorderStyle border, TFormStyle style, bool mainWindow) override;
    void SetClientSize(int width, int height) override;
    void SetStayOnTop(bool onTop) override;
    void Show(bool activate) override;
    void Close() override;
    bool Active() const override;
    void Activate() override;
    TWinControl* FocusedControl() const override;
    void PaintNow() override;
    // Named after its caption, unless the program gave it a name.
    Win32AccessibleFacts AccessibleFacts() const override;

    bool IsForm() const override { return true; }
    void Remember(HWND child) override { FFocus = child; }
    UINT FormDpi() const override { return FDpi; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    TForm& Front() const { return *static_cast<TForm*>(FControl); }
    void RestoreFocus();
    void Paint();
    void ShowNow(int command);
    // Moved to a screen of another scale: the suggested place, everything laid out again.
    void DpiChanged(UINT dpi, const RECT& suggested);

    bool FMainWindow = false;
    HWND FFocus = nullptr;
    UINT FDpi = LogicalDpi;
};
