#include "ui/focushandoff.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

namespace FocusHandoff {

namespace {

bool isReadOnlyField(const QWidget *widget)
{
    const auto *field = qobject_cast<const QLineEdit *>(widget);
    return field && field->isReadOnly();
}

bool takesInput(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible()
        && !isReadOnlyField(widget);
}

void handOn(QWidget *old, QWidget *now)
{
    // `now` first: `old` may be a control on its way out.
    if (!old || !isReadOnlyField(now))
        return;
    QWidget *window = now->window();
    if (old->window() != window || (old->isEnabled() && old->isVisible()))
        return;
    for (QWidget *next = now->nextInFocusChain(); next && next != now; next = next->nextInFocusChain()) {
        if (next->window() == window && takesInput(next)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace

void install()
{
    // The watcher goes with its application, so a later one gets its own.
    static QPointer<QObject> watcher;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || watcher)
        return;
    watcher = new QObject(app);
    QObject::connect(app, &QApplication::focusChanged, watcher, &handOn);
}

} // namespace FocusHandoff
