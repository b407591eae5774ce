/*
 * Checks the main window's menu bar: its menus and items by object name and text, the Options
 * items that switch between Standard and Advanced mode, and keyboard Tab order. Each test builds
 * its own windowMain on a FakeSerialPort instead of using the shared rig. MainMenuBar::instance()
 * must be the very bar that this window shows. Tab order is checked twice: once from the widgets'
 * focus chain, and once by walking with Tab in an active window.
 */
#include "app/mainmenubar.h"
#include "app/orvanel.h"
#include "app/windowmain.h"
#include "fakeserialport.h"
#include "tabstops.h"
#include "testmain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

class MainMenuBarTest : public QObject
{
    Q_OBJECT
private slots:
    void menusAndItems()
    {
        windowMain window(std::make_unique<FakeSerialPort>());
        MainMenuBar *bar = MainMenuBar::instance();
        // The singleton must be the bar installed in this window, since the tests below reach its
        // items through instance().
        QCOMPARE(window.menuBar(), bar);
        QStringList menus;
        for (QAction *action : bar->actions())
            menus << action->menu()->objectName() + "=" + action->text();
        QCOMPARE(menus, (QStringList{"FileMenu=&File", "Options=&Options", "WindowMenu=&Window", "HelpMenu=&Help"}));
        auto items = [](QMenu *menu) {
            QStringList out;
            for (QAction *action : menu->actions())
                out << action->objectName() + "=" + action->text();
            return out;
        };
        QCOMPARE(items(bar->FileMenu), QStringList{"FileQuit=&Quit"});
        QCOMPARE(items(bar->Options), (QStringList{"Advanced=&Advanced", "Standard=&Standard"}));
        QCOMPARE(items(bar->WindowMenu), QStringList{"ShowLog=&Log"});
        // The Help menu exists but holds no items.
        QCOMPARE(items(bar->HelpMenu), QStringList{});
        QCOMPARE(bar->FileQuit->shortcut(), QKeySequence("Ctrl+Q"));
        // The mode and log items are plain commands, neither checkable nor bound to a key; of the
        // items listed, only Quit has a shortcut.
        for (QAction *item : {bar->Advanced, bar->Standard, bar->ShowLog}) {
            QVERIFY(!item->isCheckable());
            QVERIFY(item->shortcut().isEmpty());
        }
    }

    void optionItemsSwitchTheMode()
    {
        windowMain window(std::make_unique<FakeSerialPort>());
        window.show();
        // 47 is the Standard content height and 74 the Advanced one, which adds a second row.
        QCOMPARE(window.contentHeight(), 47);
        MainMenuBar::instance()->Advanced->trigger();
        QVERIFY(!window.ModeBasic);
        QCOMPARE(window.contentHeight(), 74);
        MainMenuBar::instance()->Standard->trigger();
        QVERIFY(window.ModeBasic);
        QCOMPARE(window.contentHeight(), 47);
    }

    // The read-only KRV address is a Tab stop in its place, to be read or
    // copied from the keyboard.
    void tabOrderFollowsTheLayout()
    {
        windowMain window(std::make_unique<FakeSerialPort>());
        window.AdvancedMode();
        QCOMPARE(objectNames(tabChain(&window)),
                 (QStringList{"buttonConnect", "popupDevices", "textKRVaddress", "checkQBRA", "checkValtor", "textQBRA",
                              "buttonOpenKRV", "buttonOpenKRN"}));
        // The arrows and canvases take no focus, so Tab passes over them.
        for (const char *name : {"updownKRVaddress", "updownQBRA", "canvasLang", "canvasHOLK"})
            QCOMPARE(window.findChild<QWidget *>(name)->focusPolicy(), Qt::NoFocus);

        // Walking with Tab needs an active window, so activation is checked first.
        QVERIFY(activated(&window));
        // Ticking QBRA shows textQBRA and checkValtor, so both join the walk.
        window.checkQBRA->click();
        QVERIFY(window.textKRVaddress->isReadOnly());
        // Connect waits for a device.
        QCOMPARE(tabWalk(window.popupDevices), (QStringList{"popupDevices", "textKRVaddress", "checkQBRA", "checkValtor",
                                                            "textQBRA", "buttonOpenKRV", "buttonOpenKRN"}));
    }
};

ORVANEL_TEST_MAIN(MainMenuBarTest)
#include "tst_mainmenubar.moc"
