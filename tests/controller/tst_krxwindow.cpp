// The track-position setup in a controller window, talking through a
// recording port to a simulated controller with the angle sensor. Every reply
// is handed over on its own, so the window can be checked after each one.
#include "testmain.h"

#include "controller/windowkrv.h"
#include "recordingport.h"
#include "recordingservices.h"
#include "simangle.h"
#include "simcontroller.h"
#include "ui/appsettings.h"
#include "ui/canvas.h"
#include "ui/updown.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <cmath>
#include <deque>

using namespace KRxTrack;

namespace {

// Drives the track-position setup of a controller window against a simulated controller and angle
// sensor. SetupRig routes every request the window sends to the simulated controller, but each
// reply waits in a queue until deliver or deliverAll hands it over, so a test can check the window
// between replies. Tests click buttons or call slots directly, poll the sensor by calling the
// timer slot themselves, and compare sent messages through their text form. Angles are sensor
// units in which 8192 shows as 180 degrees, so one turn is 16384.
const QColor kStub(0xBD, 0xC3, 0xC7);
const QColor kGreenHalf(0xD1, 0xF2, 0xEB);
const QColor kRedHalf(0xFA, 0xDB, 0xD8);
const QColor kBridgeGreen(0x11, 0x7A, 0x65);

// A point at radius r in the direction of a sensor angle, as the drawing places it.
QPoint sensorPoint(double angle, double r)
{
    // Sensor units become degrees by dividing by 45.51111, so 8192 units give 180 degrees; the
    // drawing's angle runs from 180 degrees downward. Example: angle 4096 gives 180 - 90 = 90
    // degrees, and the point is (120, 120 - r), straight above the centre. Angle 0 lands left of
    // the centre and 8192 lands right of it.
    const double theta = (180.0 - angle / 45.51111) * 3.14159 / 180.0;
    return QPoint(static_cast<int>(std::lround(120.0 + r * std::cos(theta))),
                  static_cast<int>(std::lround(120.0 - r * std::sin(theta))));
}

bool near(const QColor &a, const QColor &b)
{
    // Colours match when the summed per-channel difference is below 30, so smoothing or a small
    // palette shift still passes.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 30;
}

// A line drawn with smoothing covers a pixel next to the exact point as fully.
bool nearAround(const QImage &image, QPoint at, const QColor &colour)
{
    // Tries the exact point and its eight neighbours, and stops at the first match.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (near(image.pixelColor(at + QPoint(dx, dy)), colour))
                return true;
    return false;
}

// Gives each test a connected window whose replies are held back until the test delivers them.
struct SetupRig
{
    RecordingServices services;
    RecordingPort port;
    SimController controller{1};
    SimAngle sensor;
    std::deque<SimController::Message> replies;
    // QPointer turns null if the window is destroyed elsewhere, so the destructor's delete never
    // touches a freed object.
    QPointer<windowKRV> w;

    SetupRig()
    {
        // Pins the language so tests that compare English texts do not depend on an earlier test's
        // setting.
        appSettings().Language = QStringLiteral("EN");
        sensor.attach(controller);
        controller.scriptHandshake(6, 3, 0, windowKRV::sensorKRx, 12);
        // The hook must be in place before the window exists and Connect is clicked; otherwise the
        // handshake requests would get no replies. The controller answers at once, but the answers
        // only go into the queue.
        port.onSend = [this](const RecordingPort::Sent &s) {
            SimController::Message request{s.address, s.command, s.length, s.data};
            for (const SimController::Message &m : controller.handle(request))
                replies.push_back(m);
        };
        w = new windowKRV(&port);
        w->SetAddress(1);
        w->buttonConnect->click();
        // Completes the connection handshake, including any replies that delivered replies cause.
        deliverAll();
        // Clearing the port and the services means each test sees only the messages, beeps and
        // dialogs that follow its own actions.
        port.clear();
        services.reset();
    }
    ~SetupRig() { delete w; }

