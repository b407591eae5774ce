// The KRN's encodings and requests as tables of values and bytes. No window.
#include "testmain.h"

#include "krn/krnchain.h"
#include "krn/krncodec.h"

// Registering these types lets QTest data columns carry them: addColumn and QFETCH in
// requests_data and requests need a metatype for KrnRequestValues, KRNmessage and DataBytes.
Q_DECLARE_METATYPE(KrnRequestValues)
Q_DECLARE_METATYPE(KRNmessage)
Q_DECLARE_METATYPE(DataBytes)

namespace {

// Builds the message a row expects. Length is set apart from the data, so it holds the length code
// passed to buildKRNRequest, not the byte count: msg(70, 1, {0, 1, 0}) has Length 1 and three data
// bytes.
KRNmessage msg(uint8_t command, uint8_t length, DataBytes data)
{
    KRNmessage m;
    m.Command = command;
    m.Length = length;
    m.Data = data;
    return m;
}

// The set every request row starts from. DCC address 1000 travels as the groups 104 and 7, pin 41
// as itself, and track bits 0, 6, 12 and 23 as the groups {32, 1, 1, 1}. "set method write" then
// expects {arg, 3, 4, 16, 32, 1, 1, 1}.
KrnSetValues aSet()
{
    KrnSetValues s;
    s.DCCaddress = 1000;
    s.QBpin = 41;
    s.KRV = 3;
    s.controlMethod = 4;
    s.trackRelays = 16;
    s.trackMap = (1u << 0) | (1u << 6) | (1u << 12) | (1u << 23);
    return s;
}

} // namespace

