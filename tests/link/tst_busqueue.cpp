// The outgoing ring of the bus links.
#include "link/busqueue.h"
#include "frameguardspy.h"
#include "testmain.h"

#include <QtTest>

class TestBusQueue : public QObject
{
    Q_OBJECT

private slots:
    void emptyQueueGivesAnEmptyPayload()
    {
        BusQueue queue;
        // Dequeue on an empty queue still returns a slot, with Length 0, rather than failing.
        QCOMPARE(int(queue.dequeue().Length), 0);
    }

    void payloadOfAMessage()
    {
        BusQueue queue;
        // Length 3 gives a payload of 5 bytes. First comes 0x15, which is address 5 with bit 0x10
        // set, then the command 36, then the first three data bytes. The four 99s beyond the
        // length are not copied.
        queue.enqueue(5, 36, 3, DataBytes{10, 20, 1, 99, 99, 99, 99, 99});
        const structQBRAmessage slot = queue.dequeue();
        QCOMPARE(int(slot.Length), 5);
        QCOMPARE(int(slot.Data[0]), 0x15);
        QCOMPARE(int(slot.Data[1]), 36);
        QCOMPARE(int(slot.Data[2]), 10);
        QCOMPARE(int(slot.Data[3]), 20);
        QCOMPARE(int(slot.Data[4]), 1);
        QCOMPARE(queue.count(), 0);
    }

    void fullDataAndOverlongLength()
    {
        BusQueue queue;
        const DataBytes data{1, 2, 3, 4, 5, 6, 7, 8};
        queue.enqueue(0, 1, 8, data);
        queue.enqueue(0, 1, 200, data); // cut to the eight bytes there are
        // Length 8 yields 2 + 8 = 10 payload bytes.
        QCOMPARE(int(queue.dequeue().Length), 10);
        const structQBRAmessage cut = queue.dequeue();
        // The length 200 is cut to the 8 data bytes there are, so this slot is also 10 bytes long
        // and ends with the last data byte, 8.
        QCOMPARE(int(cut.Length), 10);
        QCOMPARE(int(cut.Data[9]), 8);
    }

    // Messages leave in the order they came, across the ring's wrap-around;
    // the ninth waiting message replaces the oldest.
    void orderAndOverflow_data()
    {
        QTest::addColumn<int>("alreadyCycled");
        QTest::addColumn<int>("sent");
        QTest::newRow("fits") << 0 << 5;
        QTest::newRow("exactly full") << 0 << 8;
        QTest::newRow("nine: the first is lost") << 0 << 9;
        // Five enqueue/dequeue pairs first move the ring's position, so the twenty messages wrap
        // around. Only the last eight, 12 to 19, are left.
        QTest::newRow("twenty, after wrapping") << 5 << 20;
    }
    void orderAndOverflow()
    {
        QFETCH(int, alreadyCycled);
        QFETCH(int, sent);
        BusQueue queue;
        for (int i = 0; i < alreadyCycled; ++i) {
            queue.enqueue(1, 100, 0, {});
            queue.dequeue();
        }
        for (int i = 0; i < sent; ++i)
            queue.enqueue(1, uint8_t(i), 0, {});
        QCOMPARE(queue.count(), qMin(sent, 8));
        // With sent 9, first is 1: message 0 was replaced, and messages 1 to 8 come out in order.
        const int first = qMax(0, sent - 8);
        for (int i = first; i < sent; ++i)
            QCOMPARE(int(queue.dequeue().Data[1]), i);
        QCOMPARE(queue.count(), 0);
        QCOMPARE(int(queue.dequeue().Length), 0);
    }

    void clearDropsWhatWaits()
    {
        BusQueue queue;
        queue.enqueue(1, 1, 0, {});
        queue.enqueue(1, 2, 0, {});
        queue.dequeue();
        // Clear drops message 2, which still waited after the dequeue. The queue takes new
        // messages normally afterwards.
        queue.clear();
        QCOMPARE(queue.count(), 0);
        QCOMPARE(int(queue.dequeue().Length), 0);
        queue.enqueue(1, 3, 0, {});
        QCOMPARE(int(queue.dequeue().Data[1]), 3);
    }
    // The bus sets bit 7 on every data byte itself: a high byte is refused, not masked.
    void highBytesAreNotQueued()
    {
        FrameGuardSpy spy;
        BusQueue queue;
        // Command 0x94 has bit 7 set, and data byte 0x81 lies within length 1. Both enqueues are
        // refused, and each is reported once to the frame guard.
        queue.enqueue(1, 0x94, 0, DataBytes{});
        queue.enqueue(1, 20, 1, DataBytes{0x81});
        QCOMPARE(queue.count(), 0);
        QCOMPARE(spy.count(), 2);
        // 0x80 lies beyond length 1, so it is not checked: the message is queued and no report is
        // added.
        queue.enqueue(1, 20, 1, DataBytes{0x7F, 0x80});
        QCOMPARE(queue.count(), 1);
        QCOMPARE(spy.count(), 2);
    }

};

ORVANEL_TEST_MAIN(TestBusQueue)
#include "tst_busqueue.moc"