    // Hands the oldest waiting reply to the window.
    bool deliver()
    {
        if (replies.empty())
            return false;
        // The front reply is copied and popped before the window handles it, because the handling
        // may send new requests whose replies are pushed onto the same queue.
        const SimController::Message m = replies.front();
        replies.pop_front();
        w->ProcessInmessage(m.command, m.length, m.data);
        return true;
    }
    void deliverAll()
    {
        // Keeps delivering until the queue is empty, so it also covers replies to requests sent
        // while earlier replies were handled.
        while (deliver()) {
        }
    }
    // One tick of the sensor poll and its reply.
    void poll()
    {
        // Calls the timer's slot directly rather than waiting for the timer, so one call is
        // exactly one poll request.
        w->timerTestSensors_Action();
        deliverAll();
    }
    // Turns the bridge to `angle`, polls, and records.
    void recordAt(qint64 angle)
    {
        sensor.angle = angle;
        poll();
        // The poll before the click lets the window see the new angle first; the save button is
        // enabled only after such a reading.
        w->buttonKRxSaveTrack->click();
        deliverAll();
    }
    RecordingPort::Sent last() const { return port.sent.back(); }
    QImage drawing() const { return w->canvasDS->grab().toImage(); }
};

// Builds an expected message for address 1; data bytes past the list keep their default values and
// describe never reads them.
RecordingPort::Sent sent(uint8_t command, std::initializer_list<int> data)
{
    RecordingPort::Sent s;
    s.address = 1;
    s.command = command;
    s.length = static_cast<uint8_t>(data.size());
    int i = 0;
    for (int b : data)
        s.data[i++] = static_cast<uint8_t>(b);
    return s;
}

QString describe(const RecordingPort::Sent &s)
{
    // Renders a message as command, length and data bytes, for example sent(30, {2}) becomes "30
    // L1: 2". The address is not part of the text.
    QString text = QStringLiteral("%1 L%2:").arg(s.command).arg(s.length);
    for (int i = 0; i < s.length; ++i)
        text += QLatin1Char(' ') + QString::number(s.data[i]);
    return text;
}

// Comparing the text forms makes a failure print both messages readably; as a result, the address
// is not checked.
#define COMPARE_SENT(actual, expected) QCOMPARE(describe(actual), describe(expected))

} // namespace

// Qt Test runs each private slot as a test case, and each _data slot supplies the rows for the
// slot of the same name.
class TestKrxWindow : public QObject
{
    Q_OBJECT

private slots:
    void setupNeedsTheConnection()
    {
        // No rig here, so the window is never connected when Setup is pressed.
        RecordingServices services;
        RecordingPort port;
        windowKRV w(&port);
        w.buttonKRxSetup->click();
        // Without a connection, Setup only beeps once: the phase stays 0, the poll does not start
        // and nothing is sent.
        QCOMPARE(services.beeps, 1);
        QCOMPARE(w.KRxInstelFase(), qint64(0));
        QVERIFY(!w.timerTestSensors->isActive());
        QVERIFY(port.sent.empty());
    }

    void enteringAndLeavingTheSetup()
    {
        SetupRig rig;
        windowKRV *w = rig.w;
        QVERIFY(w->ConnectionStatus == windowKRV::connConnected);
        // Stale text is planted so the next checks can show that entering the setup clears the
        // instruction.
        w->labelKRxInstruction->setText(QStringLiteral("left over"));
        w->buttonKRxSetup->click();
        QCOMPARE(w->KRxInstelFase(), qint64(1));
        QCOMPARE(w->panelKRxSetup->currentIndex(), int(windowKRV::pageSetupButtons));
        QCOMPARE(w->panelcontrolsGeneric->currentIndex(), int(windowKRV::pageSetupInstruction));
        QCOMPARE(w->panelControlsKRx->currentIndex(), int(windowKRV::pageSlowdownNone));
        QCOMPARE(w->panelControlsV6->currentIndex(), int(windowKRV::pageSetupJog));
        QVERIFY(w->timerTestSensors->isActive() && !w->timerTestSensors->isSingleShot());
        QVERIFY(!w->buttonTestSensors->isEnabled());
        QVERIFY(w->TestSensors);
        QVERIFY(!w->labelKRxAngle->isHidden() && !w->textKRxAngle->isHidden());
        QVERIFY(w->labelKRxInstruction->text().isEmpty());
        QVERIFY(!w->buttonKRxSetup->isEnabled() && w->buttonKRxCancelSetup->isEnabled());
        QVERIFY(w->buttonKRxSaveTrack->isEnabled() && !w->buttonKRxRestart->isEnabled());
        QVERIFY(w->buttonKRxGreen->isHidden() && w->updownKRxAfrit->isHidden() && w->textKRxAfritA->isHidden());
        // Entering the setup sends nothing; the angle is only requested when the poll fires.
        QVERIFY(rig.port.sent.empty());

        // The poll asks for the angle; a 4-byte reply shows the level beside it.
        rig.sensor.angle = 8192;
        // With a 4-byte reply, the status word is shown as a level; this test expects a status
        // word of 128 to show as 50%.
        rig.sensor.angleLength = 4;
        rig.sensor.statusWord = 128;
        w->timerTestSensors_Action();
        COMPARE_SENT(rig.last(), sent(30, {2}));
        rig.deliver();
        // 8192 units are half of a 16384-unit turn, which gives 180.00 degrees.
        QCOMPARE(w->textKRxAngle->text(), QStringLiteral("180.00°"));
        QCOMPARE(w->textKRxLVL->text(), QStringLiteral("50%"));
        QVERIFY(!w->textKRxLVL->isHidden() && !w->labelKRxLVL->isHidden());

        // Cancelling undoes every panel, button and timer change made on entry and puts back the
        // normal pages.
        w->buttonKRxCancelSetup->click();
        QCOMPARE(w->KRxInstelFase(), qint64(0));
        QVERIFY(!w->timerTestSensors->isActive());
        QVERIFY(w->buttonTestSensors->isEnabled());
        QCOMPARE(w->buttonTestSensors->text(), QStringLiteral("Sensor Test"));
        QVERIFY(!w->TestSensors);
        QVERIFY(w->textKRxAngle->isHidden() && w->labelKRxLVL->isHidden());
        QCOMPARE(w->panelKRxSetup->currentIndex(), int(windowKRV::pageDelays));
        QCOMPARE(w->panelcontrolsGeneric->currentIndex(), int(windowKRV::pageGenericSettings));
        QCOMPARE(w->panelControlsV6->currentIndex(), int(windowKRV::pageMotorV6));
        QCOMPARE(w->panelControlsKRx->currentIndex(), int(windowKRV::pageSlowdownAngle));
        QVERIFY(w->buttonKRxSetup->isEnabled());
    }

