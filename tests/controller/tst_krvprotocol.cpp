// The controller window's protocol: a window on a recording device port, a
// simulated controller behind it; every message the window sends is checked.
#include "testmain.h"
#include "tst_panelrig.h"

#include "app/orvanel.h"
#include "ui/updown.h"
#include "controller/windowkrv.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace {

using Sim = SimController;

// A request to controller 1.
Messages req(uint8_t command, std::initializer_list<uint8_t> data = {})
{
    // Reuses the simulator's reply builder for the request form and then overwrites the address
    // with 1, the controller every window in these tests talks to. The result is a one-element
    // Messages, so expected traffic can be joined with +, as in req(1) + req(51).
    Sim::Message m = Sim::reply(command, data);
    m.address = 1;
    return {m};
}

} // namespace

// init gives each test a fresh recording services object, port and simulated controller 1, and
// cleanup tears them down. The window itself is made per test, either by connectStandard or as a
// local windowKRV that has no port of its own.
class TestKrvProtocol : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingServices> recording;
    // Plain alias of recording, so tests can read boxes and call reset without going through the
    // unique_ptr.
    RecordingServices *services = nullptr;
    std::unique_ptr<PanelPort> portObject;
    PanelPort *port = nullptr;
    std::unique_ptr<Sim> sim;
    // A QPointer, so krv() becomes null once the window is deleted. receiveRaw then drops replies
    // instead of calling into a destroyed window.
    QPointer<windowKRV> window1;

    windowKRV *krv() const { return window1.data(); }

    // As the main window's Standard-mode connect makes window 1: shown, its
    // own connect controls hidden, and asked to connect.
    void connectStandard()
    {
        // Ownership stays with the test: window1 only observes the window, and cleanup deletes it.
        auto *w = new windowKRV(port);
        window1 = w;
        // The address and language are set before Connect. Connect then sends the version request
        // 20, which handshakeFirmware5 expects as the first write.
        w->SetAddress(1);
        w->SetLanguage(App().Language);
        w->Show();
        // false hides the window's own connect and address controls, as setAddressAndWorkingMode
        // checks.
        w->SetWorkingMode(false);
        w->Connect();
        // A failing QVERIFY inside this helper records the failure but returns only from the
        // helper, not from the calling test.
        QVERIFY(krv());
    }

    // One reply of controller 1, handed to the window as the link would.
    void receive(uint8_t command, std::initializer_list<uint8_t> data)
    {
        // Builds a reply for controller 1 and hands it straight to the window, bypassing the port
        // and the simulator's queue.
        const Sim::Message m = Sim::reply(command, data);
        receiveRaw(m.command, m.length, m.data);
    }
    // Takes the length separately from the bytes, so a test can send a length that disagrees with
    // the data, as versionReplyWrongLengthIgnored does.
    void receiveRaw(uint8_t command, uint8_t length, const DataBytes &data)
    {
        // Also used by the simulator callback installed in init. After the window is gone, any
        // flushed reply is dropped here.
        if (krv())
            krv()->ProcessInmessage(command, length, data);
    }

    // Connected window 1 with firmware 6.3.0 and a KRM sensor, nothing pending.
    void connectedWindow()
    {
        // Runs the scripted handshake with connectStandard as its connect step. Later tests rely
        // on the state it leaves: position 12, motor status 0, polarity 0 and sensor text KRM.
        runKrvHandshake(*sim, *port, *services, [this] { connectStandard(); });
        QCOMPARE(krv()->ConnectionStatus, qint64(windowKRV::connConnected));
    }

