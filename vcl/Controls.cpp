#include "Controls.h"

#include "SysUtils.h"

#include <QGuiApplication>

TControl::TControl(QWidget* self, TControl* parent) : FWidget(self)
{
    if (parent) {
        FFont.Assign(parent->FFont);
        FColor = parent->FColor;
    }
    FFont.OnChange = [this] { FontChanged(); };
    if (parent)
        self->show();  // controls are visible unless hidden; Qt would keep one made in a shown window hidden
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    FWidget->setGeometry(left, top, width, height);
}

void TControl::SetAlign(TAlign align)
{
    FAlign = align;
    if (auto* parent = dynamic_cast<TWinControl*>(FWidget->parentWidget()))
        parent->Realign();
}

void TControl::SetColor(TColor color)
{
    FColor = color;
    FWidget->update();  // controls paint their background with Color
}

void TControl::FontChanged()
{
    FWidget->setFont(FFont.ToQFont());
    QPalette palette = FWidget->palette();
    const QColor text = ColorToQColor(FFont.Color(), QGuiApplication::palette());
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    FWidget->setPalette(palette);
}

TWinControl::TWinControl(QWidget* self, TControl* parent) : TControl(self, parent)
{
    SetTabStop(false);
}

void TWinControl::SetTabStop(bool tabStop)
{
    FTabStop = tabStop;
    Widget()->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TWinControl::CanFocus() const
{
    const QWidget* window = Widget()->window();
    for (const QWidget* w = Widget(); w && w != window; w = w->parentWidget()) {
        if (w->isHidden() || !w->isEnabled())
            return false;
    }
    return true;
}

void TWinControl::SetFocus()
{
    if (Widget()->hasFocus())
        return;
    const QWidget* window = Widget()->window();
    if (!CanFocus() || (!window->isActiveWindow() && (!window->isVisible() || !window->isEnabled())))
        throw EInvalidOperation(CannotFocusMessage());
    FocusFromProgram();
    Widget()->window()->activateWindow();
}

void TWinControl::FocusFromProgram()
{
    if (Widget()->window()->focusWidget() != Widget())
        Entering();
    Widget()->setFocus(Qt::OtherFocusReason);
}

void TWinControl::Realign()
{
    QRect rest = AlignArea();
    const auto children = Widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        auto* control = dynamic_cast<TControl*>(child);
        if (control && control->Align() == alBottom && !child->isHidden()) {
            child->setGeometry(rest.left(), rest.bottom() + 1 - child->height(), rest.width(), child->height());
            rest.setBottom(rest.bottom() - child->height());
        }
    }
    for (QWidget* child : children) {
        auto* control = dynamic_cast<TControl*>(child);
        if (control && control->Align() == alClient && !child->isHidden())
            child->setGeometry(rest);
    }
}

QString CannotFocusMessage()
{
    return QStringLiteral("Cannot focus a disabled or invisible window");
}