    void angleShownDuringTheSensorTest()
    {
        SetupRig rig;
        // One unit is 1 / 45.51111, about 0.022 degrees, which is shown zero-padded as "000.02°".
        rig.sensor.angle = 1;
        rig.w->buttonTestSensors->click();
        rig.poll();
        QCOMPARE(rig.w->textKRxAngle->text(), QStringLiteral("000.02°"));
        QVERIFY(!rig.w->textKRxAngle->isHidden());
        // The sensor test shows the angle without entering the setup phase.
        QCOMPARE(rig.w->KRxInstelFase(), qint64(0));
    }

    void jogButtonsSendOnPressAndRelease()
    {
        SetupRig rig;
        rig.w->buttonKRxSetup->click();
        rig.w->show();
        // Indexes 0 and 4 are left out. For each of the others, a press sends a direction in index
        // % 4 and a group in index / 4; for example, index 6 sends {2, 1}. The release sends {0,
        // 1}, which stops that group.
        for (int index : {1, 2, 3, 5, 6, 7}) {
            rig.port.clear();
            buttonKRxRotateClass *button = rig.w->buttonKRxRotate[index];
            QTest::mousePress(button, Qt::LeftButton);
            // Exactly one message is sent per press and one per release, with no repeats while the
            // button is held.
            QCOMPARE(rig.port.sent.size(), size_t(1));
            COMPARE_SENT(rig.last(), sent(32, {index % 4, index / 4}));
            rig.deliverAll();
            QTest::mouseRelease(button, Qt::LeftButton);
            QCOMPARE(rig.port.sent.size(), size_t(2));
            COMPARE_SENT(rig.last(), sent(32, {0, index / 4}));
            rig.deliverAll();
        }
        // Held down, the simulated bridge turns at every poll.
        rig.sensor.angle = 1000;
        QTest::mousePress(rig.w->buttonKRxRotate[6], Qt::LeftButton);
        rig.deliverAll();
        rig.poll();
        // In this simulation, a bridge turned by button 6 advances 60 units per poll, from 1000 to
        // 1060.
        QCOMPARE(rig.w->KRx.KRxAngle, qint64(1060));
        QTest::mouseRelease(rig.w->buttonKRxRotate[6], Qt::LeftButton);
        rig.deliverAll();
        rig.poll();
        // After the release, a further poll leaves the angle at 1060, so the turning stopped with
        // the stop message.
        QCOMPARE(rig.w->KRx.KRxAngle, qint64(1060));
    }

