// The modal message box.
#include "QtPeer.h"
#include "QtTitleBar.h"
#include "QtWayland.h"

#include "../backend/Peers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QFontMetrics>
#include <QStyle>
#include <QWindow>

namespace {

// The font a box shows its text in: the desktop's for labels.
QFont BoxTextFont()
{
    return QApplication::font("QLabel");
}

// The box itself: icon, text, and a centred row of buttons.
class QtMessageBox : public QDialog, public TMessageBoxPeer {
public:
    // owner: the window that opened the box (may be null). The box stays above it and goes
    // with it, but does not belong to it: the owner may be destroyed while the box is open.
    QtMessageBox(const TMessageBox& box, QWidget* owner, TMessageBoxEvents& events)
    {
        FPlace = box.Place;
        FEscapeResult = box.EscapeResult;
        setWindowTitle(ToQString(box.Title));
        setObjectName(QStringLiteral("MessageForm"));
        // A dialog with a close box only: no minimise or maximise where the window manager
        // honours the hints.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        QtTitleBar::Update(this, true);
        // Transient for its owner (WM_TRANSIENT_FOR on X11, the parent surface on Wayland),
        // so the window manager keeps it above the owner, centres it there and minimises
        // and restores the two together.
        if (owner && owner->windowHandle()) {
            winId();
            windowHandle()->setTransientParent(owner->windowHandle());
        }
        // While the box is open the rest of the program is blocked: a blocked window that takes
        // the focus (a click that activates it, its taskbar button) is reported to the front.
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this, &events](QWindow* focused) {
            if (focused && focused != windowHandle() && isVisible() && QApplication::activeModalWidget() == this)
                events.BlockedWindowUsed(*this);
        });

        auto* icon = new QLabel(this);
        const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()
                            ->standardIcon(box.Type == mtError ? QStyle::SP_MessageBoxCritical
                                                               : QStyle::SP_MessageBoxInformation,
                                           nullptr, this)
                            .pixmap(iconSize, iconSize));
        icon->setAlignment(Qt::AlignTop);

        auto* text = new QLabel(this);
        text->setObjectName(QStringLiteral("Message"));
        text->setTextFormat(Qt::PlainText);  // the text may hold what the user typed
        text->setFont(BoxTextFont());           // the font its lines were measured in
        text->setText(ToQString(box.Text));     // broken where the front broke it, never wrapped

        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addStretch();
        bool first = true;
        for (const TMessageButton& described : box.Buttons) {
            auto* button = new QPushButton(ToQString(described.Caption), this);
            button->setObjectName(ToQString(described.Name));
            button->setAutoDefault(false);
            if (first)
                button->setDefault(true);
            first = false;
            const TModalResult result = described.Result;
            connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
            FButtons.append({button, result});
            row->addWidget(button);
        }
        row->addStretch();

        auto* grid = new QGridLayout(this);
        // Fixed size where a window may have one (see QtWayland.h), else only a minimum.
        grid->setSizeConstraint(WindowsMayHaveFixedSize() ? QLayout::SetFixedSize : QLayout::SetMinimumSize);
        grid->addWidget(icon, 0, 0);
        grid->addWidget(text, 0, 1);
        grid->addLayout(row, 1, 0, 1, 2);
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(12);

        if (!FButtons.isEmpty())
            FButtons.first().first->setFocus();
    }

    // Esc gives the box's Esc answer (a button's, as its click would).
    void reject() override
    {
        done(FEscapeResult);
    }

protected:
    // The close box and Alt+F4 choose nothing.
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        done(mrCancel);
    }

    // A button's underlined letter chooses it without Alt.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))) {
            for (const auto& [button, result] : FButtons) {
                const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
                if (!mnemonic.isEmpty() && mnemonic[0].key() == event->key()) {
                    button->click();
                    return;
                }
            }
        }
        QDialog::keyPressEvent(event);
    }

    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        if (FPlace) {
            const TRect place = FPlace({width(), height()});
            move(place.Left, place.Top);
        }
    }

public:
    bool Minimized() const override { return isMinimized(); }
    void Restore() override { showNormal(); }
    void Activate() override
    {
        raise();
        activateWindow();
    }

private:
    QList<std::pair<QPushButton*, TModalResult>> FButtons;
    TModalResult FEscapeResult = mrCancel;
    std::function<TRect(TSize)> FPlace;
};

} // namespace

TModalResult RunMessageBox(const TMessageBox& box, TMessageBoxEvents& events)
{
    QtMessageBox dialog(box, box.Owner ? dynamic_cast<QWidget*>(box.Owner) : nullptr, events);
    return static_cast<TModalResult>(dialog.exec());
}

int MessageBoxTextWidth(const String& line)
{
    return QFontMetrics(BoxTextFont()).horizontalAdvance(ToQString(line));
}