class TestKrnRequests : public QObject
{
    Q_OBJECT

private slots:
    // Each address is split into two 7-bit groups, low first. For example 1000 = 7 × 128 + 104
    // gives low 104 and high 7, and 128 gives 0 and 1. 16383 = 127 × 128 + 127 fills both groups.
    void dccAddress_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::newRow("0") << 0 << 0 << 0;
        QTest::newRow("127") << 127 << 127 << 0;
        QTest::newRow("128") << 128 << 0 << 1;
        QTest::newRow("1000") << 1000 << 104 << 7;
        QTest::newRow("2047") << 2047 << 127 << 15;
        QTest::newRow("16383, the widest a reply brings") << 16383 << 127 << 127;
    }

    // Both directions are checked: the split must give the row's groups, and joining those groups
    // must give back the same address.
    void dccAddress()
    {
        QFETCH(int, address);
        QFETCH(int, low);
        QFETCH(int, high);
        const KrnCodec::DccGroups g = KrnCodec::splitDCCaddress(uint16_t(address));
        QCOMPARE(int(g.low), low);
        QCOMPARE(int(g.high), high);
        QCOMPARE(int(KrnCodec::joinDCCaddress(g.low, g.high)), address);
    }

    // Walks 0 to 0xFFFF in steps of 37, which is 1772 addresses, including those above 16383 that
    // two groups cannot hold. Only the 7-bit rule is checked here; there is no round trip.
    void dccAddressNeverCarriesBit7()
    {
        for (uint32_t a = 0; a <= 0xFFFF; a += 37) {
            const KrnCodec::DccGroups g = KrnCodec::splitDCCaddress(uint16_t(a));
            QVERIFY(g.low < 0x80 && g.high < 0x80);
        }
    }

    // The 24 track bits split into four 6-bit groups, with the highest bits first. Group 0 holds
    // bits 18–23, so bit 23 becomes 32 there. Group 3 holds bits 0–5, so bit 0 becomes 1. Bits 6
    // and 12 land as 1 in groups 2 and 1.
    void trackMap_data()
    {
        QTest::addColumn<uint>("map");
        QTest::addColumn<QList<int>>("groups");
        QTest::newRow("box 0") << 1u << QList<int>{0, 0, 0, 1};
        QTest::newRow("box 23") << (1u << 23) << QList<int>{32, 0, 0, 0};
        QTest::newRow("all 24") << 0xFFFFFFu << QList<int>{63, 63, 63, 63};
        QTest::newRow("bits 0 6 12 23") << ((1u << 0) | (1u << 6) | (1u << 12) | (1u << 23)) << QList<int>{32, 1, 1, 1};
        QTest::newRow("none") << 0u << QList<int>{0, 0, 0, 0};
    }

    // The four groups are copied into a QList so a single QCOMPARE checks them all. The join must
    // then give back the original 24-bit map.
    void trackMap()
    {
        QFETCH(uint, map);
        QFETCH(QList<int>, groups);
        const auto g = KrnCodec::splitTrackMap(map);
        QCOMPARE((QList<int>{g[0], g[1], g[2], g[3]}), groups);
        QCOMPARE(uint(KrnCodec::joinTrackMap(g[0], g[1], g[2], g[3])), map);
    }

    // Of 0xFF000001 only bit 0 survives the split, so the groups equal those of the plain map 1.
    // Bits 24–31 are dropped, not folded into group 0.
    void trackMapIgnoresBitsAbove23()
    {
        const auto g = KrnCodec::splitTrackMap(0xFF000001u);
        QCOMPARE((QList<int>{g[0], g[1], g[2], g[3]}), (QList<int>{0, 0, 0, 1}));
    }

    // Parsed wide, clamped, then narrowed: no field wraps through a narrow type.
    void fieldValue_data()
    {
        // Each row gives the text, its lower and upper bound, and the value fieldValue must
        // return. A fraction is cut toward zero: "12.9" gives 12. 65537 gives 2047 and does not
        // wrap to 1 through 16 bits. Empty text and letters give 0 in the 0–2047 range.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("lo");
        QTest::addColumn<qint64>("hi");
        QTest::addColumn<qint64>("value");
        QTest::newRow("dcc 70000") << "70000" << qint64(0) << qint64(2047) << qint64(2047);
        QTest::newRow("dcc 65537") << "65537" << qint64(0) << qint64(2047) << qint64(2047);
        QTest::newRow("dcc 3000") << "3000" << qint64(0) << qint64(2047) << qint64(2047);
        QTest::newRow("dcc -5") << "-5" << qint64(0) << qint64(2047) << qint64(0);
        QTest::newRow("dcc empty") << "" << qint64(0) << qint64(2047) << qint64(0);
        QTest::newRow("dcc letters") << "abc" << qint64(0) << qint64(2047) << qint64(0);
        QTest::newRow("dcc 12.9") << "12.9" << qint64(0) << qint64(2047) << qint64(12);
        QTest::newRow("pin 300") << "300" << qint64(1) << qint64(128) << qint64(128);
        QTest::newRow("pin 257") << "257" << qint64(1) << qint64(128) << qint64(128);
        QTest::newRow("pin 0") << "0" << qint64(1) << qint64(128) << qint64(1);
        QTest::newRow("pin 7.5") << "7.5" << qint64(1) << qint64(128) << qint64(7);
        QTest::newRow("bus 17") << "17" << qint64(1) << qint64(16) << qint64(16);
        QTest::newRow("bus 12.7") << "12.7" << qint64(1) << qint64(16) << qint64(12);
        QTest::newRow("extended 97") << "97" << qint64(1) << qint64(96) << qint64(96);
        QTest::newRow("extended -4") << "-4" << qint64(1) << qint64(96) << qint64(1);
        // Twenty-three digits is more than qint64 holds, yet the result is still the upper bound
        // 16.
        QTest::newRow("huge") << "99999999999999999999999" << qint64(1) << qint64(16) << qint64(16);
    }

    void fieldValue()
    {
        QFETCH(QString, text);
        QFETCH(qint64, lo);
        QFETCH(qint64, hi);
        QFETCH(qint64, value);
        QCOMPARE(KrnCodec::fieldValue(text, lo, hi), value);
    }

    // The text always shows the minor number with two digits: 1.5 becomes "1.05". The flags fix
    // which versions offer each option. For example, 1.0.4 offers neither, 1.0.5 and 1.0.7 offer
    // suppression only, 1.0.8 offers both, and 0.0.0 offers neither.
    void versionText_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("build");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("suppress");
        QTest::addColumn<bool>("rcn");
        QTest::newRow("1.0.4") << 1 << 0 << 4 << "1.00 Build 4" << false << false;
        QTest::newRow("1.0.5") << 1 << 0 << 5 << "1.00 Build 5" << true << false;
        QTest::newRow("1.0.7") << 1 << 0 << 7 << "1.00 Build 7" << true << false;
        QTest::newRow("1.0.8") << 1 << 0 << 8 << "1.00 Build 8" << true << true;
        QTest::newRow("1.5.7") << 1 << 5 << 7 << "1.05 Build 7" << true << true;
        QTest::newRow("1.12.0") << 1 << 12 << 0 << "1.12 Build 0" << true << true;
        QTest::newRow("0.1.0") << 0 << 1 << 0 << "0.01 Build 0" << true << true;
        QTest::newRow("2.0.0") << 2 << 0 << 0 << "2.00 Build 0" << true << true;
        QTest::newRow("0.0.0") << 0 << 0 << 0 << "0.00 Build 0" << false << false;
    }

    // One row checks the version text and both option queries for the same version.
    void versionText()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, build);
        QFETCH(QString, text);
        QFETCH(bool, suppress);
        QFETCH(bool, rcn);
        QCOMPARE(KrnCodec::versionText(major, minor, build), text);
        QCOMPARE(KrnCodec::offersSuppress(major, minor, build), suppress);
        QCOMPARE(KrnCodec::offersRcn213(major, minor, build), rcn);
    }

    // The command, length and argument columns are qint64, so codes out of range such as 20 + 256
    // reach the builder unnarrowed. The built column says whether the returned optional must hold
    // a message; when it does, expected gives its exact bytes.
    void requests_data()
    {
        QTest::addColumn<qint64>("command");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("argument");
        QTest::addColumn<KrnRequestValues>("values");
        QTest::addColumn<bool>("built");
        QTest::addColumn<KRNmessage>("expected");

        // Starts from default-constructed values plus aSet() and applies one change. The changed
        // rows show the defaults: usbKRN and baud19k2 are true, and suppress, rcnLinear and
        // rcnNonLinear are false.
        auto with = [](auto change) {
            KrnRequestValues v;
            v.set = aSet();
            change(v);
            return v;
        };
        const KrnRequestValues v = with([](KrnRequestValues &) {});

        // The version request carries no data bytes at all.
        QTest::newRow("version") << qint64(20) << qint64(0) << qint64(0) << v << true << msg(20, 0, {});
        // A read with length 1 and a write with length 3 send the same three USB bytes. Only the
        // last byte depends on usbKRN: 0 when it is true, 1 when it is false.
        QTest::newRow("usb read") << qint64(70) << qint64(1) << qint64(0) << v << true << msg(70, 1, {0, 1, 0});
        QTest::newRow("usb write KRN") << qint64(70) << qint64(3) << qint64(0) << v << true << msg(70, 3, {0, 1, 0});
        QTest::newRow("usb write QBRA") << qint64(70) << qint64(3) << qint64(0)
                                        << with([](KrnRequestValues &x) { x.usbKRN = false; }) << true
                                        << msg(70, 3, {0, 1, 1});
        QTest::newRow("rs485 read") << qint64(70) << qint64(1) << qint64(1) << v << true << msg(70, 1, {1, 1, 1});
        // The RS485 bit rate becomes the middle byte: 19k2 gives 1 and 38k4 gives 2. The next row
        // shows that clearing 19k2 with nothing else selected gives 0.
        QTest::newRow("rs485 write 38k4")
            << qint64(70) << qint64(3) << qint64(1) << with([](KrnRequestValues &x) {
                   x.baud19k2 = false;
                   x.baud38k4 = true;
               }) << true
            << msg(70, 3, {1, 2, 1});
        QTest::newRow("rs485 write none selected")
            << qint64(70) << qint64(3) << qint64(1) << with([](KrnRequestValues &x) { x.baud19k2 = false; })
            << true << msg(70, 3, {1, 0, 1});
        QTest::newRow("bus read") << qint64(71) << qint64(1) << qint64(1) << v << true << msg(71, 1, {1, 0, 0, 0});
        // The bus address and extended address go out one lower than held, while enforce goes out
        // as is. For example {16, 96, 1} becomes {15, 95, 1} after the argument byte.
        QTest::newRow("bus write 16 96 enforced")
            << qint64(71) << qint64(4) << qint64(1) << with([](KrnRequestValues &x) { x.bus = {16, 96, 1}; })
            << true << msg(71, 4, {1, 15, 95, 1});
        QTest::newRow("probe") << qint64(72) << qint64(1) << qint64(1) << v << true << msg(72, 1, {1});
        // Even a read of a set sends its values: argument 1, then DCC 1000 as 104 and 7, then pin
        // 41.
        QTest::newRow("set address read") << qint64(73) << qint64(1) << qint64(1) << v << true
                                          << msg(73, 1, {1, 104, 7, 41});
        QTest::newRow("set address write") << qint64(73) << qint64(4) << qint64(0) << v << true
                                           << msg(73, 4, {0, 104, 7, 41});
        QTest::newRow("set method write") << qint64(74) << qint64(8) << qint64(1) << v << true
                                          << msg(74, 8, {1, 3, 4, 16, 32, 1, 1, 1});
        // Arguments above 1 name a set with no editor, so no message is built for commands 73 and
        // 74.
        QTest::newRow("set 2 has no editor") << qint64(73) << qint64(4) << qint64(2) << v << false << KRNmessage{};
        QTest::newRow("method set 2 has no editor") << qint64(74) << qint64(1) << qint64(2) << v << false
                                                    << KRNmessage{};
        // With the set's values cleared, a set request cannot be built, even for a valid argument.
        QTest::newRow("set without values") << qint64(74) << qint64(8) << qint64(0)
                                            << with([](KrnRequestValues &x) { x.set.reset(); }) << false
                                            << KRNmessage{};
        // The suppress byte is inverted: suppress true sends 0, false sends 1.
        QTest::newRow("suppress on") << qint64(75) << qint64(2) << qint64(1)
                                     << with([](KrnRequestValues &x) { x.suppress = true; }) << true
                                     << msg(75, 2, {1, 0});
        QTest::newRow("suppress off") << qint64(75) << qint64(2) << qint64(1) << v << true << msg(75, 2, {1, 1});
        // The RCN-213 option sends 0 when off, 4 for linear and 5 for non-linear. With both flags
        // set, the non-linear value 5 is what goes out.
        QTest::newRow("rcn off") << qint64(75) << qint64(2) << qint64(2) << v << true << msg(75, 2, {2, 0});
        QTest::newRow("rcn linear") << qint64(75) << qint64(2) << qint64(2)
                                    << with([](KrnRequestValues &x) { x.rcnLinear = true; }) << true
                                    << msg(75, 2, {2, 4});
        QTest::newRow("rcn both: the later wins") << qint64(75) << qint64(2) << qint64(2)
                                                  << with([](KrnRequestValues &x) {
                                                         x.rcnLinear = true;
                                                         x.rcnNonLinear = true;
                                                     }) << true
                                                  << msg(75, 2, {2, 5});
        QTest::newRow("option 3 unknown") << qint64(75) << qint64(2) << qint64(3) << v << false << KRNmessage{};
        // A factory reset sends only its confirm byte, taken from KrnCodec, so the table does not
        // hold its value.
        QTest::newRow("factory reset") << qint64(99) << qint64(1) << qint64(0) << v << true
                                       << msg(99, 1, {KrnCodec::kFactoryResetConfirm});
        QTest::newRow("unknown code") << qint64(21) << qint64(1) << qint64(0) << v << false << KRNmessage{};
        // 276 is not reduced to its low byte 20. A code with bits above 7 is refused, not sent as
        // the version request.
        QTest::newRow("code with high bits") << qint64(20 + 256) << qint64(0) << qint64(0) << v << false
                                             << KRNmessage{};
    }

    void requests()
    {
        QFETCH(qint64, command);
        QFETCH(qint64, length);
        QFETCH(qint64, argument);
        QFETCH(KrnRequestValues, values);
        QFETCH(bool, built);
        QFETCH(KRNmessage, expected);
        // The optional must be empty exactly where the row says built is false. The bytes are
        // compared only when it holds a message.
        const std::optional<KRNmessage> m = buildKRNRequest(command, length, argument, values);
        QCOMPARE(m.has_value(), built);
        if (built)
            QCOMPARE(*m, expected);
    }

    // Values the editors hold as given never leave as bytes with bit 7.
    void everyDataByteIsSevenBit()
    {
        // Every field holds its widest value: the bus gets 255 three times and the set gets
        // 0xFFFF, 255 four times and 0xFFFFFFFF. Each command is tried with its write length and
        // arguments 0 to 2. Combinations the builder refuses are skipped, and every built one must
        // have a 7-bit command and data.
        KrnRequestValues v;
        v.bus = {255, 255, 255};
        v.set = KrnSetValues{0xFFFF, 255, 255, 255, 255, 0xFFFFFFFF};
        for (qint64 command : {20, 70, 71, 72, 73, 74, 75, 99})
            for (qint64 argument : {0, 1, 2}) {
                const auto m = buildKRNRequest(command, KrnCodec::writeLength(uint8_t(command)), argument, v);
                if (!m)
                    continue;
                QVERIFY(m->Command < 0x80);
                for (uint8_t b : m->Data)
                    QVERIFY2(b < 0x80, qPrintable(QStringLiteral("command %1").arg(command)));
            }
    }
};

ORVANEL_TEST_MAIN(TestKrnRequests)
#include "tst_krnrequests.moc"
