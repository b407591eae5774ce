/*
 * Commits through an event filter on the line edit. The watcher is the field's child, so it is
 * destroyed with it. Each watched event emits commit when its trigger is set. The filter returns
 * the base result, so the event still reaches the field. release disconnects the watchers found
 * anywhere under a window.
 */
#include "ui/committingfield.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

bool isReturnOrEnter(const QKeyEvent *key)
{
    const QString text = key->text();
    // Matched by the character the key types, not by its key code, so any key typing 13 or 3
    // commits.
    return text == QString(QChar(13)) || text == QString(QChar(3));
}

} // namespace

CommittingField::CommittingField(QLineEdit *field, Triggers triggers)
    : QObject(field)
    , triggers_(triggers)
{
    field->installEventFilter(this);
}

CommittingField *CommittingField::watch(QLineEdit *field, Triggers triggers)
{
    return new CommittingField(field, triggers);
}

void CommittingField::release(QWidget *window)
{
    for (CommittingField *watcher : window->findChildren<CommittingField *>())
        watcher->disconnect();
}

bool CommittingField::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusOut:
        if (triggers_ & FocusOut)
            emit commit();
        break;
    case QEvent::MouseButtonPress:
        if (triggers_ & Click)
            emit commit();
        break;
    case QEvent::KeyPress:
        if ((triggers_ & ReturnKey) && isReturnOrEnter(static_cast<QKeyEvent *>(event)))
            emit commit();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
