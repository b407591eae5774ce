// The controller window's protocol as the real exchange: the main window on a
// fake port, a simulated controller behind it, every byte on the wire checked.
// Where the window's connection meets the main window's link.
#include "testmain.h"

#include "app/orvanel.h"
#include "ui/updown.h"
#include "app/windowmain.h"
#include "controller/krvmessage.h"
#include "controller/windowkrv.h"
#include "link/direct.h"
#include "app/windowlog.h"
#include "krvhandshake.h"
#include "mainrig.h"
#include "simcontroller.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {

using Sim = SimController;

// What ran when the link closed, before a late reply came.
enum LinkEnd { Disconnected, WritingPositions, WritingValues };

// The direct frame of one request to controller 1.
QByteArray req(uint8_t command, std::initializer_list<uint8_t> data = {})
{
    return Sim::frame(1, command, data);
}

} // namespace

class TestControllerLink : public MainWindowTest
{
    Q_OBJECT

    std::unique_ptr<Sim> sim;

    windowKRV *krv() const { return window->KRVwindow[1].data(); }

    // Standard mode: select the port and press Connect; window 1 opens and
    // asks for the version.
    void connectStandard()
    {
        rig->listDevices({QStringLiteral("ttyUSB0")});
        window->popupDevices->setCurrentIndex(0);
        QTest::mouseClick(window->buttonConnect, Qt::LeftButton);
        QCOMPARE(window->ConnectionStatus, windowMain::linkConnected);
        QVERIFY(krv());
    }

    // Feeds one reply of controller 1 straight into the port.
    void receive(uint8_t command, std::initializer_list<uint8_t> data)
    {
        port->receive(Sim::frame(1, command, data));
    }
    void receiveRaw(uint8_t command, uint8_t length, const DataBytes &data)
    {
        port->receive(DirectFrame::build(1, command, length, data));
    }

    // Connected window 1 with firmware 6.3.0 and a KRM sensor, nothing pending.
    void connectedWindow()
    {
        runKrvHandshake(*sim, *port, *services, [this] { connectStandard(); });
        QCOMPARE(krv()->ConnectionStatus, qint64(windowKRV::connConnected));
    }

private slots:
    void init()
    {
        startMain(MainRig::Options().inLanguage(QStringLiteral("EN")).withLogMessages(false));
        sim = std::make_unique<Sim>(1);
        sim->attach(*port);
    }

    void cleanup()
    {
        stopMain();
        sim.reset();
    }