    void wholeSetup()
    {
        SetupRig rig;
        windowKRV *w = rig.w;
        w->buttonKRxSetup->click();

        // One side: three ends, the last one past the zero of the sensor.
        rig.recordAt(15000);
        // The first record fixes the zero point at its own angle.
        QCOMPARE(w->KRx.KRxZeroPoint, qint64(15000));
        QVERIFY(w->buttonKRxDeleteLast->isEnabled() && w->buttonKRxReverse->isEnabled());
        QVERIFY(w->buttonKRxRestart->isEnabled());
        rig.poll(); // same angle: no second record
        QVERIFY(!w->buttonKRxSaveTrack->isEnabled());
        // The click does nothing because the button is disabled, which is why the count of
        // recorded ends stays 1.
        w->buttonKRxSaveTrack->click();
        QCOMPARE(w->KRx.KRxInstelAfrit, qint64(1));
        rig.recordAt(16000);
        rig.recordAt(700);
        // 700 lies past the sensor's zero after 16000, so it is stored with one turn added: 700 +
        // 16384 = 17084. This keeps the recorded ends rising.
        QCOMPARE(w->KRx.AfrittenInitialisatie[2], qint64(700 + 16384));
        rig.recordAt(1500);
        w->buttonKRxDeleteLast->click();
        // Deleting the last record drops the 1500 end and leaves three.
        QCOMPARE(w->KRx.KRxInstelAfrit, qint64(3));
        QCOMPARE(rig.services.beeps, 0);

        // The table from that side, and the bridge to the opposite end of track 1.
        rig.port.clear();
        w->buttonKRxReverse->click();
        QCOMPARE(w->KRxInstelFase(), qint64(2));
        QCOMPARE(w->KRx.AfrittenTabel, CalcTracks(w->KRx.AfrittenInitialisatie));
        QCOMPARE(rig.port.sent.size(), size_t(1));
        // The go-to angle is sent as two 7-bit halves plus a flag. 6808 is the first end turned
        // half a turn and wrapped: 15000 + 8192 - 16384 = 6808, sent as {53, 24, 1}.
        COMPARE_SENT(rig.last(), sent(36, {6808 / 128, 6808 % 128, 1}));
        QVERIFY(!w->buttonKRxReverse->isEnabled() && !w->buttonKRxDeleteLast->isEnabled());
        rig.deliverAll();

        // The opposite ends of the three recorded tracks, each a little off.
        QList<qint64> rows;
        // Visits each row the window offers in turn until the counter reaches kRows, and records
        // what it sees there.
        while (w->KRx.KRxInstelAfrit < kRows) {
            rows << w->KRx.KRxInstelAfrit;
            // Each opposite end is recorded 5 units off the position the go-to reached, so the
            // stored value must be the measured angle and not the target.
            rig.sensor.angle += 5;
            rig.poll();
            QVERIFY(w->buttonKRxSaveTrack->isEnabled());
            const qint64 at = rig.sensor.angle; // the next go-to moves the simulated bridge at once
            w->buttonKRxSaveTrack->click();
            QCOMPARE(w->KRx.AfrittenTabel[rows.last()][colAngle], at);
            // After every record except the last, the window sends the bridge straight to the next
            // row's angle.
            if (w->KRx.KRxInstelAfrit < kRows)
                COMPARE_SENT(rig.last(), sent(36, {int(w->KRx.AfrittenTabel[w->KRx.KRxInstelAfrit][colAngle] / 128),
                                                   int(w->KRx.AfrittenTabel[w->KRx.KRxInstelAfrit][colAngle] % 128),
                                                   1}));
            rig.deliverAll();
        }
        // Only the three recorded tracks get an opposite end, starting at row index 24.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.first(), qint64(24));
        QVERIFY(w->buttonKRxWriteAll->isEnabled());
        QVERIFY(!w->buttonKRxSaveTrack->isEnabled());

        // Write: 48 positions in the order 1, 25, 2, 26, ..., 24, 48, one per reply.
        rig.port.clear();
        w->buttonKRxWriteAll->click();
        QVERIFY(!w->buttonKRxWriteAll->isEnabled());
        QList<qint64> order;
        // Exactly one write is outstanding at a time: the port holds i + 1 messages before the
        // i-th reply is delivered. Each write carries the track number, the two 7-bit halves of
        // column 0, and bit 0 of column 1.
        for (int i = 0; i < 48; ++i) {
            QCOMPARE(rig.port.sent.size(), size_t(i + 1));
            const RecordingPort::Sent s = rig.last();
            QCOMPARE(s.command, uint8_t(38));
            QCOMPARE(s.length, uint8_t(4));
            const auto &row = w->KRx.AfrittenTabel[s.data[0] - 1];
            COMPARE_SENT(s, sent(38, {s.data[0], int(row[0] / 128), int(row[0] % 128), int(row[1] & 1)}));
            order << s.data[0];
            QCOMPARE(w->labelKRxInstruction->text(), QStringLiteral("Writing, please wait ..."));
            QCOMPARE(w->KRxInstelFase(), qint64(2));
            // The poll keeps running while the write is in progress.
            QVERIFY(w->timerTestSensors->isActive());
            rig.deliver();
        }
        QList<qint64> expectedOrder;
        for (qint64 n = 1; n <= 24; ++n)
            expectedOrder << n << n + 24;
        QCOMPARE(order, expectedOrder);
        QCOMPARE(w->KRxInstelFase(), qint64(3));
        QVERIFY(w->labelKRxInstruction->text().isEmpty());
        QCOMPARE(w->KRx.KRxSavingPosition, qint64(0));
        QVERIFY(!w->buttonKRxGreen->isHidden() && !w->updownKRxAfrit->isHidden());
        QVERIFY(!w->buttonKRxGreen->isEnabled() && !w->buttonKRxState->isEnabled());
        QCOMPARE(w->labelKRxAfritA->text(), QStringLiteral("--"));
        // After the writes, the simulated sensor holds exactly the window's table.
        for (int r = 0; r < kRows; ++r)
            QCOMPARE(rig.sensor.positions[r], (SimAngle::Position{w->KRx.AfrittenTabel[r][0], w->KRx.AfrittenTabel[r][1]}));
        const KRxTable written = w->KRx.AfrittenTabel;

        // Restart empties the window's table; Read Positions fetches it back, one track per reply.
        w->buttonKRxRestart->click();
        QCOMPARE(w->KRxInstelFase(), qint64(1));
        // Restart clears the window's table but leaves the controller's copy, which the read then
        // fetches back.
        QCOMPARE(w->KRx.AfrittenTabel[0][0], qint64(0));
        rig.port.clear();
        w->ButtonKRxReadAll->click();
        for (int track = 1; track <= 48; ++track) {
            // Each read request names one track, and the next request is sent only after the
            // previous reply arrives.
            COMPARE_SENT(rig.last(), sent(31, {track}));
            QCOMPARE(w->labelKRxInstruction->text(), QStringLiteral("Reading, please wait ..."));
            QVERIFY(!w->buttonKRxSaveTrack->isEnabled());
            rig.deliver();
            QCOMPARE(w->KRx.AfrittenTabel[track - 1], written[track - 1]);
        }
        QCOMPARE(rig.port.sent.size(), size_t(48));
        QCOMPARE(w->KRxInstelFase(), qint64(3));
        QCOMPARE(w->KRx.AfrittenTabel, written);
        // After the read, the zero point is again 15000, the value fixed by the first record.
        QCOMPARE(w->KRx.KRxZeroPoint, qint64(15000));

        // Erase: the caution dialog, the confirmation byte, its echo and the notice.
        rig.port.clear();
        // A declined caution dialog sends nothing.
        rig.services.dialogAnswer = false;
        w->buttonKRxErase->click();
        QCOMPARE(rig.services.dialogs.size(), 1);
        QVERIFY(rig.port.sent.empty());
        rig.services.dialogAnswer = true;
        w->buttonKRxErase->click();
        const RecordingServices::Dialog &d = rig.services.dialogs.last();
        QCOMPARE(d.icon, AppServices::DialogIcon::Caution);
        QCOMPARE(d.message, QStringLiteral("Attention: This will erase ALL your tracks from your KRV !!"));
        QCOMPARE(d.actionCaption, QStringLiteral("Continue"));
        QCOMPARE(d.cancelCaption, QStringLiteral("Cancel"));
        QVERIFY(d.explanation.isEmpty());
        // Confirming sends the erase command with the confirmation byte; the notice box appears
        // only once its reply is handled.
        COMPARE_SENT(rig.last(), sent(98, {KRVEraseConfirmation}));
        rig.deliver();
        QCOMPARE(rig.services.boxes, QStringList{QStringLiteral("KRx Positions in the KRV have been erased")});
        QCOMPARE(rig.sensor.erasures, 1);
        // Erasing clears the controller's positions, not the window's table, and the window stays
        // in phase 3.
        QCOMPARE(w->KRx.AfrittenTabel, written);
        QCOMPARE(w->KRxInstelFase(), qint64(3));
        QCOMPARE(rig.services.beeps, 0);
    }

