// The settings exchange as plain rules: the requests of each step, every
// reply in and out of step, the starters, and whole chains against the
// settings memory of a simulated controller. No window.
#include "testmain.h"

#include "controller/krvexchange.h"
#include "simsettings.h"

// Registers KRVSettings with Qt's meta-type system, so QTest::addColumn and QFETCH can carry a
// whole settings set as one table cell.
Q_DECLARE_METATYPE(KRVSettings)

namespace {

using namespace KRVExchange;

// Gives the empty string when there is no message, so an empty expected text in the tables means
// no request was made; a real message is compared by its printed form.
QString shown(const std::optional<KRVMessage> &m)
{
    return m ? messageText(*m) : QString();
}

// Copies at most eight values into a zeroed DataBytes and narrows each to uint8_t. The caller
// passes the length separately, so a short list leaves zero padding after its bytes and a longer
// list is cut at eight.
DataBytes dataBytes(const QList<int> &list)
{
    DataBytes d{};
    for (int i = 0; i < list.size() && i < 8; ++i)
        d[static_cast<size_t>(i)] = static_cast<uint8_t>(list[i]);
    return d;
}

// Works on a by-value copy, so the settings passed in stay unchanged and the returned copy carries
// the change; tables use it to derive a variant from a shared base in one expression.
KRVSettings with(KRVSettings s, const std::function<void(KRVSettings &)> &change)
{
    change(s);
    return s;
}

// Table columns hold these as int and cast them back with Starter(int).
enum Starter { Read, Write, FactoryReset, Calibrate };

// Maps a Starter to its exchange start function. Calibrate reaches the return after the switch,
// and so would any value outside the enumerators.
KRVExchangeResult start(Starter starter, const KRVExchangeState &state)
{
    switch (starter) {
    case Read:
        return KRVExchangeStartRead(state);
    case Write:
        return KRVExchangeStartWrite(state);
    case FactoryReset:
        return KRVExchangeStartFactoryReset(state);
    case Calibrate:
        break;
    }
    return KRVExchangeStartCalibrate(state);
}

// Runs a chain from its starter's result: each request goes to the simulated
// controller, its answer to the exchange, until a reply ends it or is dropped.
struct ChainRun
{
    // sent holds the printed form of each request in order; notices holds each non-empty notice in
    // order.
    QStringList sent, notices;
    // Keeps the last T504 that any result in the chain brought, and stays empty when none did.
    std::optional<qint64> T504;
    // Cleared as soon as any data byte of any sent request is 0x80 or above.
    bool allSevenBit = true;
    // Set when the simulated controller gives no answer; that also ends the run.
    bool unanswered = false;
};
// Feeds results back through KRVExchangeReply until one is not accepted, one carries no request,
// or 20 requests have gone out. The cap of 20 stops a chain that would otherwise loop forever.
// When a reply is refused, state keeps the last accepted step and values.
ChainRun runChain(SimSettings &sim, KRVExchangeState &state, KRVExchangeResult r)
{
    ChainRun run;
    while (r.accepted) {
        // Copied before the request check, so a final result without a request still leaves its
        // step and values in state; chains() checks that step against ExchangeIdle.
        state.step = r.step;
        state.values = r.values;
        if (r.T504)
            run.T504 = r.T504;
        if (!r.notice.isEmpty())
            run.notices << r.notice;
        if (!r.request || run.sent.size() >= 20)
            break;
        run.sent << messageText(*r.request);
        // Checks every byte held in Data, not only the first Length ones.
        for (uint8_t b : r.request->Data)
            run.allSevenBit = run.allSevenBit && b < 0x80;
        const auto reply = sim.answer(r.request->Command, r.request->Length, r.request->Data);
        if (!reply) {
            run.unanswered = true;
            break;
        }
        // The reply is judged against state as just updated, so the step that the previous result
        // moved to decides whether this reply fits.
        r = KRVExchangeReply(state, reply->Command, reply->Length, reply->Data);
    }
    return run;
}

} // namespace

