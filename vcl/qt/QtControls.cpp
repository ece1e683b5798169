// The peers of the controls inside a window, and the timer.
#include "QtControl.h"
#include "QtOneLevelUndo.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimerEvent>
#include <QToolButton>

#include <limits>

namespace {

// The key as the front knows it, and the modifiers held (Meta counts as Alt).
TKey ToKey(const QKeyEvent* event, TShiftState& shift)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    shift = (modifiers & Qt::ShiftModifier ? ssShift : 0) | (modifiers & Qt::ControlModifier ? ssCtrl : 0)
        | (modifiers & (Qt::AltModifier | Qt::MetaModifier) ? ssAlt : 0);
    switch (event->key()) {
    case Qt::Key_Tab:
        return vkTab;
    case Qt::Key_Backtab:
        shift |= ssShift;
        return vkTab;
    case Qt::Key_Space:
        return vkSpace;
    case Qt::Key_Escape:
        return vkEscape;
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

} // namespace

bool KeyToFront(QWidget* widget, const QKeyEvent* event)
{
    if (!widget->hasFocus() && !(widget->isWindow() && !widget->focusWidget()))
        return false;
    TControlEvents* events = EventsOf(widget);
    if (!events)
        return false;
    TShiftState shift = 0;
    const TKey key = ToKey(event, shift);
    return events->KeyPressed(key, shift);
}

namespace {

class QtLabel : public QtControl<QLabel, TLabelPeer> {
public:
    QtLabel(TControlEvents& events, QWidget* parent) : QtControl(events, parent)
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
        {
            QPainter painter(this);
            painter.fillRect(rect(), ColorToQColor(FColor, palette()));
        }
        QLabel::paintEvent(event);
    }

    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange && FEvents)
            FEvents->MetricsChanged();
    }
};

class QtEdit : public QtWinControl<QLineEdit, TEditPeer> {
public:
    QtEdit(TControlEvents& events, QWidget* parent) : QtWinControl(events, parent)
    {
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // QLineEdit would cut a paste at 32,767 characters without a word, and the
        // shortened text would be read as something else.
        setMaxLength(std::numeric_limits<int>::max());
    }

    String Text() const override { return FromQString(text()); }
    void SetText(const String& text) override { setText(ToQString(text)); }
    String SelText() const override { return FromQString(selectedText()); }
    void SelectAll() override
    {
        selectAll();
        FUndo->EndEdit();
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        if (!FEvents)
            return;
        TFocusReason reason = frOther;
        if (event->reason() == Qt::MouseFocusReason)
            reason = frMouse;
        else if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
            reason = frWindowActivated;
        FEvents->FocusIn(reason);
    }

private:
    QtOneLevelUndo* FUndo = new QtOneLevelUndo(*this);  // a child of the field
};

// A button that shows a glyph (Base: the QtControl or QtWinControl of a QAbstractButton), its
// outline readable on the button's face (GlyphOnFace): made again when the palette changes.
template <class Base>
class QtGlyphButton : public Base {
public:
    using Base::Base;

    void SetGlyph(const TGlyph& glyph) override
    {
        FGlyph = glyph;
        ShowGlyph();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        Base::changeEvent(event);
        if (event->type() == QEvent::PaletteChange && !FGlyph.Empty())
            ShowGlyph();
    }

private:
    void ShowGlyph()
    {
        const QPalette& palette = this->palette();
        const TRGB face = ColorToQColor(clBtnFace, palette).rgb() & 0xFFFFFFu;
        const TRGB text = palette.color(QPalette::ButtonText).rgb() & 0xFFFFFFu;  // the font's colour
        const QIcon icon = GlyphIcon(GlyphOnFace(FGlyph, face, text));
        this->setIcon(icon);
        if (!icon.isNull())
            this->setIconSize(icon.availableSizes().value(0));
    }

    TGlyph FGlyph;
};

class QtBitBtn : public QtGlyphButton<QtWinControl<QPushButton, TBitBtnPeer>> {
public:
    QtBitBtn(TControlEvents& events, QWidget* parent) : QtGlyphButton(events, parent)
    {
        setAutoDefault(false);
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (FEvents)
                FEvents->Clicked();
        });
    }

    String Text() const override { return FromQString(text()); }
    void SetText(const String& text) override { setText(ToQString(text)); }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        // A focused button always shows its focus frame, also after a mouse click, since
        // Enter and Space then act on it. Qt's styles draw the frame only after keyboard use.
        window()->setAttribute(Qt::WA_KeyboardFocusChange);
        QPushButton::focusInEvent(event);
    }
};

