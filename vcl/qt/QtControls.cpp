// The peers of the controls inside a window, and the timer.
#include "QtControl.h"

#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimerEvent>
#include <QToolButton>

#include <limits>

// The key as the front knows it, and whether Shift, Ctrl, Alt or Meta was held.
TKey ToKey(const QKeyEvent* event, bool& modified)
{
    modified = (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vkReturn;
    case Qt::Key_Left:
        return vkLeft;
    case Qt::Key_Up:
        return vkUp;
    case Qt::Key_Right:
        return vkRight;
    case Qt::Key_Down:
        return vkDown;
    default:
        return vkOther;
    }
}

namespace {

class QtLabel : public QtControl<QLabel, TLabelPeer> {
public:
    QtLabel(TLabel& label, QWidget* parent) : QtControl(label, parent)
    {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setMargin(0);
    }

    String Text() const override { return FromQString(text()); }
    void SetText(const String& text) override { setText(ToQString(text)); }
    void SetAlignment(TAlignment alignment) override
    {
        setAlignment((alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    }
    TSize TextExtent(const String& text) const override
    {
        const QSize size = fontMetrics().size(0, ToQString(text));
        return {size.width(), size.height()};
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (FControl) {
            QPainter painter(this);
            painter.fillRect(rect(), ColorToQColor(FControl->Color(), palette()));
        }
        QLabel::paintEvent(event);
    }

    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange && FControl)
            static_cast<TLabel*>(FControl)->AdjustBounds();
    }
};

class QtEdit : public QtControl<QLineEdit, TEditPeer> {
public:
    QtEdit(TEdit& edit, QWidget* parent) : QtControl(edit, parent)
    {
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // QLineEdit would cut a paste at 32,767 characters without a word, and the
        // shortened text would be read as something else.
        setMaxLength(std::numeric_limits<int>::max());
    }

    String Text() const override { return FromQString(text()); }
    void SetText(const String& text) override { setText(ToQString(text)); }
    String SelText() const override { return FromQString(selectedText()); }
    void SelectAll() override { selectAll(); }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        if (!FControl)
            return;
        TFocusReason reason = frOther;
        if (event->reason() == Qt::MouseFocusReason)
            reason = frMouse;
        else if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
            reason = frWindowActivated;
        static_cast<TEdit*>(FControl)->FocusIn(reason);
    }
};

void ShowGlyph(QAbstractButton* button, const TGlyph& glyph)
{
    const QIcon icon = GlyphIcon(glyph);
    button->setIcon(icon);
    if (!icon.isNull())
        button->setIconSize(icon.availableSizes().value(0));
}

class QtBitBtn : public QtControl<QPushButton, TButtonPeer> {
public:
    QtBitBtn(TBitBtn& button, QWidget* parent) : QtControl(button, parent)
    {
        setAutoDefault(false);
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (FControl)
                static_cast<TBitBtn*>(FControl)->Click();
        });
    }

    String Text() const override { return FromQString(text()); }
    void SetText(const String& text) override { setText(ToQString(text)); }
    void SetGlyph(const TGlyph& glyph) override { ShowGlyph(this, glyph); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        bool modified = false;
        const TKey key = ToKey(event, modified);
        if (key == vkLeft || key == vkRight || key == vkUp || key == vkDown) {
            event->ignore();  // the window moves the focus
            return;
        }
        if (FControl && static_cast<TBitBtn*>(FControl)->KeyDown(key, modified))
            return;
        QPushButton::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        // A focused button always shows its focus frame, also after a mouse click, since
        // Enter and Space then act on it. Qt's styles draw the frame only after keyboard use.
        window()->setAttribute(Qt::WA_KeyboardFocusChange);
        QPushButton::focusInEvent(event);
    }
};

class QtSpeedButton : public QtControl<QToolButton, TButtonPeer> {
public:
    QtSpeedButton(TSpeedButton& button, QWidget* parent) : QtControl(button, parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (FControl)
                static_cast<TSpeedButton*>(FControl)->Click();
        });
    }

    String Text() const override { return FromQString(text()); }
    void SetText(const String& text) override { setText(ToQString(text)); }
    void SetTabStop(bool) override {}
    void SetGlyph(const TGlyph& glyph) override { ShowGlyph(this, glyph); }
};

// A widget the front paints.
template <class Widget>
class QtPainted : public QtControl<Widget, TControlPeer> {
public:
    using QtControl<Widget, TControlPeer>::QtControl;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!this->FControl)
            return;
        QtCanvas canvas(this);
        this->FControl->PaintRequested(canvas);
    }
};

class QtPanel : public QtPainted<QFrame> {
public:
    QtPanel(TPanel& panel, QWidget* parent) : QtPainted(panel, parent)
    {
        setFocusPolicy(Qt::NoFocus);  // reached only by the arrow keys, and shows no sign of it
    }

    String Text() const override { return FromQString(accessibleDescription()); }
    void SetText(const String& text) override { setAccessibleDescription(ToQString(text)); }
    void SetTabStop(bool) override {}
};

class QtImage : public QtPainted<QWidget> {
public:
    using QtPainted::QtPainted;

    String Text() const override { return {}; }
    void SetText(const String&) override {}
};

class QtTimer : public QObject, public TTimerPeer {
public:
    explicit QtTimer(TTimer& timer) : FTimer(timer) {}

    bool Start(int interval) override
    {
        Stop();
        FTimerId = startTimer(interval);
        return FTimerId != 0;
    }

    void Stop() override
    {
        if (FTimerId != 0)
            killTimer(FTimerId);
        FTimerId = 0;
    }

protected:
    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() == FTimerId)
            FTimer.Timer();
    }

private:
    TTimer& FTimer;
    int FTimerId = 0;
};

} // namespace

std::unique_ptr<TLabelPeer> CreateLabelPeer(TLabel& label, TControl& parent)
{
    return std::make_unique<QtLabel>(label, WidgetOf(&parent));
}

std::unique_ptr<TEditPeer> CreateEditPeer(TEdit& edit, TControl& parent)
{
    return std::make_unique<QtEdit>(edit, WidgetOf(&parent));
}

std::unique_ptr<TButtonPeer> CreateBitBtnPeer(TBitBtn& button, TControl& parent)
{
    return std::make_unique<QtBitBtn>(button, WidgetOf(&parent));
}

std::unique_ptr<TButtonPeer> CreateSpeedButtonPeer(TSpeedButton& button, TControl& parent)
{
    return std::make_unique<QtSpeedButton>(button, WidgetOf(&parent));
}

std::unique_ptr<TControlPeer> CreatePanelPeer(TPanel& panel, TControl& parent)
{
    return std::make_unique<QtPanel>(panel, WidgetOf(&parent));
}

std::unique_ptr<TControlPeer> CreateImagePeer(TImage& image, TControl& parent)
{
    return std::make_unique<QtImage>(image, WidgetOf(&parent));
}

std::unique_ptr<TTimerPeer> CreateTimerPeer(TTimer& timer)
{
    return std::make_unique<QtTimer>(timer);
}
