// The controller protocol's rules as plain tables: requests, reply
// acceptance, texts, sensor types and connection transitions. No window.
#include "testmain.h"

#include "controller/krvconnection.h"
#include "controller/krvmessage.h"
#include "controller/krvreplies.h"
#include "controller/krvrequests.h"

// Registering both types lets QTest::addColumn and QFETCH carry whole messages and request inputs
// through the data tables below; without it those columns would not compile.
Q_DECLARE_METATYPE(KRVMessage)
Q_DECLARE_METATYPE(KRVRequestValues)

namespace {

// Builds an expected message: Length is the count of bytes given and the bytes fill Data from
// index 0, so msg(5, {1, 48}) has Command 5, Length 2, Data[0] 1 and Data[1] 48.
KRVMessage msg(uint8_t command, std::initializer_list<uint8_t> data)
{
    KRVMessage m;
    m.Command = command;
    m.Length = static_cast<uint8_t>(data.size());
    int i = 0;
    for (uint8_t b : data)
        m.Data[i++] = b;
    return m;
}

// Values as a new window has them, with distinct slider values so a byte
// taken from the wrong source shows.
KRVRequestValues values()
{
    KRVRequestValues v;
    v.BrugPolariteit = 1;
    v.Direction = 1;
    v.Target = 48;
    v.TrackRelay = 0;
    v.settings.MinSpeed = 50;
    v.settings.MaxSpeed = 100;
    v.settings.AccDelay = 6;
    v.settings.EndspeedCorrection = 20;
    v.settings.SlowdownPositions = 4;
    v.settings.KickstartSpeed = 99;
    v.settings.KickstartDuration = 7;
    v.settings.PWMFrequency = 19;
    v.settings.StartDelay = 1;
    v.settings.BellDelay = 2;
    v.settings.EStopSensorDelay = 50;
    v.settings.EndpointDelay = 40;
    v.settings.ShutdownDelay = 41;
    v.settings.AccDelay6 = 30;
    v.settings.SlowdownAngle = 31;
    // MotorFactor 200 is 128 or more, so the 54 write rows expect it as the pair 1, 72 (200 less
    // 128).
    v.settings.MotorFactor = 200;
    v.settings.PIDKp = 16;
    v.settings.PIDKi = 3;
    v.settings.AutoPolarity = 12;
    v.settings.RelayHold = 5;
    // The 90 request reads this text into its one data byte: "5" gives 5, and the 3.9 row shows a
    // fraction is dropped.
    v.addressText = QStringLiteral("5");
    return v;
}

} // namespace

// Each private slot is a Qt test; a slot with a _data partner runs once for every row that partner
// adds.
class TestKrvTables : public QObject
{
    Q_OBJECT

private slots:
    // ExchangeParam picks the parameter exchange step: 1, 2, 4, 5 and 6 are read steps, and adding
    // 10 gives the matching write step that carries the settings bytes; a parameter code is built
    // only in its own steps.
    void requests_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<KRVRequestValues>("values");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<KRVMessage>("expected");

