#pragma once
// The part every Qt peer shares: a widget of class Widget that implements the peer
// interface Peer for its front control.

#include "QtPeer.h"
#include "QtTitleBar.h"

#include "../backend/Peers.h"

#include <QPainter>
#include <QWidget>

// What every widget of ours keeps of its front object: the events it reports to (EventsOf),
// and the values it was given.
class QtControlBase {
public:
    virtual ~QtControlBase() = default;
    TControlEvents* Events() const { return FEvents; }

protected:
    explicit QtControlBase(TControlEvents& events) : FEvents(&events) {}
    TControlEvents* FEvents;  // null once the front object is being destroyed
    TColor FColor = clBtnFace;
};

#include <QKeyEvent>

// Hands a key pressed in widget to the front (its events' KeyPressed) when widget is where
// the key was typed (a key the focused widget leaves travels on to its parents); true when
// the front used it.
bool KeyToFront(QWidget* widget, const QKeyEvent* event);

class QAccessibleInterface;
class QString;
// Accessible interfaces of our own, for QAccessible::installFactory (installed before the first
// window is made, since Qt keeps the first interface it makes for an object): a panel's (a frame,
// or a notification once it has announced a text) and a form's (a window); null for any other object.
QAccessibleInterface* PanelAccessible(const QString& className, QObject* object);
QAccessibleInterface* FormAccessible(const QString& className, QObject* object);

// Applies a control's font, and its colour, to the widget (every control is given its own).
void ApplyFont(QWidget* widget, const TFontData& font);

template <class Widget, class Peer>
class QtControl : public Widget, public Peer, public QtControlBase {
public:
    QtControl(TControlEvents& events, QWidget* parent) : Widget(parent), QtControlBase(events) {}

    void Detach() override { FEvents = nullptr; }
    void SetName(const String& name) override { this->setObjectName(ToQString(name)); }
    // Bounds count from the parent's client area, which in a window starts below the
    // program's own title bar, where it has one.
    TRect BoundsRect() const override
    {
        const QRect g = this->geometry().translated(-ClientOrigin(this->parentWidget()));
        return Bounds(g.x(), g.y(), g.width(), g.height());
    }
    void SetBounds(const TRect& r) override
    {
        this->setGeometry(QRect(r.Left, r.Top, r.Width(), r.Height()).translated(ClientOrigin(this->parentWidget())));
    }
    bool Visible() const override { return !this->isHidden(); }
    void SetVisible(bool visible) override { this->setVisible(visible); }
    void SetEnabled(bool enabled) override { this->setEnabled(enabled); }
    void SetFont(const TFontData& font) override { ApplyFont(this, font); }
    void SetColor(TColor color) override
    {
        FColor = color;
        this->update();
    }
    void Invalidate() override { this->update(); }
    void SetAccessibleName(const String& name) override { this->setAccessibleName(ToQString(name)); }

protected:
    bool event(QEvent* event) override
    {
        // Every key goes to the window first; what it leaves goes on to the widget.
        if (event->type() == QEvent::KeyPress && KeyToFront(this, static_cast<QKeyEvent*>(event)))
            return true;
        return Widget::event(event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        Widget::resizeEvent(event);
        if (FEvents)
            FEvents->Resized();
    }
};

// A peer that can have the focus (Peer derives from TWinControlPeer).
template <class Widget, class Peer>
class QtWinControl : public QtControl<Widget, Peer> {
public:
    using QtControl<Widget, Peer>::QtControl;

    bool Focused() const override { return this->hasFocus(); }
    void SetFocus() override { this->setFocus(Qt::OtherFocusReason); }
    void SetTabStop(bool tabStop) override { this->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus); }
};

// The widget behind a peer that is one of ours (the parent given to Create...Peer).
inline QWidget* WidgetOfPeer(TControlPeer& peer)
{
    return dynamic_cast<QWidget*>(&peer);
}

// The canvas of a widget during its paint event.
class QtCanvas : public TCanvas {
public:
    // origin: where the control's client area starts in the widget.
    explicit QtCanvas(QWidget* widget, QPoint origin = {});

    void FillRect(const TRect& rect, TColor color) override;
    int TextWidth(const String& text) override;
    void TextRect(const TRect& clip, const TRect& box, const String& text, TColor color) override;
    void Draw(int x, int y, const TBitmap& bitmap) override;
    void StretchDraw(const TRect& rect, const TBitmap& bitmap) override;
    int Depth() const override;
    TRGB ColorToRGB(TColor color) const override;

private:
    QWidget* FWidget;
    QPainter FPainter;
};

inline QRect ToQRect(const TRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}
