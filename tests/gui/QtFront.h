#pragma once
// The Qt window tests' way between a front control and the widget behind it.

#include "Controls.h"
#include "qt/QtPeer.h"

#include <QWidget>

// The widget behind a control (a form's window, a label's QLabel, an edit's QLineEdit...).
inline QWidget* WidgetOf(const TControl* control)
{
    return control ? dynamic_cast<QWidget*>(control->Peer()) : nullptr;
}

// The control a widget stands for, or null when it is none of ours.
inline TControl* ControlOf(const QWidget* widget)
{
    return dynamic_cast<TControl*>(EventsOf(widget));
}
