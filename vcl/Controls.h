#pragma once
// The common base of every control: bounds, alignment, visibility, font, colour and focus.
//
// A control is a Qt widget with this class mixed in: TEdit is a QLineEdit and a
// TWinControl at once. The widget's Qt parent is the control's parent, and the
// parent destroys it, which is the owner rule of the class library.

#include "Classes.h"
#include "Graphics.h"

#include <QRect>
#include <QWidget>

enum TAlign { alNone, alBottom, alClient };

class TControl {
public:
    virtual ~TControl() = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    QWidget* Widget() const { return FWidget; }

    void SetBounds(int left, int top, int width, int height);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);

    bool Visible() const { return !FWidget->isHidden(); }
    void SetVisible(bool visible) { FWidget->setVisible(visible); }
    void SetEnabled(bool enabled) { FWidget->setEnabled(enabled); }

    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TFont* Font() { return &FFont; }

    // What a screen reader announces for the control.
    void SetAccessibleName(const QString& name) { FWidget->setAccessibleName(name); }

protected:
    // self is the widget this control is; parent is the control it sits in (none for a form).
    TControl(QWidget* self, TControl* parent);

private:
    // Applies the font, and its colour, to the widget; its children follow as Qt propagates fonts.
    void FontChanged();

    QWidget* FWidget;
    TAlign FAlign = alNone;
    TColor FColor = clBtnFace;
    TFont FFont;
};

// A control that can take the keyboard focus.
class TWinControl : public TControl {
public:
    // Gives the control the focus, or fails with EInvalidOperation when it cannot have it:
    // it or one of its parents is hidden or disabled, or its window is neither active
    // nor shown and enabled. Nothing happens when it has the focus in the active window.
    // Otherwise it becomes its window's focused control and the window is asked to activate.
    void SetFocus();
    bool Focused() const { return Widget()->hasFocus(); }
    // False when the control or one of its parents inside its window is hidden or disabled.
    bool CanFocus() const;

    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int order) { FTabOrder = order; }
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool tabStop);

protected:
    TWinControl(QWidget* self, TControl* parent);

    // Called when the control is about to become its window's focused control
    // by the program or the keyboard (not by a mouse click).
    virtual void Entering() {}

    // Lays out the children aligned alBottom and alClient within AlignArea();
    // called whenever the control is resized or a child's alignment changes.
    void Realign();
    virtual QRect AlignArea() const { return Widget()->rect(); }

private:
    friend class TControl;
    friend class TForm;
    void FocusFromProgram();

    int FTabOrder = 0;
    bool FTabStop = false;
};

// The message of the focus failure.
QString CannotFocusMessage();
