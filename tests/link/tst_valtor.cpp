// Valtor frames: short and long headers, plain and extended board bytes, the
// empty poll, the receiver and the device message for our board.
#include "link/valtorframe.h"
#include "testbytes.h"
#include "testmain.h"

#include <QtTest>

namespace {

// Appends the checksum that busframe computes over every byte already in the frame, so a test can
// build a valid reply without working the checksum out by hand. The frame is taken by value, so
// the caller's array stays unchanged.
QByteArray withChecksum(QByteArray frame)
{
    frame.append(char(busframe::checksumByte(reinterpret_cast<const uint8_t *>(frame.constData()),
                                             int(frame.size()))));
    return frame;
}

// Pushes the wire bytes one at a time through the receiver, judged against the frame outstanding
// in `out`, and counts how many bytes reported a complete frame. Tests expect 1 for an accepted
// reply and 0 for a rejected one.
int feed(structMessageBuffer &in, const structMessageBuffer &out, const QByteArray &wire, bool established)
{
    int completed = 0;
    for (char c : wire)
        if (valtor::receiveByte(in, out, static_cast<uint8_t>(c), established) == BusRx::Complete)
            ++completed;
    return completed;
}

// A frame outstanding with toggle 1, as after the first poll.
structMessageBuffer outstandingPoll()
{
    structMessageBuffer out;
    // Replies in replyAcceptance are judged against this frame: the row with the other toggle is
    // rejected, while the row with other header bits but the same toggle is accepted.
    valtor::writeFrame(out, payload({}), 1, {3, false});
    return out;
}

} // namespace

// Q_DECLARE_METATYPE lets these types serve as QTest data columns through addColumn and QFETCH.
Q_DECLARE_METATYPE(structQBRAmessage)
Q_DECLARE_METATYPE(BoardAddress)

