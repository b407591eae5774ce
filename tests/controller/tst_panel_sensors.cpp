// The sensor test and the motor-icon animation of a controller window, with a
// simulated controller answering on the direct link.
#include "testmain.h"
#include "tst_panelrig.h"

#include "ui/canvas.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace {

// Unclear means that no colour class, or more than one, was found in a number's box.
enum class Ink { Black, Green, Red, Unclear };

// The colour of the track number i as the canvas shows it (48 positions).
Ink numberInk(windowKRV *w, int i)
{
    // Grabs the canvas as currently drawn and converts it to ARGB32 so that pixel() yields plain
    // RGB values.
    const QImage image = w->canvasDS->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // phi grows by about 0.131 radians per number, so 48 numbers go once around. Number 0 sits at
    // the top and numbers grow clockwise, since y grows downward on screen.
    const double phi = i * 0.1308997;
    // Anchors lie on a circle of radius 109 around (115, 124). For example, i = 12 gives phi ≈
    // 1.571, so the anchor is at (224, 124).
    const int ax = static_cast<int>(115.0 + 109.0 * std::sin(phi));
    const int ay = static_cast<int>(124.0 - 109.0 * std::cos(phi));
    int black = 0, green = 0, red = 0;
    // Samples the 11-by-8 box just right of and above the anchor, where the number's text is
    // expected.
    for (int y = ay - 8; y <= ay - 1; ++y)
        for (int x = ax + 1; x <= ax + 11; ++x) {
            const QRgb p = image.pixel(x, y);
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            // A pixel counts toward at most one class. Pixels matching none, such as light ones,
            // are ignored.
            black += r < 90 && g < 90 && b < 90;
            green += g > 110 && r < 70 && b < 70;
            red += r > 110 && g < 70 && b < 70;
        }
    // A verdict needs exactly one class present, so a mixed box is Unclear.
    if (black && !green && !red)
        return Ink::Black;
    if (green && !black && !red)
        return Ink::Green;
    if (red && !black && !green)
        return Ink::Red;
    return Ink::Unclear;
}

// Counts the requests with this command that the simulated controller has received.
int count(const SimController &sim, uint8_t command)
{
    int n = 0;
    for (const auto &request : sim.requests)
        n += request.command == command;
    return n;
}

} // namespace

class PanelSensorsTest : public QObject
{
    Q_OBJECT
private slots:
    // Sensor type 1 polls with command 50 and keeps the angle fields hidden.
    void sensorStatePollAndColours()
    {
        PanelRig rig;
        windowKRV *w = rig.w;
        QVERIFY(rig.connect(1)); // a KRM sensor
        w->buttonTestSensors->click();
        QCOMPARE(w->buttonTestSensors->text(), QStringLiteral("Sensor Reset"));
        QVERIFY(w->TestSensors);
        QVERIFY(w->timerTestSensors->isActive());
        // The poll repeats every 250 ms until stopped.
        QCOMPARE(w->timerTestSensors->interval(), 250);
        QVERIFY(!w->timerTestSensors->isSingleShot());
        QVERIFY(w->labelKRxAngle->isHidden());
        // Starting the test sends nothing at once; the first request goes out on the first tick.
        QVERIFY(rig.port->takeWritten().isEmpty());

        // Ticks are driven by calling the timeout slot directly, so real timing plays no part
        // here.
        w->timerTestSensors_Action();
        QCOMPARE(rig.port->takeWritten(), rig.frame(50));
        // The reply is pending: the next ticks send nothing.
        w->timerTestSensors_Action();
        w->timerTestSensors_Action();
        QVERIFY(rig.port->takeWritten().isEmpty());

        // The reply's data lists active sensors numbered from 1, so 5 and 29 set SensorActive[4]
        // and SensorActive[28] to 2, drawn red.
        rig.receive(50, {5, 29});
        QCOMPARE(w->SensorActive[4], qint64(2));
        QCOMPARE(w->SensorActive[28], qint64(2));
        QCOMPARE(numberInk(w, 5), Ink::Red);
        QCOMPARE(numberInk(w, 29), Ink::Red);
        QCOMPARE(numberInk(w, 6), Ink::Black);

        // The next reply drops 5 and adds 6. Sensor 5 turns green, having been active earlier but
        // not now.
        w->timerTestSensors_Action();
        QCOMPARE(rig.port->takeWritten(), rig.frame(50));
        rig.receive(50, {6, 29});
        QCOMPARE(numberInk(w, 5), Ink::Green);
        QCOMPARE(numberInk(w, 6), Ink::Red);
        QCOMPARE(numberInk(w, 29), Ink::Red);

        // Sensor Reset stops the poll and sets all 48 states back to 0, so every number draws
        // black again.
        w->buttonTestSensors->click(); // Sensor Reset
        QCOMPARE(w->buttonTestSensors->text(), QStringLiteral("Sensor Test"));
        QVERIFY(!w->TestSensors);
        QVERIFY(!w->timerTestSensors->isActive());
        for (int i = 0; i < 48; ++i)
            QCOMPARE(w->SensorActive[i], qint64(0));
        QCOMPARE(numberInk(w, 5), Ink::Black);
        QCOMPARE(numberInk(w, 6), Ink::Black);
        QCOMPARE(numberInk(w, 29), Ink::Black);
        QVERIFY(rig.port->takeWritten().isEmpty());
        // Nothing in this path beeps.
        QCOMPARE(rig.services.beeps, 0);
    }

