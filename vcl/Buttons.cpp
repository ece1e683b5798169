#include "Buttons.h"

#include "Forms.h"

#include <QKeyEvent>

namespace {

// Runs the button's OnClick inside the guard on every click.
void BindClick(QAbstractButton* button, const TNotifyEvent& onClick)
{
    QObject::connect(button, &QAbstractButton::clicked, button, [button, &onClick] {
        Guard(button, [button, &onClick] {
            if (onClick)
                onClick(button);
        });
    });
}

void ShowGlyph(QAbstractButton* button, const QString& path, int numGlyphs)
{
    const QIcon icon = LoadGlyph(path, numGlyphs);
    button->setIcon(icon);
    if (!icon.isNull())
        button->setIconSize(icon.availableSizes().value(0));
}

} // namespace

TBitBtn::TBitBtn(TControl* parent) : QPushButton(parent->Widget()), TWinControl(this, parent)
{
    setAutoDefault(false);
    BindClick(this, OnClick);
}

void TBitBtn::SetGlyph(const QString& path, int numGlyphs)
{
    ShowGlyph(this, path, numGlyphs);
}

void TBitBtn::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            click();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        event->ignore();  // the window moves the focus
        return;
    default:
        break;
    }
    QPushButton::keyPressEvent(event);
}

void TBitBtn::focusInEvent(QFocusEvent* event)
{
    // A focused button always shows its focus frame, also after a mouse click, since
    // Enter and Space then act on it. Qt's styles draw the frame only after keyboard use.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    QPushButton::focusInEvent(event);
}

TSpeedButton::TSpeedButton(TControl* parent) : QToolButton(parent->Widget()), TControl(this, parent)
{
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    BindClick(this, OnClick);
}

void TSpeedButton::SetGlyph(const QString& path, int numGlyphs)
{
    ShowGlyph(this, path, numGlyphs);
}
