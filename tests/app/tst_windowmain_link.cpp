// The main window's link over the fake port: connect, disconnect, the device
// list, sending, receiving, dispatch and the log lines.
#include "ui/canvas.h"
#include "app/orvanel.h"
#include "app/windowlog.h"
#include "app/windowmain.h"
#include "link/direct.h"
#include "mainrig.h"
#include "testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// One messageHandedOn emission, copied as received, so a test can check after dispatch which
// messages reached a window and in what order.
struct Handed
{
    // data is the whole DataBytes buffer the window passed, which can hold bytes past length left
    // over from an earlier message.
    uint8_t address, command, length;
    DataBytes data;
};

} // namespace

// Drives the main window's serial link through the rig's fake port and services. The port records
// opens and writes and can be fed received bytes, while the services count beeps and message
// boxes.
class WindowMainLinkTest : public MainWindowTest
{
    Q_OBJECT

    QList<Handed> handed;

    // Empty when windowLog::existing() gives no log window, so tests that never show the log
    // expect an empty string.
    QString logText() const { return windowLog::existing() ? windowLog::existing()->shownText() : QString(); }

    // Goes through the rig so the combo box reflects the list at once, without waiting for the 500
    // ms timer. Only the device count decides whether the box is rebuilt.
    void fillList(const QStringList &devices)
    {
        rig->listDevices(devices);
    }

    // Chooses the second entry, so the port should then report ttyUSB0 as opened. A failing
    // QCOMPARE here returns only from this helper, so the calling test goes on but is still marked
    // failed.
    void connectDirect()
    {
        fillList({"ttyS0", "ttyUSB0"});
        window->popupDevices->setCurrentIndex(1);
        QTest::mouseClick(window->buttonConnect, Qt::LeftButton);
        QCOMPARE(window->ConnectionStatus, windowMain::linkConnected);
    }

private slots:
    void init()
    {
        // handed belongs to the one test object that runs every test function, so it is emptied
        // before each test and connected again to the window startMain provides.
        startMain(MainRig::Options().inLanguage("EN").withLogMessages(false));
        handed.clear();
        connect(window, &windowMain::messageHandedOn, this,
                [this](uint8_t a, uint8_t c, uint8_t l, const DataBytes &d) { handed.append({a, c, l, d}); });
    }
    void cleanup()
    {
        stopMain();
    }

    // ---- Device list ----

    void listFilledWithNoRowSelected()
    {
        // A filled list selects nothing (index -1), and Connect stays disabled until a row is
        // chosen.
        fillList({"ttyS0", "ttyUSB0", "ttyACM0"});
        QCOMPARE(window->popupDevices->count(), 3);
        QCOMPARE(window->popupDevices->itemText(2), QString("ttyACM0"));
        QCOMPARE(window->popupDevices->currentIndex(), -1);
        QVERIFY(!window->buttonConnect->isEnabled());
        window->popupDevices->setCurrentIndex(0);
        QVERIFY(window->buttonConnect->isEnabled());
    }

    void listRebuiltOnlyWhenCountChanges()
    {
        fillList({"ttyS0", "ttyUSB0"});
        window->popupDevices->setCurrentIndex(1);
        // Same count, other names: left as it was, selection kept.
        fillList({"ttyS0", "ttyUSB1"});
        QCOMPARE(window->popupDevices->itemText(1), QString("ttyUSB0"));
        QCOMPARE(window->popupDevices->currentIndex(), 1);
        QVERIFY(window->buttonConnect->isEnabled());
        // A new count rebuilds and clears the selection.
        fillList({"ttyS0"});
        QCOMPARE(window->popupDevices->count(), 1);
        QCOMPARE(window->popupDevices->currentIndex(), -1);
        QVERIFY(!window->buttonConnect->isEnabled());
        // Going from one entry to none is also a count change, and it leaves Connect disabled.
        fillList({});
        QCOMPARE(window->popupDevices->count(), 0);
        QVERIFY(!window->buttonConnect->isEnabled());
    }

    void listFilledByTheRunningTimer()
    {
        // Setting the port's list directly leaves the update to the device-list timer; 1000 ms
        // allows two of its 500 ms ticks.
        port->devices = {"ttyS0"};
        QTRY_COMPARE_WITH_TIMEOUT(window->popupDevices->count(), 1, 1000);
    }

    // ---- Connect and disconnect ----

