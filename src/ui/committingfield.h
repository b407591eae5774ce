#pragma once

#include <QFlags>
#include <QObject>

class QLineEdit;
class QWidget;

// A text field whose text is taken when the user is done with it: one
// commit() when the field loses the keyboard focus and, where the window
// asks for it, when the field is clicked or Return or Enter is pressed in it.
// The click and the key still go on to the field; typing alone commits
// nothing.
class CommittingField : public QObject
{
    Q_OBJECT
public:
    enum Trigger : unsigned {
        FocusOut = 1u << 0,
        Click = 1u << 1,
        // Known by the character the key types: 13, or 3, which Enter types
        // on some keyboards.
        ReturnKey = 1u << 2,
    };
    Q_DECLARE_FLAGS(Triggers, Trigger)

    // Watches `field` from now on; the watcher goes with the field.
    static CommittingField *watch(QLineEdit *field, Triggers triggers);

    // Ends the commits of every field under `window`. A field with the focus
    // loses it while its window is torn down, when nothing of the window may
    // take the text any more: windows call this first in their destructor.
    static void release(QWidget *window);

signals:
    void commit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CommittingField(QLineEdit *field, Triggers triggers);

    Triggers triggers_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CommittingField::Triggers)
