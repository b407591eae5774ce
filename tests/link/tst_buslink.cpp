// The poll loop of the bus links, driven by byte vectors and a fake clock:
// one frame outstanding, the next one at once after a valid reply, four
// transmissions 100 ms apart, then the link is given up.
#include "link/buslink.h"
#include "link/qbraframe.h"
#include "link/valtorframe.h"
#include "simboard.h"
#include "testbytes.h"
#include "testmain.h"

#include <QtTest>
#include <optional>

namespace {

// The surroundings of a BusLink as the main window gives them, with a fake
// clock in place of the reply timer.
class Harness : public BusLink::Host
{
public:
    // One recorded frame: the fake time at which the reply timer started, the bytes written since
    // busBeforeTransmit, and how many busWrite calls wrote them.
    struct Transmission
    {
        qint64 at;
        QByteArray wire;
        int writeCalls;
    };

    explicit Harness(BusMode mode, BoardAddress address = {1, false}) : mode(mode), board(address), sim(mode, address)
    {
    }

    // link is declared first, so it is built before mode, board and the rest are initialized; any
    // host call from BusLink's constructor would see them unset.
    BusLink link{*this};
    BusMode mode;
    BoardAddress board;
    SimBoard sim;
    // Set to 1 by connect, to 2 by busFirstReply and to 0 by busNoResponse; the link reads it
    // through busLinkStatus.
    int status = 0;
    qint64 now = 0;
    // The fake reply timer: empty while stopped, otherwise the fake time at which advance calls
    // replyTimeout.
    std::optional<qint64> timerDue;
    QList<Transmission> sent;
    QStringList log;
    QStringList boxes;
    QList<structKRVmessage> dispatched;
    structKRVmessage inKRVmessage;
    // Hooks that let a test act inside reply dispatch or while the no-response box is up.
    std::function<void(const structKRVmessage &)> onDispatch;
    std::function<void()> duringBox;

    // Start the link, mark the status as 1, then send the first frame.
    void connect()
    {
        link.start();
        status = 1;
        link.sendFrame(mode, board);
    }
    void feed(const QByteArray &wire)
    {
        // Bytes go to receiveByte one at a time, with the mode and board current at that moment.
        for (char c : wire)
            link.receiveByte(static_cast<uint8_t>(c), mode, board);
    }
    // The simulated board reads the last frame sent; its reply is handed back.
    QByteArray boardReply() { return sim.take(sent.last().wire); }
    // The board answers the latest frame, and its answer is fed straight back.
    void exchange() { feed(boardReply()); }
    // Fires each due timeout in time order up to now + ms, and keeps going while a timeout re-arms
    // the timer. For example, after connect at 0, advance(399) fires at 100, 200 and 300, each
    // resending, then stops because the next due time, 400, is past 399.
    void advance(qint64 ms)
    {
        const qint64 until = now + ms;
        while (timerDue && *timerDue <= until) {
            // now moves to the due time first, so a retransmission is stamped with the moment its
            // timeout fired.
            now = *timerDue;
            // The timer is cleared before replyTimeout, so a re-arm made inside that call
            // survives.
            timerDue.reset();
            link.replyTimeout(mode);
        }
        now = until;
    }

