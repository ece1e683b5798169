#pragma once
// Panels, pictures and timers.

#include "Controls.h"
#include "Jpeg.h"

class TTimerPeer;

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A container with an outer bevel and an inner bevel, a band of BorderWidth pixels
// between them, and a one-line caption centred in what the bevels leave, cut at their
// inner edges and never wrapped.
class TPanel : public TWinControl {
public:
    explicit TPanel(TControl* parent);

    const String& Caption() const { return FCaption; }
    void SetCaption(const String& caption);
    // Whether a screen reader speaks the caption at once each time it is set, though the user is
    // elsewhere (a result the user waits for, the same one again too); an empty caption, or one
    // set while the panel is not on screen, is never spoken. Off unless set, before the first show.
    bool AnnouncesCaption() const { return FAnnouncesCaption; }
    void SetAnnouncesCaption(bool announces);
    void SetBevelOuter(TBevelCut cut);
    void SetBevelInner(TBevelCut cut);
    void SetBevelWidth(int width);
    void SetBorderWidth(int width);

    // The area inside both bevels and the band.
    TRect InnerRect() const;

protected:
    void Paint(TCanvas& canvas) override;
    TRect AlignArea() const override { return InnerRect(); }

private:
    void Changed();

    String FCaption;
    bool FAnnouncesCaption = false;
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
};

// Shows a JPEG picture, stretched to the whole control when Stretch is on.
// A picture that cannot be read or decoded is reported on the terminal and not shown.
class TImage : public TControl {
public:
    explicit TImage(TControl* parent);

    TJPEGImage* Picture() { return &FPicture; }
    // Loads the program's picture (a JPEG data resource) of that name.
    void LoadPicture(const String& resourceName);
    void SetStretch(bool stretch);

protected:
    void Paint(TCanvas& canvas) override;

private:
    void PictureFailed(const EJPEG& e);

    TJPEGImage FPicture;
    bool FStretch = false;
};

// Calls OnTimer every Interval milliseconds while Enabled; the handler runs inside the guard.
class TTimer : public TComponent, public TTimerEvents {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    void SetInterval(int interval);
    bool Enabled() const { return FEnabled; }
    // Raises EOutOfResources ("Not enough timers available") when the system has none (so does
    // SetInterval on an enabled timer; a timer made then simply does not run).
    void SetEnabled(bool enabled);

    TNotifyEvent OnTimer;

    // ---- the peer's event when the timer is due; never raises ----
    void Timer() noexcept override;

private:
    void UpdateTimer();

    std::unique_ptr<TTimerPeer> FPeer;
    int FInterval = 1000;
    bool FEnabled = true;
};
