#pragma once
// A main window created and shown as the program does, once its splash window has gone.

#include "MainSpF.h"
#include "SplashU.h"
#include "QtFront.h"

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

// Does at once what the splash's timer does after half a second: the cases on the main window
// need the splash gone, not its wait (the splash's own tests keep the real timer).
inline void EndSplashNow()
{
    QWidget* window = VisibleSplash();
    auto* splash = window ? dynamic_cast<TSplashF*>(ControlOf(window)) : nullptr;
    if (!splash)
        return;
    splash->Timer1->SetEnabled(false);
    splash->Timer1Timer(splash->Timer1);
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
        EndSplashNow();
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