    void busWrite(uint8_t byte) override
    {
        current_.append(static_cast<char>(byte));
        // Counting calls lets a test check that each byte is written on its own.
        ++writeCalls_;
    }
    void busBeforeTransmit() override
    {
        current_.clear();
        writeCalls_ = 0;
    }
    // Starting the timer closes a transmission: everything written since busBeforeTransmit is
    // recorded as one frame.
    void busStartReplyTimer() override
    {
        sent.append({now, current_, writeCalls_});
        timerDue = now + BusLink::kReplyTimeoutMs;
    }
    void busStopReplyTimer() override { timerDue.reset(); }
    int busLinkStatus() const override { return status; }
    void busFirstReply(BusMode m) override
    {
        status = 2;
        log << QStringLiteral("(COM) Connected to ") + busLinkName(m);
    }
    void busProcessReply(BusMode m) override
    {
        // Valtor extraction also checks the board address, but QBRA extraction does not; when
        // nothing is found, nothing is dispatched and onDispatch is not called.
        const bool found = m == BusMode::Valtor ? valtor::extractMessage(link.inMessageBuffer(), board, inKRVmessage)
                                                : qbra::extractMessage(link.inMessageBuffer(), inKRVmessage);
        if (!found)
            return;
        dispatched.append(inKRVmessage);
        if (onDispatch)
            onDispatch(inKRVmessage);
    }
    void busRetransmitting(BusMode name, int count) override
    {
        log << QStringLiteral("(COM) ") + busName(name) + QStringLiteral(" Retransmit") + QString::number(count);
    }
    void busNoResponse(BusMode name) override
    {
        boxes << QStringLiteral("No response from ") + busName(name);
        // duringBox runs before the timer is cleared and the status drops, so bytes or time
        // arriving while the box is up meet a link with status still nonzero.
        if (duringBox)
            duringBox();
        timerDue.reset(); // what the disconnect does
        status = 0;
    }

private:
    QByteArray current_;
    int writeCalls_ = 0;
};

} // namespace

// Lets BusMode serve as a QTest data column.
Q_DECLARE_METATYPE(BusMode)

class TestBusLink : public QObject
{
    Q_OBJECT

private slots:
    void firstFrameIsAnEmptyPollAndEachByteIsItsOwnWrite()
    {
        Harness h(BusMode::QBRA);
        h.connect();
        QCOMPARE(h.sent.size(), 1);
        QCOMPARE(h.sent[0].wire, bytes({0x43, 0xE0, 0xDD}));
        // Three bytes on the wire come from three separate busWrite calls.
        QCOMPARE(h.sent[0].writeCalls, 3);
        QVERIFY(h.timerDue.has_value());
    }

    void validReplyBringsTheNextFrameAtOnce_data()
    {
        QTest::addColumn<BusMode>("mode");
        QTest::addColumn<QByteArray>("secondFrame");
        QTest::addColumn<QString>("connectedLine");
        QTest::newRow("QBRA") << BusMode::QBRA << bytes({0x03, 0xE0, 0x9D}) << "(COM) Connected to QBRA";
        QTest::newRow("Valtor") << BusMode::Valtor << bytes({0x28, 0xD8}) << "(COM) Connected to Valtor";
    }
    void validReplyBringsTheNextFrameAtOnce()
    {
        QFETCH(BusMode, mode);
        QFETCH(QByteArray, secondFrame);
        QFETCH(QString, connectedLine);
        Harness h(mode);
        h.connect();
        h.exchange();
        QCOMPARE(h.status, 2);
        QCOMPARE(h.log, QStringList{connectedLine});
        QCOMPARE(h.sent.size(), 2);
        QCOMPARE(h.sent[1].wire, secondFrame); // toggle flipped
        // The second frame goes out at fake time 0, right on the reply, without waiting for the
        // timer.
        QCOMPARE(h.sent[1].at, 0);
        // The loop runs as fast as the board answers; "Connected" only once.
        for (int i = 0; i < 5; ++i)
            h.exchange();
        // One frame from connect, one from the first exchange and five more from the loop make 7.
        QCOMPARE(h.sent.size(), 7);
        QCOMPARE(h.log.size(), 1);
        // Bit 0x40 of the first byte alternates from one frame to the next.
        QCOMPARE(int(h.sent[6].wire[0]) & 0x40, int(h.sent[5].wire[0] ^ 0x40) & 0x40);
    }

