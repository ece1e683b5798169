#include "QtOneLevelUndo.h"

#include <QAccessible>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace {

// The keys that change a QLineEdit's text, beside typed characters (and Undo and Redo).
constexpr QKeySequence::StandardKey editingKeys[] = {
    QKeySequence::Paste,
    QKeySequence::Cut,
    QKeySequence::Delete,
    QKeySequence::Backspace,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteEndOfLine,
    QKeySequence::DeleteCompleteLine,
};

bool Typed(const QKeyEvent& key)
{
    const QString text = key.text();
    return !text.isEmpty() && text.front().isPrint()
        && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool Erases(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete)
        && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool Edits(const QKeyEvent& key)
{
    for (const QKeySequence::StandardKey editing : editingKeys)
        if (key.matches(editing))
            return true;
    return false;
}

void IgnoreUpdate(QAccessibleEvent*) {}

} // namespace

QtOneLevelUndo::QtOneLevelUndo(QLineEdit& field) : QObject(&field), FField(field)
{
    field.installEventFilter(this);
}

bool QtOneLevelUndo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &FField)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto& key = *static_cast<const QKeyEvent*>(event);
        if (key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo))
            FRun = TRun::None;  // the field undoes or redoes the last edit itself
        else if (Typed(key))
            StartEdit(TRun::Typing);
        else if (Erases(key))
            StartEdit(TRun::Erasing);
        else if (Edits(key))
            StartEdit(TRun::None);
        else if (key.key() != Qt::Key_Shift && key.key() != Qt::Key_Control && key.key() != Qt::Key_Alt
                 && key.key() != Qt::Key_Meta)
            FRun = TRun::None;  // a caret key, a selection, a copy: no edit, and the next starts anew
        break;
    }
    case QEvent::InputMethod:
        if (!static_cast<const QInputMethodEvent*>(event)->commitString().isEmpty())
            StartEdit(TRun::Typing);
        break;
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection.
        if (static_cast<const QMouseEvent*>(event)->button() == Qt::MiddleButton)
            StartEdit(TRun::None);
        else
            FRun = TRun::None;
        break;
    case QEvent::Drop:
        StartEdit(TRun::None);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::FocusOut:
        FRun = TRun::None;
        break;
    default:
        break;
    }
    return false;
}

void QtOneLevelUndo::StartEdit(TRun run)
{
    if (run == TRun::None || run != FRun)
        ForgetHistory();
    FRun = run;
}

void QtOneLevelUndo::ForgetHistory()
{
    if (!FField.isUndoAvailable() && !FField.isRedoAvailable())
        return;
    const QString text = FField.text();
    const int cursor = FField.cursorPosition();
    const int start = FField.selectionStart();  // -1 without a selection
    const int end = FField.selectionEnd();
    // Setting the same text again is QLineEdit's one way to drop its history. Nobody is told:
    // no signal goes out, and screen readers hear of no change, since nothing changes.
    const QSignalBlocker quiet(&FField);
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(IgnoreUpdate);
    FField.setText(text);
    if (start >= 0) {
        const int anchor = cursor == start ? end : start;
        FField.setSelection(anchor, cursor - anchor);
    } else {
        FField.setCursorPosition(cursor);
    }
    QAccessible::installUpdateHandler(previous);
}
