#pragma once
// Buttons with glyphs.

#include "Controls.h"

#include <QPushButton>
#include <QToolButton>

// A push button with a glyph left of its caption. It clicks on Space and on Enter
// while it has the focus; the arrow keys move the focus on in tab order.
class TBitBtn : public QPushButton, public TWinControl {
    Q_OBJECT
public:
    explicit TBitBtn(TControl* parent);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    // A bitmap of numGlyphs images side by side (see LoadGlyph).
    void SetGlyph(const QString& path, int numGlyphs = 2);

    TNotifyEvent OnClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

// A button that never takes the keyboard focus.
class TSpeedButton : public QToolButton, public TControl {
    Q_OBJECT
public:
    explicit TSpeedButton(TControl* parent);

    void SetGlyph(const QString& path, int numGlyphs = 2);

    TNotifyEvent OnClick;
};
