/*
 * Takes a snapshot of the settable state of the timers and widgets below a window, puts it back
 * later, and compares two snapshots. capture walks the window's children once and records one
 * State per QTimer or QWidget, skipping every other QObject. Because of that, restore can treat
 * anything that is not a timer as a widget. Each State holds a QPointer to its object, so restore
 * and the comparison pass over objects deleted since the capture. The comparison goes by position,
 * so two snapshots match only when their windows list their children in the same order.
 */
#include "ui/widgetstates.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>

WidgetStates WidgetStates::capture(QWidget *window)
{
    WidgetStates out;
    // findChildren searches recursively, so nested controls and timers are taken too; the window
    // itself is not among them.
    for (QObject *object : window->findChildren<QObject *>()) {
        State s;
        s.object = object;
        s.name = object->objectName();
        if (auto *timer = qobject_cast<QTimer *>(object)) {
            s.interval = timer->interval();
            s.singleShot = timer->isSingleShot();
        } else if (auto *widget = qobject_cast<QWidget *>(object)) {
            // isHidden and WA_Disabled record only what was set on the widget itself, not what it
            // inherits from a hidden or disabled parent. That is what setHidden and setEnabled put
            // back in restore.
            s.hidden = widget->isHidden();
            s.disabled = widget->testAttribute(Qt::WA_Disabled);
            // The first matching class wins. A widget records text, text with checked state and
            // icon, value with range, or page, and never more than one of these groups.
            if (auto *field = qobject_cast<QLineEdit *>(widget)) {
                s.text = field->text();
            } else if (auto *label = qobject_cast<QLabel *>(widget)) {
                s.text = label->text();
            } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
                s.text = button->text();
                s.checked = button->isChecked();
                s.icon = button->icon();
            } else if (auto *slider = qobject_cast<QAbstractSlider *>(widget)) {
                s.value = slider->value();
                s.minimum = slider->minimum();
                s.maximum = slider->maximum();
            } else if (auto *panel = qobject_cast<QStackedWidget *>(widget)) {
                s.page = panel->currentIndex();
            }
        } else {
            // Any other QObject leaves no State, so every entry in the list is either a timer or a
            // widget.
            continue;
        }
        out.states.append(s);
    }
    return out;
}

void WidgetStates::restore() const
{
    for (const State &s : states) {
        QObject *object = s.object.data();
        if (!object)
            continue;
        // Timers come back stopped whatever they were doing. stop goes first, because setting the
        // interval of a running timer restarts it.
        if (auto *timer = qobject_cast<QTimer *>(object)) {
            timer->stop();
            timer->setInterval(s.interval);
            timer->setSingleShot(s.singleShot);
            continue;
        }
        // Only timers and widgets were captured, so anything here that is not a timer is a widget.
        auto *widget = static_cast<QWidget *>(object);
        // No handler runs for a restored value.
        const QSignalBlocker blocker(widget);
        if (auto *field = qobject_cast<QLineEdit *>(widget)) {
            field->setText(s.text);
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            label->setText(s.text);
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            button->setText(s.text);
            button->setChecked(s.checked);
            button->setIcon(s.icon);
        } else if (auto *slider = qobject_cast<QAbstractSlider *>(widget)) {
            // The range goes in before the value, or the value would be clamped to the old range.
            // Restoring 50 into a slider whose range is now 0..10 would give 10.
            slider->setRange(s.minimum, s.maximum);
            slider->setValue(s.value);
        } else if (auto *panel = qobject_cast<QStackedWidget *>(widget)) {
            panel->setCurrentIndex(s.page);
        }
        // This is still inside the blocker's scope, so enabling or hiding the widget sends no
        // signals from it either.
        widget->setEnabled(!s.disabled);
        widget->setHidden(s.hidden);
    }
}

bool operator==(const WidgetStates &a, const WidgetStates &b)
{
    if (a.states.size() != b.states.size())
        return false;
    for (qsizetype i = 0; i < a.states.size(); ++i) {
        const WidgetStates::State &x = a.states[i];
        const WidgetStates::State &y = b.states[i];
        // The object pointers are not compared, so snapshots of two different windows can be
        // equal.
        if (x.name != y.name || x.hidden != y.hidden || x.disabled != y.disabled || x.text != y.text
            || x.checked != y.checked || x.value != y.value || x.minimum != y.minimum || x.maximum != y.maximum
            || x.page != y.page || x.interval != y.interval || x.singleShot != y.singleShot)
            return false;
        // Icons are compared as images rendered at 32 pixels. A null icon equals only a null icon.
        if (x.icon.isNull() != y.icon.isNull()
            || (!x.icon.isNull() && x.icon.pixmap(32).toImage() != y.icon.pixmap(32).toImage()))
            return false;
        // Whether a timer runs is not kept in State, so it is read from the live objects. If
        // either side is deleted or is not a timer, this check is skipped.
        const auto *tx = qobject_cast<const QTimer *>(x.object.data());
        const auto *ty = qobject_cast<const QTimer *>(y.object.data());
        if (tx && ty && tx->isActive() != ty->isActive())
            return false;
    }
    return true;
}
