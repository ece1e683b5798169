#pragma once
// Reads and answers the modal boxes that open while a piece of code runs.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

struct SeenBox {
    QString title;
    QString text;
    QStringList buttons;        // captions, left to right
    QString defaultButton;      // caption of the default button
    QString focusedButton;      // caption of the button that has the focus
};

// What to do with a box once it has been read: press a key, click a button, close it.
using BoxAnswer = std::function<void(QDialog* box)>;

inline BoxAnswer PressKey(Qt::Key key)
{
    return [key](QDialog* box) { QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key); };
}

inline BoxAnswer ClickButton(const QString& caption)
{
    return [caption](QDialog* box) {
        for (QPushButton* button : box->findChildren<QPushButton*>())
            if (button->text() == caption)
                button->click();
    };
}

inline BoxAnswer CloseFromTitleBar()
{
    return [](QDialog* box) { box->close(); };
}

// Runs action; every modal box that opens meanwhile is read and answered.
// holdMs keeps each box open that long before answering (for timers that fire meanwhile).
inline QList<SeenBox> AnswerBoxes(const std::function<void()>& action, const BoxAnswer& answer, int holdMs = 0)
{
    QList<SeenBox> seen;
    QPointer<QDialog> current;  // null again once the box is gone, even if the next one reuses its address
    bool answered = false;
    QElapsedTimer openFor;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (box != current) {
            current = box;
            answered = false;
            openFor.start();
            SeenBox s;
            s.title = box->windowTitle();
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("Message")))
                s.text = label->text();
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                s.buttons << button->text();
                if (button->isDefault())
                    s.defaultButton = button->text();
                if (box->focusWidget() == button)
                    s.focusedButton = button->text();
            }
            seen << s;
        }
        if (!answered && openFor.elapsed() >= holdMs) {
            answered = true;
            answer(box);
        } else if (answered && openFor.elapsed() >= holdMs + 3000) {
            ADD_FAILURE() << "the answer did not close the box \"" << box->windowTitle().toStdString() << '"';
            box->reject();
            box->done(0);
        }
    });
    poll.start();
    action();
    QCoreApplication::sendPostedEvents();  // a tool button's click runs once its event is over
    poll.stop();
    return seen;
}