    // While the Stop request (command 8) awaits its answer, ticks send no poll; the poll resumes
    // once the answer arrives.
    void anotherRequestHoldsThePollBack()
    {
        PanelRig rig;
        windowKRV *w = rig.w;
        QVERIFY(rig.connect(1));
        w->buttonTestSensors->click();
        w->buttonStop->click();
        // Discards the Stop request so that only poll traffic is compared.
        rig.port->takeWritten();
        w->timerTestSensors_Action();
        QVERIFY(rig.port->takeWritten().isEmpty());
        rig.receive(8, {2, 0});
        w->timerTestSensors_Action();
        QCOMPARE(rig.port->takeWritten(), rig.frame(50));
    }

    // Sensor type 4 shows the angle fields and polls with command 30 and data 2 instead of command
    // 50.
    void angleSensorPollsTheAngle()
    {
        PanelRig rig;
        windowKRV *w = rig.w;
        QVERIFY(rig.connect(4)); // the absolute angle sensor
        QCOMPARE(w->textSensorType->text(), QStringLiteral("KRx"));
        w->buttonTestSensors->click();
        QVERIFY(!w->labelKRxAngle->isHidden());
        QVERIFY(!w->textKRxAngle->isHidden());
        w->timerTestSensors_Action();
        QCOMPARE(rig.port->takeWritten(), rig.frame(30, {2}));

        // Ending the test hides the angle fields and the level fields.
        w->buttonTestSensors->click();
        QVERIFY(w->labelKRxAngle->isHidden());
        QVERIFY(w->textKRxAngle->isHidden());
        QVERIFY(w->labelKRxLVL->isHidden());
        QVERIFY(w->textKRxLVL->isHidden());
    }

