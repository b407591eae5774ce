#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>

class QWidget;

// What the program changes on a window's controls and timers, taken for each
// of them: shown or hidden, enabled, text, checked, value and range, page,
// icon, timer interval and mode. Restoring it brings the controls back to the
// moment it was taken; comparing two tells whether two windows show the same.
class WidgetStates
{
public:
    static WidgetStates capture(QWidget *window);
    // Puts every control back, and stops every timer.
    void restore() const;

    friend bool operator==(const WidgetStates &, const WidgetStates &);

    struct State
    {
        QPointer<QObject> object;
        QString name;
        bool hidden = false;
        bool disabled = false;
        QString text;
        bool checked = false;
        int value = 0, minimum = 0, maximum = 0, page = 0;
        QIcon icon;
        int interval = 0;
        bool singleShot = false;
    };
    QList<State> states;
};
