// The modal message box.
#include "QtPeer.h"

#include "../backend/Peers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

// The box itself: icon, text, and a centred row of buttons.
class QtMessageBox : public QDialog {
public:
    explicit QtMessageBox(const TMessageBox& box) : FEscapeResult(box.EscapeResult)
    {
        setWindowTitle(ToQString(box.Title));
        setObjectName(QStringLiteral("MessageForm"));
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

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
        text->setText(ToQString(box.Text));
        if (const QScreen* screen = QGuiApplication::primaryScreen();
            screen && text->sizeHint().width() > screen->geometry().width() / 2) {
            text->setWordWrap(true);
            text->setMinimumWidth(screen->geometry().width() / 2);
        }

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
        grid->setSizeConstraint(QLayout::SetFixedSize);
        grid->addWidget(icon, 0, 0);
        grid->addWidget(text, 0, 1);
        grid->addLayout(row, 1, 0, 1, 2);
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(12);

        if (!FButtons.isEmpty())
            FButtons.first().first->setFocus();
    }

    void reject() override
    {
        for (const auto& [button, result] : FButtons)
            if (result == FEscapeResult) {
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
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - rect().center());
    }

private:
    TModalResult FEscapeResult;
    QList<std::pair<QPushButton*, TModalResult>> FButtons;
};

} // namespace

TModalResult RunMessageBox(const TMessageBox& box)
{
    // The window that was active gets the focus back when the box closes.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    QtMessageBox dialog(box);
    const int result = dialog.exec();
    if (previous && previous->isVisible())
        previous->activateWindow();
    return static_cast<TModalResult>(result);
}
