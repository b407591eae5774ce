#include "ui/canvas.h"
#include "ui/framepacer.h"
#include "testmain.h"

#include <QPainter>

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
