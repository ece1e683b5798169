#pragma once
// A main window created and shown as the program does, once its splash window has gone.

#include "MainSpF.h"
#include "qt/QtPeer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

// The splash window while it is on screen, or null.
inline QWidget* VisibleSplash()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("SplashF") && w->isVisible())
            return w;
    return nullptr;
}

// The widget of the given class behind a control.
template <class Widget>
Widget* WidgetAs(const TControl* control)
{
    return dynamic_cast<Widget*>(WidgetOf(control));
}

// Focus comes back asynchronously when a modal box closes.
inline bool WaitForFocus(const TWinControl* control)
{
    return QTest::qWaitFor([control] { return control->Focused(); }, 2000);
}

// Destroys the main window and whatever is left of the splash window between tests.
inline void DestroyWindows()
{
    delete MainForm;
    MainForm = nullptr;
    Application->OnException = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("SplashF"))
            delete ControlOf(w);  // the front form, which takes its window with it
    QCoreApplication::sendPostedEvents();
}

class MainWindowFixture : public testing::Test {
protected:
    void SetUp() override
    {
        Application->CreateForm(MainForm);
        MainForm->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(MainForm)));
        ASSERT_TRUE(QTest::qWaitFor([] { return VisibleSplash() == nullptr; }, 3000));
    }

    void TearDown() override { DestroyWindows(); }

    // Types text into the field and clicks "Esegui" with the mouse.
    static void Check(const String& text)
    {
        MainForm->Edit1->SetText(text);
        QTest::mouseClick(WidgetOf(MainForm->Eseguibtn), Qt::LeftButton);
    }
};