class TestKrvExchange : public QObject
{
    Q_OBJECT

private slots:
    void requests_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<qint64>("step");
        QTest::addColumn<bool>("angleSensor");
        QTest::addColumn<KRVSettings>("values");
        QTest::addColumn<QString>("expected");
        // In these rows, steps 1, 2, 4, 5 and 6 belong to reads and 11, 12, 14, 15 and 16 to
        // writes. A read request carries no data except the 59 parameter byte, and a write request
        // carries values. A code asked for in a step that does not use it gives no request.
        const KRVSettings v = distinctSettings();
        auto add = [](const char *tag, int code, qint64 step, bool angle, const KRVSettings &values,
                      const char *expected) {
            QTest::newRow(tag) << code << step << angle << values << QString::fromLatin1(expected);
        };
        add("51 read", 51, 1, false, v, "51 []");
        add("51 write", 51, 11, false, v, "51 [33,66,2,10,3,70,4,12]");
        add("51 idle", 51, 0, false, v, "");
        add("51 in the delay step", 51, 2, false, v, "");
        add("51 in the firmware-6 write", 51, 14, false, v, "");
        add("52 read", 52, 2, false, v, "52 []");
        add("52 write", 52, 12, false, v, "52 [1,2,3,4,5]");
        add("52 in step 1", 52, 1, false, v, "");
        add("54 read", 54, 4, false, v, "54 []");
        add("54 write", 54, 14, false, v, "54 [33,66,11,3,1,72,9,2]");
        // With the angle sensor, bytes 2 and 3 become 0 and 45 instead of 11 and 3; the other six
        // bytes stay the same.
        add("54 write, angle sensor", 54, 14, true, v, "54 [33,66,0,45,1,72,9,2]");
        add("54 in step 12", 54, 12, false, v, "");
        add("59 read polarity", 59, 5, false, v, "59 [5]");
        add("59 read relay hold", 59, 6, false, v, "59 [25]");
        add("59 write polarity", 59, 15, false, v, "59 [5,24]");
        add("59 write relay hold", 59, 16, false, v, "59 [25,6]");
        add("59 idle", 59, 0, false, v, "");
        add("59 in step 2", 59, 2, false, v, "");
        add("code 53", 53, 4, false, v, "");
        // The expected bytes fit a motor factor split over bytes 4 and 5 as 128*high+low: 255
        // gives 1,127, 32 gives 0,32, and the shared values' 1,72 is 200.
        add("motor factor 255", 54, 14, false, with(v, [](KRVSettings &s) { s.MotorFactor = 255; }),
            "54 [33,66,11,3,1,127,9,2]");
        add("motor factor 32", 54, 14, false, with(v, [](KRVSettings &s) { s.MotorFactor = 32; }),
            "54 [33,66,11,3,0,32,9,2]");
        // Stored values are always in range; should one not be, no byte may reach 0x80.
        add("out-of-range values stay 7-bit", 54, 14, false,
            with(v, [](KRVSettings &s) { s.AccDelay6 = 300, s.MotorFactor = 99999, s.MinSpeed = -5; }),
            "54 [0,66,127,3,1,127,9,2]");
    }
    // Compares printed forms, so an empty expected text passes only when KRVSettingsRequest
    // returns no message.
    void requests()
    {
        QFETCH(int, code);
        QFETCH(qint64, step);
        QFETCH(bool, angleSensor);
        QFETCH(KRVSettings, values);
        QFETCH(QString, expected);
        QCOMPARE(shown(KRVSettingsRequest(code, step, angleSensor, values)), expected);
    }

    void replies_data()
    {
        QTest::addColumn<qint64>("step");
        QTest::addColumn<QList<int>>("version"); // minor, build
        QTest::addColumn<bool>("angleSensor");
        QTest::addColumn<KRVSettings>("before");
        QTest::addColumn<int>("command");
        QTest::addColumn<QList<int>>("data");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("nextStep");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("chainEnded");
        QTest::addColumn<qint64>("T504"); // -1: none came
        QTest::addColumn<KRVSettings>("expected");

        // d is default-constructed. Dropped rows start and must end with d, so any field that a
        // refused reply changed would fail the row.
        const KRVSettings d;
        // Each list is minor and build; replies() always fixes the major at 6.
        const QList<int> v600{0, 0}, v602{0, 2}, v603{0, 3}, v610{1, 0};
        const QString none;
        const QString calibrated = QString::fromLatin1(KRVNoticeCalibrationReady);
        const QString reset = QString::fromLatin1(KRVNoticeFactoryReset);
        // A refused reply must leave the step, the values and T504 alone, and must send nothing
        // and give no notice. By default it is judged as 6.1.0 without the angle sensor.
        auto dropped = [&](const char *tag, qint64 step, int command, const QList<int> &data,
                           const QList<int> &version = {1, 0}, bool angle = false) {
            QTest::newRow(tag) << step << version << angle << d << command << data << false << step << none << none
                               << false << qint64(-1) << d;
        };
        // chainEnded is expected exactly when the reply code is 52, so every other accepted reply
        // must leave the chain running.
        auto taken = [&](const char *tag, qint64 step, const QList<int> &version, bool angle, const KRVSettings &before,
                         int command, const QList<int> &data, qint64 next, const char *request,
                         const QString &notice, const KRVSettings &expected, qint64 T504 = -1) {
            QTest::newRow(tag) << step << version << angle << before << command << data << true << next
                               << QString::fromLatin1(request) << notice << (command == 52) << T504 << expected;
        };
        // The start value is 128 too: a reply that brings 128 must find another value to replace.
        const KRVSettings factor77 = with(d, [](KRVSettings &s) { s.MotorFactor = 77; });
        const KRVSettings factor128 = with(d, [](KRVSettings &s) { s.MotorFactor = 128; });
        const QList<int> basic{11, 12, 3, 14, 2, 16, 17, 18};
        const KRVSettings basicStored = with(d, [](KRVSettings &s) {
            s.MinSpeed = 11, s.MaxSpeed = 12, s.AccDelay = 3, s.EndspeedCorrection = 14, s.SlowdownPositions = 2;
            s.KickstartSpeed = 16, s.KickstartDuration = 17, s.PWMFrequency = 18;
        });
        // A 51 reply stores all eight bytes. In a read it moves to step 2 and asks 52 []. In a
        // write it moves to step 12, and the 52 write request is built from the state's values,
        // here those of d.
        taken("51 read", 1, v600, false, d, 51, basic, 2, "52 []", none, basicStored);
        taken("51 write", 11, v600, false, d, 51, basic, 12, "52 [0,0,50,40,40]", none, basicStored);
        // Seven bytes is one short of the eight that a 51 reply needs to be taken.
        dropped("51 with 7 bytes", 1, 51, {11, 12, 3, 14, 2, 16, 17});
        dropped("51 idle", 0, 51, basic);
        dropped("51 in the delay step", 2, 51, basic);

        const KRVSettings delaysStored = with(d, [](KRVSettings &s) {
            s.StartDelay = 1, s.BellDelay = 2, s.EStopSensorDelay = 3, s.EndpointDelay = 4, s.ShutdownDelay = 5;
        });
        // A 52 reply finishes both the read and the write chain: step 0 and no further request.
        taken("52 read ends", 2, v600, false, d, 52, {1, 2, 3, 4, 5}, 0, "", none, delaysStored);
        taken("52 write ends", 12, v600, false, d, 52, {1, 2, 3, 4, 5}, 0, "", none, delaysStored);
        dropped("52 idle", 0, 52, {1, 2, 3, 4, 5});
        dropped("52 with 4 bytes", 2, 52, {1, 2, 3, 4});
        dropped("52 in step 1", 1, 52, {1, 2, 3, 4, 5});

        // The expected values place byte 2 in AccDelay6, byte 3 in SlowdownPositions, bytes 4 and
        // 5 in MotorFactor (1,72 is 200), and bytes 6 and 7 in PIDKp and PIDKi.
        const QList<int> v6{11, 12, 33, 2, 1, 72, 20, 5};
        const KRVSettings v6Stored = with(d, [](KRVSettings &s) {
            s.MinSpeed = 11, s.MaxSpeed = 12, s.AccDelay6 = 33, s.SlowdownPositions = 2, s.MotorFactor = 200;
            s.PIDKp = 20, s.PIDKi = 5;
        });
        // From 6.0.3 on, a firmware-6 read goes on to the 59 parameter steps at step 5. 6.0.2 goes
        // straight to the delays at step 2.
        taken("54 read, 6.0.2: no parameters", 4, v602, false, d, 54, v6, 2, "52 []", none, v6Stored);
        taken("54 read, 6.0.3: parameters", 4, v603, false, d, 54, v6, 5, "59 [5]", none, v6Stored);
        taken("54 read, 6.1.0: parameters", 4, v610, false, d, 54, v6, 5, "59 [5]", none, v6Stored);
        // In a write, 54 moves to step 15. The 59 polarity write sends the AutoPolarity of 12 that
        // the state already held, because a 54 reply does not overwrite it.
        taken("54 write, 6.1.0", 14, v610, false, with(d, [](KRVSettings &s) { s.AutoPolarity = 12; }), 54, v6, 15,
              "59 [5,12]", none, with(v6Stored, [](KRVSettings &s) { s.AutoPolarity = 12; }));
        taken("54 write, 6.0.2", 14, v602, false, d, 54, v6, 12, "52 [0,0,50,40,40]", none, v6Stored);
        // With the angle sensor, byte 2 (99) is not stored, so AccDelay6 keeps d's value, and byte
        // 3 goes to SlowdownAngle. Bytes 1,0 give MotorFactor 128 and replace the 77, so the
        // change shows.
        taken("54 angle sensor: byte 3 is the angle", 4, v602, true, factor77, 54, {11, 12, 99, 45, 1, 0, 20, 5}, 2,
              "52 []", none, with(d, [](KRVSettings &s) {
                  s.MinSpeed = 11, s.MaxSpeed = 12, s.SlowdownAngle = 45, s.MotorFactor = 128;
                  s.PIDKp = 20, s.PIDKi = 5;
              }));
        dropped("54 idle", 0, 54, v6);
        dropped("54 with 5 bytes", 4, 54, {11, 12, 33, 2, 1});

        // The first data byte names the parameter and the second carries its value. In a read,
        // polarity (5) leads to step 6 and asks for relay hold (25), and relay hold leads to the
        // delays at step 2.
        taken("59 polarity", 5, v610, false, d, 59, {5, 7}, 6, "59 [25]", none,
              with(d, [](KRVSettings &s) { s.AutoPolarity = 7; }));
        taken("59 relay hold", 6, v610, false, d, 59, {25, 3}, 2, "52 []", none,
              with(d, [](KRVSettings &s) { s.RelayHold = 3; }));
        // In a write, the relay-hold request takes RelayHold from the state (4), while the
        // polarity of 7 from the reply is stored.
        taken("59 polarity, writing", 15, v610, false, with(d, [](KRVSettings &s) { s.RelayHold = 4; }), 59, {5, 7},
              16, "59 [25,4]", none, with(d, [](KRVSettings &s) { s.AutoPolarity = 7, s.RelayHold = 4; }));
        taken("59 relay hold, writing", 16, v610, false, d, 59, {25, 3}, 12, "52 [0,0,50,40,40]", none,
              with(d, [](KRVSettings &s) { s.RelayHold = 3; }));
        // A 59 reply is taken only when its parameter byte matches the step and it has two bytes;
        // other parameter numbers are refused.
        dropped("59 relay hold in the polarity step", 5, 59, {25, 3});
        dropped("59 polarity in the relay-hold step", 6, 59, {5, 3});
        dropped("59 another parameter", 5, 59, {7, 1});
        dropped("59 with 1 byte", 5, 59, {5});
        dropped("59 idle", 0, 59, {5, 1});

        // The expected results fit 128*high+low for both pairs: 1,72 gives MotorFactor 200, and
        // 7,104 gives T504 7*128+104 = 1000.
        const QList<int> calibration{1, 72, 7, 104};
        const KRVSettings mf200 = with(d, [](KRVSettings &s) { s.MotorFactor = 200; });
        // Every accepted 61 moves to step 4 and asks 54 []. Only a 61 that arrives during the
        // firmware-6 read gives no notice; from idle or in a write it is reported as a finished
        // calibration.
        taken("61 in the firmware-6 read", 4, v610, false, d, 61, calibration, 4, "54 []", none, mf200, 1000);
        taken("61 after a calibration", 0, v610, false, d, 61, calibration, 4, "54 []", calibrated, mf200, 1000);
        taken("61 in a write chain", 14, v610, false, d, 61, calibration, 4, "54 []", calibrated, mf200, 1000);
        // 1,0,0,0 gives factor 128 and T504 0, and 0,0,0,1 gives T504 1. Both replace the earlier
        // 77, so the stored factor visibly changes.
        taken("61 not calibrated", 4, v610, false, factor77, 61, {1, 0, 0, 0}, 4, "54 []", none, factor128, 0);
        taken("61 calibration value 1", 4, v610, false, factor77, 61, {1, 0, 0, 1}, 4, "54 []", none, factor128, 1);
        dropped("61 with 3 bytes", 0, 61, {1, 72, 7});

        // A confirmed reset, whether from a write step or from idle, starts the firmware-6 read at
        // step 4 with 61 [] and gives the reset notice; the values stay as they were.
        taken("99 in a write chain", 15, v610, false, d, 99, {KRVFactoryResetConfirmation}, 4, "61 []", reset, d);
        taken("99 idle", 0, v610, false, d, 99, {KRVFactoryResetConfirmation}, 4, "61 []", reset, d);
        // Only the exact confirmation byte with length 1 is taken; another value or an extra byte
        // is refused.
        dropped("99 another byte", 15, 99, {KRVFactoryResetConfirmation + 1});
        dropped("99 with 2 bytes", 15, 99, {KRVFactoryResetConfirmation, 0});
        // Code 53 is refused even with eight bytes in a read step.
        dropped("code 53", 4, 53, {1, 2, 3, 4, 5, 6, 7, 8});

        // What a reply brings is pulled into range before it is stored.
        taken("51 out of range", 1, v600, false, d, 51, {127, 127, 127, 127, 0, 127, 127, 127}, 2, "52 []", none,
              with(d, [](KRVSettings &s) {
                  // 127 is capped to 100 for the speeds and kickstart speed, to 6 for AccDelay, to
                  // 40 for EndspeedCorrection and to 20 for kickstart duration and PWM frequency;
                  // zero slowdown positions is raised to 1.
                  s.MinSpeed = 100, s.MaxSpeed = 100, s.AccDelay = 6, s.EndspeedCorrection = 40;
                  s.SlowdownPositions = 1, s.KickstartSpeed = 100, s.KickstartDuration = 20, s.PWMFrequency = 20;
              }));
        taken("54 out of range", 4, v602, false, d, 54, {0, 0, 127, 9, 127, 127, 0, 9}, 2, "52 []", none,
              with(d, [](KRVSettings &s) {
                  // 9 slowdown positions is capped at 4, 127,127 caps MotorFactor at 255, and the
                  // PID bytes 0 and 9 become 1 and 7.
                  s.MinSpeed = 0, s.MaxSpeed = 0, s.AccDelay6 = 127, s.SlowdownPositions = 4, s.MotorFactor = 255;
                  s.PIDKp = 1, s.PIDKi = 7;
              }));
        // Angle 127 is capped at 90. The other bytes are chosen so that only the angle differs
        // from d.
        taken("54 angle out of range", 4, v602, true, d, 54, {50, 100, 0, 127, 1, 0, 16, 3}, 2, "52 []", none,
              with(d, [](KRVSettings &s) { s.SlowdownAngle = 90; }));
        // 0,5 gives a factor of 5, which is raised to 32; 0,1 gives T504 1.
        taken("61 motor factor too small", 4, v610, false, d, 61, {0, 5, 0, 1}, 4, "54 []", none,
              with(d, [](KRVSettings &s) { s.MotorFactor = 32; }), 1);
        // Relay hold 100 is capped at 8, and polarity 49 below is capped at 48.
        taken("59 relay hold too high", 6, v610, false, d, 59, {25, 100}, 2, "52 []", none,
              with(d, [](KRVSettings &s) { s.RelayHold = 8; }));
        taken("59 polarity too high", 5, v610, false, d, 59, {5, 49}, 6, "59 [25]", none,
              with(d, [](KRVSettings &s) { s.AutoPolarity = 48; }));
        // Delay bytes above 127 are capped at 127 rather than wrapped, and 0 is kept as 0.
        taken("52 bytes above 127", 2, v600, false, d, 52, {200, 255, 128, 0, 127}, 0, "", none,
              with(d, [](KRVSettings &s) {
                  s.StartDelay = 127, s.BellDelay = 127, s.EStopSensorDelay = 127, s.EndpointDelay = 0;
                  s.ShutdownDelay = 127;
              }));
    }
    void replies()
    {
        QFETCH(qint64, step);
        QFETCH(QList<int>, version);
        QFETCH(bool, angleSensor);
        QFETCH(KRVSettings, before);
        QFETCH(int, command);
        QFETCH(QList<int>, data);
        QFETCH(bool, accepted);
        QFETCH(qint64, nextStep);
        QFETCH(QString, request);
        QFETCH(QString, notice);
        QFETCH(bool, chainEnded);
        QFETCH(qint64, T504);
        QFETCH(KRVSettings, expected);

        // The major is fixed at 6, and the row supplies minor, build, sensor and stored values.
        const KRVExchangeState state{step, 6, version[0], version[1], angleSensor, before};
        const KRVExchangeResult r = KRVExchangeReply(state, static_cast<uint8_t>(command),
                                                     static_cast<uint8_t>(data.size()), dataBytes(data));
        QCOMPARE(r.accepted, accepted);
        QCOMPARE(r.step, nextStep);
        QCOMPARE(shown(r.request), request);
        QCOMPARE(r.notice, notice);
        QCOMPARE(r.chainEnded, chainEnded);
        QCOMPARE(r.T504.value_or(-1), T504);
        // Comparing settingsText prints both sets readably when they differ.
        QCOMPARE(settingsText(r.values), settingsText(expected));
    }

    void starters_data()
    {
        QTest::addColumn<int>("starter");
        QTest::addColumn<qint64>("major");
        QTest::addColumn<bool>("angleSensor");
        QTest::addColumn<qint64>("stepBefore");
        QTest::addColumn<qint64>("step");
        QTest::addColumn<QString>("request");
        QTest::newRow("read, firmware 5") << int(Read) << qint64(5) << false << qint64(12) << qint64(1) << "51 []";
        // A major of 0, as before any connection, takes the firmware-5 path.
        QTest::newRow("read, never connected") << int(Read) << qint64(0) << false << qint64(0) << qint64(1) << "51 []";
        // A firmware-6 read starts at step 4 with 61, not at step 1.
        QTest::newRow("read, firmware 6") << int(Read) << qint64(6) << false << qint64(0) << qint64(4) << "61 []";
        QTest::newRow("write, firmware 5")
            << int(Write) << qint64(5) << false << qint64(0) << qint64(11) << "51 [33,66,2,10,3,70,4,12]";
        // A write does not depend on the earlier step: it goes to 14 from step 2 just as from
        // idle.
        QTest::newRow("write, firmware 6")
            << int(Write) << qint64(6) << false << qint64(2) << qint64(14) << "54 [33,66,11,3,1,72,9,2]";
        QTest::newRow("write, firmware 6, angle sensor")
            << int(Write) << qint64(6) << true << qint64(0) << qint64(14) << "54 [33,66,0,45,1,72,9,2]";
        // A factory reset keeps the step it finds and is offered for firmware 6 only; on firmware
        // 5 it gives no request and is not accepted.
        QTest::newRow("factory reset, firmware 6")
            << int(FactoryReset) << qint64(6) << false << qint64(2) << qint64(2)
            << QStringLiteral("99 [%1]").arg(KRVFactoryResetConfirmation);
        QTest::newRow("factory reset, firmware 5: nothing")
            << int(FactoryReset) << qint64(5) << false << qint64(2) << qint64(2) << "";
        // Calibrate also leaves the step unchanged and asks 60 [].
        QTest::newRow("calibrate keeps the step")
            << int(Calibrate) << qint64(6) << false << qint64(5) << qint64(5) << "60 []";
    }
    // A starter counts as accepted exactly when it produces a request, and it must never change
    // the values.
    void starters()
    {
        QFETCH(int, starter);
        QFETCH(qint64, major);
        QFETCH(bool, angleSensor);
        QFETCH(qint64, stepBefore);
        QFETCH(qint64, step);
        QFETCH(QString, request);
        // Every starter row uses minor 1 and build 0; only the major and the sensor vary.
        const KRVExchangeState state{stepBefore, major, 1, 0, angleSensor, distinctSettings()};
        const KRVExchangeResult r = start(Starter(starter), state);
        QCOMPARE(r.step, step);
        QCOMPARE(shown(r.request), request);
        QCOMPARE(r.accepted, !request.isEmpty());
        QCOMPARE(settingsText(r.values), settingsText(distinctSettings()));
    }

    // Whole chains: the starter's request goes to the simulated controller,
    // its answer to the exchange, and so on until the chain ends.
    void chains_data()
    {
        QTest::addColumn<int>("starter");
        QTest::addColumn<QList<int>>("version");
        QTest::addColumn<bool>("angleSensor");
        QTest::addColumn<KRVSettings>("before");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<KRVSettings>("expected");
        QTest::addColumn<qint64>("T504"); // -1: none came

        // Every chain that is not a write starts from d, so each value read back shows as a
        // change.
        const KRVSettings d;
        // What the simulated controller holds at start.
        const KRVSettings basic = with(d, [](KRVSettings &s) {
            s.MinSpeed = 40, s.MaxSpeed = 90, s.AccDelay = 3, s.EndspeedCorrection = 25, s.SlowdownPositions = 2;
            s.KickstartSpeed = 80, s.KickstartDuration = 9, s.PWMFrequency = 16;
            s.StartDelay = 5, s.BellDelay = 7, s.EStopSensorDelay = 60, s.EndpointDelay = 30, s.ShutdownDelay = 20;
        });
        // What a firmware-6 read brings back; from 6.0.3 on, the 59 steps add AutoPolarity and
        // RelayHold as in v6Parameters.
        const KRVSettings v6 = with(d, [](KRVSettings &s) {
            s.MinSpeed = 40, s.MaxSpeed = 90, s.AccDelay6 = 44, s.SlowdownPositions = 2, s.MotorFactor = 200;
            s.PIDKp = 20, s.PIDKi = 4;
            s.StartDelay = 5, s.BellDelay = 7, s.EStopSensorDelay = 60, s.EndpointDelay = 30, s.ShutdownDelay = 20;
        });
        const KRVSettings v6Parameters = with(v6, [](KRVSettings &s) { s.AutoPolarity = 12, s.RelayHold = 3; });
        // The firmware-6 read order from 6.0.3 on: calibration, settings, both parameters, then
        // the delays, which end the chain.
        const QStringList readV6{"61 []", "54 []", "59 [5]", "59 [25]", "52 []"};
        const QString reset = QStringLiteral("99 [%1]").arg(KRVFactoryResetConfirmation);

        // Firmware-5 chains never ask 61, so no T504 arrives.
        QTest::newRow("read, firmware 5") << int(Read) << QList<int>{5, 0, 0} << false << d
                                          << QStringList{"51 []", "52 []"} << QStringList{} << basic << qint64(-1);
        QTest::newRow("read, 6.0.2") << int(Read) << QList<int>{6, 0, 2} << false << d
                                     << QStringList{"61 []", "54 []", "52 []"} << QStringList{} << v6 << qint64(1000);
        QTest::newRow("read, 6.0.3") << int(Read) << QList<int>{6, 0, 3} << false << d << readV6 << QStringList{}
                                     << v6Parameters << qint64(1000);
        QTest::newRow("read, 6.1.0, angle sensor")
            << int(Read) << QList<int>{6, 1, 0} << true << d << readV6 << QStringList{}
            << with(v6Parameters,
                    [](KRVSettings &s) { s.AccDelay6 = 30, s.SlowdownPositions = 4, s.SlowdownAngle = 25; })
            << qint64(1000);
        // A write stores nothing new: it ends with the values it started with and brings no T504.
        QTest::newRow("write, firmware 5") << int(Write) << QList<int>{5, 0, 0} << false << distinctSettings()
                                           << QStringList{"51 [33,66,2,10,3,70,4,12]", "52 [1,2,3,4,5]"}
                                           << QStringList{} << distinctSettings() << qint64(-1);
        // 6.1.0 writes both parameters between the 54 and the 52 request.
        QTest::newRow("write, 6.1.0")
            << int(Write) << QList<int>{6, 1, 0} << false << distinctSettings()
            << QStringList{"54 [33,66,11,3,1,72,9,2]", "59 [5,24]", "59 [25,6]", "52 [1,2,3,4,5]"} << QStringList{}
            << distinctSettings() << qint64(-1);
        // 6.0.2 skips the 59 steps in writes too.
        QTest::newRow("write, 6.0.2, angle sensor") << int(Write) << QList<int>{6, 0, 2} << true << distinctSettings()
                                                    << QStringList{"54 [33,66,0,45,1,72,9,2]", "52 [1,2,3,4,5]"}
                                                    << QStringList{} << distinctSettings() << qint64(-1);
        // The calibration changed the acceleration delay too: it is read back.
        QTest::newRow("calibrate, 6.1.0")
            << int(Calibrate) << QList<int>{6, 1, 0} << false << d
            << QStringList{"60 []", "54 []", "59 [5]", "59 [25]", "52 []"}
            << QStringList{QString::fromLatin1(KRVNoticeCalibrationReady)}
            << with(v6Parameters, [](KRVSettings &s) { s.MotorFactor = 150, s.AccDelay6 = 20; }) << qint64(900);
        // A reset sends 99, then runs the whole 6.0.3 read. MinSpeed 41 comes from the factory
        // values that chains() gives the simulated controller.
        QTest::newRow("factory reset, 6.0.3")
            << int(FactoryReset) << QList<int>{6, 0, 3} << false << d << (QStringList{reset} + readV6)
            << QStringList{QString::fromLatin1(KRVNoticeFactoryReset)}
            << with(v6Parameters, [](KRVSettings &s) { s.MinSpeed = 41; }) << qint64(1000);
    }
    void chains()
    {
        QFETCH(int, starter);
        QFETCH(QList<int>, version);
        QFETCH(bool, angleSensor);
        QFETCH(KRVSettings, before);
        QFETCH(QStringList, requests);
        QFETCH(QStringList, notices);
        QFETCH(KRVSettings, expected);
        QFETCH(qint64, T504);

        SimSettings sim(static_cast<uint8_t>(version[0]), static_cast<uint8_t>(version[1]),
                        static_cast<uint8_t>(version[2]), angleSensor);
        sim.factory.minSpeed = 41; // so the reset shows

        // Every chain starts idle, with the row's full three-part version.
        KRVExchangeState state{KRVExchange::ExchangeIdle, version[0], version[1], version[2], angleSensor, before};
        const ChainRun run = runChain(sim, state, start(Starter(starter), state));
        QCOMPARE(run.sent, requests);
        QCOMPARE(run.notices, notices);
        // Every data byte of every request sent must stay below 0x80.
        QVERIFY(run.allSevenBit);
        QVERIFY(!run.unanswered);
        // Every chain must end back in ExchangeIdle.
        QCOMPARE(state.step, qint64(KRVExchange::ExchangeIdle));
        QCOMPARE(run.T504.value_or(-1), T504);
        QCOMPARE(settingsText(state.values), settingsText(expected));
    }

    // After a write the controller holds what was written; a read brings it back.
    void writeThenReadRoundTrips_data()
    {
        QTest::addColumn<QList<int>>("version");
        QTest::addColumn<bool>("angleSensor");
        QTest::newRow("firmware 5") << QList<int>{5, 0, 0} << false;
        QTest::newRow("6.1.0") << QList<int>{6, 1, 0} << false;
        QTest::newRow("6.1.0, angle sensor") << QList<int>{6, 1, 0} << true;
    }
    void writeThenReadRoundTrips()
    {
        QFETCH(QList<int>, version);
        QFETCH(bool, angleSensor);
        SimSettings sim(static_cast<uint8_t>(version[0]), static_cast<uint8_t>(version[1]),
                        static_cast<uint8_t>(version[2]), angleSensor);
        // The writer starts idle and holds the values to write; a write must leave them unchanged.
        KRVExchangeState writer{0, version[0], version[1], version[2], angleSensor, distinctSettings()};
        runChain(sim, writer, KRVExchangeStartWrite(writer));
        QCOMPARE(settingsText(writer.values), settingsText(distinctSettings()));
        KRVExchangeState reader{0, version[0], version[1], version[2], angleSensor, KRVSettings{}};
        runChain(sim, reader, KRVExchangeStartRead(reader));
        // The reader starts from default settings, so only what the read brings back can match the
        // written values.
        QCOMPARE(reader.step, qint64(0));
        // Every setting that this firmware and sensor carry came back as written.
        for (const KRVSettingRow &row : KRVSettingRows()) {
            // A row counts if any of its sources fits both the sensor case and the firmware; a
            // source with command 0 never counts.
            bool carried = false;
            for (const KRVSettingSource &source : row.sources) {
                const bool sensorFits =
                    source.when == KRVSensorCase::Any || (source.when == KRVSensorCase::AngleSensor) == angleSensor;
                // On firmware 6, any source except 51 counts; on other firmware, only 51 and 52
                // count.
                const bool firmwareFits =
                    version[0] == 6 ? source.command != 51 : (source.command == 51 || source.command == 52);
                carried = carried || (source.command != 0 && sensorFits && firmwareFits);
            }
            // row.field is a pointer to a KRVSettings member, and row.slider names the row in the
            // failure message.
            if (carried)
                QVERIFY2(reader.values.*row.field == distinctSettings().*row.field, row.slider);
        }
    }

    void noticeTexts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        const QString calibrated = QString::fromLatin1(KRVNoticeCalibrationReady);
        const QString reset = QString::fromLatin1(KRVNoticeFactoryReset);
        QTest::newRow("61 EN") << calibrated << "EN" << "Calibration ready";
        QTest::newRow("61 NL") << calibrated << "NL" << "Calibratie gereed";
        QTest::newRow("61 DE") << calibrated << "DE" << "Kalibrierung fertig";
        QTest::newRow("99 EN") << reset << "EN" << "System has been reset to factory settings";
        QTest::newRow("99 NL") << reset << "NL" << "Systeem is teruggezet in de fabrieksinstellingen";
        QTest::newRow("99 DE") << reset << "DE"
                               << QString::fromUtf8("System wurde auf Werkseinstellungen zurückgesetzt");
        // An unknown language gives no text, and value_or turns that into the empty string.
        QTest::newRow("other code: no box") << reset << "FR" << "";
    }
    void noticeTexts()
    {
        QFETCH(QString, key);
        QFETCH(QString, language);
        QFETCH(QString, text);
        QCOMPARE(KRVExchangeNoticeText(key, language).value_or(QString()), text);
    }

    void cautionTexts_data()
    {
        QTest::addColumn<int>("caution");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts"); // message, explanation, action, cancel
        const int manual = int(KRVCaution::Manual), calibrate = int(KRVCaution::Calibrate),
                  reset = int(KRVCaution::FactoryReset);
        // Decodes UTF-8 literals, as needed for the German umlauts.
        auto u = [](const char *s) { return QString::fromUtf8(s); };
        QTest::newRow("manual EN") << manual << "EN"
                                   << QStringList{"There are considered advanced settings",
                                                  "Please read the manual before you continue!", "Ok", "Cancel"};
        QTest::newRow("manual NL") << manual << "NL"
                                   << QStringList{"Dit zijn geavanceerde instellingen",
                                                  "Lees de handleiding voordat u doorgaat!", "Ok", "Annuleren"};
        QTest::newRow("manual DE") << manual << "DE"
                                   << QStringList{"Dies sind erweiterte Einstellungen ",
                                                  "Lesen Sie das Handbuch, bevor Sie fortfahren !", "Ok", "Abbrechen"};
        QTest::newRow("calibrate EN")
            << calibrate << "EN"
            << QStringList{"This procedure will calibrate the Motorfactor and Acceleration Delay",
                           "Make sure the bridge is not blocked!", "Continue", "Cancel"};
        QTest::newRow("calibrate NL")
            << calibrate << "NL"
            << QStringList{"Deze procedure calibreert de Motorfactor en Afremvertraging",
                           "Zorg dat de brug niet geblokkeerd is!", "Doorgaan", "Annuleren"};
        QTest::newRow("calibrate DE")
            << calibrate << "DE"
            << QStringList{u("Dieses Verfahren kalibriert den Motorfaktor und die Beschleunigungsverzögerung "),
                           u("Stellen Sie sicher, dass die Brücke nicht blockiert ist!"), "Weiter", "Abbrechen"};
        // The reset caution has an empty explanation in every language.
        QTest::newRow("reset EN") << reset << "EN"
                                  << QStringList{"This will reset your system to factory settings", "", "Continue",
                                                 "Cancel"};
        QTest::newRow("reset NL") << reset << "NL"
                                  << QStringList{"Dit zet het systeem terug in de fabrieksinstellingen", "",
                                                 "Doorgaan", "Annuleren"};
        QTest::newRow("reset DE") << reset << "DE"
                                  << QStringList{"Ihr System wird auf die Werkseinstellungen zurückgesetzt", "",
                                                 "Weiter", "Abbrechen"};
    }
    void cautionTexts()
    {
        QFETCH(int, caution);
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        // The strings are compared exactly, trailing spaces included.
        const KRVCautionTexts t = KRVCautionTextsFor(KRVCaution(caution), language);
        QCOMPARE((QStringList{t.message, t.explanation, t.action, t.cancel}), texts);
    }
};

ORVANEL_TEST_MAIN(TestKrvExchange)
#include "tst_krvexchange.moc"
