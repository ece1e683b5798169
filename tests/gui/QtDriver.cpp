// The Qt backend's driver for the front's shared tests (tests/front/Driver.h).
#include "Driver.h"
#include "ModalBoxes.h"
#include "QtFront.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>
#include <QtTest/QTest>

void PressKey(TWinControl* control, TKey key, TShiftState shift)
{
    // Stays F2 for vkOther and for a key that none of the cases lists.
    Qt::Key qtKey = Qt::Key_F2;
    switch (key) {
    case vkTab:
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, so the key depends on the shift
        // state; ShiftModifier is still added further down.
        qtKey = shift & ssShift ? Qt::Key_Backtab : Qt::Key_Tab;
        break;
    case vkReturn:
        qtKey = Qt::Key_Return;
        break;
    case vkSpace:
        qtKey = Qt::Key_Space;
        break;
    case vkEscape:
        qtKey = Qt::Key_Escape;
        break;
    case vkLeft:
        qtKey = Qt::Key_Left;
        break;
    case vkUp:
        qtKey = Qt::Key_Up;
        break;
    case vkRight:
        qtKey = Qt::Key_Right;
        break;
    case vkDown:
        qtKey = Qt::Key_Down;
        break;
    case vkOther:
        break;
    }
    Qt::KeyboardModifiers modifiers;
    if (shift & ssShift)
        modifiers |= Qt::ShiftModifier;
    if (shift & ssCtrl)
        modifiers |= Qt::ControlModifier;
    if (shift & ssAlt)
        modifiers |= Qt::AltModifier;
    QTest::keyClick(WidgetOf(control), qtKey, modifiers);
}

void ClickOn(TControl* control)
{
    // With no position given, QTest clicks the middle of the widget.
    QTest::mouseClick(WidgetOf(control), Qt::LeftButton);
}

// Runs the event loop while waiting: returns true as soon as done holds, or false if it still does
// not after timeoutMs milliseconds.
bool HandleEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

bool ShowActive(TForm* form)
{
    form->Show();
    return QTest::qWaitForWindowActive(WidgetOf(form));
}

void AnswerBoxWith(TModalResult result, const std::function<void()>& action)
{
    // The button is picked by its caption, ampersand included; a result other than mrYes or mrNo
    // picks OK.
    const QString caption = result == mrYes ? QStringLiteral("&Yes") : result == mrNo ? QStringLiteral("&No") : QStringLiteral("OK");
    AnswerBoxes(action, ClickButton(caption));
}

bool WaitCursorOver(TControl* control)
{
    // An override cursor is what every widget shows, whatever its own.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // The control's own cursor counts only when no override is set.
    return (cursor ? cursor->shape() : WidgetOf(control)->cursor().shape()) == Qt::WaitCursor;
}
