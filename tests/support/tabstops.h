#pragma once

// Where the Tab key goes in a window. The focus chain alone also lists
// controls that only a click may focus, so both ways here keep to what Tab
// really reaches.

#include <QApplication>
#include <QList>
#include <QStringList>
#include <QTest>
#include <QWidget>

// The controls under `root` that take the focus by Tab, in the order of its
// window's focus chain, shown or not and enabled or not.
inline QList<QWidget *> tabChain(QWidget *root)
{
    QList<QWidget *> chain;
    QWidget *const window = root->window();
    QWidget *at = window;
    for (int guard = 0; guard < 10000; ++guard) {
        at = at->nextInFocusChain();
        if (at == window)
            break;
        if ((at->focusPolicy() & Qt::TabFocus) && root->isAncestorOf(at))
            chain << at;
    }
    return chain;
}

inline QStringList objectNames(const QList<QWidget *> &widgets)
{
    QStringList names;
    for (const QWidget *w : widgets)
        names << w->objectName();
    return names;
}

// Shows `window` and makes it the active one, as it must be for Tab to move
// the focus.
[[nodiscard]] inline bool activated(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// Presses Tab on the control with the focus; returns where the focus went.
inline QWidget *pressTab()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget();
}

// The names of the controls Tab stops at, from `from` round to it again, in
// an active window.
inline QStringList tabWalk(QWidget *from)
{
    from->setFocus(Qt::TabFocusReason);
    QStringList stops{from->objectName()};
    for (int guard = 0; guard < 500; ++guard) {
        QWidget *at = pressTab();
        if (!at || at == from)
            break;
        stops << at->objectName();
    }
    return stops;
}
