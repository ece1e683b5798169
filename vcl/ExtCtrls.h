#pragma once
// Panels, pictures and timers.

#include "Controls.h"
#include "Jpeg.h"

#include <QFrame>
#include <QObject>

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A container with a raised outer bevel and an inner bevel, a band of BorderWidth
// pixels between them, and a one-line caption centred in what the bevels leave,
// cut at their inner edges and never wrapped.
class TPanel : public QFrame, public TWinControl {
    Q_OBJECT
public:
    explicit TPanel(TControl* parent);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    void SetBevelOuter(TBevelCut cut);
    void SetBevelInner(TBevelCut cut);
    void SetBevelWidth(int width);
    void SetBorderWidth(int width);

    // The area inside both bevels and the band.
    QRect InnerRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QRect AlignArea() const override { return InnerRect(); }

private:
    void Changed();

    QString FCaption;
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
};

// Shows a JPEG picture, stretched to the whole control when Stretch is on.
// A picture that cannot be read or decoded is reported on the terminal and not shown.
class TImage : public QWidget, public TControl {
    Q_OBJECT
public:
    explicit TImage(TControl* parent);

    TJPEGImage* Picture() { return &FPicture; }
    void LoadPicture(const QString& path);
    void SetStretch(bool stretch);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PictureFailed(const EJPEG& e);

    TJPEGImage FPicture;
    bool FStretch = false;
};

// Calls OnTimer every Interval milliseconds while Enabled; the handler runs inside the guard.
class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(TControl* owner);

    void SetInterval(int interval);
    bool Enabled() const { return FEnabled; }
    // Raises EOutOfResources ("Not enough timers available") when the system has none.
    void SetEnabled(bool enabled);

    TNotifyEvent OnTimer;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void UpdateTimer();

    int FInterval = 1000;
    bool FEnabled = true;
    int FTimerId = 0;
};
