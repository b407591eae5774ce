/*
 * Checks the main window as it stands right after start-up. It covers the title, size and menu
 * bar, the timers and link fields, where the window is placed on screen, and the geometry,
 * visibility, enabled state and text of each listed control. init starts the window through the
 * shared MainWindowTest base and cleanup stops it, so each test function begins from the start-up
 * state.
 */
#include "ui/canvas.h"
#include "app/mainmenubar.h"
#include "ui/updown.h"
#include "app/windowmain.h"
#include "mainrig.h"
#include "testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

class WindowMainLayoutTest : public MainWindowTest
{
    Q_OBJECT

private slots:
    void init()
    {
        startMain();
    }
    void cleanup() { stopMain(); }

    // A content height of 47 leaves the controls at y 42 and below out of view, and the data rows
    // expect those controls hidden. The device-list timer already polls every 500 ms, while the
    // 100 ms single-shot timer is set up but not running.
    void startsAsOneRowWindow()
    {
        QCOMPARE(windowMain::instance(), window);
        QCOMPARE(window->windowTitle(), QString("Orvanel 1.2 Build 6"));
        QCOMPARE(window->contentHeight(), 47);
        QCOMPARE(window->centralWidget()->width(), 688);
        QCOMPARE(window->menuBar(), MainMenuBar::instance());
        QVERIFY(window->timerDevListUpdate->isActive());
        QCOMPARE(window->timerDevListUpdate->interval(), 500);
        QVERIFY(!window->timerValtorResponse->isActive());
        QCOMPARE(window->timerValtorResponse->interval(), 100);
        QVERIFY(window->timerValtorResponse->isSingleShot());
        QVERIFY(window->ModeBasic);
        QCOMPARE(window->QBRAaddress, uint8_t(1));
        QCOMPARE(window->ConnectionStatus, int64_t(0));
    }

    // Placed, not left to the window manager: at the top-left of the free screen
    // area there is room for the log window beside it and a controller window below.
    void firstPlaceIsTopLeftOfTheFreeScreenArea()
    {
        QVERIFY(window->testAttribute(Qt::WA_Moved));
        // availableGeometry leaves out task bars and panels, so this is the corner of the usable
        // area rather than of the whole screen.
        QCOMPARE(window->pos(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    }

    // Geometry is relative to each widget's parent. canvasHOLK and labelNoCTS share one spot and
    // only the canvas starts shown. Connect starts disabled because no device row is selected yet.
    void controlsAtTheirPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("text");
        QTest::newRow("buttonConnect") << "buttonConnect" << QRect(300, 12, 108, 22) << true << false << "Connect";
        QTest::newRow("labelSerialPort") << "labelSerialPort" << QRect(7, 13, 78, 22) << true << true << "Serial Port";
        QTest::newRow("popupDevices") << "popupDevices" << QRect(95, 12, 192, 22) << true << true << "";
        QTest::newRow("textKRVaddress") << "textKRVaddress" << QRect(458, 42, 19, 22) << false << true << "1";
        QTest::newRow("updownKRVaddress") << "updownKRVaddress" << QRect(480, 42, 13, 23) << false << true << "";
        QTest::newRow("checkQBRA") << "checkQBRA" << QRect(95, 43, 58, 20) << false << true << "QBRA";
        QTest::newRow("checkValtor") << "checkValtor" << QRect(215, 43, 74, 20) << false << true << "Valtor";
        QTest::newRow("textQBRA") << "textQBRA" << QRect(158, 42, 38, 22) << false << true << "1";
        QTest::newRow("updownQBRA") << "updownQBRA" << QRect(198, 42, 13, 23) << false << true << "";
        QTest::newRow("buttonOpenKRV") << "buttonOpenKRV" << QRect(300, 42, 150, 22) << false << true << "Open KRV Window";
        QTest::newRow("buttonOpenKRN") << "buttonOpenKRN" << QRect(525, 42, 150, 22) << false << true << "Open KRN Window";
        QTest::newRow("canvasLang") << "canvasLang" << QRect(431, 14, 27, 18) << true << true << "";
        QTest::newRow("canvasHOLK") << "canvasHOLK" << QRect(473, 10, 200, 25) << true << true << "";
        QTest::newRow("labelNoCTS") << "labelNoCTS" << QRect(473, 10, 200, 27) << false << true << "Not Clear to Send!";
    }
    void controlsAtTheirPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);
        QFETCH(QString, text);
        auto *widget = window->findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), place);
        // isHidden reads only the widget's own hidden flag, so the check holds whether or not the
        // window itself is on screen, unlike isVisible.
        QCOMPARE(!widget->isHidden(), visible);
        QCOMPARE(widget->isEnabled(), enabled);
        QString shown;
        // QAbstractButton covers both push buttons and check boxes. A combo box, canvas or up-down
        // control matches none of the casts and compares as empty text.
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            shown = button->text();
        else if (auto *label = qobject_cast<QLabel *>(widget))
            shown = label->text();
        else if (auto *field = qobject_cast<QLineEdit *>(widget))
            shown = field->text();
        QCOMPARE(shown, text);
    }
};

ORVANEL_TEST_MAIN(WindowMainLayoutTest)
#include "tst_windowmain_layout.moc"