    void pressWithNoRowSelectedDisablesButton()
    {
        fillList({"ttyS0"});
        // The button is forced on with no row selected. The press only disables it again, opening,
        // connecting and showing nothing.
        window->buttonConnect->setEnabled(true);
        window->buttonConnect_Action();
        QVERIFY(!window->buttonConnect->isEnabled());
        QCOMPARE(port->openCount, 0);
        QCOMPARE(window->ConnectionStatus, windowMain::linkDisconnected);
        QVERIFY(services->boxes.isEmpty());
    }

    void directConnectInAdvancedMode()
    {
        // Advanced mode keeps controller windows from opening on connect, as the loop below
        // checks. The log is shown before connecting so that the open line is captured.
        window->AdvancedMode();
        App()._ShowLog_Action();
        connectDirect();
        QCOMPARE(port->openedDevice, QString("ttyUSB0"));
        // The fake port records the settings it was opened with: 19200 baud, 8 data bits, parity
        // 0.
        QCOMPARE(port->openedBaud, 19200);
        QCOMPARE(port->openedDataBits, 8);
        QCOMPARE(port->openedParity, 0);
        QVERIFY(!window->popupDevices->isEnabled());
        QVERIFY(!window->timerDevListUpdate->isActive());
        QCOMPARE(window->buttonConnect->text(), QString("Disconnect"));
        QVERIFY(!window->checkQBRA->isEnabled());
        QVERIFY(window->textQBRA->isEnabled());
        QVERIFY(window->checkValtor->isEnabled());
        QCOMPARE(logText(), QString("(COM) KRV Port open\n"));
        for (int i = 0; i < 8; ++i)
            QVERIFY(!window->KRVwindow[i]);
        // Connecting writes nothing to the port.
        QVERIFY(port->writes.isEmpty());

        QTest::mouseClick(window->buttonConnect, Qt::LeftButton);
        QCOMPARE(window->ConnectionStatus, windowMain::linkDisconnected);
        QVERIFY(!port->isOpen());
        QCOMPARE(window->buttonConnect->text(), QString("Connect"));
        QVERIFY(window->buttonConnect->isEnabled());
        QVERIFY(window->checkQBRA->isEnabled());
        QVERIFY(window->popupDevices->isEnabled());
        // Disconnecting keeps the selected row and restarts the list timer.
        QCOMPARE(window->popupDevices->currentIndex(), 1);
        QVERIFY(window->timerDevListUpdate->isActive());
        QCOMPARE(logText(), QString("(COM) KRV Port open\n(COM) Disconnected\n"));
    }

    void standardConnectOpensControllerWindowOne()
    {
        connectDirect();
        // In standard mode, connecting opens a controller window for address 1 at
        // deviceWindowPosition. Holding it in a QPointer lets the later compare show that it is
        // the same object.
        QPointer<windowKRV> first = window->KRVwindow[1];
        QVERIFY(first);
        QVERIFY(first->isVisible());
        QCOMPARE(first->KRVaddress, uint8_t(1));
        QCOMPARE(first->pos(), window->deviceWindowPosition());

        // The placeholder window 1 does not end its connection by itself.
        window->Disconnect();
        first->move(first->pos() + QPoint(40, 40));
        const QPoint moved = first->pos();
        window->popupDevices->setCurrentIndex(0);
        // Reconnecting reuses the open window 1 and leaves it where the user moved it.
        window->buttonConnect_Action();
        QCOMPARE(window->KRVwindow[1], first);
        QCOMPARE(first->pos(), moved);
    }

    void disconnectInStandardModeAsksWindowOne()
    {
        connectDirect();
        QVERIFY(window->KRVwindow[1]);
        // A connected window 1 first asks its controller to end (request 2).
        window->KRVwindow[1]->ConnectionStatus = windowKRV::connConnected;
        window->buttonConnect_Action();
        // The request only moves window 1 to connDisconnecting; the main window leaves its own
        // link and port as they were.
        QCOMPARE(window->KRVwindow[1]->ConnectionStatus, qint64(windowKRV::connDisconnecting));
        // Window 1 ends the link itself through SignalDisconnect(1).
        QCOMPARE(window->ConnectionStatus, windowMain::linkConnected);
        QVERIFY(port->isOpen());
        window->SignalDisconnect(1);
        QCOMPARE(window->ConnectionStatus, windowMain::linkDisconnected);
    }

    void disconnectInStandardModeWithoutWindowOne()
    {
        connectDirect();
        // Deleting through data() clears the QPointer, so the press finds no window 1 and ends the
        // link itself.
        delete window->KRVwindow[1].data();
        window->buttonConnect_Action();
        QCOMPARE(window->ConnectionStatus, windowMain::linkDisconnected);
        QVERIFY(!port->isOpen());
    }