    void connectOpensWindowOneAndAsksVersion()
    {
        connectStandard();
        windowKRV *w = krv();
        QCOMPARE(w->windowTitle(), QStringLiteral("Orvanel: KRV 1"));
        QCOMPARE(w->size(), QSize(688, 510));
        QCOMPARE(w->frameGeometry().topLeft(),
                 QPoint(window->frameGeometry().left(), window->frameGeometry().bottom() + 1 + 30));
        QCOMPARE(port->takeWritten(), QByteArray::fromHex("c1140055"));
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connConnecting));
        QCOMPARE(w->buttonConnect->text(), QStringLiteral("Turn OFF"));
        QCOMPARE(w->labelState->text(), QStringLiteral("System On"));
        QVERIFY(w->buttonConnect->isHidden());
        QVERIFY(w->textKRVaddress->isHidden());
        QVERIFY(w->timerKRVresponse->isActive());
    }

    void addressReplyShowsNoticeOnly()
    {
        connectedWindow();
        App().Language = QStringLiteral("DE");
        receive(90, {3});
        QCOMPARE(services->boxes.size(), 1);
        QVERIFY(services->boxes.first().startsWith(QStringLiteral("Die KRV Adresse wurde eingestellt auf 3\n")));
        QCOMPARE(krv()->KRVaddress, qint64(1));
        QCOMPARE(krv()->windowTitle(), QStringLiteral("Orvanel: KRV 1"));
        QCOMPARE(window->KRVwindow[1].data(), krv());
    }

    void silenceDisconnects()
    {
        connectStandard(); // nothing scripted: the controller stays silent
        windowKRV *w = krv();
        QTRY_COMPARE_WITH_TIMEOUT(services->boxes.size(), 1, 2000);
        QCOMPARE(services->boxes.first(), QStringLiteral("No response from KRV"));
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connOff));
        QCOMPARE(w->buttonConnect->text(), QStringLiteral("Turn ON"));
        QCOMPARE(w->labelState->text(), QStringLiteral("System Off"));
        QVERIFY(!w->timerKRVresponse->isActive());
        QVERIFY(!w->timerTestSensors->isActive());
        QCOMPARE(window->ConnectionStatus, windowMain::linkDisconnected);
        QVERIFY(!port->isOpen());
        QTest::qWait(600);
        QCOMPARE(services->boxes.size(), 1);
    }

    // Replies are taken in every state: while off, the status request that
    // reply 1 makes is refused, and reply 2 ends nothing.
    void startAndDisconnectRepliesWhileOff()
    {
        connectStandard();
        krv()->Disconnect(); // closes the port too: reconnect the link alone
        window->ModeBasic = false;
        window->popupDevices->setCurrentIndex(0);
        window->buttonConnect_Action();
        port->takeWritten();
        services->reset();
        receive(1, {});
        QCOMPARE(services->boxes, QStringList{QStringLiteral("There is no connection with this KRV")});
        QCOMPARE(port->takeWritten(), QByteArray());
        services->reset();
        window->ModeBasic = true; // a Disconnect would now close the port
        receive(2, {});
        QCOMPARE(krv()->ConnectionStatus, qint64(windowKRV::connOff));
        QVERIFY(port->isOpen());
        QCOMPARE(services->boxes, QStringList());
    }

    // Disconnect in state 0 still runs in full: in Standard mode window 1 has the port closed.
    void disconnectWhileOffStillTellsTheMainWindow()
    {
        connectStandard();
        krv()->Disconnect();
        window->ModeBasic = false;
        window->popupDevices->setCurrentIndex(0);
        window->buttonConnect_Action();
        QVERIFY(port->isOpen());
        window->ModeBasic = true;
        krv()->buttonSetKRVaddress->show();
        krv()->Disconnect();
        QVERIFY(krv()->buttonSetKRVaddress->isHidden());
        QCOMPARE(window->ConnectionStatus, windowMain::linkDisconnected);
        QVERIFY(!port->isOpen());
    }

    void requestWhileLinkClosedBeepsAndTimesOut()
    {
        connectedWindow();
        window->Disconnect();
        krv()->SendKRV(3);
        QCOMPARE(services->beeps, 1);
        QVERIFY(krv()->timerKRVresponse->isActive());
    }

    void orderlyDisconnectInStandardMode()
    {
        connectedWindow();
        windowKRV *w = krv();
        QTest::mouseClick(window->buttonConnect, Qt::LeftButton);
        QCOMPARE(port->takeWritten(), req(2));
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connDisconnecting));
        QCOMPARE(w->buttonConnect->text(), QStringLiteral("Turn OFF"));
        QVERIFY(port->isOpen());
        receive(2, {}); // reply 2 in state 3
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connOff));
        QCOMPARE(w->buttonConnect->text(), QStringLiteral("Turn ON"));
        QCOMPARE(window->ConnectionStatus, windowMain::linkDisconnected);
        QVERIFY(!port->isOpen());
    }

    void requestDisconnectWhileConnectingEndsAtOnce()
    {
        connectStandard();
        port->takeWritten();
        krv()->RequestDisconnect();
        QCOMPARE(port->takeWritten(), QByteArray());
        QCOMPARE(krv()->ConnectionStatus, qint64(windowKRV::connOff));
        QVERIFY(!port->isOpen());
    }

    // A box raised while a reply is handled: the next bytes wait until it is gone.
    void boxDuringReplyHoldsTheNextReply()
    {
        connectedWindow();
        qint64 positionDuringBox = -1;
        services->duringBox = [&] {
            receive(10, {0, 30, 0});
            positionDuringBox = krv()->Position;
        };
        receive(90, {2});
        QCOMPARE(positionDuringBox, qint64(12));
        QCOMPARE(krv()->Position, qint64(30));
    }

    // Replies that came while the port was closed belong to the connection
    // before: Connect runs the handshake alone, shows nothing of theirs, and
    // the chains they answer keep their counters and step as the close left them.
    void repliesOfTheClosedLinkAreNotActedOn_data()
    {
        QTest::addColumn<int>("before"); // what ran when the link closed
        QTest::addColumn<QByteArray>("late");
        QTest::newRow("address set, after Disconnect") << int(Disconnected) << Sim::frame(1, 90, {3});
        QTest::newRow("position write, after the watchdog") << int(WritingPositions) << Sim::frame(1, 38);
        QTest::newRow("parameter write, after the watchdog") << int(WritingValues) << Sim::frame(1, 59, {5, 1});
    }
    void repliesOfTheClosedLinkAreNotActedOn()
    {
        QFETCH(int, before);
        QFETCH(QByteArray, late);
        connectedWindow();
        windowKRV *w = krv();
        switch (before) {
        case Disconnected:
            QTest::mouseClick(window->buttonConnect, Qt::LeftButton);
            sim->flush(); // the controller confirms; window 1 closes the port
            break;
        case WritingPositions:
            sim->answerOnce(38, {}); // its reply comes too late
            w->buttonKRxWriteAll_Action();
            w->timerKRVresponse_Action();
            break;
        case WritingValues:
            sim->answerOnce(54, {Sim::reply(54, {40, 90, 44, 2, 1, 72, 20, 4})});
            sim->answerOnce(59, {});
            w->buttonWriteValues->click();
            sim->flush();
            QCOMPARE(w->ExchangeParam, qint64(KRVExchange::ExchangeWriteAutoPolarity));
            w->timerKRVresponse_Action();
            break;
        }
        QVERIFY(!port->isOpen());
        port->receive(late);
        const qint64 saving = w->KRx.KRxSavingPosition, left = w->KRx.KRxSavingPositionsLeft;

        services->reset();
        sim->requests.clear();
        sim->scriptHandshake(6, 3, 0, 1, 12);
        QTest::mouseClick(window->buttonConnect, Qt::LeftButton);
        while (sim->flush()) {
        }
        QList<int> requests;
        for (const Sim::Message &m : sim->requests)
            requests << m.command;
        QCOMPARE(requests, (QList<int>{20, 26, 1, 61, 3}));
        QCOMPARE(services->boxes, QStringList());
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connConnected));
        QCOMPARE(w->KRx.KRxSavingPosition, saving);
        QCOMPARE(w->KRx.KRxSavingPositionsLeft, left);
    }

    // ---- The device goes away ----

    void deviceLostTurnsTheWindowOffAndSaysSoOnce_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("box");
        QTest::newRow("EN") << "EN" << "The connection on ttyUSB0 was lost.";
        QTest::newRow("NL") << "NL" << "De verbinding op ttyUSB0 is verbroken.";
        QTest::newRow("DE") << "DE" << "Die Verbindung an ttyUSB0 wurde unterbrochen.";
    }
    void deviceLostTurnsTheWindowOffAndSaysSoOnce()
    {
        QFETCH(QString, language);
        QFETCH(QString, box);
        connectedWindow();
        App().Language = language;
        App()._ShowLog_Action();
        krv()->buttonTestSensors->click();
        QVERIFY(krv()->timerTestSensors->isActive());

        emit port->deviceLost();
        QCOMPARE(services->boxes, QStringList{box});
        QCOMPARE(krv()->ConnectionStatus, qint64(windowKRV::connOff));
        QCOMPARE(krv()->labelState->text(), QStringLiteral("System Off"));
        QVERIFY(!krv()->timerTestSensors->isActive());
        QVERIFY(!krv()->timerKRVresponse->isActive());
        QCOMPARE(window->ConnectionStatus, windowMain::linkDisconnected);
        QVERIFY(!port->isOpen());
        QCOMPARE(windowLog::existing()->shownText().count(QStringLiteral("(COM) Disconnected")), 1);
        App().LogMessages = false;
    }

    // Another controller on the same port: Connect asks it for its version.
    void connectAfterDeviceLostRunsTheHandshake()
    {
        connectedWindow();
        emit port->deviceLost();
        services->reset();
        sim->scriptHandshake(5, 2, 1, 0, 7);
        QTest::mouseClick(window->buttonConnect, Qt::LeftButton);
        QVERIFY(port->isOpen());
        QCOMPARE(port->takeWritten(), req(20));
        QCOMPARE(krv()->ConnectionStatus, qint64(windowKRV::connConnecting));
        QVERIFY(sim->flush());
        QCOMPARE(krv()->textSystemVersion->text(), QStringLiteral("5.02 Build 1"));
    }

    void deviceLostStopsTheKrnWatchdog()
    {
        window->AdvancedMode();
        rig->connectLink();
        window->buttonOpenKRN_Action();
        QVERIFY(window->KRNwindow);
        window->KRNwindow->timerKRNresponse->arm();
        emit port->deviceLost();
        QVERIFY(!window->KRNwindow->timerKRNresponse->isActive());
        QCOMPARE(services->boxes.size(), 1);
    }

    void deviceLostOnTheBusSaysSoOnce()
    {
        window->AdvancedMode();
        rig->useBus(BusMode::Valtor, QStringLiteral("1"));
        rig->connectLink({QStringLiteral("ttyS0")});
        QCOMPARE(window->ConnectionStatus, windowMain::linkConnecting);
        emit port->deviceLost();
        QCOMPARE(services->boxes, QStringList{QStringLiteral("The connection on ttyS0 was lost.")});
        QVERIFY(!window->timerValtorResponse->isActive());
        emit port->deviceLost(); // a late report
        QCOMPARE(services->boxes.size(), 1);
    }

    // The address notice held open while the sensor poll runs: no request goes
    // out behind the box, and the connection survives however long it stays.
    void boxDuringReplyKeepsTheConnection()
    {
        connectedWindow();
        krv()->buttonTestSensors->click();
        sim->answer(50, {Sim::reply(50, {0, 0})});
        QByteArray writtenDuringBox;
        services->duringBox = [&] {
            QVERIFY(window->link().replyWaiting(1));
            for (int tick = 0; tick < 4; ++tick) {
                krv()->timerTestSensors_Action();
                krv()->timerKRVresponse_Action();
            }
            writtenDuringBox = port->takeWritten();
        };
        receive(90, {2});
        services->duringBox = nullptr;
        QCOMPARE(writtenDuringBox, QByteArray());
        QCOMPARE(krv()->ConnectionStatus, qint64(windowKRV::connConnected));
        QCOMPARE(services->boxes.size(), 1); // the notice alone
        QVERIFY(!window->link().replyWaiting(1));
    }

};

ORVANEL_TEST_MAIN(TestControllerLink)
#include "tst_controller_link.moc"
