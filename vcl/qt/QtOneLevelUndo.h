#pragma once
// One level of undo for a one-line field, as the platform's own field keeps on Windows.
//
// QLineEdit keeps every edit for Ctrl+Z for as long as the field lives. In a field where one
// number after another is typed over the last, that history grows with every check, a few
// hundred bytes each, and is never given back. This keeps it to the last edit: before the
// field takes an edit that starts something new (anything but the next character typed on, or
// the next one erased), it forgets what came before. Ctrl+Z and the context menu's Undo then
// undo the last edit as a whole, a run of typing included, and Redo redoes it; further back
// there is nothing. Copying, selecting and moving the caret are no edits and keep it.

#include <QObject>

class QLineEdit;

class QtOneLevelUndo : public QObject {
public:
    // Watches `field`'s input; `field` owns this.
    explicit QtOneLevelUndo(QLineEdit& field);

    // The program set the field's selection: the next character typed starts a new edit.
    void EndEdit() { FRun = TRun::None; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TRun { None, Typing, Erasing };

    void StartEdit(TRun run);  // before an edit: forgets the history unless it carries `run` on
    void ForgetHistory();

    QLineEdit& FField;
    TRun FRun = TRun::None;  // the edit the last input made, which the next may carry on
};
