// QBRA frames: the writer's exact bytes, the checksum, the receiver's echo
// tests and the device message inside a reply.
#include "link/qbraframe.h"
#include "testbytes.h"
#include "testmain.h"

#include <QtTest>

namespace {

// Feeds `wire` byte by byte; returns the number of completed replies and
// leaves the last one in `in` (the receiver is not emptied in between here).
int feed(structMessageBuffer &in, const structMessageBuffer &out, const QByteArray &wire)
{
    // Counts only the bytes for which receiveByte reports a complete reply. `in` is never reset,
    // so after several replies only the last one is kept.
    int completed = 0;
    for (char c : wire) {
        if (qbra::receiveByte(in, out, static_cast<uint8_t>(c)) == BusRx::Complete)
            ++completed;
    }
    return completed;
}

// Builds the outstanding request that the receiver checks a reply's echoed fields against.
structMessageBuffer outstanding(const structQBRAmessage &p, int toggle, BoardAddress board)
{
    structMessageBuffer out;
    qbra::writeFrame(out, p, toggle, board);
    return out;
}

} // namespace

Q_DECLARE_METATYPE(structQBRAmessage)
Q_DECLARE_METATYPE(BoardAddress)

class TestQbra : public QObject
{
    Q_OBJECT

private slots:
    void checksum_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("checksum");
        // 0x43 + 0x60 (0xE0 without bit 7) = 0xA3, which is 0x23 mod 128. Then 128 - 0x23 = 0x5D,
        // and with bit 7 set that is 0xDD. So the low 7 bits of the whole frame sum to 0 mod 128.
        QTest::newRow("poll board 1") << bytes({0x43, 0xE0}) << 0xDD;
        QTest::newRow("sum 0 mod 128 gives 0x80") << bytes({0x40, 0xC0}) << 0x80;
        // 0x01 + 0x7F + 0x00 = 128, which is 0 mod 128, so this also gives 0x80.
        QTest::newRow("only the low 7 bits count") << bytes({0x01, 0xFF, 0x80}) << 0x80;
        QTest::newRow("nothing") << QByteArray() << 0x80;
    }
    void checksum()
    {
        QFETCH(QByteArray, frame);
        QFETCH(int, checksum);
        QCOMPARE(int(busframe::checksumByte(reinterpret_cast<const uint8_t *>(frame.constData()), int(frame.size()))),
                 checksum);
    }

    void writer_data()
    {
        QTest::addColumn<structQBRAmessage>("payload");
        QTest::addColumn<int>("toggle");
        QTest::addColumn<BoardAddress>("board");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("first poll, plain board 1")
            << payload({}) << 1 << BoardAddress{1, false} << bytes({0x43, 0xE0, 0xDD});
        // Payload bytes go out with bit 7 set, so 0x11 becomes 0x91 and 20 becomes 0x94. The
        // second byte, 0xE2, is followed by these two payload bytes.
        QTest::newRow("plain board 2, controller 1, command 20")
            << payload({0x11, 20}) << 0 << BoardAddress{2, false} << bytes({0x07, 0xE2, 0x91, 0x94, 0xF2});
        QTest::newRow("plain board 16, toggle 1")
            << payload({}) << 1 << BoardAddress{16, false} << bytes({0x7F, 0xE0, 0xA1});
        // An extended board adds a byte after the length byte, here 0x84 for board 5. A reply has
        // to echo this byte.
        QTest::newRow("extended board 5, poll")
            << payload({}) << 1 << BoardAddress{5, true} << bytes({0x43, 0xF0, 0x84, 0xC9});
        QTest::newRow("extended board 96, KRN command 20 with data")
            << payload({0x10, 20, 0x7F, 0}) << 0 << BoardAddress{96, true}
            << bytes({0x03, 0xF4, 0xDF, 0x90, 0x94, 0xFF, 0x80, 0x87});
    }
    void writer()
    {
        QFETCH(structQBRAmessage, payload);
        QFETCH(int, toggle);
        QFETCH(BoardAddress, board);
        QFETCH(QByteArray, wire);
        structMessageBuffer out;
        // Count is preset to a non-zero value to show that writeFrame leaves it at 0.
        out.Count = 3;
        qbra::writeFrame(out, payload, toggle, board);
        QCOMPARE(frameBytes(out), wire);
        QCOMPARE(int(out.Count), 0);
        // Only the header is below 0x80.
        for (int i = 1; i < wire.size(); ++i)
            QVERIFY(uint8_t(wire[i]) >= 0x80);
    }

    void replyIsTakenAndItsMessageExtracted()
    {
        const auto out = outstanding(payload({0x11, 20}), 0, {2, false});
        structMessageBuffer in;
        // Five payload bytes follow 0xE5. 0x91 and 0x94 give address 1 and command 20, and 0x86
        // 0x80 0x81 give the data 6, 0, 1, so the length is 5 - 2 = 3.
        QCOMPARE(feed(in, out, bytes({0x07, 0xE5, 0x91, 0x94, 0x86, 0x80, 0x81, 0xE8})), 1);

        structKRVmessage message;
        message.Data = {9, 9, 9, 9, 9, 9, 9, 9};
        QVERIFY(qbra::extractMessage(in, message));
        QCOMPARE(int(message.Address), 1);
        QCOMPARE(int(message.Command), 20);
        QCOMPARE(int(message.Length), 3);
        const DataBytes expected{6, 0, 1, 9, 9, 9, 9, 9}; // bytes beyond the length are left
        QCOMPARE(message.Data, expected);
    }

    void replyAcceptance_data()
    {
        QTest::addColumn<BoardAddress>("board");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("accepted");
        const BoardAddress plain1{1, false};
        const BoardAddress ext5{5, true};
        QTest::newRow("poll answer") << plain1 << bytes({0x43, 0xE0, 0xDD}) << true;
        // 0xC0 differs from the sent 0xE0 only in bit 0x20 and is still accepted, while 0xF0 and
        // 0xA0 are refused.
        QTest::newRow("bit 0x20 of the length byte is free") << plain1 << bytes({0x43, 0xC0, 0xFD}) << true;
        QTest::newRow("extended bit differs") << plain1 << bytes({0x43, 0xF0, 0xCD}) << false;
        QTest::newRow("bit 0x40 differs") << plain1 << bytes({0x43, 0xA0, 0x9D}) << false;
        // 0x03 differs from the sent 0x43 in bit 0x40 only, and the reply must echo it.
        QTest::newRow("other toggle") << plain1 << bytes({0x03, 0xE0, 0x9D}) << false;
        QTest::newRow("other board") << plain1 << bytes({0x47, 0xE0, 0xD9}) << false;
        QTest::newRow("wrong checksum") << plain1 << bytes({0x43, 0xE0, 0xDE}) << false;
        // 0x11 lacks bit 7 inside the payload, which spoils the reply.
        QTest::newRow("payload byte below 0x80 breaks it") << plain1 << bytes({0x43, 0xE1, 0x11, 0xCB}) << false;
        QTest::newRow("extended, address echoed") << ext5 << bytes({0x43, 0xF0, 0x84, 0xC9}) << true;
        QTest::newRow("extended, other address") << ext5 << bytes({0x43, 0xF0, 0x85, 0xC8}) << false;
        QTest::newRow("extended, plain reply") << ext5 << bytes({0x43, 0xE0, 0xDD}) << false;
        // The second 0x43 restarts the receiver, so the half reply before it is dropped and the
        // full reply is taken.
        QTest::newRow("header restarts a reply in progress")
            << plain1 << bytes({0x43, 0xE2, 0x91, 0x43, 0xE0, 0xDD}) << true;
        // Bytes before a header are ignored, even one equal to the checksum.
        QTest::newRow("stray bytes before the header") << plain1 << bytes({0x80, 0xDD, 0x43, 0xE0, 0xDD}) << true;
    }
    void replyAcceptance()
    {
        QFETCH(BoardAddress, board);
        QFETCH(QByteArray, reply);
        QFETCH(bool, accepted);
        const auto out = outstanding(payload({}), 1, board);
        structMessageBuffer in;
        QCOMPARE(feed(in, out, reply), accepted ? 1 : 0);
    }

    void extendedReplyCarriesItsPayloadFromByte3()
    {
        const auto out = outstanding(payload({}), 1, {5, true});
        structMessageBuffer in;
        // KRN, command 1, data 2: 0x43 F3 84 90 81 82 + checksum
        QByteArray reply = bytes({0x43, 0xF3, 0x84, 0x90, 0x81, 0x82});
        reply.append(char(busframe::checksumByte(reinterpret_cast<const uint8_t *>(reply.constData()), 6)));
        // The payload starts after the echoed address byte. 0x90 gives address 0, 0x81 gives
        // command 1, and 0x82 gives the single data byte, 2.
        QCOMPARE(feed(in, out, reply), 1);
        structKRVmessage message;
        QVERIFY(qbra::extractMessage(in, message));
        QCOMPARE(int(message.Address), 0);
        QCOMPARE(int(message.Command), 1);
        QCOMPARE(int(message.Length), 1);
        QCOMPARE(int(message.Data[0]), 2);
    }

    void replyWithoutDeviceMessage_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("empty") << bytes({0x43, 0xE0});
        // The reply completes, but its first payload byte, 0xA1, is not read as a device message.
        QTest::newRow("payload not a device message") << bytes({0x43, 0xE2, 0xA1, 0x94});
        QTest::newRow("one payload byte only") << bytes({0x43, 0xE1, 0x91});
        // 15 payload bytes: a device message of 13 data bytes is dropped whole.
        QTest::newRow("13 data bytes")
            << bytes({0x43, 0xEF, 0x91, 0x94, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81,
                      0x81, 0x81});
    }
    void replyWithoutDeviceMessage()
    {
        QFETCH(QByteArray, reply);
        reply.append(char(busframe::checksumByte(reinterpret_cast<const uint8_t *>(reply.constData()),
                                                 int(reply.size()))));
        const auto out = outstanding(payload({}), 1, {1, false});
        structMessageBuffer in;
        // The reply counts as complete even though it holds no device message.
        QCOMPARE(feed(in, out, reply), 1);
        structKRVmessage message;
        message.Command = 77;
        QVERIFY(!qbra::extractMessage(in, message));
        // A failed extract writes nothing into the message.
        QCOMPARE(int(message.Command), 77); // nothing stored
    }

    void eightDataBytesAreTheMost()
    {
        const auto out = outstanding(payload({}), 1, {1, false});
        // Ten payload bytes follow 0xEA. 0x97 and 0xFF give address 7 and command 127, then come
        // eight data bytes, the most a message is taken with.
        QByteArray reply = bytes({0x43, 0xEA, 0x97, 0xFF, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88});
        reply.append(char(busframe::checksumByte(reinterpret_cast<const uint8_t *>(reply.constData()), 12)));
        structMessageBuffer in;
        QCOMPARE(feed(in, out, reply), 1);
        structKRVmessage message;
        QVERIFY(qbra::extractMessage(in, message));
        QCOMPARE(int(message.Address), 7);
        QCOMPARE(int(message.Command), 127);
        QCOMPARE(int(message.Length), 8);
        const DataBytes expected{1, 2, 3, 4, 5, 6, 7, 8};
        QCOMPARE(message.Data, expected);
    }
};

ORVANEL_TEST_MAIN(TestQbra)
#include "tst_qbra.moc"
