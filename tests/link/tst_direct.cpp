/*
 * Checks the direct link's framing both ways. DirectFrame::build turns address, command, length
 * and data into wire bytes, and DirectReceiver takes them back one byte at a time, returning a
 * message only at the byte that completes a frame. As the rows show, a frame is a start byte
 * holding the address with 0xC0 set, then the command, the length, the data up to the length, and
 * the XOR of all earlier bytes masked to seven bits. The receiver rows cover recovery from
 * restarts, bad bytes and overlong lengths. FrameGuardSpy counts the reports given when a command
 * or data byte has bit 7 set.
 */
#include "link/direct.h"
#include "frameguardspy.h"
#include "testbytes.h"
#include "testmain.h"

Q_DECLARE_METATYPE(DataBytes)

namespace {

// Feeds every byte, collecting each completed message.
QList<structKRVmessage> receiveAll(DirectReceiver &receiver, const QByteArray &input)
{
    QList<structKRVmessage> out;
    for (char c : input) {
        // Push returns an empty result until a frame's last byte, so only completed frames are
        // appended. The receiver's state lives in the object and carries over between calls.
        if (auto message = receiver.push(static_cast<uint8_t>(c)))
            out.append(*message);
    }
    return out;
}

} // namespace

class DirectTest : public QObject
{
    Q_OBJECT
private slots:
    void frameBytes_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("length");
        QTest::addColumn<DataBytes>("data");
        QTest::addColumn<QByteArray>("expected");
        // Checksum worked out: 0xC1 ^ 0x14 ^ 0x00 = 0xD5, and masking with 0x7F gives 0x55.
        QTest::newRow("controller 1, command 20, no data")
            << 1 << 20 << 0 << DataBytes{} << bytes({0xC1, 0x14, 0x00, 0x55});
        // 0xC1 ^ 0x05 ^ 0x02 ^ 0x01 ^ 0x0A = 0xCD, which masks to 0x4D.
        QTest::newRow("controller 1, command 5, two data bytes")
            << 1 << 5 << 2 << DataBytes{1, 10} << bytes({0xC1, 0x05, 0x02, 0x01, 0x0A, 0x4D});
        QTest::newRow("KRN, command 20")
            << 0 << 20 << 0 << DataBytes{} << bytes({0xC0, 0x14, 0x00, 0x54});
        // Bytes beyond the length are not sent.
        QTest::newRow("length 1 ignores the rest")
            << 7 << 127 << 1 << DataBytes{0x7F, 9, 9, 9, 9, 9, 9, 9}
            << bytes({0xC7, 0x7F, 0x01, 0x7F, (0xC7 ^ 0x7F ^ 0x01 ^ 0x7F) & 0x7F});
        QTest::newRow("eight data bytes")
            << 2 << 3 << 8 << DataBytes{1, 2, 3, 4, 5, 6, 7, 8}
            << bytes({0xC2, 3, 8, 1, 2, 3, 4, 5, 6, 7, 8, (0xC2 ^ 3 ^ 8 ^ 1 ^ 2 ^ 3 ^ 4 ^ 5 ^ 6 ^ 7 ^ 8) & 0x7F});
        // A length above eight builds no frame at all: the result is an empty byte array.
        QTest::newRow("length 9 has no frame") << 1 << 1 << 9 << DataBytes{} << QByteArray();
    }
    void frameBytes()
    {
        QFETCH(int, address);
        QFETCH(int, command);
        QFETCH(int, length);
        QFETCH(DataBytes, data);
        QFETCH(QByteArray, expected);
        QCOMPARE(DirectFrame::build(address, command, length, data).toHex(' '), expected.toHex(' '));
    }

    // Each row: the bytes received, then the messages expected as
    // "address command length d0 d1 ..." (the data bytes up to the length).
    void receiver_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("valid frame") << bytes({0xC1, 0x14, 0x00, 0x55}) << QStringList{"1 20 0"};
        QTest::newRow("frame with data")
            << bytes({0xC1, 0x05, 0x02, 0x01, 0x0A, 0x4D}) << QStringList{"1 5 2 1 10"};
        QTest::newRow("every address")
            << (DirectFrame::build(0, 1, 0, {}) + DirectFrame::build(7, 2, 1, {5}))
            << QStringList{"0 1 0", "7 2 1 5"};
        QTest::newRow("eight data bytes")
            << DirectFrame::build(4, 9, 8, {1, 2, 3, 4, 5, 6, 7, 127}) << QStringList{"4 9 8 1 2 3 4 5 6 7 127"};
        // 0xC3 begins a frame, but the 0xC2 of the following frame restarts the receiver, so only
        // controller 2's message comes out.
        QTest::newRow("start byte mid-frame restarts")
            << (bytes({0xC3, 0x05, 0x02, 0x01}) + DirectFrame::build(2, 6, 1, {9})) << QStringList{"2 6 1 9"};
        // 0x80 in the length position drops the frame. The bytes after it are ignored until the
        // next start byte.
        QTest::newRow("0x80 mid-frame drops it")
            << (bytes({0xC1, 0x05, 0x80, 0x00, 0x44}) + DirectFrame::build(1, 20, 0, {})) << QStringList{"1 20 0"};
        // The length 9 is refused at once, so its nine data bytes and the trailing 0x4C are
        // treated as idle bytes below 0x80.
        QTest::newRow("length 9 dropped, rest ignored until start")
            << (bytes({0xC1, 0x05, 0x09, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x4C}) + DirectFrame::build(1, 20, 0, {}))
            << QStringList{"1 20 0"};
        // The checksum for this frame is 0x55, so 0x56 drops it, and the receiver still takes the
        // frame that follows.
        QTest::newRow("bad checksum, next frame received")
            << (bytes({0xC1, 0x14, 0x00, 0x56}) + DirectFrame::build(1, 21, 0, {})) << QStringList{"1 21 0"};
        // A mismatch returns to idle: a later byte equal to the checksum does not
        // complete the dropped frame.
        QTest::newRow("bad checksum then matching byte")
            << bytes({0xC1, 0x14, 0x00, 0x56, 0x55}) << QStringList{};
        QTest::newRow("garbage before frame")
            << (bytes({0x00, 0x7F, 0x90, 0xFF, 0xC8, 0x14}) + DirectFrame::build(5, 3, 1, {48})) << QStringList{"5 3 1 48"};
        QTest::newRow("idle bytes below 0x80 ignored")
            << bytes({0x14, 0x00, 0x55}) << QStringList{};
        QTest::newRow("two frames back to back")
            << (DirectFrame::build(1, 10, 2, {1, 3}) + DirectFrame::build(1, 3, 1, {48}))
            << QStringList{"1 10 2 1 3", "1 3 1 48"};
    }
    void receiver()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, expected);
        DirectReceiver receiver;
        QStringList got;
        for (const auto &m : receiveAll(receiver, input)) {
            QString line = QStringLiteral("%1 %2 %3").arg(m.Address).arg(m.Command).arg(m.Length);
            for (int i = 0; i < m.Length; ++i)
                line += QStringLiteral(" %1").arg(m.Data[i]);
            got << line;
        }
        QCOMPARE(got, expected);
        // Every row ends on either a completed frame or a dropped one, so the receiver has to end
        // idle.
        QCOMPARE(receiver.state, DirectReceive::kIdle);
    }

    void splitFrameAcrossCalls()
    {
        // The state carries over between data-received events.
        DirectReceiver receiver;
        const QByteArray frame = DirectFrame::build(1, 5, 2, {1, 10});
        for (int i = 0; i < frame.size() - 1; ++i)
            QVERIFY(!receiver.push(static_cast<uint8_t>(frame[i])));
        const auto message = receiver.push(static_cast<uint8_t>(frame.back()));
        QVERIFY(message);
        QCOMPARE(message->Command, uint8_t(5));
    }

    void dataBeyondLengthKeepsEarlierBytes()
    {
        DirectReceiver receiver;
        // The first frame fills all eight data slots.
        receiveAll(receiver, DirectFrame::build(1, 9, 8, {11, 12, 13, 14, 15, 16, 17, 18}));
        const auto messages = receiveAll(receiver, DirectFrame::build(1, 20, 1, {99}));
        QCOMPARE(messages.size(), 1);
        const DataBytes expected{99, 12, 13, 14, 15, 16, 17, 18};
        // The receiver does not clear Data between frames. The second frame, of length 1,
        // overwrites only Data[0], so 12 to 18 remain from the first frame.
        QCOMPARE(messages[0].Data, expected);
    }
    // A byte with bit 7 set would read as a start byte: no frame, and a report.
    void highBytesBuildNoFrame_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("dataByte");
        QTest::addColumn<bool>("built");
        QTest::newRow("command 0x80") << 0x80 << 0 << 0 << false;
        QTest::newRow("command 0xFF") << 0xFF << 1 << 5 << false;
        QTest::newRow("data 0x80") << 5 << 2 << 0x80 << false;
        QTest::newRow("all 7-bit") << 0x7F << 2 << 0x7F << true;
        QTest::newRow("high byte beyond the length") << 5 << 1 << 0x80 << true;
    }
    void highBytesBuildNoFrame()
    {
        QFETCH(int, command);
        QFETCH(int, length);
        QFETCH(int, dataByte);
        QFETCH(bool, built);
        FrameGuardSpy spy;
        // The tested byte sits at index 1, so it only counts when the length is at least 2.
        const DataBytes data{1, uint8_t(dataByte), 3, 4, 5, 6, 7, 8};
        const QByteArray frame = DirectFrame::build(1, uint8_t(command), uint8_t(length), data);
        QCOMPARE(!frame.isEmpty(), built);
        // Each refused build gives exactly one report, and a built frame gives none.
        QCOMPARE(spy.count(), built ? 0 : 1);
    }

};

ORVANEL_TEST_MAIN(DirectTest)
#include "tst_direct.moc"
