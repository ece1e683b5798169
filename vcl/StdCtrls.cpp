#include "StdCtrls.h"

#include <QFocusEvent>
#include <QPainter>

#include <limits>

TLabel::TLabel(TControl* parent) : QLabel(parent->Widget()), TControl(this, parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
}

void TLabel::SetCaption(const QString& caption)
{
    setText(caption);
    AdjustBounds();
}

void TLabel::SetAlignment(TAlignment alignment)
{
    setAlignment((alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
}

void TLabel::SetAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    AdjustBounds();
}

void TLabel::AdjustBounds()
{
    if (!FAutoSize)
        return;
    const QSize size = fontMetrics().size(0, text());
    // An aligned label keeps the width its parent gives it and only takes its height.
    if (Align() == alNone)
        resize(size);
    else
        resize(width(), size.height());
}

void TLabel::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.fillRect(rect(), ColorToQColor(Color(), palette()));
    }
    QLabel::paintEvent(event);
}

void TLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        AdjustBounds();
}

TEdit::TEdit(TControl* parent) : QLineEdit(parent->Widget()), TWinControl(this, parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The field holds whatever is typed or pasted. QLineEdit would cut a paste at 32,767
    // characters without a word, and the shortened text could give another number.
    setMaxLength(std::numeric_limits<int>::max());
    SetTabStop(true);
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::MouseFocusReason) {
        FSelectOnFocus = false;
    } else if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        // The window came back: select only if the field became its focused control meanwhile.
        if (FSelectOnFocus)
            selectAll();
        FSelectOnFocus = false;
    } else {
        selectAll();
        FSelectOnFocus = false;
    }
}
