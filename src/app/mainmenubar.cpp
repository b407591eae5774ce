/*
 * Builds the main window's menu bar once and wires its items to the application's handlers.
 * instance() holds the bar in a QPointer, so a bar that has been deleted is made anew on the next
 * call. Every menu and item gets an object name, so it can be looked up by name.
 */
#include "app/mainmenubar.h"

#include "app/orvanel.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {
QPointer<MainMenuBar> theBar;

QMenu *newMenu(QMenuBar *bar, const char *name, const QString &text)
{
    QMenu *menu = bar->addMenu(text);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction *addItem(QMenu *menu, const char *name, const QString &text)
{
    QAction *item = menu->addAction(text);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}
} // namespace

MainMenuBar *MainMenuBar::instance()
{
    // The QPointer goes null when the bar is destroyed, so the test also catches a deleted bar.
    if (!theBar)
        theBar = new MainMenuBar;
    return theBar;
}

MainMenuBar::MainMenuBar()
{
    setObjectName(QStringLiteral("MainMenuBar"));

    FileMenu = newMenu(this, "FileMenu", QStringLiteral("&File"));
    FileQuit = addItem(FileMenu, "FileQuit", QStringLiteral("&Quit"));
    FileQuit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    // With QuitRole, Qt may move the item into the platform's application menu, as it does on
    // macOS.
    FileQuit->setMenuRole(QAction::QuitRole);

    Options = newMenu(this, "Options", QStringLiteral("&Options"));
    Advanced = addItem(Options, "Advanced", QStringLiteral("&Advanced"));
    Standard = addItem(Options, "Standard", QStringLiteral("&Standard"));

    WindowMenu = newMenu(this, "WindowMenu", QStringLiteral("&Window"));
    ShowLog = addItem(WindowMenu, "ShowLog", QStringLiteral("&Log"));

    // No items are added to the Help menu here.
    HelpMenu = newMenu(this, "HelpMenu", QStringLiteral("&Help"));

    // The quit item is the toolkit's: it closes every window and ends the program.
    connect(FileQuit, &QAction::triggered, this, [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    // App() is looked up each time an item fires, not captured when the bar is built.
    connect(ShowLog, &QAction::triggered, this, [] { App()._ShowLog_Action(); });
    connect(Advanced, &QAction::triggered, this, [] { App()._Advanced_Action(); });
    connect(Standard, &QAction::triggered, this, [] { App()._Standard_Action(); });
}