class TestValtor : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a message, a toggle and a board, and the exact bytes, checksum included, that
    // writeFrame must produce. The rows cover the empty poll, the last short header on each kind
    // of board, the first long header, extended boards at both ends of each group, and the longest
    // frame.
    void writer_data()
    {
        QTest::addColumn<structQBRAmessage>("payload");
        QTest::addColumn<int>("toggle");
        QTest::addColumn<BoardAddress>("board");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("empty poll") << payload({}) << 1 << BoardAddress{3, false} << bytes({0x68, 0x98});
        QTest::newRow("empty poll, extended board, toggle 0")
            << payload({}) << 0 << BoardAddress{50, true} << bytes({0x28, 0xD8});
        QTest::newRow("plain board 3, short header")
            << payload({0x11, 20}) << 1 << BoardAddress{3, false}
            << bytes({0x6D, 0x80, 0xE2, 0xE2, 0x91, 0x94, 0xAA});
        // Seven bytes between header and checksum is still the short form: on a
        // plain board every two-data-byte message (Start, Stop, jog), on an
        // extended board every one-data-byte message.
        QTest::newRow("plain board 3, last short header: two data bytes")
            << payload({0x11, 5, 0, 7}) << 1 << BoardAddress{3, false}
            << bytes({0x6F, 0x80, 0xE2, 0xE4, 0x91, 0x85, 0x80, 0x87, 0xAE});
        QTest::newRow("extended board 50, last short header: one data byte")
            << payload({0x12, 20, 5}) << 0 << BoardAddress{50, true}
            << bytes({0x2F, 0x80, 0xF0, 0xF3, 0x81, 0x92, 0x94, 0x85, 0xC2});
        QTest::newRow("plain board 3, first long header")
            << payload({0x11, 36, 10, 20, 1}) << 0 << BoardAddress{3, false}
            << bytes({0x00, 0x80, 0xE2, 0xE5, 0x91, 0xA4, 0x8A, 0x94, 0x81, 0xE5});
        QTest::newRow("extended board 50")
            << payload({0x12, 3}) << 0 << BoardAddress{50, true}
            << bytes({0x2E, 0x80, 0xF0, 0xF2, 0x81, 0x92, 0x83, 0xDA});
        QTest::newRow("extended board 1")
            << payload({0x11, 20}) << 0 << BoardAddress{1, true}
            << bytes({0x2E, 0x80, 0xE0, 0xF2, 0x80, 0x91, 0x94, 0xDB});
        // Board 48 is the last of the first group: (48 - 1) % 48 + 0x80 = 0xAF, as
        // extendedLowByteForEveryBoard checks.
        QTest::newRow("extended board 48: low byte 0xAF, not 0x7F")
            << payload({0x11, 20}) << 1 << BoardAddress{48, true}
            << bytes({0x6E, 0x80, 0xE0, 0xF2, 0xAF, 0x91, 0x94, 0xEC});
        QTest::newRow("extended board 49")
            << payload({0x11, 20}) << 0 << BoardAddress{49, true}
            << bytes({0x2E, 0x80, 0xF0, 0xF2, 0x80, 0x91, 0x94, 0xCB});
        // Board 96 wraps into the second group and also gets (96 - 1) % 48 + 0x80 = 0xAF; only its
        // group byte, 0xF0 instead of 0xE0, tells it apart from board 48.
        QTest::newRow("extended board 96: low byte 0xAF, not 0x7F")
            << payload({0x11, 20}) << 0 << BoardAddress{96, true}
            << bytes({0x2E, 0x80, 0xF0, 0xF2, 0xAF, 0x91, 0x94, 0x9C});
        // Eight data bytes is the most a frame carries; deviceMessageForTheBoard shows that a
        // reply with nine is refused.
        QTest::newRow("longest frame: extended, 8 data bytes")
            << payload({0x17, 127, 1, 2, 3, 4, 5, 6, 7, 8}) << 1 << BoardAddress{1, true}
            << bytes({0x46, 0x80, 0xE0, 0xFA, 0x80, 0x97, 0xFF, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88,
                      0xA6});
    }
    void writer()
    {
        QFETCH(structQBRAmessage, payload);
        QFETCH(int, toggle);
        QFETCH(BoardAddress, board);
        QFETCH(QByteArray, wire);
        structMessageBuffer out;
        // Count starts at 2, so the check below shows that writeFrame resets it to 0 rather than
        // relying on a fresh buffer.
        out.Count = 2;
        valtor::writeFrame(out, payload, toggle, board);
        QCOMPARE(frameBytes(out), wire);
        QCOMPARE(int(out.Count), 0);
        // Every byte after the header, checksum included, must have its top bit set. The mid-frame
        // row of replyAcceptance shows why: the receiver breaks a frame at any byte below 0x80.
        for (int i = 1; i < wire.size(); ++i)
            QVERIFY2(uint8_t(wire[i]) >= 0x80, "only the header is below 0x80");
    }

    // Walks all 96 boards. The low byte is (a - 1) % 48 + 0x80, so board 1 gives 0x80, board 48
    // gives 0xAF and board 49 wraps to 0x80. The group byte is 0xE0 up to 48 and 0xF0 above.
    void extendedLowByteForEveryBoard()
    {
        for (int a = 1; a <= 96; ++a) {
            const int low = valtor::extendedLowByte(uint8_t(a));
            QVERIFY(low >= 0x80 && low <= 0xAF);
            QCOMPARE(low, ((a - 1) % 48) + 0x80);
            QCOMPARE(int(valtor::extendedGroupByte(uint8_t(a))), a <= 48 ? 0xE0 : 0xF0);
        }
    }

    void replyForOurBoardIsExtracted()
    {
        const auto out = outstandingPoll();
        structMessageBuffer in;
        // The link is not yet established, but a short-header reply is still accepted.
        QCOMPARE(feed(in, out, bytes({0x6E, 0x80, 0xE2, 0xE3, 0x91, 0x94, 0x85, 0xA3}), false), 1);
        structKRVmessage message;
        // Data is pre-filled with 9s, so the comparison below shows that extractMessage writes
        // only the first Length bytes and leaves the rest as they were.
        message.Data = {9, 9, 9, 9, 9, 9, 9, 9};
        QVERIFY(valtor::extractMessage(in, {3, false}, message));
        QCOMPARE(int(message.Address), 1);
        QCOMPARE(int(message.Command), 20);
        QCOMPARE(int(message.Length), 1);
        const DataBytes expected{5, 9, 9, 9, 9, 9, 9, 9};
        QCOMPARE(message.Data, expected);
    }

    void replyAcceptance_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("established");
        QTest::addColumn<bool>("accepted");
        // The empty answer has the same bytes as the empty poll that writer checks, and it is
        // accepted before the link is established.
        QTest::newRow("empty answer") << bytes({0x68, 0x98}) << false << true;
        QTest::newRow("other header bits, same toggle") << withChecksum(bytes({0x69, 0x80})) << false << true;
        QTest::newRow("other toggle") << bytes({0x2E, 0x80, 0xE2, 0xE3, 0x91, 0x94, 0x85, 0xE3}) << true << false;
        QTest::newRow("wrong checksum") << bytes({0x6E, 0x80, 0xE2, 0xE3, 0x91, 0x94, 0x85, 0xA4}) << true << false;
        // This row and the next carry the same long-header reply: it is refused while connecting
        // and accepted once established, so `established` alone decides.
        QTest::newRow("long header while connecting")
            << withChecksum(bytes({0x46, 0x80, 0xE2, 0xEB, 0x91, 0x94, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81,
                                   0x81, 0x81}))
            << false << false;
        QTest::newRow("long header once established")
            << withChecksum(bytes({0x46, 0x80, 0xE2, 0xEB, 0x91, 0x94, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81,
                                   0x81, 0x81}))
            << true << true;
        // The byte below 0x80 is taken as a new header, so the frame started before it never
        // completes.
        QTest::newRow("header byte in mid-frame breaks it")
            << bytes({0x6F, 0x80, 0xE0, 0xF3, 0x7F, 0x91, 0x94, 0x85, 0x95}) << true << false;
        // The partial frame is dropped when a new header arrives, and the empty answer after it
        // completes, giving exactly one frame.
        QTest::newRow("header restarts") << bytes({0x6E, 0x80, 0xE2, 0x68, 0x98}) << false << true;
    }
    void replyAcceptance()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, established);
        QFETCH(bool, accepted);
        const auto out = outstandingPoll();
        structMessageBuffer in;
        QCOMPARE(feed(in, out, reply, established), accepted ? 1 : 0);
    }

    void longestLongHeaderFillsTheBuffer()
    {
        const auto out = outstandingPoll();
        QByteArray reply = bytes({0x77}); // k = 3, low bits 7: 40 bytes before the checksum
        for (int i = 1; i < 40; ++i)
            reply.append(char(0x80));
        reply = withChecksum(reply);
        structMessageBuffer in;
        // After 40 bytes the frame is not yet complete, but Count and Length are both already 40,
        // so the receiver knew the length from the header alone. Only the 41st byte, the checksum,
        // completes it.
        QCOMPARE(feed(in, out, reply.left(40), true), 0);
        QCOMPARE(int(in.Count), 40);
        QCOMPARE(int(in.Length), 40);
        QCOMPARE(feed(in, out, reply.mid(40), true), 1);
    }

    // Every reply is fed with a valid checksum and an established link, so each one completes in
    // the receiver; only extractMessage decides `found`, by board, addressing form, second byte
    // and data count.
    void deviceMessageForTheBoard_data()
    {
        QTest::addColumn<BoardAddress>("board");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("found");
        QTest::newRow("plain board 3") << BoardAddress{3, false} << bytes({0x6E, 0x80, 0xE2, 0xE3, 0x91, 0x94, 0x85})
                                       << true;
        QTest::newRow("another board") << BoardAddress{3, false}
                                       << bytes({0x6E, 0x80, 0xE5, 0xE3, 0x91, 0x94, 0x85}) << false;
        QTest::newRow("extended form to a plain board")
            << BoardAddress{3, false} << bytes({0x6E, 0x80, 0xE2, 0xF3, 0x91, 0x94, 0x85}) << false;
        // Apart from this byte, the reply matches the accepted plain-board-3 row, so a second byte
        // other than 0x80 alone makes it refused.
        QTest::newRow("second byte not 0x80") << BoardAddress{3, false}
                                              << bytes({0x6E, 0x81, 0xE2, 0xE3, 0x91, 0x94, 0x85}) << false;
        QTest::newRow("not a device message") << BoardAddress{3, false}
                                              << bytes({0x6E, 0x80, 0xE2, 0xE3, 0xA1, 0x94, 0x85}) << false;
        QTest::newRow("extended board 48") << BoardAddress{48, true}
                                           << bytes({0x6F, 0x80, 0xE0, 0xF3, 0xAF, 0x91, 0x94, 0x85}) << true;
        QTest::newRow("extended board 96") << BoardAddress{96, true}
                                           << bytes({0x6F, 0x80, 0xF0, 0xF3, 0xAF, 0x91, 0x94, 0x85}) << true;
        QTest::newRow("extended, other group") << BoardAddress{96, true}
                                               << bytes({0x6F, 0x80, 0xE0, 0xF3, 0xAF, 0x91, 0x94, 0x85}) << false;
        QTest::newRow("extended, other low byte") << BoardAddress{48, true}
                                                  << bytes({0x6F, 0x80, 0xE0, 0xF3, 0xAE, 0x91, 0x94, 0x85}) << false;
        QTest::newRow("plain form to an extended board")
            << BoardAddress{48, true} << bytes({0x6F, 0x80, 0xE0, 0xE3, 0xAF, 0x91, 0x94, 0x85}) << false;
        // This frame completes in the receiver, but extractMessage refuses it: nine data bytes do
        // not fit the eight of DataBytes.
        QTest::newRow("nine data bytes are dropped")
            << BoardAddress{3, false}
            << bytes({0x46, 0x80, 0xE2, 0xEB, 0x91, 0x94, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81})
            << false;
    }
    void deviceMessageForTheBoard()
    {
        QFETCH(BoardAddress, board);
        QFETCH(QByteArray, reply);
        QFETCH(bool, found);
        const auto out = outstandingPoll();
        structMessageBuffer in;
        // Requiring completion here means that a false `found` can only come from extractMessage.
        QCOMPARE(feed(in, out, withChecksum(reply), true), 1);
        structKRVmessage message;
        QCOMPARE(valtor::extractMessage(in, board, message), found);
        if (found) {
            QCOMPARE(int(message.Address), 1);
            QCOMPARE(int(message.Command), 20);
            // `reply` has no checksum, so subtracting the non-data bytes leaves the data count: 6
            // on a plain board and 7 on an extended one. For example, the 7-byte plain-board-3
            // reply gives 1, and the 8-byte extended-board-48 reply gives 1.
            QCOMPARE(int(message.Length), reply.size() - (board.extended ? 7 : 6));
        } else {
            QCOMPARE(int(message.Command), 0); // nothing stored
        }
    }
};

ORVANEL_TEST_MAIN(TestValtor)
#include "tst_valtor.moc"
