#include "ui/canvas.h"
#include "ui/framepacer.h"
#include "testmain.h"

#include <QPainter>
#include <QSet>
#include <list>

class FramePacerTest : public QObject
{
    Q_OBJECT

    struct Rig
    {
        qint64 now = 1000;
        int frames = 0;
        FramePacer pacer{[this] { ++frames; }};
        Rig()
        {
            pacer.clock = [this] { return now; };
        }
    };

private slots:
    void quietRequestRunsAtOnce()
    {
        Rig rig;
        rig.pacer.request();
        QCOMPARE(rig.frames, 1);
        QVERIFY(!rig.pacer.pending());
        rig.now += FramePacer::kFrameMs;
        rig.pacer.request();
        QCOMPARE(rig.frames, 2);
    }

    void requestsWithinAFrameGiveOneFrameAtItsEnd()
    {
        Rig rig;
        rig.pacer.request();
        for (int i = 0; i < 500; ++i) {
            rig.now += i % 2;
            rig.pacer.request();
        }
        QCOMPARE(rig.frames, 1);
        QVERIFY(rig.pacer.pending());
        rig.pacer.flush();
        QCOMPARE(rig.frames, 2);
        QVERIFY(!rig.pacer.pending());
        rig.pacer.flush();
        QCOMPARE(rig.frames, 2);
    }

    // Held frames of pacers that ran at different moments end together, on a
    // tick of the shared clock, a frame or less after the frame before.
    void heldFramesEndTogether_data()
    {
        QTest::addColumn<QList<int>>("lastRuns");
        QTest::newRow("a few milliseconds apart") << QList<int>{1000, 1001, 1007, 1019};
        QTest::newRow("within the frame after a tick") << QList<int>{1021, 1033, 1049};
        QTest::newRow("all on the same tick") << QList<int>{1050, 1050};
    }
    void heldFramesEndTogether()
    {
        QFETCH(QList<int>, lastRuns);
        qint64 now = 0;
        std::list<FramePacer> pacers;
        QSet<qint64> ends;
        for (int last : lastRuns) {
            FramePacer &pacer = pacers.emplace_back([] {});
            pacer.clock = [&now] { return now; };
            now = last;
            pacer.request();
        }
        now = lastRuns.last() + 1;
        for (FramePacer &pacer : pacers) {
            pacer.request();
            QVERIFY(pacer.pending());
            ends << pacer.due();
        }
        QCOMPARE(ends.size(), 1);
        const qint64 end = *ends.begin();
        QCOMPARE(end % FramePacer::kFrameMs, 0);
        QVERIFY(end >= lastRuns.last() + FramePacer::kFrameMs);
        QVERIFY(end < lastRuns.first() + 2 * FramePacer::kFrameMs);
    }

    // The held frame waits on the real timer. The clock stands still, so a
    // slow machine cannot let the second request in as a frame of its own.
    void heldFrameRunsWhenItsTimeComes()
    {
        int frames = 0;
        FramePacer pacer([&] { ++frames; });
        const qint64 now = pacer.clock() + 1000;
        pacer.clock = [now] { return now; };
        pacer.request();
        pacer.request();
        QCOMPARE(frames, 1);
        QTRY_COMPARE_WITH_TIMEOUT(frames, 2, 5000);
        QVERIFY(!pacer.pending());
    }

    // A burst of redraw requests paints the canvas once at its start and once
    // at the frame's end, and that last paint shows the value of the last
    // request. Time stands still for the pacer and the burst runs on posted
    // events alone: no timer and no window-system paint falls inside it,
    // however slow the machine.
    void canvasPaintsBurstOnceWithNewestValue()
    {
        Canvas canvas;
        canvas.resize(20, 20);
        int value = 0;
        QList<int> painted;
        canvas.onPaint = [&](QPainter &) { painted << value; };
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        QTRY_VERIFY(!painted.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!canvas.pacer().pending(), 5000);
        const qint64 now = canvas.pacer().clock() + 1000;
        canvas.pacer().clock = [now] { return now; };
        painted.clear();
        for (value = 1; value <= 300; ++value) {
            canvas.invalidate();
            QCoreApplication::sendPostedEvents();
        }
        --value;
        QCOMPARE(painted, QList<int>{1});
        QVERIFY(canvas.pacer().pending());
        QTRY_VERIFY_WITH_TIMEOUT(!canvas.pacer().pending(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(painted.last(), 300, 5000);
    }
};

ORVANEL_TEST_MAIN(FramePacerTest)
#include "tst_framepacer.moc"