    void requestSentWhileHandlingAReplyGoesInTheVeryNextFrame()
    {
        Harness h(BusMode::QBRA, {2, false});
        h.connect();
        h.exchange();
        // The board's next answer carries a message; the dispatch hook answers it by queueing
        // command 36, which must ride in the frame sent right after that reply.
        h.sim.sendFromDevice(1, 20, {6, 0, 1});
        h.onDispatch = [&](const structKRVmessage &m) {
            if (m.Command == 20)
                h.link.enqueue(1, 36, 1, DataBytes{10});
        };
        h.exchange();
        QCOMPARE(h.dispatched.size(), 1);
        QCOMPARE(int(h.dispatched[0].Address), 1);
        QCOMPARE(int(h.dispatched[0].Command), 20);
        QCOMPARE(int(h.dispatched[0].Length), 3);
        QCOMPARE(h.sent.size(), 3);
        QCOMPARE(h.sent[2].wire, bytes({0x47, 0xE3, 0x91, 0xA4, 0x8A, SimBoard::checksum(bytes({0x47, 0xE3, 0x91, 0xA4, 0x8A}))}));
        // The simulated board decodes the third frame to confirm it carries command 36.
        h.sim.take(h.sent[2].wire);
        QCOMPARE(int(h.sim.frames.last().request.Command), 36);
    }

    void silenceGivesFourTransmissionsThenNoResponse_data()
    {
        QTest::addColumn<BusMode>("mode");
        QTest::addColumn<QString>("name");
        QTest::newRow("QBRA") << BusMode::QBRA << "QBRA";
        QTest::newRow("Valtor") << BusMode::Valtor << "VALTOR";
    }
    void silenceGivesFourTransmissionsThenNoResponse()
    {
        QFETCH(BusMode, mode);
        QFETCH(QString, name);
        Harness h(mode);
        h.connect();
        // Frames go out at 0, 100, 200 and 300; 399 stops just short of the fourth timeout.
        h.advance(399);
        QCOMPARE(h.sent.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(h.sent[i].at, 100 * i);
            QCOMPARE(h.sent[i].wire, h.sent[0].wire); // same frame, same toggle
        }
        const QString prefix = QStringLiteral("(COM) ") + name + QStringLiteral(" Retransmit");
        QCOMPARE(h.log, (QStringList{prefix + "1", prefix + "2", prefix + "3"}));
        QVERIFY(h.boxes.isEmpty());
        // The timeout at 400 gives up: one box, status 0, and no fifth transmission.
        h.advance(1);
        QCOMPARE(h.boxes, QStringList{"No response from " + name});
        QCOMPARE(h.status, 0);
        QVERIFY(h.link.givenUp());
        // Once the link has given up, another 1000 ms sends nothing and raises no second box.
        h.advance(1000);
        QCOMPARE(h.sent.size(), 4);
        QCOMPARE(h.boxes.size(), 1);
    }

    // A reply that comes while the no-response box is up must not start the
    // loop again behind it, dispatch, or raise a second box.
    void lateReplyDuringTheBoxIsIgnored()
    {
        Harness h(BusMode::QBRA);
        h.connect();
        h.sim.sendFromDevice(1, 20, {});
        // Taken before any timeout, but all four transmissions are identical, so it answers each
        // of them.
        const QByteArray late = h.boardReply();
        h.duringBox = [&] {
            h.feed(late);
            // Inside the box, a reply and further time must not restart polling, dispatch, or
            // reach busNoResponse again.
            h.advance(500);
        };
        h.advance(400);
        QCOMPARE(h.boxes.size(), 1);
        QCOMPARE(h.sent.size(), 4);
        QVERIFY(h.dispatched.isEmpty());
        QCOMPARE(h.status, 0);

        // A new connect polls again, with the toggle carried on.
        h.duringBox = nullptr;
        h.connect();
        QVERIFY(!h.link.givenUp());
        QCOMPARE(h.sent.size(), 5);
        // The poll after reconnecting matches the second frame of a normal QBRA cycle in the table
        // above.
        QCOMPARE(h.sent[4].wire, bytes({0x03, 0xE0, 0x9D}));
    }