        // Starts each variant from a fresh baseline and applies only the given change, so a row
        // differs from v in exactly the fields its lambda sets.
        auto with = [](auto change) {
            KRVRequestValues v = values();
            change(v);
            return v;
        };
        const KRVRequestValues v = values();
        QTest::newRow("1 start") << qint64(1) << v << true << msg(1, {});
        QTest::newRow("2 disconnect") << qint64(2) << v << true << msg(2, {});
        QTest::newRow("3 status") << qint64(3) << v << true << msg(3, {});
        QTest::newRow("4 polarity") << qint64(4) << v << true << msg(4, {1});
        // Code 5 sends Direction then Target, so the new window's 1 and 48 become {1, 48}.
        QTest::newRow("5 new window") << qint64(5) << v << true << msg(5, {1, 48});
        QTest::newRow("5 ccw to 7") << qint64(5) << with([](auto &x) { x.Direction = 0; x.Target = 7; }) << true
                                    << msg(5, {0, 7});
        // Relay 0 sends a single 0 byte; any other relay sends 1 followed by the relay number, as
        // the next row shows with 12.
        QTest::newRow("6 relay off") << qint64(6) << v << true << msg(6, {0});
        QTest::newRow("6 relay 12") << qint64(6) << with([](auto &x) { x.TrackRelay = 12; }) << true << msg(6, {1, 12});
        QTest::newRow("20 version") << qint64(20) << v << true << msg(20, {});
        QTest::newRow("26 sensor type") << qint64(26) << v << true << msg(26, {});
        QTest::newRow("30 angle") << qint64(30) << v << true << msg(30, {2});
        QTest::newRow("50 sensor state") << qint64(50) << v << true << msg(50, {});
        // values() leaves ExchangeParam unset, and with it 51, 52 and 54 produce nothing.
        QTest::newRow("51 idle") << qint64(51) << v << false << KRVMessage{};
        QTest::newRow("51 read") << qint64(51) << with([](auto &x) { x.ExchangeParam = 1; }) << true << msg(51, {});
        // Eight settings in order MinSpeed, MaxSpeed, AccDelay, EndspeedCorrection,
        // SlowdownPositions, KickstartSpeed, KickstartDuration, PWMFrequency: 50, 100, 6, 20, 4,
        // 99, 7, 19.
        QTest::newRow("51 write") << qint64(51) << with([](auto &x) { x.ExchangeParam = 11; }) << true
                                  << msg(51, {50, 100, 6, 20, 4, 99, 7, 19});
        // Step 2 belongs to code 52, so 51 is not built there.
        QTest::newRow("51 in delay step") << qint64(51) << with([](auto &x) { x.ExchangeParam = 2; }) << false
                                          << KRVMessage{};
        QTest::newRow("52 read") << qint64(52) << with([](auto &x) { x.ExchangeParam = 2; }) << true << msg(52, {});
        // Five delays in order StartDelay, BellDelay, EStopSensorDelay, EndpointDelay,
        // ShutdownDelay: 1, 2, 50, 40, 41.
        QTest::newRow("52 write") << qint64(52) << with([](auto &x) { x.ExchangeParam = 12; }) << true
                                  << msg(52, {1, 2, 50, 40, 41});
        QTest::newRow("52 idle") << qint64(52) << v << false << KRVMessage{};
        QTest::newRow("54 read") << qint64(54) << with([](auto &x) { x.ExchangeParam = 4; }) << true << msg(54, {});
        // Bytes run 50 and 100, AccDelay6 30, SlowdownPositions 4, the MotorFactor pair 1 and 72,
        // then PIDKp 16 and PIDKi 3.
        QTest::newRow("54 write, positions") << qint64(54) << with([](auto &x) { x.ExchangeParam = 14; }) << true
                                             << msg(54, {50, 100, 30, 4, 1, 72, 16, 3});
        // With angleSensor set, the third and fourth bytes become 0 and 30 in place of AccDelay6
        // and SlowdownPositions; every other byte is unchanged.
        QTest::newRow("54 write, angle sensor")
            << qint64(54) << with([](auto &x) { x.ExchangeParam = 14; x.angleSensor = true; x.settings.SlowdownAngle = 30; })
            << true << msg(54, {50, 100, 0, 30, 1, 72, 16, 3});
        // MotorFactor travels as a flag byte and a seven-bit byte: 255 gives 1, 127; 128 gives 1,
        // 0; 32 gives 0, 32; so 128 and up set the flag and send the value less 128.
        QTest::newRow("54 motor factor 255") << qint64(54)
                                             << with([](auto &x) { x.ExchangeParam = 14; x.settings.MotorFactor = 255; })
                                             << true << msg(54, {50, 100, 30, 4, 1, 127, 16, 3});
        QTest::newRow("54 motor factor 128") << qint64(54)
                                             << with([](auto &x) { x.ExchangeParam = 14; x.settings.MotorFactor = 128; })
                                             << true << msg(54, {50, 100, 30, 4, 1, 0, 16, 3});
        QTest::newRow("54 motor factor 32") << qint64(54)
                                            << with([](auto &x) { x.ExchangeParam = 14; x.settings.MotorFactor = 32; })
                                            << true << msg(54, {50, 100, 30, 4, 0, 32, 16, 3});
        QTest::newRow("54 idle") << qint64(54) << v << false << KRVMessage{};
        // Code 59 names the parameter in its first byte, 5 in the AutoPolarity steps and 25 in the
        // RelayHold steps; the write steps add the value, AutoPolarity 12 or RelayHold 5.
        QTest::newRow("59 read polarity") << qint64(59) << with([](auto &x) { x.ExchangeParam = 5; }) << true
                                          << msg(59, {5});
        QTest::newRow("59 write polarity") << qint64(59) << with([](auto &x) { x.ExchangeParam = 15; }) << true
                                           << msg(59, {5, 12});
        QTest::newRow("59 read hold") << qint64(59) << with([](auto &x) { x.ExchangeParam = 6; }) << true
                                      << msg(59, {25});
        QTest::newRow("59 write hold") << qint64(59) << with([](auto &x) { x.ExchangeParam = 16; }) << true
                                       << msg(59, {25, 5});
        // Step 1 belongs to code 51, so 59 stays unbuilt.
        QTest::newRow("59 in basic step") << qint64(59) << with([](auto &x) { x.ExchangeParam = 1; }) << false
                                          << KRVMessage{};
        QTest::newRow("60 calibrate") << qint64(60) << v << true << msg(60, {});
        QTest::newRow("61 calibration") << qint64(61) << v << true << msg(61, {});
        QTest::newRow("90 address 5") << qint64(90) << v << true << msg(90, {5});
        QTest::newRow("90 address 3.9") << qint64(90) << with([](auto &x) { x.addressText = "3.9"; }) << true
                                        << msg(90, {3});
        // Erase and factory reset each carry their confirmation constant as the single data byte.
        QTest::newRow("98 erase") << qint64(98) << v << true << msg(98, {KRVEraseConfirmation});
        QTest::newRow("99 factory reset") << qint64(99) << v << true << msg(99, {KRVFactoryResetConfirmation});
        // Codes built only by their own operations, and codes no one builds.
        for (qint64 code : {0, 7, 8, 10, 31, 32, 36, 38, 53, 62, 100, 127, 128, 256 + 1, -1})
            QTest::newRow(qPrintable(QStringLiteral("%1 not built").arg(code))) << code << v << false << KRVMessage{};
    }

    // Compares field by field so a failure names the part that differs; Data is compared whole, so
    // bytes past Length count too, and every built request must leave Address and Spare at zero.
    void requests()
    {
        QFETCH(qint64, code);
        QFETCH(KRVRequestValues, values);
        QFETCH(bool, sent);
        QFETCH(KRVMessage, expected);
        // code is qint64, so 257 and -1 must reach buildKRVRequest intact; cut to a byte, 257
        // would read as 1 and be built as start.
        const auto built = buildKRVRequest(code, values);
        QCOMPARE(built.has_value(), sent);
        if (sent) {
            QCOMPARE(built->Command, expected.Command);
            QCOMPARE(built->Length, expected.Length);
            QCOMPARE(built->Data, expected.Data);
            QCOMPARE(built->Address, uint8_t(0));
            QCOMPARE(built->Spare, uint8_t(0));
        }
    }

    // Requests made by their own builders rather than by code lookup, each checked against the
    // exact message.
    void directRequests_data()
    {
        QTest::addColumn<KRVMessage>("built");
        QTest::addColumn<KRVMessage>("expected");
        // The stop kind, 1, 2 or 3, goes out as the first byte of command 8 with a second byte of
        // 0.
        QTest::newRow("stop") << buildKRVStop(2) << msg(8, {2, 0});
        QTest::newRow("e-stop on") << buildKRVStop(1) << msg(8, {1, 0});
        QTest::newRow("e-stop off") << buildKRVStop(3) << msg(8, {3, 0});
        QTest::newRow("read position 17") << buildKRVReadPosition(17) << msg(31, {17});
        // Jog number and press state give two bytes: pressing 7 gives 3, 1, pressing 5 gives 1, 1,
        // pressing 1 gives 1, 0; a release zeroes the first byte but keeps the second.
        QTest::newRow("jog 7 press") << buildKRVRotate(7, true) << msg(32, {3, 1});
        QTest::newRow("jog 7 release") << buildKRVRotate(7, false) << msg(32, {0, 1});
        QTest::newRow("jog 1 press") << buildKRVRotate(1, true) << msg(32, {1, 0});
        QTest::newRow("jog 1 release") << buildKRVRotate(1, false) << msg(32, {0, 0});
        QTest::newRow("jog 5 press") << buildKRVRotate(5, true) << msg(32, {1, 1});
        // The angle is split into two seven-bit bytes, high first: 16383 is 127 × 128 + 127 and
        // 8192 is 64 × 128 + 0; the direction follows as the third byte.
        QTest::newRow("go to 16383 cw") << buildKRVGoToAngle(16383, 1) << msg(36, {127, 127, 1});
        QTest::newRow("go to 8192 ccw") << buildKRVGoToAngle(8192, 0) << msg(36, {64, 0, 0});
        // Position number first, then the value split in seven-bit bytes (300 = 2 × 128 + 44),
        // then the flag; with flag 2 the last byte is expected to be 0.
        QTest::newRow("save 25") << buildKRVSavePosition(25, 300, 1) << msg(38, {25, 2, 44, 1});
        QTest::newRow("save, flag 2") << buildKRVSavePosition(3, 0, 2) << msg(38, {3, 0, 0, 0});
    }

    // Compares whole messages, so Address, Spare and all Data bytes must equal what msg produced.
    void directRequests()
    {
        QFETCH(KRVMessage, built);
        QFETCH(KRVMessage, expected);
        QCOMPARE(built, expected);
    }

    // For each reply command, the data lengths KRVReplyAccepted must take; a command with an empty
    // list must be refused at every length from 0 to 8.
    void replyAcceptance_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QList<int>>("lengths"); // accepted lengths among 0..8; {-1} any
        QTest::newRow("1") << 1 << QList<int>{-1};
        QTest::newRow("2") << 2 << QList<int>{-1};
        QTest::newRow("3") << 3 << QList<int>{3};
        QTest::newRow("4") << 4 << QList<int>{1};
        QTest::newRow("10") << 10 << QList<int>{3};
        QTest::newRow("20") << 20 << QList<int>{3};
        QTest::newRow("26") << 26 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("30") << 30 << QList<int>{2, 4, 6};
        QTest::newRow("31") << 31 << QList<int>{-1};
        QTest::newRow("38") << 38 << QList<int>{-1};
        QTest::newRow("50") << 50 << QList<int>{2};
        QTest::newRow("51") << 51 << QList<int>{8};
        QTest::newRow("52") << 52 << QList<int>{5};
        QTest::newRow("54") << 54 << QList<int>{8};
        QTest::newRow("59") << 59 << QList<int>{2};
        QTest::newRow("61") << 61 << QList<int>{4};
        QTest::newRow("90") << 90 << QList<int>{1};
        QTest::newRow("98") << 98 << QList<int>{1};
        QTest::newRow("99") << 99 << QList<int>{1};
        // These codes, 5, 6, 8, 32, 36 and 60 among them, must have no accepted reply length.
        for (int code : {0, 5, 6, 8, 32, 36, 60, 127, 200, 255})
            QTest::newRow(qPrintable(QString::number(code))) << code << QList<int>{};
    }

    void replyAcceptance()
    {
        QFETCH(int, command);
        QFETCH(QList<int>, lengths);
        for (int length = 0; length <= 8; ++length) {
            // The {-1} row accepts every length; any other list accepts only its own lengths, so
            // an empty list accepts none. Lengths above 8 are not tried.
            const bool expected = lengths == QList<int>{-1} || lengths.contains(length);
            QVERIFY2(KRVReplyAccepted(static_cast<uint8_t>(command), static_cast<uint8_t>(length)) == expected,
                     qPrintable(QStringLiteral("length %1").arg(length)));
        }
    }

    // Minor is padded to two digits below 10 (3 becomes 03) and printed in full above, as 127
    // shows.
    void versionText_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("build");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("relayHold");
        QTest::newRow("6.03.2") << 6 << 3 << 2 << "6.03 Build 2" << true;
        // Among these rows only 6.00 Build 2 lacks relay hold settings; 6.00 Build 3 and any minor
        // above 0 have them.
        QTest::newRow("6.00.2") << 6 << 0 << 2 << "6.00 Build 2" << false;
        QTest::newRow("6.00.3") << 6 << 0 << 3 << "6.00 Build 3" << true;
        QTest::newRow("6.01.0") << 6 << 1 << 0 << "6.01 Build 0" << true;
        QTest::newRow("5.09.9") << 5 << 9 << 9 << "5.09 Build 9" << true;
        QTest::newRow("12.127.127") << 12 << 127 << 127 << "12.127 Build 127" << true;
    }

    void versionText()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, build);
        QFETCH(QString, text);
        QFETCH(bool, relayHold);
        QCOMPARE(KRVVersionText(major, minor, build), text);
        // The check gets only minor and build, so major plays no part: 5.09 Build 9 counts as
        // minor 9.
        QCOMPARE(KRVHasRelayHoldSettings(minor, build), relayHold);
    }

    void sensorTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("row");
        QTest::addColumn<bool>("setup");
        QTest::addColumn<bool>("accDelay");
        QTest::newRow("none EN") << 0 << "EN" << "None" << 0 << false << false << true;
        QTest::newRow("none NL") << 0 << "NL" << "Geen" << 0 << false << false << true;
        QTest::newRow("none DE") << 0 << "DE" << "Kein" << 0 << false << false << true;
        QTest::newRow("KRM") << 1 << "EN" << "KRM" << 0 << true << false << true;
        QTest::newRow("KRQ") << 2 << "DE" << "KRQ" << 0 << true << false << true;
        // Type 4 and the failure view share page 1 with the setup button shown and the
        // acceleration delay row hidden; types 0 to 2 stay on page 0.
        QTest::newRow("KRx") << 4 << "NL" << "KRx" << 1 << true << true << false;
        QTest::newRow("fail EN") << 127 << "EN" << "FAIL" << 1 << true << true << false;
        QTest::newRow("fail NL") << 127 << "NL" << "FOUT" << 1 << true << true << false;
        QTest::newRow("fail DE") << 127 << "DE" << "FEHL" << 1 << true << true << false;
        QTest::newRow("3") << 3 << "EN" << "??" << 0 << false << false << true;
        QTest::newRow("-1") << -1 << "EN" << "??" << 0 << false << false << true;
        QTest::newRow("255") << 255 << "EN" << "??" << 0 << false << false << true;
    }

    void sensorTypes()
    {
        QFETCH(int, type);
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(int, page);
        QFETCH(bool, row);
        QFETCH(bool, setup);
        QFETCH(bool, accDelay);
        const KRVSensorTypeView view = KRVSensorTypeFor(type, language);
        QCOMPARE(view.text, text);
        QCOMPARE(view.page, page);
        QCOMPARE(view.slowdownRow, row);
        QCOMPARE(view.setupButton, setup);
        QCOMPARE(view.accDelayRow, accDelay);
    }

    void maxSensor_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<DataBytes>("data");
        QTest::addColumn<qint64>("max");
        // With one byte the type alone decides: 2 gives 24 and 1 gives 48.
        QTest::newRow("KRQ alone") << 1 << DataBytes{2} << qint64(24);
        QTest::newRow("KRM alone") << 1 << DataBytes{1} << qint64(48);
        // With two bytes the second byte is the count, whatever the type.
        QTest::newRow("2, 48") << 2 << DataBytes{2, 48} << qint64(48);
        QTest::newRow("4, 24") << 2 << DataBytes{4, 24} << qint64(24);
        // At length 3 the second byte is ignored and the first decides: type 4 gives 48 and type 2
        // gives 24.
        QTest::newRow("4, 24, 0") << 3 << DataBytes{4, 24, 0} << qint64(48);
        QTest::newRow("2, 24, 0 (length 3 reads byte 0)") << 3 << DataBytes{2, 24, 0} << qint64(24);
        QTest::newRow("8 bytes of KRQ") << 8 << DataBytes{2, 0, 0, 0, 0, 0, 0, 0} << qint64(24);
    }

    void maxSensor()
    {
        QFETCH(int, length);
        QFETCH(DataBytes, data);
        QFETCH(qint64, max);
        QCOMPARE(KRVMaxSensorFor(static_cast<uint8_t>(length), data), max);
    }

    // Every assert here fits one rule: each call first turns every cell at 2 into 1, then sets the
    // cells of both sensor numbers, counted from 1, to 2; 0 and numbers above 48 set nothing. So
    // (3, 4) then (4, 5) leave cells 2, 3, 4 as 1, 2, 2, and (0, 0) only lowers them.
    void sensorState()
    {
        // Value-initialized, so cells no call has marked stay 0.
        std::array<qint64, 49> cells{};
        KRVApplySensorState(cells, 3, 4);
        KRVApplySensorState(cells, 4, 5);
        QCOMPARE(cells[2], qint64(1));
        QCOMPARE(cells[3], qint64(2));
        QCOMPARE(cells[4], qint64(2));
        KRVApplySensorState(cells, 0, 0);
        QCOMPARE(cells[2], qint64(1));
        QCOMPARE(cells[3], qint64(1));
        QCOMPARE(cells[4], qint64(1));
        KRVApplySensorState(cells, 5, 5);
        QCOMPARE(cells[4], qint64(2));
        // 49 would land on the spare cell, and 60 and 255 are out of range, so of these four
        // numbers only 48 marks a cell, index 47.
        KRVApplySensorState(cells, 49, 60);
        KRVApplySensorState(cells, 255, 48);
        QCOMPARE(cells[4], qint64(1));
        QCOMPARE(cells[47], qint64(2));
        QCOMPARE(cells[48], qint64(0)); // the spare cell is never written
        // Only cells 2, 3, 4 and 47 were ever marked, so 45 of the 49 stay 0.
        QCOMPARE(std::count(cells.begin(), cells.end(), qint64(0)), qsizetype(45));
    }

    // Connect and the on/off button start a connection only from state 0, a version reply moves
    // only state 1 to 2, and a disconnect reply ends only state 3.
    void transitions_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<KRVConnEvent>("event");
        QTest::addColumn<int>("next");
        QTest::addColumn<KRVConnAction>("action");
        using E = KRVConnEvent;
        using A = KRVConnAction;
        auto row = [](const char *name, int state, E e, int next, A a) {
            QTest::newRow(name) << state << e << next << a;
        };
        row("0 connect", 0, E::Connect, 1, A::ConnectRequest);
        row("1 connect", 1, E::Connect, 1, A::None);
        row("2 connect", 2, E::Connect, 2, A::None);
        row("3 connect", 3, E::Connect, 3, A::None);
        row("0 button", 0, E::OnOffButton, 1, A::ConnectRequest);
        row("1 button", 1, E::OnOffButton, 1, A::None);
        row("2 button", 2, E::OnOffButton, 3, A::DisconnectRequest);
        row("3 button", 3, E::OnOffButton, 3, A::None);
        row("0 version", 0, E::VersionReply, 0, A::None);
        row("1 version", 1, E::VersionReply, 2, A::None);
        row("2 version", 2, E::VersionReply, 2, A::None);
        row("3 version", 3, E::VersionReply, 3, A::None);
        row("0 request disconnect", 0, E::RequestDisconnect, 0, A::Disconnect);
        row("1 request disconnect", 1, E::RequestDisconnect, 0, A::Disconnect);
        // Only in state 2 does a disconnect request ask the controller first and wait in state 3;
        // from the other states it drops straight to 0.
        row("2 request disconnect", 2, E::RequestDisconnect, 3, A::DisconnectRequest);
        row("3 request disconnect", 3, E::RequestDisconnect, 0, A::Disconnect);
        row("0 reply 2", 0, E::DisconnectReply, 0, A::None);
        row("1 reply 2", 1, E::DisconnectReply, 1, A::None);
        row("2 reply 2", 2, E::DisconnectReply, 2, A::None);
        row("3 reply 2", 3, E::DisconnectReply, 0, A::Disconnect);
        // Watchdog expiry from states 1 to 3 returns to 0 with the no-reply action; the table has
        // no watchdog row for state 0.
        row("1 silence", 1, E::WatchdogExpiry, 0, A::DisconnectNoReply);
        row("2 silence", 2, E::WatchdogExpiry, 0, A::DisconnectNoReply);
        row("3 silence", 3, E::WatchdogExpiry, 0, A::DisconnectNoReply);
    }

    void transitions()
    {
        QFETCH(int, state);
        QFETCH(KRVConnEvent, event);
        QFETCH(int, next);
        QFETCH(KRVConnAction, action);
        // Each row checks one transition from state and event alone, with no connection object.
        const KRVConnStep step = KRVConnectionStep(state, event);
        QCOMPARE(step.next, next);
        QCOMPARE(step.action, action);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("noConnection");
        QTest::addColumn<QString>("noResponse");
        QTest::newRow("EN") << "EN" << "There is no connection with this KRV" << "No response from KRV";
        QTest::newRow("NL") << "NL" << "Er is geen verbinding met deze KRV" << "Geen antwoord van KRV";
        QTest::newRow("DE") << "DE" << "Es gibt keine Verbindung zu diesem KRV" << "Keine Antwort von KRV";
        // Any language other than NL or DE, the empty one included, falls back to English.
        QTest::newRow("other") << "FR" << "There is no connection with this KRV" << "No response from KRV";
        QTest::newRow("empty") << "" << "There is no connection with this KRV" << "No response from KRV";
    }

    void texts()
    {
        QFETCH(QString, language);
        QFETCH(QString, noConnection);
        QFETCH(QString, noResponse);
        QCOMPARE(KRVNoConnectionText(language), noConnection);
        QCOMPARE(KRVNoResponseText(language), noResponse);
    }

    void captions_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("state");
        QTest::newRow("EN on") << "EN" << true << "Turn OFF" << "System On";
        QTest::newRow("EN off") << "EN" << false << "Turn ON" << "System Off";
        QTest::newRow("NL on") << "NL" << true << "Zet UIT" << "Systeem Aan";
        QTest::newRow("NL off") << "NL" << false << "Zet AAN" << "Systeem Uit";
        QTest::newRow("DE on") << "DE" << true << "AUS schalten" << "System Ein";
        QTest::newRow("DE off") << "DE" << false << "EIN schalten" << "System Aus";
    }

    void captions()
    {
        QFETCH(QString, language);
        QFETCH(bool, on);
        QFETCH(QString, button);
        QFETCH(QString, state);
        // Returns an optional; unlike the error texts, captions have no English fallback, so FR
        // and an empty language give none.
        const auto captions = KRVConnectionCaptionsFor(on, language);
        QVERIFY(captions);
        QCOMPARE(captions->button, button);
        QCOMPARE(captions->state, state);
        QVERIFY(!KRVConnectionCaptionsFor(on, QStringLiteral("FR")));
        QVERIFY(!KRVConnectionCaptionsFor(on, QString()));
    }

    void addressNotice_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("EN") << "EN"
                            << "The KRV address has been set to 3\nAttention:\nThe new address becomes active only after "
                               "resetting the KRV\nOrvanel continues to communicate at the old address until the "
                               "connection is dropped";
        QTest::newRow("NL") << "NL"
                            << "Het KRV adres is ingesteld op 3\nLet op:\nHet nieuwe adres wordt pas actief na reset van "
                               "de KRV\nOrvanel blijft communiceren op het oude adres totdat de verbinding wordt "
                               "verbroken";
        QTest::newRow("DE") << "DE"
                            << "Die KRV Adresse wurde eingestellt auf 3\nHinweis:\nDie neue Adresse wird erst nach dem "
                               "Reset des KRV aktiv\nOrvanel kommuniziert weiterhin unter der alten Adresse, bis die "
                               "Verbindung unterbrochen wird";
    }

    void addressNotice()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        // value_or turns a missing notice into an empty string, so a failure shows the text
        // difference; the 3 passed in must appear in the text.
        QCOMPARE(KRVAddressNotice(3, language).value_or(QString()), text);
        QVERIFY(!KRVAddressNotice(3, QStringLiteral("FR")));
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
ORVANEL_TEST_MAIN(TestKrvTables)
#include "tst_krvtables.moc"
