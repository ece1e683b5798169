#pragma once
// Labels and edit fields.

#include "Controls.h"

#include <QLabel>
#include <QLineEdit>

enum TAlignment { taLeftJustify, taCenter };

// A line of text on its Color. With AutoSize (the default) its size follows its text.
class TLabel : public QLabel, public TControl {
    Q_OBJECT
public:
    explicit TLabel(TControl* parent);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);
    void SetAlignment(TAlignment alignment);
    void SetAutoSize(bool autoSize);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void AdjustBounds();

    bool FAutoSize = true;
};

// A one-line edit field. It selects its whole text whenever it becomes its window's
// focused control by the keyboard or by the program, not by a mouse click, and not
// when its window is merely activated again. It holds text of any length.
class TEdit : public QLineEdit, public TWinControl {
    Q_OBJECT
public:
    explicit TEdit(TControl* parent);

    QString Text() const { return text(); }
    void SetText(const QString& text) { setText(text); }
    QString SelText() const { return selectedText(); }

protected:
    void Entering() override { FSelectOnFocus = true; }
    void focusInEvent(QFocusEvent* event) override;

private:
    bool FSelectOnFocus = false;
};