    void replyToARetransmissionEndsTheWait()
    {
        Harness h(BusMode::QBRA);
        h.connect();
        h.advance(100);
        QCOMPARE(h.sent.size(), 2);
        h.exchange(); // answers the second transmission: same header, accepted
        QCOMPARE(h.status, 2);
        QCOMPARE(h.sent.size(), 3);
        QCOMPARE(int(h.link.outMessageBuffer().Count), 1);
        h.advance(100);
        // The third frame's wait starts afresh, so its first retransmission counts as 1 again.
        QCOMPARE(h.log.last(), QStringLiteral("(COM) QBRA Retransmit1"));
    }

    void partialReplyIsDroppedAtARetransmission()
    {
        Harness h(BusMode::QBRA);
        h.connect();
        const QByteArray reply = h.boardReply();
        // Two bytes arrive before the retransmission and are discarded there, so the remaining
        // bytes alone leave status at 1.
        h.feed(reply.left(2));
        h.advance(100);
        h.feed(reply.mid(2)); // the rest alone is no reply
        QCOMPARE(h.status, 1);
        QCOMPARE(h.sent.size(), 2);
        // The whole reply fed afresh completes the exchange.
        h.feed(reply);
        QCOMPARE(h.status, 2);
        QCOMPARE(h.sent.size(), 3);
    }

    // After a completed reply the receive buffer is empty again: a stray 0x80
    // must not complete and dispatch the same frame a second time.
    void strayByteAfterAReplyDoesNotRepeatIt_data()
    {
        QTest::addColumn<BusMode>("mode");
        QTest::newRow("QBRA") << BusMode::QBRA;
        QTest::newRow("Valtor") << BusMode::Valtor;
    }
    void strayByteAfterAReplyDoesNotRepeatIt()
    {
        QFETCH(BusMode, mode);
        Harness h(mode, {3, false});
        h.connect();
        h.exchange();
        h.sim.sendFromDevice(1, 20, {5});
        // Two stray bytes follow a complete reply; they must neither dispatch again nor send a
        // fourth frame.
        h.feed(h.boardReply() + bytes({0x80, 0x80}));
        QCOMPARE(h.dispatched.size(), 1);
        QCOMPARE(h.sent.size(), 3);
        QCOMPARE(int(h.link.inMessageBuffer().Count), 0);
        QCOMPARE(int(h.link.inMessageBuffer().Length), 0);
    }

    // A valid Valtor frame for another board still ends the wait.
    void valtorFrameForAnotherBoardCompletesTheCycle()
    {
        Harness h(BusMode::Valtor, {3, false});
        h.connect();
        h.exchange();
        SimBoard other(BusMode::Valtor, {5, false});
        SimBoard::Frame f;
        // The toggle is bit 6 of the outstanding frame's first byte, so the other board's reply
        // matches it in everything but the address.
        f.toggle = (uint8_t(h.sent.last().wire[0]) >> 6) & 1;
        structKRVmessage m;
        m.Address = 1;
        m.Command = 20;
        h.feed(other.replyTo(f, m));
        // Extraction with board 3 rejects the reply, so nothing is dispatched, yet a third frame
        // still goes out.
        QVERIFY(h.dispatched.isEmpty());
        QCOMPARE(h.sent.size(), 3);
    }

    void linkClosedWhileHandlingAReplySendsNothingMore()
    {
        Harness h(BusMode::QBRA);
        h.connect();
        h.exchange();
        h.sim.sendFromDevice(1, 2, {});
        // The hook closes the link inside dispatch; afterwards no frame follows and the timer
        // stays stopped.
        h.onDispatch = [&](const structKRVmessage &) { h.status = 0; };
        h.exchange();
        QCOMPARE(h.dispatched.size(), 1);
        QCOMPARE(h.sent.size(), 2);
        QVERIFY(!h.timerDue);
    }

