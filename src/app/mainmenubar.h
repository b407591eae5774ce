#pragma once

#include <QMenuBar>

class QAction;
class QMenu;

// The program's single menu bar: File, Options, Window, Help. Built once; no
// code changes it afterwards. Its items are English only.
class MainMenuBar : public QMenuBar
{
    Q_OBJECT
public:
    // The menu bar, created and built on first use. The main window takes it as
    // its own; once that window is gone, the next use builds a new one.
    static MainMenuBar *instance();

    QMenu *FileMenu;
    QAction *FileQuit;
    QMenu *Options;
    QAction *Advanced;
    QAction *Standard;
    QMenu *WindowMenu;
    QAction *ShowLog;
    QMenu *HelpMenu;

private:
    MainMenuBar();
};