class QtSpeedButton : public QtGlyphButton<QtControl<QToolButton, TSpeedButtonPeer>> {
public:
    QtSpeedButton(TControlEvents& events, QWidget* parent) : QtGlyphButton(events, parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Queued: a screen reader's press action clicks a tool button at once, inside its call,
        // and a box the click opens would hold the reader's call until the box closes.
        connect(
            this, &QAbstractButton::clicked, this,
            [this] {
                if (FEvents)
                    FEvents->Clicked();
            },
            Qt::QueuedConnection);
    }

    String Text() const override { return FromQString(text()); }
    void SetText(const String& text) override { setText(ToQString(text)); }
};

// A widget the front paints; Base is the QtControl or QtWinControl it is.
template <class Base>
class QtPainted : public Base {
public:
    using Base::Base;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!this->FEvents)
            return;
        QtCanvas canvas(this);
        this->FEvents->PaintRequested(canvas);
    }
};

class QtPanel : public QtPainted<QtWinControl<QFrame, TWinControlPeer>> {
public:
    QtPanel(TControlEvents& events, QWidget* parent) : QtPainted(events, parent)
    {
        setFocusPolicy(Qt::NoFocus);  // reached only by the arrow keys, and shows no sign of it
    }

    bool IsNotification() const { return FNotification; }

    // The caption is the panel's accessible description: setting it sends Qt's DescriptionChanged,
    // which reaches screen readers as AT-SPI's object:property-change:accessible-description. They
    // speak that only for the focused object: a panel that announces its text is a notification
    // once it has one, and is shown again to screen readers for each text announced, which has Orca
    // speak it in full, at once (the role's word, the panel's name, then the text).
    String Text() const override { return FromQString(accessibleDescription()); }
    void SetText(const String& text) override { setAccessibleDescription(ToQString(text)); }
    void AnnounceText(const String& text) override
    {
        if (!FNotification) {
            // Not a notification until now, so that the window's first show did not announce the
            // empty panel. Screen readers keep an object's role: the notification is a new object.
            FNotification = true;
            if (QAccessibleInterface* before = QAccessible::queryAccessibleInterface(this))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(before));
        }
        SetText(text);
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
    void SetTabStop(bool) override {}  // never a tab stop, nor focused by a click

private:
    bool FNotification = false;
};

// Qt's interface for a frame, or a notification (Qt 6.4 widgets have no role setter).
class QtPanelAccessible : public QAccessibleWidget {
public:
    explicit QtPanelAccessible(QtPanel* panel)
        : QAccessibleWidget(panel, panel->IsNotification() ? QAccessible::Notification : QAccessible::Border)
    {
    }
};

class QtImage : public QtPainted<QtControl<QWidget, TControlPeer>> {
public:
    using QtPainted::QtPainted;

    String Text() const override { return {}; }
    void SetText(const String&) override {}
};

class QtTimer : public QObject, public TTimerPeer {
public:
    explicit QtTimer(TTimerEvents& events) : FEvents(events) {}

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
            FEvents.Timer();
    }

private:
    TTimerEvents& FEvents;
    int FTimerId = 0;
};

} // namespace

QAccessibleInterface* PanelAccessible(const QString&, QObject* object)
{
    auto* panel = dynamic_cast<QtPanel*>(object);
    return panel ? new QtPanelAccessible(panel) : nullptr;
}

std::unique_ptr<TLabelPeer> CreateLabelPeer(TControlEvents& events, TControlPeer& parent)
{
    return std::make_unique<QtLabel>(events, WidgetOfPeer(parent));
}

std::unique_ptr<TEditPeer> CreateEditPeer(TControlEvents& events, TControlPeer& parent)
{
    return std::make_unique<QtEdit>(events, WidgetOfPeer(parent));
}

std::unique_ptr<TBitBtnPeer> CreateBitBtnPeer(TControlEvents& events, TControlPeer& parent)
{
    return std::make_unique<QtBitBtn>(events, WidgetOfPeer(parent));
}

std::unique_ptr<TSpeedButtonPeer> CreateSpeedButtonPeer(TControlEvents& events, TControlPeer& parent)
{
    return std::make_unique<QtSpeedButton>(events, WidgetOfPeer(parent));
}

std::unique_ptr<TWinControlPeer> CreatePanelPeer(TControlEvents& events, TControlPeer& parent)
{
    return std::make_unique<QtPanel>(events, WidgetOfPeer(parent));
}

std::unique_ptr<TControlPeer> CreateImagePeer(TControlEvents& events, TControlPeer& parent)
{
    return std::make_unique<QtImage>(events, WidgetOfPeer(parent));
}

std::unique_ptr<TTimerPeer> CreateTimerPeer(TTimerEvents& events)
{
    return std::make_unique<QtTimer>(events);
}