    void nineMessagesWhileAFrameIsOutstanding()
    {
        Harness h(BusMode::QBRA);
        h.connect();
        h.exchange();
        // Nine messages are queued while the second frame awaits its answer; the loop below checks
        // the frames the board read from index 2 onward.
        for (int i = 0; i < 9; ++i)
            h.link.enqueue(1, uint8_t(40 + i), 0, {});
        for (int i = 0; i < 9; ++i)
            h.exchange();
        QCOMPARE(h.sim.frames.size(), 10);
        for (int i = 0; i < 8; ++i) {
            QVERIFY(!h.sim.frames[2 + i].poll);
            QCOMPARE(int(h.sim.frames[2 + i].request.Command), 41 + i);
        }
        QCOMPARE(h.sent.size(), 11);
        QCOMPARE(h.sent[10].wire.size(), 3); // the queue is empty again: a poll
    }

    void messageQueuedWhileConnectingGoesOutAfterTheFirstReply()
    {
        Harness h(BusMode::Valtor, {3, false});
        h.connect();
        h.link.enqueue(1, 20, 0, {});
        // Until the first reply, retransmissions repeat the poll that was already sent rather than
        // picking up the queue.
        h.advance(100); // the retransmission is still the empty poll
        QCOMPARE(h.sent[1].wire, bytes({0x68, 0x98}));
        h.exchange();
        QCOMPARE(h.sent.size(), 3);
        // After the first reply, the message queued while connecting goes out in the very next
        // frame.
        QCOMPARE(h.sent[2].wire, bytes({0x2D, 0x80, 0xE2, 0xE2, 0x91, 0x94, 0xEA}));
    }

    void connectStartsWithAnEmptyQueue()
    {
        Harness h(BusMode::QBRA);
        h.connect();
        h.link.enqueue(1, 20, 0, {});
        // Imitates a close before the queued message left: status 0 and the timer stopped.
        h.status = 0; // closed before the message went out
        h.timerDue.reset();
        h.connect();
        // Reconnecting empties the queue, so both the first poll and the frame after the reply
        // stay three bytes long.
        QCOMPARE(h.sent.last().wire.size(), 3); // an empty poll
        h.exchange();
        QCOMPARE(h.sent.last().wire.size(), 3);
    }

    void valtorLongRepliesOnlyOnceEstablished()
    {
        Harness h(BusMode::Valtor, {3, false});
        h.connect();
        h.sim.sendFromDevice(1, 36, {1, 2, 3, 4}); // Q = 9: a long header
        const QByteArray longReply = h.boardReply();
        QVERIFY((uint8_t(longReply[0]) & 0x08) == 0);
        // Before the link is established, this long reply is not accepted: status stays 1 and
        // nothing is dispatched.
        h.feed(longReply);
        QCOMPARE(h.status, 1);
        QVERIFY(h.dispatched.isEmpty());

        h.advance(100);
        h.exchange(); // a short empty answer establishes the link
        QCOMPARE(h.status, 2);
        h.sim.sendFromDevice(1, 36, {1, 2, 3, 4});
        h.exchange();
        QCOMPARE(h.dispatched.size(), 1);
        QCOMPARE(int(h.dispatched[0].Length), 4);
    }

    void boardAddressIsReadForEveryFrame()
    {
        Harness h(BusMode::QBRA, {1, false});
        h.connect();
        h.exchange();
        const QByteArray before = h.sent.last().wire;
        // The board address changes while a frame is outstanding.
        h.board = {4, false};
        h.advance(100);
        QCOMPARE(h.sent.last().wire, before); // a retransmission keeps its bytes
        h.exchange(); // the board at 1 answers; the next frame goes to 4
        QCOMPARE(int(h.sent.last().wire[0]) & 0x3C, 3 << 2);
    }
};

ORVANEL_TEST_MAIN(TestBusLink)
#include "tst_buslink.moc"
