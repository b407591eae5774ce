/*
 * Clears only the minimised flag, which keeps a maximised or full-screen state, before showing and
 * raising the window.
 */
#include "ui/showinfront.h"

#include <QWidget>

void showInFront(QWidget *window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