private slots:
    void init()
    {
        // English is set for the whole application, so message boxes and captions compare against
        // English text unless a test changes it.
        App().Language = QStringLiteral("EN");
        App().LogMessages = false;
        recording = std::make_unique<RecordingServices>();
        services = recording.get();
        portObject = std::make_unique<PanelPort>();
        port = portObject.get();
        // The simulator answers as controller 1. Its replies go through receiveRaw, so they reach
        // the window only while the window exists.
        sim = std::make_unique<Sim>(1);
        sim->attach(*port, [this](const Sim::Message &reply) { receiveRaw(reply.command, reply.length, reply.data); });
    }

    // The window is deleted first, while the port and simulator it may use still exist. delete on
    // a null pointer does nothing, so tests that used a local window pass through this line.
    void cleanup()
    {
        delete window1.data();
        // The simulator is attached to the port, so it is reset before the port object.
        sim.reset();
        portObject.reset();
        recording.reset();
    }

    // ---- Handshake ----

    void handshakeFirmware5()
    {
        // Judging by the asserts, the arguments are major 5, minor 2, build 1, sensor type 0 and
        // track 7. No sensor-type request 26 is written in this run.
        sim->scriptHandshake(5, 2, 1, 0, 7);
        connectStandard();
        windowKRV *w = krv();
        QCOMPARE(port->takeWritten(), req(20));

        // flush delivers the queued version reply through the callback set in init.
        QVERIFY(sim->flush()); // version 5.2.1
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connConnected));
        // The minor number is zero-padded to two digits: 5.2.1 shows as "5.02 Build 1".
        QCOMPARE(w->textSystemVersion->text(), QStringLiteral("5.02 Build 1"));
        QVERIFY(!w->panelControlsV6->isHidden());
        QCOMPARE(w->panelControlsV6->currentIndex(), int(windowKRV::pageMotorBasic));
        QVERIFY(w->panelControlsKRx->isHidden());
        // The sensor type stays at the start value -1 and its text stays empty, because firmware 5
        // goes straight from the version to start and the settings read.
        QCOMPARE(w->SensorType, qint64(-1));
        QCOMPARE(w->textSensorType->text(), QString());
        // Firmware 5 leaves ExchangeParam at 1. Firmware 6 passes through 0 and then 4, as
        // handshakeFirmware6 checks.
        QCOMPARE(w->ExchangeParam, qint64(1));
        QCOMPARE(port->takeWritten(), req(1) + req(51));

        // Both acknowledgements arrive in one flush; only then is the status request 3 written.
        QVERIFY(sim->flush()); // start acknowledged, settings acknowledged
        QCOMPARE(port->takeWritten(), req(3));
        QVERIFY(sim->flush()); // status: stopped at track 7
        // A status stop at track 7 sets both Position and Target, and both fields show two digits,
        // "07".
        QCOMPARE(w->Position, qint64(7));
        QCOMPARE(w->Target, qint64(7));
        QCOMPARE(w->txtPosition->text(), QStringLiteral("07"));
        QCOMPARE(w->txtTarget->text(), QStringLiteral("07"));
        // The handshake ends quiet: nothing further written, the reply watchdog stopped, and no
        // message boxes.
        QCOMPARE(port->takeWritten(), Messages());
        QVERIFY(!w->timerKRVresponse->isActive());
        QCOMPARE(services->boxes, QStringList());
    }

    // Twelve rows: firmware 6.0.2 and 6.3.1, each combined with six sensor types. The relay-hold
    // rows are expected only for minor 3.
    void handshakeFirmware6_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("build");
        QTest::addColumn<int>("sensor");
        QTest::addColumn<QString>("versionText");
        QTest::addColumn<bool>("relayHold");
        QTest::addColumn<QString>("sensorText");
        QTest::addColumn<bool>("slowdownRow");
        QTest::addColumn<int>("slowdownPage");
        QTest::addColumn<bool>("setupButton");
        QTest::addColumn<bool>("accDelay");
        QTest::addColumn<int>("maxSensor");
        const struct {
            int type;
            const char *text;
            bool row;
            int page;
            bool setup;
            bool acc;
            int max;
        } sensors[] = {{0, "None", false, 0, false, true, 48}, {1, "KRM", true, 0, false, true, 48},
                       {2, "KRQ", true, 0, false, true, 24},   {4, "KRx", true, 1, true, false, 48},
                       {127, "FAIL", true, 1, true, false, 48}, {3, "??", false, 0, false, true, 48}};
        for (auto version : {std::array<int, 2>{0, 2}, std::array<int, 2>{3, 1}}) {
            for (const auto &s : sensors) {
                // Row names such as "6.3.1 type 4". The expected caption pads the minor, for
                // example "6.03 Build 1".
                const QString name = QStringLiteral("6.%1.%2 type %3").arg(version[0]).arg(version[1]).arg(s.type);
                QTest::newRow(qPrintable(name))
                    << version[0] << version[1] << s.type
                    << QStringLiteral("6.%1 Build %2").arg(version[0], 2, 10, QLatin1Char('0')).arg(version[1])
                    << (version[0] == 3) << QString::fromLatin1(s.text) << s.row << s.page << s.setup << s.acc
                    << s.max;
            }
        }
    }

    void handshakeFirmware6()
    {
        QFETCH(int, minor);
        QFETCH(int, build);
        QFETCH(int, sensor);
        QFETCH(QString, versionText);
        QFETCH(bool, relayHold);
        QFETCH(QString, sensorText);
        QFETCH(bool, slowdownRow);
        QFETCH(int, slowdownPage);
        QFETCH(bool, setupButton);
        QFETCH(bool, accDelay);
        QFETCH(int, maxSensor);

        // The last argument is the track the status reply reports, shown later as "09".
        sim->scriptHandshake(6, static_cast<uint8_t>(minor), static_cast<uint8_t>(build), static_cast<uint8_t>(sensor),
                             9);
        connectStandard();
        windowKRV *w = krv();
        QCOMPARE(port->takeWritten(), req(20));

        QVERIFY(sim->flush()); // version
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connConnected));
        QCOMPARE(w->textSystemVersion->text(), versionText);
        QVERIFY(!w->panelControlsV6->isHidden());
        QCOMPARE(w->panelControlsV6->currentIndex(), int(windowKRV::pageMotorV6));
        // The relay-hold and auto-polarity rows appear or stay hidden together, depending on the
        // minor version alone.
        for (QWidget *c : {static_cast<QWidget *>(w->labelRelayHold), static_cast<QWidget *>(w->sliderRelayHold),
                           static_cast<QWidget *>(w->textRelayHold), static_cast<QWidget *>(w->labelAutoPolarity),
                           static_cast<QWidget *>(w->sliderAutoPolarity), static_cast<QWidget *>(w->textAutoPolarity)})
            QCOMPARE(!c->isHidden(), relayHold);
        // Unlike firmware 5, the version reply on firmware 6 asks for the sensor type before
        // anything is started.
        QCOMPARE(port->takeWritten(), req(26));
        QCOMPARE(w->ExchangeParam, qint64(0));

        QVERIFY(sim->flush()); // sensor type
        QCOMPARE(w->SensorType, qint64(sensor));
        QCOMPARE(w->textSensorType->text(), sensorText);
        QCOMPARE(!w->panelControlsKRx->isHidden(), slowdownRow);
        QCOMPARE(w->panelControlsKRx->currentIndex(), slowdownPage);
        QCOMPARE(!w->buttonKRxSetup->isHidden(), setupButton);
        QCOMPARE(!w->label6AccDelay->isHidden(), accDelay);
        QCOMPARE(!w->text6AccDelay->isHidden(), accDelay);
        QCOMPARE(w->MaxSensor, qint64(maxSensor));
        // With no position known yet, the sensor type also sets Target to the new maximum, for
        // example 24 for type 2. Compare sensorTypeKeepsTargetOnceThereIsAPosition.
        QCOMPARE(w->Target, qint64(maxSensor));
        QCOMPARE(w->txtTarget->text(), QString::number(maxSensor)); // what Start would send
        QCOMPARE(w->ExchangeParam, qint64(4));
        // Only after the sensor type do start and request 61 go out together.
        QCOMPARE(port->takeWritten(), req(1) + req(61));

        QVERIFY(sim->flush()); // start acknowledged, calibration request acknowledged
        QCOMPARE(port->takeWritten(), req(3));
        QVERIFY(sim->flush()); // status
        // The status reply then overwrites the target set from the maximum with the reported track
        // 9.
        QCOMPARE(w->txtPosition->text(), QStringLiteral("09"));
        QCOMPARE(w->txtTarget->text(), QStringLiteral("09"));
        QCOMPARE(port->takeWritten(), Messages());
        QCOMPARE(services->boxes, QStringList());
    }

    void sensorTextFollowsApplicationLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("NL none") << "NL" << 0 << "Geen";
        QTest::newRow("DE none") << "DE" << 0 << "Kein";
        QTest::newRow("NL fail") << "NL" << 127 << "FOUT";
        QTest::newRow("DE fail") << "DE" << 127 << "FEHL";
    }

    // Shows that the sensor caption is chosen by the application-wide language, not by the
    // window's own copy.
    void sensorTextFollowsApplicationLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, type);
        QFETCH(QString, text);
        connectedWindow();
        App().Language = language;
        krv()->SetLanguage(QStringLiteral("EN")); // the window's own copy does not choose these
        // Type 0 gives the "none" caption and 127 the "fail" caption. For example, DE with 127
        // must read "FEHL" even though the window is set to EN.
        receive(26, {static_cast<uint8_t>(type)});
        QCOMPARE(krv()->textSensorType->text(), text);
    }

    // ---- Reply 20 and 26 edge cases ----

    void versionReplyWrongLengthIgnored_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("2") << 2;
        QTest::newRow("4") << 4;
        QTest::newRow("0") << 0;
    }

    void versionReplyWrongLengthIgnored()
    {
        QFETCH(int, length);
        connectStandard();
        port->takeWritten();
        // Four data bytes are supplied, but the length field decides. The reply changes no state
        // and sends nothing, yet it still leaves the watchdog stopped.
        receiveRaw(20, static_cast<uint8_t>(length), DataBytes{6, 3, 1, 0});
        QCOMPARE(krv()->ConnectionStatus, qint64(windowKRV::connConnecting));
        QVERIFY(!krv()->timerKRVresponse->isActive());
        QVERIFY(krv()->panelControlsV6->isHidden());
        QCOMPARE(krv()->textSystemVersion->text(), QString());
        QCOMPARE(port->takeWritten(), Messages());
    }

    void secondVersionReplyRepeatsTheReads()
    {
        connectedWindow();
        // A second version reply is handled like the first. Here firmware 5 switches to the basic
        // page, clears the sensor caption and asks again for start and settings.
        receive(20, {5, 9, 9});
        QCOMPARE(krv()->ConnectionStatus, qint64(windowKRV::connConnected));
        QCOMPARE(krv()->textSystemVersion->text(), QStringLiteral("5.09 Build 9"));
        QCOMPARE(krv()->panelControlsV6->currentIndex(), int(windowKRV::pageMotorBasic));
        QCOMPARE(krv()->textSensorType->text(), QString());
        // The relay-hold rows of the earlier 6.3 reply stay as they were.
        QVERIFY(!krv()->labelRelayHold->isHidden());
        QCOMPARE(port->takeWritten(), req(1) + req(51));
    }

    // A window with no port and status off still shows what a version reply carries. Only its
    // follow-up requests are refused.
    void versionReplyWhileOff()
    {
        windowKRV w;
        w.SetLanguage(QStringLiteral("EN"));
        // Version 6.0.2 shows the V6 panel but not the relay-hold rows, which need minor 3.
        w.ProcessInmessage(20, 3, DataBytes{6, 0, 2});
        QCOMPARE(w.ConnectionStatus, qint64(windowKRV::connOff));
        QCOMPARE(w.textSystemVersion->text(), QStringLiteral("6.00 Build 2"));
        QVERIFY(!w.panelControlsV6->isHidden());
        QVERIFY(w.labelRelayHold->isHidden());
        // The one refused request, the sensor-type read, raises this box in the recording services
        // that init set up.
        QCOMPARE(services->boxes, QStringList{QStringLiteral("There is no connection with this KRV")});
        services->reset();
        w.ProcessInmessage(20, 3, DataBytes{5, 0, 0});
        // Firmware 5 follows with two requests, so two boxes appear. Nothing reaches the fixture's
        // port.
        QCOMPARE(services->boxes.size(), 2); // start and settings read, each refused
        QCOMPARE(port->takeWritten(), Messages());
    }

    void sensorTypeKeepsTargetOnceThereIsAPosition()
    {
        // With a position already known, a new sensor type changes only the maximum: type 2 sets
        // MaxSensor to 24, while Target stays at 12.
        connectedWindow(); // status put the bridge at 12
        receive(26, {2});
        QCOMPARE(krv()->MaxSensor, qint64(24));
        QCOMPARE(krv()->Target, qint64(12));
        QCOMPARE(krv()->txtTarget->text(), QStringLiteral("12"));
        // A sensor-type reply without data bytes leaves the earlier type 2 in place.
        receive(26, {});
        QCOMPARE(krv()->SensorType, qint64(2)); // no data bytes: ignored
    }

    // ---- Status, polarity, sensor state, address ----

    void statusReply_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<DataBytes>("data");
        QTest::addColumn<qint64>("motor");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<QString>("positionText");
        QTest::addColumn<QString>("targetText");
        // In these rows the icon timer keeps running for motor states 1 and 2, and stops for 0, 3
        // and the unknown 7.
        QTest::addColumn<bool>("icon");
        // Before each row: position 12, target 12, icon running.
        QTest::newRow("3 turning, no position") << 3 << DataBytes{1, 0, 0} << qint64(1) << qint64(12) << qint64(12)
                                                << "12" << "12" << true;
        QTest::newRow("3 stopped at 5") << 3 << DataBytes{0, 5, 0} << qint64(0) << qint64(5) << qint64(5) << "05"
                                        << "05" << false;
        QTest::newRow("3 e-stop at 12") << 3 << DataBytes{3, 12, 0} << qint64(3) << qint64(12) << qint64(12) << "12"
                                        << "12" << false;
        QTest::newRow("3 stopped at 48") << 3 << DataBytes{0, 48, 0} << qint64(0) << qint64(48) << qint64(48) << "48"
                                         << "48" << false;
        QTest::newRow("3 position 49") << 3 << DataBytes{2, 49, 0} << qint64(2) << qint64(12) << qint64(12) << "12"
                                       << "12" << true;
        QTest::newRow("10 position 0") << 10 << DataBytes{2, 0, 1} << qint64(2) << qint64(0) << qint64(12) << "00"
                                       << "12" << true;
        QTest::newRow("10 position 120") << 10 << DataBytes{0, 120, 0} << qint64(0) << qint64(120) << qint64(12)
                                         << "120" << "12" << false;
        QTest::newRow("10 unknown motor state") << 10 << DataBytes{7, 3, 0} << qint64(7) << qint64(3) << qint64(12)
                                                << "03" << "12" << false;
    }

    void statusReply()
    {
        QFETCH(int, code);
        QFETCH(DataBytes, data);
        QFETCH(qint64, motor);
        QFETCH(qint64, position);
        QFETCH(qint64, target);
        QFETCH(QString, positionText);
        QFETCH(QString, targetText);
        QFETCH(bool, icon);
        connectedWindow();
        // The timer is started by hand, so each row shows whether the reply stops it or leaves it
        // running.
        krv()->timerIcon->start();
        receiveRaw(static_cast<uint8_t>(code), 3, data);
        QCOMPARE(krv()->Motor_Status, motor);
        QCOMPARE(krv()->Position, position);
        QCOMPARE(krv()->Target, target);
        QCOMPARE(krv()->txtPosition->text(), positionText);
        QCOMPARE(krv()->txtTarget->text(), targetText);
        QCOMPARE(krv()->timerIcon->isActive(), icon);
        // Whatever the reply does, the icon timer remains a repeating timer.
        QVERIFY(!krv()->timerIcon->isSingleShot());
    }

    void polarityReply()
    {
        connectedWindow();
        // Reference images of the plain and crossed polarity pixmaps. The next check makes sure
        // the two can actually be told apart.
        const QImage plain = windowKRV::PoIS().toImage();
        const QImage crossed = windowKRV::PoIX().toImage();
        QVERIFY(plain != crossed);
        // Polarity 2 shows the crossed icon and 0 the plain one.
        receive(4, {2});
        QCOMPARE(krv()->BrugPolariteit, qint64(2));
        // The icon is rendered at the reference size and converted to the reference format, so
        // QImage equality compares pixels.
        QCOMPARE(krv()->buttonPolarity->icon().pixmap(crossed.size()).toImage().convertToFormat(crossed.format()),
                 crossed);
        receive(4, {0});
        QCOMPARE(krv()->BrugPolariteit, qint64(0));
        QCOMPARE(krv()->buttonPolarity->icon().pixmap(plain.size()).toImage().convertToFormat(plain.format()), plain);
        // A polarity reply with two data bytes is ignored and the value stays 0.
        receiveRaw(4, 2, DataBytes{1, 1});
        QCOMPARE(krv()->BrugPolariteit, qint64(0));
    }

    void sensorStateReply()
    {
        connectedWindow();
        // After the two replies, entry 2 holds 1 and entries 3 and 4 hold 2, as checked below.
        receive(50, {3, 4});
        receive(50, {4, 5});
        QCOMPARE(krv()->SensorActive[2], qint64(1));
        QCOMPARE(krv()->SensorActive[3], qint64(2));
        QCOMPARE(krv()->SensorActive[4], qint64(2));
        // A sensor-state reply of length 3 is ignored, so entry 6 stays 0.
        receiveRaw(50, 3, DataBytes{7, 8, 9});
        QCOMPARE(krv()->SensorActive[6], qint64(0));
    }

    // ---- Watchdog ----

    void unknownOrShortRepliesOnlyStopTheWatchdog_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("length");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("5") << 5 << 2;
        QTest::newRow("36") << 36 << 3;
        QTest::newRow("127") << 127 << 8;
        QTest::newRow("3 of 2") << 3 << 2;
        QTest::newRow("10 of 4") << 10 << 4;
        QTest::newRow("4 of 0") << 4 << 0;
        QTest::newRow("90 of 2") << 90 << 2;
        QTest::newRow("50 of 1") << 50 << 1;
    }

    void unknownOrShortRepliesOnlyStopTheWatchdog()
    {
        QFETCH(int, code);
        QFETCH(int, length);
        connectedWindow();
        windowKRV *w = krv();
        // Arms the watchdog with a real request, then discards that request from the port before
        // the reply arrives.
        w->SendKRV(3);
        port->takeWritten();
        QVERIFY(w->timerKRVresponse->isActive());
        // Eight bytes of 9 would change position, motor state, polarity or sensor entries if any
        // handler accepted them. Every value must keep what connectedWindow left.
        receiveRaw(static_cast<uint8_t>(code), static_cast<uint8_t>(length), DataBytes{9, 9, 9, 9, 9, 9, 9, 9});
        QVERIFY(!w->timerKRVresponse->isActive());
        QCOMPARE(w->Position, qint64(12));
        QCOMPARE(w->Motor_Status, qint64(0));
        QCOMPARE(w->BrugPolariteit, qint64(0));
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connConnected));
        QCOMPARE(w->SensorActive[8], qint64(0));
        QCOMPARE(port->takeWritten(), Messages());
        QCOMPARE(services->boxes, QStringList());
    }

    // One watchdog covers all outstanding requests: a single reply to two requests stops it.
    // Waiting past its 450 ms interval then shows no late timeout and no box.
    void twoRequestsOneReply()
    {
        connectedWindow();
        krv()->SendKRV(3);
        krv()->SendKRV(4);
        receive(4, {0});
        QVERIFY(!krv()->timerKRVresponse->isActive());
        QTest::qWait(500);
        QCOMPARE(krv()->ConnectionStatus, qint64(windowKRV::connConnected));
        QCOMPARE(services->boxes, QStringList());
    }

    // The sleep runs no event loop, so however long a busy machine stretches
    // it, the first run cannot end meanwhile; and without a restart the time
    // left can only shrink.
    void armingAgainRestartsTheWatchdog()
    {
        // Without a restart, the time left could only shrink. After a second arming it must exceed
        // the value read after the 300 ms sleep.
        connectedWindow();
        krv()->SendKRV(3);
        QTest::qSleep(300);
        const int left = krv()->timerKRVresponse->remainingTime();
        krv()->SendKRV(3);
        QVERIFY(krv()->timerKRVresponse->isActive());
        QVERIFY2(krv()->timerKRVresponse->remainingTime() > left, qPrintable(QString::number(left)));
        QVERIFY(krv()->timerKRVresponse->isSingleShot());
    }

    void requestWhileDisconnectingIsSent()
    {
        connectedWindow();
        // From connected, RequestDisconnect sends request 2 and waits in the disconnecting state.
        krv()->RequestDisconnect();
        QCOMPARE(port->takeWritten(), req(2));
        QCOMPARE(krv()->ConnectionStatus, qint64(windowKRV::connDisconnecting));
        // While disconnecting, requests are still written and still arm the watchdog.
        krv()->SendKRV(6);
        QCOMPARE(port->takeWritten(), req(6, {0}));
        QVERIFY(krv()->timerKRVresponse->isActive());
    }

    // ---- Connection ----

    void connectTwiceSendsOnce()
    {
        connectStandard();
        port->takeWritten();
        // Connect while already connecting writes nothing and keeps the status.
        krv()->Connect();
        QCOMPARE(port->takeWritten(), Messages());
        QCOMPARE(krv()->ConnectionStatus, qint64(windowKRV::connConnecting));
    }

    void disconnectReplyOutsideDisconnectingDoesNothing()
    {
        connectedWindow();
        // A disconnect reply counts only in the disconnecting state. Here it neither changes the
        // status nor tells the port.
        receive(2, {});
        QCOMPARE(krv()->ConnectionStatus, qint64(windowKRV::connConnected));
        QVERIFY(port->disconnects.empty());
    }

    void disconnectResetsTestStateOnly()
    {
        connectedWindow();
        windowKRV *w = krv();
        // Sets up a running sensor test, shows the KRx rows and the set-address button, marks a
        // sensor and sets the setup phase to 2. Disconnect must undo all of this.
        w->timerTestSensors->start();
        w->TestSensors = true;
        w->buttonTestSensors->setText(QStringLiteral("Sensor Reset"));
        w->buttonTestSensors->setEnabled(false);
        for (QWidget *c : {static_cast<QWidget *>(w->labelKRxAngle), static_cast<QWidget *>(w->textKRxAngle),
                           static_cast<QWidget *>(w->labelKRxLVL), static_cast<QWidget *>(w->textKRxLVL),
                           static_cast<QWidget *>(w->buttonSetKRVaddress)})
            c->show();
        w->SensorActive[5] = 2;
        w->KRxInstelFase(2);
        // Values that Disconnect is expected to leave untouched, to show that the reset covers
        // test state only.
        w->EStopActive = true;
        w->Motor_Status = 1;
        w->timerIcon->start();
        w->Disconnect();
        QVERIFY(!w->timerTestSensors->isActive());
        QVERIFY(!w->TestSensors);
        QCOMPARE(w->buttonTestSensors->text(), QStringLiteral("Sensor Test"));
        QVERIFY(w->buttonTestSensors->isEnabled());
        for (QWidget *c : {static_cast<QWidget *>(w->labelKRxAngle), static_cast<QWidget *>(w->textKRxAngle),
                           static_cast<QWidget *>(w->labelKRxLVL), static_cast<QWidget *>(w->textKRxLVL),
                           static_cast<QWidget *>(w->buttonSetKRVaddress)})
            QVERIFY(c->isHidden());
        QCOMPARE(w->SensorActive[5], qint64(0));
        // KRxInstelFase with an argument sets the phase; without one it reads it back.
        QCOMPARE(w->KRxInstelFase(), qint64(0));
        // Left as they were.
        QVERIFY(w->EStopActive);
        QCOMPARE(w->Motor_Status, qint64(1));
        QVERIFY(w->timerIcon->isActive());
        QCOMPARE(w->Position, qint64(12));
        QCOMPARE(w->Version[0], qint64(6));
        QCOMPARE(w->textSensorType->text(), QStringLiteral("KRM"));
        QVERIFY(!w->panelControlsV6->isHidden());
        // Disconnect itself writes nothing to the port.
        QCOMPARE(port->takeWritten(), Messages());
    }

    void disconnectCaptionsByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("state");
        QTest::newRow("NL") << "NL" << "Zet AAN" << "Systeem Uit";
        QTest::newRow("DE") << "DE" << "EIN schalten" << "System Aus";
        // An unrecognised language leaves the captions exactly as the connected state set them.
        QTest::newRow("other keeps captions") << "XX" << "Turn OFF" << "System On";
    }

    void disconnectCaptionsByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, button);
        QFETCH(QString, state);
        connectedWindow();
        // Language is set directly, without SetLanguage, and Disconnect still picks its captions
        // from it.
        krv()->Language = language;
        krv()->Disconnect();
        QCOMPARE(krv()->buttonConnect->text(), button);
        QCOMPARE(krv()->labelState->text(), state);
    }

    void connectCaptionsByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("state");
        QTest::newRow("NL") << "NL" << "Zet UIT" << "Systeem Aan";
        QTest::newRow("DE") << "DE" << "AUS schalten" << "System Ein";
        // An empty language, as in a new window, gives the English captions.
        QTest::newRow("none given yet") << "" << "Turn ON" << "System Off";
    }

    void connectCaptionsByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, button);
        QFETCH(QString, state);
        // A window with no port still enters the connecting state on Connect.
        windowKRV w;
        w.Language = language;
        w.Connect();
        QCOMPARE(w.buttonConnect->text(), button);
        QCOMPARE(w.labelState->text(), state);
        QCOMPARE(w.ConnectionStatus, qint64(windowKRV::connConnecting));
    }

    void setAddressAndWorkingMode()
    {
        windowKRV w;
        w.SetAddress(5);
        // SetAddress fills the title, the address field and KRVaddress alike.
        QCOMPARE(w.windowTitle(), QStringLiteral("Orvanel: KRV 5"));
        QCOMPARE(w.textKRVaddress->text(), QStringLiteral("5"));
        QCOMPARE(w.KRVaddress, qint64(5));
        // Shown first, so the check below proves that working mode false leaves the set-address
        // button alone.
        w.buttonSetKRVaddress->show();
        w.SetWorkingMode(false);
        QVERIFY(w.buttonConnect->isHidden());
        QVERIFY(w.labelKRVaddress->isHidden());
        QVERIFY(w.updownKRVaddress->isHidden());
        QVERIFY(w.textKRVaddress->isHidden());
        QVERIFY(!w.buttonSetKRVaddress->isHidden());
        QVERIFY(!w.labelState->isHidden());
        // true brings back the connect controls hidden above.
        w.SetWorkingMode(true);
        QVERIFY(!w.buttonConnect->isHidden());
        QVERIFY(!w.textKRVaddress->isHidden());
    }

    void newWindowStartValues()
    {
        windowKRV w;
        // Start values before any connection: no sensor type, maximum and target 48, direction 1,
        // status 0 and no language.
        QCOMPARE(w.SensorType, qint64(-1));
        QCOMPARE(w.MaxSensor, qint64(48));
        QCOMPARE(w.Target, qint64(48));
        QCOMPARE(w.Direction, qint64(1));
        QCOMPARE(w.ConnectionStatus, qint64(0));
        QCOMPARE(w.KRVaddress, qint64(0));
        QCOMPARE(w.Language, QString());
    }

    // ---- Requests through the window ----

    void requestsCarryTheWindowsValues()
    {
        connectedWindow();
        windowKRV *w = krv();
        // Request 5 carries Direction and Target as its two data bytes: 0 and 33 give {0, 33}.
        w->Direction = 0;
        w->Target = 33;
        w->SendKRV(5);
        QCOMPARE(port->takeWritten(), req(5, {0, 33}));
        w->TrackRelay = 12;
        w->SendKRV(6);
        QCOMPARE(port->takeWritten(), req(6, {1, 12}));
        // Request 90 takes the address from the text field, not from KRVaddress.
        w->textKRVaddress->setText(QStringLiteral("5"));
        w->SendKRV(90);
        QCOMPARE(port->takeWritten(), req(90, {5}));
        w->ExchangeParam = 14;
        // Request 54 chooses its byte layout by an exact match of the sensor caption. "KRx" places
        // the slowdown angle 30 fourth and appends the two PID slider values.
        w->textSensorType->setText(QStringLiteral("KRx"));
        w->sliderSLowdownAngle->setValue(30);
        w->slider6MotorFactor->setValue(200);
        w->SendKRV(54);
        QCOMPARE(port->takeWritten(),
                 req(54, {50, 100, 0, 30, 1, 72, static_cast<uint8_t>(w->slider6PIDKp->value()),
                          static_cast<uint8_t>(w->slider6PIDKi->value())}));
        // "KRX" differs only in case and produces the other layout, so the caption comparison is
        // case-sensitive.
        w->textSensorType->setText(QStringLiteral("KRX")); // not the angle sensor
        w->SendKRV(54);
        QCOMPARE(port->takeWritten(), req(54, {50, 100, 30, 4, 1, 72, 16, 3}));
        // Request 53 produces no message at all.
        w->SendKRV(53);
        QCOMPARE(port->takeWritten(), Messages());
    }

    void positionRequestsPauseThePoll()
    {
        connectedWindow();
        windowKRV *w = krv();
        // Row 24 holds the values for position 25. Its first value 300 goes out as 2 and 44, since
        // 2 × 128 + 44 = 300.
        w->KRx.AfrittenTabel[24][0] = 300;
        w->KRx.AfrittenTabel[24][1] = 1;
        w->KRxSavePosition(25);
        QCOMPARE(port->takeWritten(), req(38, {25, 2, 44, 1}));
        // After a save, the test-sensor poll timer is running and repeating.
        QVERIFY(w->timerTestSensors->isActive());
        QVERIFY(!w->timerTestSensors->isSingleShot());
        w->KRxReadPosition(4);
        QCOMPARE(port->takeWritten(), req(31, {4}));
        // 8192 is written as 64 and 0, since 64 × 128 = 8192. The second argument, 0, comes last.
        w->KRxGoToPosition(8192, 0);
        QCOMPARE(port->takeWritten(), req(36, {64, 0, 0}));
        // Position 49 falls outside the table, so nothing is sent.
        w->KRxSavePosition(49); // no such row
        QCOMPARE(port->takeWritten(), Messages());
    }
    // ---- What the window tells its port ----

    void noResponseDisconnectsInTheWindowsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("NL") << "NL" << "Geen antwoord van KRV";
        QTest::newRow("DE") << "DE" << "Keine Antwort von KRV";
        QTest::newRow("EN") << "EN" << "No response from KRV";
    }
    // Calls the timeout handler directly instead of waiting the 450 ms.
    void noResponseDisconnectsInTheWindowsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        connectStandard();
        // Unlike the sensor caption, this box follows the window's own language as given to
        // SetLanguage.
        krv()->SetLanguage(language);
        krv()->timerKRVresponse_Action();
        QCOMPARE(services->boxes, QStringList{text});
        QCOMPARE(krv()->ConnectionStatus, qint64(windowKRV::connOff));
        // The timeout ends the connection and tells the port to disconnect address 1.
        QCOMPARE(port->disconnects, std::vector<uint8_t>{1});
    }

    void sendingWhileOffShowsTheBoxOnly_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("EN") << "EN" << "There is no connection with this KRV";
        QTest::newRow("NL") << "NL" << "Er is geen verbinding met deze KRV";
        QTest::newRow("DE") << "DE" << "Es gibt keine Verbindung zu diesem KRV";
        QTest::newRow("other") << "XX" << "There is no connection with this KRV";
    }
    void sendingWhileOffShowsTheBoxOnly()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        connectStandard();
        krv()->Disconnect();
        port->takeWritten();
        // Language is set after Disconnect, and the refusal box still follows it. "XX" falls back
        // to English.
        krv()->Language = language;
        krv()->SendKRV(5);
        QCOMPARE(services->boxes, QStringList{text});
        QCOMPARE(port->takeWritten(), Messages());
        QVERIFY(!krv()->timerKRVresponse->isActive());
        services->reset();
        // Request 51 produces no message at all, so it raises no box either.
        krv()->SendKRV(51); // not built at all: no box either
        QCOMPARE(services->boxes, QStringList());
    }

    void requestDisconnectWhileConnectingTellsThePort()
    {
        connectStandard();
        port->takeWritten();
        // While still connecting, no request 2 is sent. The window goes straight to off and tells
        // the port.
        krv()->RequestDisconnect();
        QCOMPARE(port->takeWritten(), Messages());
        QCOMPARE(krv()->ConnectionStatus, qint64(windowKRV::connOff));
        QCOMPARE(port->disconnects, std::vector<uint8_t>{1});
    }

    // Never early: a reply inside the 450 ms is never refused.
    void watchdogIsPrecise()
    {
        windowKRV w;
        QCOMPARE(w.timerKRVresponse->timerType(), Qt::PreciseTimer);
        QCOMPARE(w.timerKRVresponse->interval(), 450);
        QVERIFY(w.timerKRVresponse->isSingleShot());
    }

};

// The moc include below is needed because the Q_OBJECT class is defined in this .cpp file.
ORVANEL_TEST_MAIN(TestKrvProtocol)
#include "tst_krvprotocol.moc"