    // Replies are handled while the erase dialog is open; whether and what
    // its action sends is decided after the dialog, from what holds then.
    void eraseDialogWithRepliesMeanwhile_data()
    {
        // One row delivers a waiting reply while the dialog is open; the other fires the response
        // watchdog instead.
        QTest::addColumn<bool>("watchdogMeanwhile");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("boxes");
        // The delivered position reply makes the read ask for track 2 during the dialog, and the
        // erase is still sent afterwards.
        QTest::newRow("a position reply moves the read on")
            << false << QStringList{"31 L1: 2", QStringLiteral("98 L1: %1").arg(KRVEraseConfirmation)}
            << QStringList{};
        // A watchdog timeout during the dialog ends the connection, so the erase sends nothing and
        // two boxes report the lost connection.
        QTest::newRow("the watchdog ends the connection")
            << true << QStringList{}
            << QStringList{"No response from KRV", "There is no connection with this KRV"};
    }
    void eraseDialogWithRepliesMeanwhile()
    {
        QFETCH(bool, watchdogMeanwhile);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, boxes);
        SetupRig rig;
        windowKRV *w = rig.w;
        // The slot is called directly, without entering the setup. It sends the request for track
        // 1, whose reply stays queued until the dialog hook delivers it.
        w->ButtonKRxReadAll_Action(); // track 1 asked for; its reply waits
        rig.port.clear();
        rig.services.duringDialog = [&] {
            if (watchdogMeanwhile)
                w->timerKRVresponse_Action();
            else
                rig.deliver();
        };
        w->buttonKRxErase_Action();
        // The hook captures locals by reference, so it is removed before they go out of scope.
        rig.services.duringDialog = nullptr;
        QCOMPARE(rig.services.dialogs.size(), 1);
        QStringList out;
        for (const RecordingPort::Sent &s : rig.port.sent)
            out << describe(s);
        QCOMPARE(out, sent);
        QCOMPARE(rig.services.boxes, boxes);
        // The read position moves to 2 only when the reply is handled; the watchdog leaves it at
        // 1.
        QCOMPARE(w->KRx.KRxReadingPosition, qint64(watchdogMeanwhile ? 1 : 2));
    }

    void editOnePair()
    {
        SetupRig rig;
        windowKRV *w = rig.w;
        // The controller holds a table; the window reads it.
        for (int r = 0; r < kRows; ++r)
            rig.sensor.positions[r] = {(341 * r + 2000) % kTurn, 1};
        w->buttonKRxSetup->click();
        w->ButtonKRxReadAll->click();
        rig.deliverAll();
        QCOMPARE(w->KRxInstelFase(), qint64(3));

        // Two steps select track 2, which is row 1 paired with track 26 at row 25.
        w->updownKRxAfrit->up();
        w->updownKRxAfrit->up();
        QCOMPARE(w->KRx.KRxAfrit, qint64(2));
        QCOMPARE(w->labelKRxAfritA->text(), QStringLiteral("02 ="));
        QCOMPARE(w->labelKRxAfritB->text(), QStringLiteral("26 ="));
        QCOMPARE(w->textKRxAfritA->text(), KRxAngleText(2341));
        QCOMPARE(w->labelKRxPositionActive->text(), QStringLiteral("Active"));
        QVERIFY(w->buttonKRxGreen->isEnabled() && w->buttonKRxRed->isEnabled() && !w->buttonKRxUpdate->isEnabled());

        // Off and on again.
        w->buttonKRxState->click();
        QCOMPARE(w->labelKRxPositionActive->text(), QStringLiteral("Inactive"));
        QVERIFY(!w->buttonKRxGreen->isEnabled() && w->buttonKRxUpdate->isEnabled());
        w->buttonKRxState->click();
        QVERIFY(w->buttonKRxGreen->isEnabled());

        // The green end to track 2, and record it again a little off.
        rig.sensor.angle = 9000;
        rig.poll();
        rig.port.clear();
        w->buttonKRxGreen->click();
        // 2341 = 18 * 128 + 37 is sent as {18, 37}; the last byte is 0 for the green end and 1 for
        // the red end.
        COMPARE_SENT(rig.last(), sent(36, {2341 / 128, 2341 % 128, 0}));
        rig.deliverAll();
        rig.sensor.angle = 2350;
        rig.poll();
        QVERIFY(w->buttonKRxSaveTrack->isEnabled());
        w->buttonKRxSaveTrack->click();
        QCOMPARE(w->KRx.AfrittenTabel[1][0], qint64(2350));
        QCOMPARE(w->textKRxAfritA->text(), KRxAngleText(2350));
        QVERIFY(!w->buttonKRxSaveTrack->isEnabled());

        // The red end to track 2 faces the green end's opposite, not the stored far end.
        rig.port.clear();
        w->buttonKRxRed->click();
        // The target is the new green end plus half a turn, 2350 + 8192 = 10542, not the stored
        // far end 341 * 25 + 2000 = 10525.
        COMPARE_SENT(rig.last(), sent(36, {(2350 + 8192) / 128, (2350 + 8192) % 128, 1}));
        rig.deliverAll();
        rig.sensor.angle = 2350 + 8192 - 40;
        rig.poll();
        w->buttonKRxSaveTrack->click();
        QCOMPARE(w->KRx.AfrittenTabel[25][0], qint64(2350 + 8192 - 40));

        // Update KRV writes the pair: track 2, then 26, then the edit phase anew.
        rig.port.clear();
        w->buttonKRxUpdate->click();
        QCOMPARE(w->labelKRxInstruction->text(), QStringLiteral("Writing, please wait ..."));
        COMPARE_SENT(rig.last(), sent(38, {2, 2350 / 128, 2350 % 128, 1}));
        rig.deliver();
        // 10502 = 82 * 128 + 6, sent as {26, 82, 6, 1} once the write of track 2 has been
        // answered.
        COMPARE_SENT(rig.last(), sent(38, {26, 10502 / 128, 10502 % 128, 1}));
        rig.deliver();
        QCOMPARE(rig.port.sent.size(), size_t(2));
        QVERIFY(w->labelKRxInstruction->text().isEmpty());
        QCOMPARE(rig.sensor.positions[1], (SimAngle::Position{2350, 1}));
        QCOMPARE(rig.sensor.positions[25], (SimAngle::Position{10502, 1}));
        QVERIFY(!w->buttonKRxUpdate->isEnabled());

        // Moving on keeps the written pair.
        w->updownKRxAfrit->up();
        QCOMPARE(w->KRx.AfrittenTabel[1][0], qint64(2350));
        QCOMPARE(rig.services.beeps, 0);
    }

    void textsFollowTheApplicationLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("action");
        QTest::newRow("EN") << "EN" << "Reading, please wait ..." << "Active"
                            << "KRx Positions in the KRV have been erased" << "Continue";
        QTest::newRow("NL") << "NL" << "Lezen, even wachten ..." << "Actief" << "KRx Posities in de KRV zijn gewist"
                            << "Doorgaan";
        QTest::newRow("DE") << "DE" << "Lesen, bitte warten ..." << "Activ"
                            << "KRx Positionen in der KRV sind gelöscht" << "Weiter";
    }

    void textsFollowTheApplicationLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, reading);
        QFETCH(QString, active);
        QFETCH(QString, notice);
        QFETCH(QString, action);
        SetupRig rig;
        windowKRV *w = rig.w;
        for (int r = 0; r < kRows; ++r)
            rig.sensor.positions[r] = {100 * r, 1};
        w->buttonKRxSetup->click();
        // Changed after Setup is pressed, so only the texts built later follow the new language.
        appSettings().Language = language;
        w->ButtonKRxReadAll->click();
        QCOMPARE(w->labelKRxInstruction->text(), reading);
        rig.deliverAll();
        w->updownKRxAfrit->up();
        QCOMPARE(w->labelKRxPositionActive->text(), active);
        w->buttonKRxErase->click();
        QCOMPARE(rig.services.dialogs.last().actionCaption, action);
        rig.deliverAll();
        QCOMPARE(rig.services.boxes.last(), notice);

        // The window's language switch shows the pair again in the application's language.
        appSettings().Language = QStringLiteral("EN");
        // SetLanguage is given the row's language, but the test expects the texts to follow the
        // application setting, which is now English.
        w->SetLanguage(language);
        QCOMPARE(w->labelKRxPositionActive->text(), QStringLiteral("Active"));
        // Puts English back so later tests start from it.
        appSettings().Language = QStringLiteral("EN");
    }

    void disconnectEndsTheSetup()
    {
        SetupRig rig;
        windowKRV *w = rig.w;
        w->buttonKRxSetup->click();
        rig.recordAt(3000);
        w->buttonKRxReverse->click();
        rig.deliverAll();
        // Disconnecting during phase 2 stops the poll and puts back the normal motor page.
        w->Disconnect();
        QCOMPARE(w->KRxInstelFase(), qint64(0));
        QVERIFY(!w->timerTestSensors->isActive());
        QCOMPARE(w->panelControlsV6->currentIndex(), int(windowKRV::pageMotorV6));
        w->buttonConnect->click();
        rig.deliverAll();
        w->buttonKRxSetup->click();
        // After reconnecting and entering the setup again, the records and the table start empty;
        // nothing from before the disconnect is kept.
        QCOMPARE(w->KRx.AfrittenInitialisatie[0], qint64(-1));
        QCOMPARE(w->KRx.AfrittenTabel[24][0], qint64(0));
    }

    void drawingFollowsTheSetup()
    {
        SetupRig rig;
        windowKRV *w = rig.w;
        w->buttonKRxSetup->click();
        // At 4096 units the drawing's angle is 90 degrees, so the bridge points straight up.
        rig.sensor.angle = 4096; // 12 o'clock
        rig.poll();
        QImage image = rig.drawing();
        // Before a record the split follows the bridge: green from 12 o'clock clockwise, red the other half.
        QVERIFY(near(image.pixelColor(sensorPoint(4096 + 4096, 90)), kGreenHalf));
        QVERIFY(near(image.pixelColor(sensorPoint(4096 - 4096, 90)), kRedHalf));
        QVERIFY(nearAround(image, sensorPoint(4096, 40), kBridgeGreen));

        // The poll already read 4096, so this click records it, and recordAt then records 6000.
        w->buttonKRxSaveTrack->click();
        rig.recordAt(6000);
        image = rig.drawing();
        // Each record is drawn as a stub at both of its ends, at the recorded angle and half a
        // turn on.
        for (qint64 a : {4096, 6000, 4096 + 8192, 6000 + 8192})
            QVERIFY2(nearAround(image, sensorPoint(a, 95), kStub), qPrintable(QString::number(a)));

        w->buttonKRxReverse->click();
        rig.deliverAll();
        rig.poll();
        image = rig.drawing();
        // Present rows reach radius 105; interpolated ones stop at 85.
        const auto &t = w->KRx.AfrittenTabel;
        QVERIFY(nearAround(image, sensorPoint(t[0][0], 100), kStub));
        // Row 1 has 0 in column 1. Its stub is found at radius 80 but not at 100, which separates
        // the two lengths.
        QVERIFY(t[1][1] == 0);
        QVERIFY(nearAround(image, sensorPoint(t[1][0], 80), kStub));
        QVERIFY(!nearAround(image, sensorPoint(t[1][0], 100), kStub));
    }

    // A keyboard user records the ends with Space. Record Position goes off
    // under the focus while the bridge stands at the end just recorded, and
    // Qt moves the focus on; the next Space, once the bridge stands at the
    // next end, must not land on a button that leaves the setup and loses
    // what was recorded.
    void spaceAfterRecordingKeepsTheSetup()
    {
        SetupRig rig;
        windowKRV *w = rig.w;
        // A shown, active window is needed for real keyboard focus, which
        // QApplication::focusWidget reports.
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->buttonKRxSetup->click();
        rig.deliverAll();
        rig.sensor.angle = 3000;
        rig.poll();
        QVERIFY(w->buttonKRxSaveTrack->isEnabled());
        w->buttonKRxSaveTrack->setFocus(Qt::TabFocusReason);
        // QTRY_COMPARE waits, because focus may arrive only after events are processed.
        QTRY_COMPARE(QApplication::focusWidget(), w->buttonKRxSaveTrack);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        rig.deliverAll();
        QCOMPARE(w->KRx.AfrittenInitialisatie[0], 3000);
        // At the same angle the save button becomes disabled, and Qt moves the focus off it.
        rig.poll();
        QVERIFY(!w->buttonKRxSaveTrack->isEnabled());

        rig.sensor.angle = 6000;
        rig.poll();
        QVERIFY(w->buttonKRxSaveTrack->isEnabled());
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        // The Space goes to whichever widget now has the focus, as it would for a keyboard user.
        QTest::keyClick(focused, Qt::Key_Space);
        rig.deliverAll();

        // The setup is still in phase 1, the first record is kept and the poll is still running.
        QCOMPARE(w->KRxInstelFase(), qint64(1));
        QCOMPARE(w->KRx.AfrittenInitialisatie[0], 3000);
        QVERIFY(w->timerTestSensors->isActive());
    }
};

ORVANEL_TEST_MAIN(TestKrxWindow)
#include "tst_krxwindow.moc"