    // A tick while disconnecting ends the sensor test without sending, but the colours stay until
    // the connection really ends.
    void tickWhileDisconnectingEndsThePollKeepingColours()
    {
        PanelRig rig;
        windowKRV *w = rig.w;
        QVERIFY(rig.connect(1));
        w->buttonTestSensors->click();
        w->timerTestSensors_Action();
        rig.receive(50, {5, 0});
        rig.port->takeWritten();

        w->buttonConnect->click(); // Turn OFF: disconnecting
        QCOMPARE(rig.port->takeWritten(), rig.frame(2));
        w->timerTestSensors_Action();
        QVERIFY(rig.port->takeWritten().isEmpty());
        QVERIFY(!w->timerTestSensors->isActive());
        QVERIFY(!w->TestSensors);
        QCOMPARE(w->buttonTestSensors->text(), QStringLiteral("Sensor Test"));
        // Sensor 5 still holds state 2 at this point.
        QCOMPARE(w->SensorActive[4], qint64(2));

        rig.sim.flush(); // the controller confirms: the connection ends and clears the colours
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connOff));
        QCOMPARE(w->SensorActive[4], qint64(0));
    }

    // Each non-connected status tried here refuses the sensor test and beeps once, giving three
    // beeps in all.
    void refusedWhileNotConnected()
    {
        PanelRig rig;
        windowKRV *w = rig.w;
        for (qint64 status : {qint64(0), qint64(1), qint64(3)}) {
            // The status is set directly, with no handshake.
            w->ConnectionStatus = status;
            w->buttonTestSensors->click();
            QCOMPARE(w->buttonTestSensors->text(), QStringLiteral("Sensor Test"));
            QVERIFY(!w->timerTestSensors->isActive());
            QVERIFY(!w->TestSensors);
        }
        QCOMPARE(rig.services.beeps, 3);
    }

    // With the real 250 ms timer and a controller that answers every 40 ms, no more than one poll
    // is ever pending. The test waits up to 10 s for three polls.
    void realTimerPollsOneRequestAtATime()
    {
        PanelRig rig;
        windowKRV *w = rig.w;
        QVERIFY(rig.connect(1));
        // The standing answer to command 50 reports sensor 7, so SensorActive[6] ends at 2.
        rig.sim.answer(50, {SimController::reply(50, {7, 0})});
        // The controller answers a little later, as a real one does.
        QTimer answering;
        int inFlightMax = 0;
        QObject::connect(&answering, &QTimer::timeout, [&] {
            // Records how many messages await delivery before each flush empties them.
            inFlightMax = std::max(inFlightMax, int(rig.sim.pendingMessages.size()));
            rig.sim.flush();
        });
        answering.start(40);
        w->buttonTestSensors->click();
        // QTRY runs the event loop while it waits, so both timers fire.
        QTRY_VERIFY_WITH_TIMEOUT(count(rig.sim, 50) >= 3, 10000);
        QCOMPARE(inFlightMax, 1);
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connConnected));
        QCOMPARE(w->SensorActive[6], qint64(2));
        QVERIFY(rig.services.boxes.isEmpty());
    }

    void motorIconTurnsWhileTheMotorTurns()
    {
        PanelRig rig;
        windowKRV *w = rig.w;
        QVERIFY(rig.connect(1));
        // Status command 10 with a first data byte of 1 starts the icon timer; a first byte of 0
        // later stops it.
        rig.receive(10, {1, 12, 0});
        QVERIFY(w->timerIcon->isActive());
        QCOMPARE(w->timerIcon->interval(), 50);
        QVERIFY(!w->timerIcon->isSingleShot());

        // 15 degrees a tick; 360 stays for one tick, then 15 again.
        QList<qint64> angles;
        // From angle 0, tick k gives 15k, so the 24th tick (index 23) reaches 360 and the next one
        // wraps to 15, not 0.
        for (int i = 0; i < 25; ++i) {
            w->timerIcon_Action();
            angles << w->IconAngle;
        }
        QCOMPARE(angles.first(), qint64(15));
        QCOMPARE(angles.at(22), qint64(345));
        QCOMPARE(angles.at(23), qint64(360));
        QCOMPARE(angles.at(24), qint64(15));

        // One more tick brings the angle to 30; stopping keeps that angle.
        w->timerIcon_Action();
        rig.receive(10, {0, 12, 0});
        QVERIFY(!w->timerIcon->isActive());
        QCOMPARE(w->IconAngle, qint64(30));

        // Command 3 also drives the icon: a first byte of 2 starts it and 3 stops it.
        rig.receive(3, {2, 14, 0});
        QVERIFY(w->timerIcon->isActive());
        w->timerIcon_Action();
        QCOMPARE(w->IconAngle, qint64(45)); // goes on from where it stopped
        rig.receive(3, {3, 14, 0});
        QVERIFY(!w->timerIcon->isActive());
    }

    // The end of a connection leaves the motor state alone: only a later status message stops the icon.
    void motorIconKeepsTurningAfterTheConnectionEnds()
    {
        PanelRig rig;
        windowKRV *w = rig.w;
        QVERIFY(rig.connect(1));
        rig.receive(10, {1, 12, 0});
        // Turns the window off, and the flush confirms it.
        w->buttonConnect->click(); // Turn OFF
        rig.sim.flush();           // confirmed: the connection ends
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connOff));
        QVERIFY(w->timerIcon->isActive());
        const qint64 before = w->IconAngle;
        w->timerIcon_Action();
        QCOMPARE(w->IconAngle, before + 15);
    }

    // Waits for angle 45, three 50 ms ticks. After the stop, it waits 120 ms, more than two
    // intervals, and expects no further turn.
    void motorIconRunsOnItsOwnTimer()
    {
        PanelRig rig;
        windowKRV *w = rig.w;
        QVERIFY(rig.connect(1));
        rig.receive(10, {2, 12, 0});
        QTRY_VERIFY_WITH_TIMEOUT(w->IconAngle >= 45, 5000);
        rig.receive(10, {0, 12, 0});
        const qint64 stoppedAt = w->IconAngle;
        QTest::qWait(120);
        QCOMPARE(w->IconAngle, stoppedAt);
    }
    // A reply the link holds unread (a box open in an earlier reply's handler):
    // the poll sends nothing, and the watchdog waits on instead of giving up.
    void replyHeldByTheLinkHoldsPollAndWatchdog()
    {
        PanelRig rig;
        windowKRV *w = rig.w;
        QVERIFY(rig.connect(1));
        w->buttonTestSensors->click();
        // With waiting set, the port reports a reply held unread, and the tick sends nothing.
        rig.port->waiting = true;
        w->timerTestSensors_Action();
        QVERIFY(rig.port->takeWritten().isEmpty());

        rig.port->waiting = false;
        w->timerTestSensors_Action();
        QCOMPARE(rig.port->takeWritten(), rig.frame(50));
        // While a reply is held, the watchdog's timeout keeps the connection, stays active and
        // shows no box.
        rig.port->waiting = true;
        w->timerKRVresponse_Action();
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connConnected));
        QVERIFY(w->timerKRVresponse->isActive());
        QVERIFY(rig.services.boxes.isEmpty());

        // Nothing held and still no answer: the specified end.
        rig.port->waiting = false;
        // With nothing held and still no answer, the watchdog ends the connection and shows its
        // box.
        w->timerKRVresponse_Action();
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connOff));
        QCOMPARE(rig.services.boxes, QStringList{QStringLiteral("No response from KRV")});
    }

};

ORVANEL_TEST_MAIN(PanelSensorsTest)
#include "tst_panel_sensors.moc"
