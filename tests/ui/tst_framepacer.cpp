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

    void heldFrameRunsWhenItsTimeComes()
    {
        int frames = 0;
        FramePacer pacer([&] { ++frames; });
        pacer.request();
        pacer.request();
        QCOMPARE(frames, 1);
        QTRY_COMPARE_WITH_TIMEOUT(frames, 2, 5000);
        QVERIFY(!pacer.pending());
    }

    // A burst of redraw requests paints the canvas once or twice, and the last
    // paint shows the value of the last request.
    void canvasPaintsBurstOnceWithNewestValue()
    {
        Canvas canvas;
        canvas.resize(20, 20);
        int paints = 0;
        int value = 0, painted = -1;
        canvas.onPaint = [&](QPainter &) {
            ++paints;
            painted = value;
        };
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        QTRY_VERIFY(paints > 0);
        // Time stands still for the pacer: the whole burst falls in one frame.
        const qint64 now = canvas.pacer().clock() + 1000;
        canvas.pacer().clock = [now] { return now; };
        paints = 0;
        for (value = 1; value <= 300; ++value) {
            canvas.invalidate();
            QCoreApplication::processEvents();
        }
        --value;
        QTRY_COMPARE_WITH_TIMEOUT(painted, 300, 5000);
        QCOMPARE(paints, 2);
    }
};

ORVANEL_TEST_MAIN(FramePacerTest)
#include "tst_framepacer.moc"
