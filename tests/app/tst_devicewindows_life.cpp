// Controller windows as the main window holds them: its table of windows, the
// link it keeps, the language it passes on. The windows' own behaviour is
// tested against a recording port in tests/controller.
#include "testmain.h"

#include "app/orvanel.h"
#include "krvhandshake.h"
#include "mainrig.h"
#include "simcontroller.h"
#include "ui/updown.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// A main window on a fake port in Advanced mode, the direct link open, one
// controller window opened from the main window, and a simulated controller
// behind the port whose replies wait until the test flushes them.
struct PanelRig : MainRig
{
    SimController sim;
    QPointer<windowKRV> w;

    explicit PanelRig(uint8_t address = 1)
        : MainRig(Options().inLanguage(QStringLiteral("EN")).withLogMessages(false).advanced().hidden()),
          sim(address)
    {
        sim.attach(*port);
        connectLink();
        w = openKRV(address);
        port->takeWritten();
    }

    // The device windows go while the simulated controller is still there.
    ~PanelRig() { closeWindows(); }

    bool connect(uint8_t sensorType = 1, uint8_t position = 12)
    {
        runKrvHandshake(sim, *port, services, [this] { w->buttonConnect->click(); }, sensorType, position);
        return w->ConnectionStatus == windowKRV::connConnected && !w->timerKRVresponse->isActive();
    }

    QByteArray frame(uint8_t command, std::initializer_list<uint8_t> data = {}) const
    {
        return SimController::frame(sim.address(), command, data);
    }

    void receive(uint8_t command, std::initializer_list<uint8_t> data = {})
    {
        port->receive(frame(command, data));
    }
};

} // namespace

class DeviceWindowsLifeTest : public QObject
{
    Q_OBJECT
private slots:
    void disconnectInAdvancedModeKeepsTheLink()
    {
        PanelRig rig;
        QVERIFY(rig.connect());
        rig.w->buttonConnect->click();
        QCOMPARE(rig.port->takeWritten(), rig.frame(2));
        rig.sim.flush();
        QCOMPARE(rig.w->ConnectionStatus, qint64(windowKRV::connOff));
        QCOMPARE(rig.main->ConnectionStatus, windowMain::linkConnected);
        QVERIFY(rig.port->isOpen());
    }

    void addressProgrammingKeepsTheTableEntry()
    {
        PanelRig rig;
        QVERIFY(rig.connect());
        rig.sim.answer(90, {SimController::reply(90, {3})});
        rig.w->updownKRVaddress->upArrow()->click();
        rig.w->updownKRVaddress->upArrow()->click();
        rig.w->buttonSetKRVaddress->click();
        QCOMPARE(rig.port->takeWritten(), rig.frame(90, {3}));
        rig.sim.flush();
        QCOMPARE(rig.main->KRVwindow[1].data(), rig.w.data());
        QVERIFY(!rig.main->KRVwindow[3]);
    }

    void closingSendsNothingAndFreesTheAddress()
    {
        PanelRig rig;
        windowKRV *w = rig.w;
        QVERIFY(rig.connect());
        w->buttonTestSensors->click();
        rig.receive(10, {1, 12, 0}); // turning
        rig.port->takeWritten();

        QVERIFY(!w->Event_CancelClose(false));
        QVERIFY(w->close());
        QVERIFY(rig.port->takeWritten().isEmpty());
        QVERIFY(!rig.main->KRVwindow[1]);
        QCOMPARE(rig.main->ConnectionStatus, windowMain::linkConnected);
        rig.receive(10, {0, 12, 0}); // dropped: no window for the address

        App().Language = QStringLiteral("NL");
        windowKRV *again = rig.openKRV(1);
        QVERIFY(again);
        QCOMPARE(again->ConnectionStatus, qint64(windowKRV::connOff));
        QCOMPARE(again->buttonConnect->text(), QStringLiteral("Zet AAN"));
        QCOMPARE(again->labelState->text(), QStringLiteral("Systeem Uit"));
        QVERIFY(!again->timerTestSensors->isActive());
        QVERIFY(!again->timerIcon->isActive());
    }

    void closingLeavesOtherWindowsEntries()
    {
        PanelRig rig;
        windowKRV *two = rig.openKRV(2);
        QVERIFY(two);
        QVERIFY(rig.w->close());
        QVERIFY(!rig.main->KRVwindow[1]);
        QCOMPARE(rig.main->KRVwindow[2].data(), two);
    }

    void flagClickRelabelsEveryOpenControllerWindow()
    {
        PanelRig rig;
        windowKRV *two = rig.openKRV(2);
        windowKRV *five = rig.openKRV(5);
        windowKRV *six = rig.openKRV(6);
        QVERIFY(six->close());
        QVERIFY(!rig.main->KRVwindow[6]);

        rig.main->canvasLang_MouseDown(1, 1);
        QCOMPARE(App().Language, QStringLiteral("NL"));
        for (windowKRV *w : {rig.w.data(), two, five}) {
            QCOMPARE(w->Language, QStringLiteral("NL"));
            QCOMPARE(w->labelTarget->text(), QStringLiteral("Doel"));
            QCOMPARE(w->buttonConnect->text(), QStringLiteral("Zet AAN"));
        }
        rig.main->canvasLang_MouseDown(1, 1);
        for (windowKRV *w : {rig.w.data(), two, five})
            QCOMPARE(w->labelTarget->text(), QStringLiteral("Ziel"));

        // A window opened later comes up in the language of the moment.
        windowKRV *three = rig.openKRV(3);
        QCOMPARE(three->Language, QStringLiteral("DE"));
        QCOMPARE(three->buttonKRxSetup->text(), QStringLiteral("KRx Einstellen"));

        rig.main->canvasLang_MouseDown(1, 1);
        for (windowKRV *w : {rig.w.data(), two, five, three})
            QCOMPARE(w->labelTarget->text(), QStringLiteral("Target"));
    }
};

ORVANEL_TEST_MAIN(DeviceWindowsLifeTest)
#include "tst_devicewindows_life.moc"