    // Only address 1 in standard mode ends the link; advanced mode, or address 2 or 7, leaves it
    // open.
    void signalDisconnect_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("standard");
        QTest::addColumn<bool>("disconnects");
        QTest::newRow("1 in Standard") << 1 << true << true;
        QTest::newRow("1 in Advanced") << 1 << false << false;
        QTest::newRow("2 in Standard") << 2 << true << false;
        QTest::newRow("7 in Standard") << 7 << true << false;
    }
    void signalDisconnect()
    {
        QFETCH(int, address);
        QFETCH(bool, standard);
        QFETCH(bool, disconnects);
        // Connecting in advanced mode opens no window 1. ModeBasic is then set directly, so
        // SignalDisconnect sees the row's mode without a window having been opened.
        window->AdvancedMode();
        connectDirect();
        window->ModeBasic = standard;
        window->SignalDisconnect(address);
        QCOMPARE(window->ConnectionStatus, disconnects ? windowMain::linkDisconnected : windowMain::linkConnected);
        QCOMPARE(port->isOpen(), !disconnects);
    }

    void disconnectWhileClosedRunsAgain()
    {
        App()._ShowLog_Action();
        // With no link open, each call still runs the disconnect path and logs it again; nothing
        // skips a repeat.
        window->SignalDisconnect(1);
        window->SignalDisconnect(1);
        QCOMPARE(logText(), QString("(COM) Disconnected\n(COM) Disconnected\n"));
    }

    void pressWhileConnectingDoesNothing()
    {
        App()._ShowLog_Action();
        fillList({"ttyS0"});
        window->popupDevices->setCurrentIndex(0);
        // A connect is already under way, so the press returns without opening, logging or
        // changing the status.
        window->ConnectionStatus = windowMain::linkConnecting;
        window->buttonConnect_Action();
        QCOMPARE(window->ConnectionStatus, windowMain::linkConnecting);
        QCOMPARE(port->openCount, 0);
        QCOMPARE(logText(), QString());
    }

    void openFailure_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("EN") << "EN" << "The selected serial device could not be opened.";
        QTest::newRow("NL") << "NL" << "De geselecteerde COM-poort kan niet worden geopend.";
        QTest::newRow("DE") << "DE" << "Die augewählte Schnittstelle kann nicht geöffnet werden.";
    }
    void openFailure()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        // The box text follows App().Language at the time of the press.
        App().Language = language;
        App()._ShowLog_Action();
        port->failOpen = true;
        fillList({"ttyS0"});
        window->popupDevices->setCurrentIndex(0);
        // A failed open must leave the window as it was before the press. The caption is the same,
        // the list and its timer still run, the QBRA check stays usable, nothing is logged and no
        // window 1 opens.
        const QString caption = window->buttonConnect->text();
        window->buttonConnect_Action();
        QCOMPARE(services->beeps, 1);
        QCOMPARE(services->boxes, QStringList{text});
        QCOMPARE(window->ConnectionStatus, windowMain::linkDisconnected);
        QVERIFY(window->popupDevices->isEnabled());
        QVERIFY(window->timerDevListUpdate->isActive());
        QCOMPARE(window->buttonConnect->text(), caption);
        QVERIFY(window->checkQBRA->isEnabled());
        QCOMPARE(logText(), QString());
        QVERIFY(!window->KRVwindow[1]);
    }

    void deviceGoneSinceListOpensNothing()
    {
        fillList({"ttyS0", "ttyUSB0"});
        window->popupDevices->setCurrentIndex(1);
        port->devices = {"ttyS0"}; // pulled out before the next tick
        window->buttonConnect_Action();
        // The port records the name asked for, but openCount shows the device was never opened.
        // The failure is reported with one beep and one box, like a failed open.
        QCOMPARE(port->openedDevice, QString("ttyUSB0"));
        QCOMPARE(port->openCount, 0);
        QCOMPARE(services->beeps, 1);
        QCOMPARE(services->boxes.size(), 1);
        QCOMPARE(window->ConnectionStatus, windowMain::linkDisconnected);
    }

    void deviceLostEndsTheLink()
    {
        window->AdvancedMode();
        App()._ShowLog_Action();
        connectDirect();
        // Losing the device ends the link as a disconnect does and logs it.
        emit port->deviceLost();
        QCOMPARE(window->ConnectionStatus, windowMain::linkDisconnected);
        QVERIFY(!port->isOpen());
        QVERIFY(logText().endsWith("(COM) Disconnected\n"));
        // A late report after the link ended changes nothing more.
        emit port->deviceLost();
        // Counting the word rather than comparing the whole log keeps the check independent of the
        // open line before it.
        QCOMPARE(logText().count("Disconnected"), 1);
    }

    // ---- Sending ----

    void sendWhileDisconnectedBeeps()
    {
        App()._ShowLog_Action();
        // Sending with no link only beeps: nothing is written, logged or boxed.
        window->link().SendKRVmessage(1, 20, 0, DataBytes{});
        QCOMPARE(services->beeps, 1);
        QVERIFY(port->writes.isEmpty());
        QCOMPARE(logText(), QString());
        QVERIFY(services->boxes.isEmpty());
    }

    void sendWritesEachByteAlone()
    {
        window->AdvancedMode();
        connectDirect();
        App()._ShowLog_Action();
        // inKRVstate starts at 5 so the test can see the send reset it to 0.
        window->inKRVstate = 5;
        window->link().SendKRVmessage(1, 5, 2, DataBytes{1, 10, 99});
        // Each byte goes out as its own write: a leading byte, command 5, length 2, the data 1 and
        // 10, and a final byte. The 99 lies past the length and is neither written nor logged.
        const QList<QByteArray> expected{QByteArray("\xC1"), QByteArray("\x05"), QByteArray("\x02"),
                                         QByteArray("\x01"), QByteArray("\x0A"), QByteArray("\x4D")};
        QCOMPARE(port->writes, expected);
        QCOMPARE(window->inKRVstate, uint8_t(0));
        QCOMPARE(logText(), QString("-> (KRV1) C:005  L:002  D:001  010  \n"));
    }

    void clearToSendIndicator()
    {
        window->AdvancedMode();
        connectDirect();
        // Clear to send is read at each send. Without it, the 'Not Clear to Send!' label replaces
        // canvasHOLK in the same place; with it, the canvas returns.
        port->cts = false;
        window->link().SendKRVmessage(0, 20, 0, DataBytes{});
        QVERIFY(window->canvasHOLK->isHidden());
        QVERIFY(!window->labelNoCTS->isHidden());
        port->cts = true;
        window->link().SendKRVmessage(0, 20, 0, DataBytes{});
        QVERIFY(!window->canvasHOLK->isHidden());
        QVERIFY(window->labelNoCTS->isHidden());
        port->cts = false;
        window->link().SendKRVmessage(0, 20, 0, DataBytes{});
        // Disconnecting restores the canvas even though the last send saw no clear to send.
        window->Disconnect();
        QVERIFY(!window->canvasHOLK->isHidden());
        QVERIFY(window->labelNoCTS->isHidden());
    }

    // ---- Receiving and dispatch ----

    void dispatchByAddressWithAllEightBytes()
    {
        window->AdvancedMode();
        connectDirect();
        App()._ShowLog_Action();
        // Windows are set by hand so dispatch finds receivers at address 5 and, for the KRN, at
        // address 0. The log tags address 0 as KRN.
        window->KRVwindow[5] = new windowKRV;
        window->KRNwindow = new windowKRN;
        port->receive(DirectFrame::build(5, 9, 8, {1, 2, 3, 4, 5, 6, 7, 8}));
        port->receive(DirectFrame::build(5, 3, 1, {48}));
        port->receive(DirectFrame::build(0, 20, 0, {}));
        port->receive(DirectFrame::build(4, 3, 1, {12})); // window 4 is not open
        // Four frames arrive but only three are handed on: address 4 is logged yet has no window
        // to receive it.
        QCOMPARE(handed.size(), 3);
        QCOMPARE(handed[0].address, uint8_t(5));
        QCOMPARE(handed[1].command, uint8_t(3));
        QCOMPARE(handed[1].length, uint8_t(1));
        // Bytes beyond the length are what the earlier message left.
        QCOMPARE(handed[1].data, (DataBytes{48, 2, 3, 4, 5, 6, 7, 8}));
        // The zero-length message to address 0 gets the same eight-byte buffer, still holding 48
        // and the earlier bytes.
        QCOMPARE(handed[2].address, uint8_t(0));
        QCOMPARE(handed[2].data, (DataBytes{48, 2, 3, 4, 5, 6, 7, 8}));
        QCOMPARE(logText(), QString("<- (KRV5) C:009  L:008  D:001  002  003  004  005  006  007  008  \n"
                                    "<- (KRV5) C:003  L:001  D:048  \n"
                                    "<- (KRN) C:020  L:000  \n"
                                    "<- (KRV4) C:003  L:001  D:012  \n"));
        // The test made these windows, so it deletes them itself before cleanup.
        delete window->KRVwindow[5].data();
        delete window->KRNwindow.data();
    }

    void frameSpreadOverEvents()
    {
        window->AdvancedMode();
        connectDirect();
        window->KRVwindow[1] = new windowKRV;
        const QByteArray frame = DirectFrame::build(1, 20, 3, {6, 1, 0});
        // The first two bytes alone dispatch nothing; the partial frame is kept until the rest
        // arrives in a later read.
        port->receive(frame.left(2));
        QVERIFY(handed.isEmpty());
        port->receive(frame.mid(2));
        QCOMPARE(handed.size(), 1);
        delete window->KRVwindow[1].data();
    }

    void replySentFromDispatchIsLoggedAfterIt()
    {
        window->AdvancedMode();
        connectDirect();
        App()._ShowLog_Action();
        window->KRVwindow[2] = new windowKRV;
        // A second handler sends a reply from inside dispatch, and the log must show the received
        // line before the sent one.
        connect(window, &windowMain::messageHandedOn, this,
                [this] { window->link().SendKRVmessage(2, 30, 0, DataBytes{}); });
        // Empties the earlier writes so that only the reply's bytes are compared afterwards.
        port->takeWritten();
        port->receive(DirectFrame::build(2, 10, 2, {1, 3}));
        QCOMPARE(logText(), QString("<- (KRV2) C:010  L:002  D:001  003  \n-> (KRV2) C:030  L:000  \n"));
        QCOMPARE(port->takeWritten(), DirectFrame::build(2, 30, 0, {}));
        delete window->KRVwindow[2].data();
    }

    void receivedWhileLoggingOffIsNotLogged()
    {
        window->AdvancedMode();
        connectDirect();
        // This frame arrives before the log is shown and must not appear later: received lines are
        // not held back for a log window.
        port->receive(DirectFrame::build(3, 1, 0, {}));
        App()._ShowLog_Action();
        port->receive(DirectFrame::build(3, 2, 0, {}));
        QCOMPARE(logText(), QString("<- (KRV3) C:002  L:000  \n"));
    }

    void boxDuringDispatchDoesNotNestTheByteLoop()
    {
        window->AdvancedMode();
        connectDirect();
        window->KRVwindow[1] = new windowKRV;
        int depth = 0;
        int deepest = 0;
        bool fedDuringBox = false;
        // Stands in for bytes arriving while the box's event loop runs. fedDuringBox limits this
        // to the first box, so the second message's box adds no more bytes.
        services->duringBox = [&] {
            if (fedDuringBox)
                return;
            fedDuringBox = true;
            // Bytes arriving while the box is up raise the event again.
            port->receive(DirectFrame::build(1, 11, 0, {}));
        };
        // depth counts handlers running at once. deepest stays 1 only if the frame fed during the
        // box is handled after the first handler returns, not inside it.
        connect(window, &windowMain::messageHandedOn, this, [&] {
            ++depth;
            deepest = std::max(deepest, depth);
            AppServices::instance().messageBox(window, "note");
            --depth;
        });
        port->receive(DirectFrame::build(1, 10, 0, {}));
        QCOMPARE(deepest, 1);
        QCOMPARE(handed.size(), 2);
        QCOMPARE(handed[0].command, uint8_t(10));
        QCOMPARE(handed[1].command, uint8_t(11));
        // The handler is free again afterwards.
        port->receive(DirectFrame::build(1, 12, 0, {}));
        QCOMPARE(handed.size(), 3);
        delete window->KRVwindow[1].data();
    }

    void dispatchThatClosesThePortStopsReading()
    {
        connectDirect(); // Standard mode: window 1 is open
        // Ends the link from inside dispatch; the second frame of the same read must not be handed
        // on.
        connect(window, &windowMain::messageHandedOn, this, [this] { window->SignalDisconnect(1); });
        port->receive(DirectFrame::build(1, 2, 0, {}) + DirectFrame::build(1, 3, 0, {}));
        QCOMPARE(handed.size(), 1);
        QCOMPARE(window->ConnectionStatus, windowMain::linkDisconnected);
    }
};

ORVANEL_TEST_MAIN(WindowMainLinkTest)
#include "tst_windowmain_link.moc"
