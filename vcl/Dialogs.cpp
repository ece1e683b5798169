#include "Dialogs.h"

#include "Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>

namespace {

// How each button is labelled, named (for tests and accessibility) and answered.
struct ButtonKind {
    TMsgDlgBtn kind;
    const char* caption;
    const char* name;
    TModalResult result;
};
constexpr ButtonKind buttonKinds[] = {
    {mbYes, "&Yes", "Yes", mrYes},
    {mbNo, "&No", "No", mrNo},
    {mbOK, "OK", "OK", mrOK},
};

const ButtonKind& Describe(TMsgDlgBtn kind)
{
    for (const ButtonKind& b : buttonKinds)
        if (b.kind == kind)
            return b;
    return buttonKinds[2];
}

// The box itself: icon, text, and a centred row of buttons.
class TMessageForm : public QDialog {
public:
    // owner: the window that opened the box (may be null). The box stays above it and goes
    // with it, but does not belong to it: the owner may be destroyed while the box is open.
    TMessageForm(const QString& title, const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                 QWidget* owner)
    {
        setWindowTitle(title);
        setObjectName(QStringLiteral("MessageForm"));
        // A dialog with a close box only: no minimise or maximise where the window manager
        // honours the hints.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        // Transient for its owner (WM_TRANSIENT_FOR on X11, the parent surface on Wayland),
        // so the window manager keeps it above the owner, centres it there and minimises
        // and restores the two together.
        if (owner && owner->windowHandle()) {
            winId();
            windowHandle()->setTransientParent(owner->windowHandle());
        }
        // While the box is open the rest of the program is blocked: using a blocked window
        // (a click that activates it, its taskbar button) brings the box back, should the
        // window manager have let it be minimised on its own.
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
            if (focused && focused != windowHandle() && isVisible() && QApplication::activeModalWidget() == this)
                BringBack();
        });

        auto* icon = new QLabel(this);
        const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()
                            ->standardIcon(type == mtError ? QStyle::SP_MessageBoxCritical
                                                           : QStyle::SP_MessageBoxInformation,
                                           nullptr, this)
                            .pixmap(iconSize, iconSize));
        icon->setAlignment(Qt::AlignTop);

        auto* text = new QLabel(this);
        text->setObjectName(QStringLiteral("Message"));
        text->setTextFormat(Qt::PlainText);  // the text may hold what the user typed
        text->setText(QString(msg).replace(u'\r', u'\n'));
        if (const QScreen* screen = QGuiApplication::primaryScreen();
            screen && text->sizeHint().width() > screen->geometry().width() / 2) {
            text->setWordWrap(true);
            text->setMinimumWidth(screen->geometry().width() / 2);
        }

        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addStretch();
        bool first = true;
        for (TMsgDlgBtn kind : buttons) {
            const ButtonKind& described = Describe(kind);
            auto* button = new QPushButton(QString::fromLatin1(described.caption), this);
            button->setObjectName(QString::fromLatin1(described.name));
            button->setAutoDefault(false);
            if (first)
                button->setDefault(true);
            first = false;
            connect(button, &QPushButton::clicked, this, [this, &described] { done(described.result); });
            FButtons.append({button, kind});
            row->addWidget(button);
        }
        row->addStretch();

        auto* grid = new QGridLayout(this);
        // Fixed size; on Wayland only a minimum: Qt's title bar there offers maximise, and a
        // window that keeps its size when maximised loses its connection.
        grid->setSizeConstraint(QGuiApplication::platformName().startsWith(QLatin1String("wayland"))
                                    ? QLayout::SetMinimumSize
                                    : QLayout::SetFixedSize);
        grid->addWidget(icon, 0, 0);
        grid->addWidget(text, 0, 1);
        grid->addLayout(row, 1, 0, 1, 2);
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(12);

        if (!FButtons.isEmpty())
            FButtons.first().first->setFocus();
    }

    // Esc chooses No when there is one, otherwise OK.
    void reject() override
    {
        for (TMsgDlgBtn wanted : {mbNo, mbOK})
            for (const auto& [button, kind] : FButtons)
                if (kind == wanted) {
                    button->click();
                    return;
                }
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
            for (const auto& [button, kind] : FButtons) {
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
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - rect().center());
    }

private:
    void BringBack()
    {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    }

    QList<std::pair<QPushButton*, TMsgDlgBtn>> FButtons;
};

} // namespace

TModalResult ShowMessageBox(const QString& title, const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons)
{
    // The window that was active gets the focus back when the box closes.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    QWidget* owner = previous ? previous.data() : (Application ? Application->MainForm() : nullptr);
    if (owner && !owner->isVisible())
        owner = nullptr;
    TMessageForm box(title, msg, type, buttons, owner);
    if (Application)
        Application->NormalizeTopMosts();
    const int result = box.exec();
    if (Application)
        Application->RestoreTopMosts();
    if (previous && previous->isVisible())
        previous->activateWindow();
    return static_cast<TModalResult>(result);
}

TModalResult MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    return ShowMessageBox(type == mtError ? QStringLiteral("Error") : QStringLiteral("Information"), msg, type,
                          buttons);
}
