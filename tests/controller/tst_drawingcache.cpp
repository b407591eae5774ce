#include "controller/turntablecache.h"
#include "controller/windowkrv.h"
#include "ui/canvas.h"
#include "testmain.h"

#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QtMath>
#include <functional>
#include <limits>

namespace {

using Change = std::function<void(TurntableSnapshot &)>;

// A 240 x 240 image on white, painted by `paint`.
QImage painted(const std::function<void(QPainter &)> &paint)
{
    QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter);
    return image;
}

// The drawing as the window shows it, drawn afresh with the default font.
QImage direct(const TurntableSnapshot &s, const TurntablePictures &pictures, const QFont &font = QFont())
{
    QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    renderTurntable(image, s, TurntableImages::of(pictures), font);
    return image;
}

QImage cached(TurntableCache &cache, const TurntableSnapshot &s, const TurntablePictures &pictures)
{
    return painted([&](QPainter &p) { cache.draw(p, s, pictures); });
}

TurntableSnapshot turning()
{
    TurntableSnapshot s{.position = 12, .target = 30, .motorStatus = 1, .iconAngle = 45, .zeroPoint = -1};
    s.recorded.fill(-1);
    return s;
}

TurntableSnapshot inSetup(qint64 phase)
{
    TurntableSnapshot s = turning();
    s.setupPhase = phase;
    s.sensorAngle = 3000;
    s.recorded[0] = 1000;
    for (size_t j = 0; j < 24; ++j)
        s.table[j] = {qint64(1000 + j * 340), 1};
    return s;
}

// Pictures whose bridge's disc reaches into the motor icon's corner, and
// whose icon, turned, puts pixels of its own into the disc: a bar across the
// canvas as the bridge, and long bars, one end red, as the icons.
TurntablePictures iconReachingTheDisc()
{
    QPixmap bridge(230, 12), unknown(230, 12), icon(80, 16);
    bridge.fill(Qt::darkGreen);
    unknown.fill(Qt::darkGray);
    icon.fill(Qt::blue);
    QPainter end(&icon);
    end.fillRect(0, 0, 20, 16, Qt::red);
    end.end();
    return {bridge, unknown, bridge, unknown, icon, icon, icon, icon};
}

} // namespace

using WindowChange = std::function<void(windowKRV &)>;

Q_DECLARE_METATYPE(TurntableSnapshot)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(WindowChange)

class DrawingCacheTest : public QObject
{
    Q_OBJECT
private slots:
    // Every value the picture is drawn from: a change of any one of them shows
    // at the next paint, exactly as the drawing gives it.
    void everyValueChangesThePicture_data()
    {
        QTest::addColumn<TurntableSnapshot>("before");
        QTest::addColumn<Change>("change");
        const auto row = [](const char *name, TurntableSnapshot s, Change c) { QTest::newRow(name) << s << c; };
        row("position", turning(), [](auto &s) { s.position = 13; });
        row("position known", turning(), [](auto &s) { s.position = 0; });
        row("positions", turning(), [](auto &s) { s.maxSensor = 24; });
        row("target", turning(), [](auto &s) { s.target = 31; });
        row("sensor state", turning(), [](auto &s) { s.sensorActive[4] = 2; });
        row("motor", turning(), [](auto &s) { s.motorStatus = 3; });
        row("icon angle", turning(), [](auto &s) { s.iconAngle = 60; });
        row("view", turning(), [](auto &s) { s.setupPhase = 1; });
        row("sensor angle", inSetup(1), [](auto &s) { s.sensorAngle = 5000; });
        row("zero point", inSetup(1), [](auto &s) { s.zeroPoint = 9000; });
        row("recorded track", inSetup(1), [](auto &s) { s.recorded[5] = 7000; });
        row("table angle", inSetup(2), [](auto &s) { s.table[3].angle = 12000; });
        row("far table angle", inSetup(2), [](auto &s) { s.table[30].angle = 400; });
        row("table flag", inSetup(3), [](auto &s) { s.table[3].present = 0; });
        row("setup phase", inSetup(1), [](auto &s) { s.setupPhase = 2; });
    }
    void everyValueChangesThePicture()
    {
        QFETCH(TurntableSnapshot, before);
        QFETCH(Change, change);
        const TurntablePictures pictures = TurntablePictures::fromResources();
        TurntableCache cache;
        QCOMPARE(cached(cache, before, pictures), direct(before, pictures));
        TurntableSnapshot after = before;
        change(after);
        QVERIFY(direct(after, pictures) != direct(before, pictures));
        QCOMPARE(cached(cache, after, pictures), direct(after, pictures));
        QCOMPARE(cache.renders(), 2);
    }

    // A turning bridge redraws only where it can show, with the motor icon's
    // corner when that turned too: through every track, each picture must be
    // the one drawn afresh.
    void bridgeTurningThroughEveryTrack_data()
    {
        QTest::addColumn<qint64>("positions");
        QTest::newRow("48 positions") << qint64(48);
        QTest::newRow("24 positions") << qint64(24);
    }
    void bridgeTurningThroughEveryTrack()
    {
        QFETCH(qint64, positions);
        const TurntablePictures pictures = TurntablePictures::fromResources();
        TurntableCache cache;
        TurntableSnapshot s = turning();
        s.maxSensor = positions;
        for (qint64 track = 0; track <= positions; ++track) {
            s.position = track;
            if (track % 2 == 1)
                s.iconAngle = (s.iconAngle + 15) % 360;
            QVERIFY2(cached(cache, s, pictures) == direct(s, pictures), qPrintable(QStringLiteral("track %1").arg(track)));
        }
        QCOMPARE(cache.renders(), int(positions) + 1);
    }

    // A bridge that comes back to a track shows the disc it was drawn with
    // there, for as long as nothing else that disc is drawn from changed; at a
    // pixel ratio that is not whole the disc is always drawn.
    void bridgeComingBackShowsItsDisc_data()
    {
        QTest::addColumn<qreal>("ratio");
        // The pixel ratio from the way back down on, as when the window moves
        // to another screen.
        QTest::addColumn<qreal>("then");
        QTest::addColumn<bool>("iconInDisc");
        QTest::addColumn<QString>("reused");
        QTest::newRow("ratio 1") << 1.0 << 1.0 << false << "all";
        // The discs kept are bounded in bytes: not all of them at this ratio.
        QTest::newRow("ratio 2") << 2.0 << 2.0 << false << "some";
        QTest::newRow("ratio 1.5") << 1.5 << 1.5 << false << "none";
        // Moved to a screen of another ratio: nothing kept at the old one shows.
        QTest::newRow("ratio 1, then 2") << 1.0 << 2.0 << false << "none";
        // The disc meets the icon's corner: a disc kept holds the icon at one
        // angle only, and neither is drawn within the other's area alone.
        QTest::newRow("icon within the disc") << 1.0 << 1.0 << true << "none";
    }
    void bridgeComingBackShowsItsDisc()
    {
        QFETCH(qreal, ratio);
        QFETCH(qreal, then);
        QFETCH(bool, iconInDisc);
        QFETCH(QString, reused);
        const TurntablePictures pictures = iconInDisc ? iconReachingTheDisc() : TurntablePictures::fromResources();
        if (iconInDisc) {
            // Discs are kept for these pictures, and they meet the icon's corner.
            const QRegion disc = TurntableImages::of(pictures).bridgeArea;
            QVERIFY(QRect(0, 0, 240, 240).contains(disc.boundingRect()));
            QVERIFY(disc.intersects(turntableMotorIconArea(pictures)));
        }
        const auto blank = [&] {
            const int side = qCeil(240 * ratio);
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            return image;
        };
        const auto fresh = [&](const TurntableSnapshot &s) {
            QImage image = blank();
            renderTurntable(image, s, TurntableImages::of(pictures), QFont());
            return image;
        };
        TurntableCache cache;
        const auto viaCache = [&](const TurntableSnapshot &s) {
            QImage image = blank();
            QPainter painter(&image);
            cache.draw(painter, s, pictures);
            return image;
        };
        const auto visit = [&](TurntableSnapshot &s, QList<qint64> tracks) {
            for (qint64 track : tracks) {
                s.position = track;
                if (track % 3 == 0)
                    s.iconAngle = (s.iconAngle + 15) % 360;
                QVERIFY2(viaCache(s) == fresh(s), qPrintable(QStringLiteral("track %1").arg(track)));
            }
        };
        QList<qint64> up, down;
        for (qint64 track = 0; track <= 48; ++track) {
            up << track;
            down.prepend(track);
        }

        TurntableSnapshot s = turning();
        visit(s, up);
        const int renders = cache.renders(), reuses = cache.discsReused();
        ratio = then; // for the cache's paints and the fresh ones alike
        visit(s, down);
        if (reused == QLatin1String("all")) {
            // Only the icon's corner is drawn again, where the icon turned.
            QCOMPARE(cache.discsReused() - reuses, 48);
            QCOMPARE(cache.renders() - renders, 17);
        } else if (reused == QLatin1String("some")) {
            QVERIFY(cache.discsReused() - reuses > 0);
            QVERIFY(cache.discsReused() - reuses < 48);
        } else {
            QCOMPARE(cache.discsReused(), 0);
        }

        // Another number of positions puts another bridge into every disc.
        s.maxSensor = 24;
        s.iconAngle = 0;
        visit(s, up.mid(0, 25));
        visit(s, down.mid(24));
    }

    // Where a paint of new values would differ from the kept picture: nothing
    // for the same values, the icon's corner and the bridge's disc for those,
    // and all of the canvas for anything else.
    void changedArea_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("area");
        const auto row = [](const char *name, Change c, const char *area) {
            QTest::newRow(name) << c << QString::fromLatin1(area);
        };
        row("same values", [](auto &) {}, "none");
        row("position", [](auto &s) { s.position = 13; }, "bridge");
        row("position unknown", [](auto &s) { s.position = 0; }, "bridge");
        row("icon angle", [](auto &s) { s.iconAngle = 60; }, "icon");
        row("motor", [](auto &s) { s.motorStatus = 3; }, "icon");
        row("position and icon", [](auto &s) { s.position = 20, s.iconAngle = 60; }, "both");
        row("target", [](auto &s) { s.target = 31; }, "all");
        row("sensor state", [](auto &s) { s.sensorActive[4] = 1; }, "all");
        row("positions", [](auto &s) { s.maxSensor = 24; }, "all");
        row("setup phase", [](auto &s) { s.setupPhase = 1; }, "all");
    }
    void changedArea()
    {
        QFETCH(Change, change);
        QFETCH(QString, area);
        const TurntablePictures pictures = TurntablePictures::fromResources();
        TurntableCache cache;
        QCOMPARE(cache.changedArea(turning(), pictures), QRegion(0, 0, 240, 240)); // nothing kept yet
        cached(cache, turning(), pictures);
        TurntableSnapshot after = turning();
        change(after);
        const QRegion bridge = TurntableImages::of(pictures).bridgeArea;
        const QRegion icon = turntableMotorIconArea(pictures);
        const QRegion expected = area == QLatin1String("none")     ? QRegion()
                                 : area == QLatin1String("bridge") ? bridge
                                 : area == QLatin1String("icon")   ? icon
                                 : area == QLatin1String("both")   ? bridge + icon
                                                                   : QRegion(0, 0, 240, 240);
        QCOMPARE(cache.changedArea(after, pictures), expected);
        // Outside that area the picture drawn for the new values is the kept one.
        const QImage before = cached(cache, turning(), pictures);
        QImage now = cached(cache, after, pictures);
        QPainter onNow(&now);
        onNow.setClipRegion(expected);
        onNow.drawImage(0, 0, before);
        onNow.end();
        QCOMPARE(now, before);

        TurntablePictures others = pictures;
        QPixmap red(40, 200);
        red.fill(Qt::red);
        others.bridge48 = red;
        QCOMPARE(cache.changedArea(after, others), QRegion(0, 0, 240, 240));
    }

    void sameValuesDrawOnce()
    {
        const TurntablePictures pictures = TurntablePictures::fromResources();
        TurntableCache cache;
        const TurntableSnapshot s = turning();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(cached(cache, s, pictures), direct(s, pictures));
        QCOMPARE(cache.renders(), 1);
    }

    void otherPicturesOrFontDrawAnew()
    {
        TurntablePictures pictures = TurntablePictures::fromResources();
        TurntableCache cache;
        const TurntableSnapshot setup = inSetup(1); // its labels use the painter's font
        cached(cache, setup, pictures);

        QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        QFont big = painter.font();
        big.setPointSize(big.pointSize() + 6);
        painter.setFont(big);
        cache.draw(painter, setup, pictures);
        painter.end();
        QCOMPARE(image, direct(setup, pictures, big));

        const TurntableSnapshot sensor = turning();
        cached(cache, sensor, pictures);
        QPixmap red(40, 200);
        red.fill(Qt::red);
        pictures.bridge48 = red;
        QCOMPARE(cached(cache, sensor, pictures), direct(sensor, pictures));
        QCOMPARE(cache.renders(), 4);
    }

    // Typing a target asks for no redraw; the canvas shows it at its next paint
    // whatever the cause, here a paint as when the window is uncovered.
    void windowShowsNewValueAtNextPaint()
    {
        windowKRV window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage before = window.canvasDS->grab().toImage();
        window.txtTarget->setText(QStringLiteral("30"));
        window.txtTarget_TextChange();
        QCOMPARE(window.Target, qint64(30));
        const QImage after = window.canvasDS->grab().toImage();
        QVERIFY(after != before);

        windowKRV fresh;
        fresh.Target = 30;
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        QCOMPARE(fresh.canvasDS->grab().toImage(), after);
    }

    // Status messages faster than a display frame: the first paints at once,
    // the rest wait for one frame at the frame's end, and that frame shows the
    // last position. Time stands still for the pacer, and the burst runs on
    // posted events alone, so no timer and no window-system paint falls
    // inside it however slow the machine.
    void statusBurstPaintsOnceAndShowsTheLast()
    {
        windowKRV window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        FramePacer &pacer = window.canvasDS->pacer();
        QTRY_VERIFY_WITH_TIMEOUT(!pacer.pending(), 5000);
        QList<qint64> shown; // the position at each paint
        struct Recorder : QObject
        {
            std::function<void()> onPaint;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    onPaint();
                return false;
            }
        } recorder;
        recorder.onPaint = [&] { shown << window.Position; };
        window.canvasDS->installEventFilter(&recorder);
        const qint64 now = pacer.clock() + 1000;
        pacer.clock = [now] { return now; };
        for (uint8_t position = 1; position <= 40; ++position) {
            window.ProcessInmessage(10, 3, DataBytes{0, position, 0});
            QCoreApplication::sendPostedEvents();
            QCOMPARE(pacer.pending(), position > 1);
        }
        QCOMPARE(shown, QList<qint64>{1});
        QTRY_VERIFY_WITH_TIMEOUT(!pacer.pending(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(shown.last(), qint64(40), 5000);
        QCOMPARE(window.Position, qint64(40));

        windowKRV fresh;
        fresh.Position = 40;
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        QCOMPARE(fresh.canvasDS->grab().toImage(), window.canvasDS->grab().toImage());
    }

    // The drawing thread draws the texts in their fonts and the shapes exactly
    // as this thread does. Without the bridge picture no fill is large enough
    // for Qt to split it, so the pixels must match one for one.
    void drawingThreadDrawsAsThisThread_data()
    {
        QTest::addColumn<TurntableSnapshot>("snapshot");
        QTest::addColumn<int>("points");
        QTest::newRow("sensor view") << turning() << 0;
        QTest::newRow("24 positions, sensors lit") << [] {
            TurntableSnapshot s = turning();
            s.maxSensor = 24;
            s.sensorActive[2] = 1;
            s.sensorActive[7] = 2;
            return s;
        }() << 0;
        QTest::newRow("recording") << inSetup(1) << 0;
        QTest::newRow("table, large font") << inSetup(3) << 16;
    }
    void drawingThreadDrawsAsThisThread()
    {
        QFETCH(TurntableSnapshot, snapshot);
        QFETCH(int, points);
        QFont font;
        if (points > 0)
            font.setPointSize(points);
        const QImage here = painted([&](QPainter &p) {
            p.setFont(font);
            drawTurntable(p, snapshot, TurntablePictures{});
        });
        QCOMPARE(direct(snapshot, TurntablePictures{}, font), here);
    }

    // At a pixel ratio where the canvas ends within a pixel, its last row and
    // column show what lies under it, as drawing it directly does.
    void edgeWithinAPixelShowsWhatIsUnder()
    {
        TurntableCache cache;
        QImage image(320, 320, QImage::Format_ARGB32_Premultiplied), expected = image;
        for (QImage *each : {&image, &expected}) {
            each->setDevicePixelRatio(1.33);
            each->fill(Qt::white);
        }
        QPainter p(&image), q(&expected);
        cache.draw(p, turning(), TurntablePictures{});
        drawTurntable(q, turning(), TurntablePictures{});
        p.end();
        q.end();
        QCOMPARE(image, expected);
    }

    // A frame repaints the drawing only where it changed: a status message
    // with the same values repaints nothing, each kind of change its part.
    // After each frame the window shows what a new window with those values
    // shows.
    void framesRepaintWhatChanged_data()
    {
        QTest::addColumn<WindowChange>("change");
        QTest::addColumn<bool>("repaints");
        const auto status = [](uint8_t motor, uint8_t position) {
            return [=](windowKRV &w) { w.ProcessInmessage(10, 3, DataBytes{motor, position, 0}); };
        };
        QTest::newRow("same status") << WindowChange(status(1, 12)) << false;
        QTest::newRow("position") << WindowChange(status(1, 13)) << true;
        QTest::newRow("position unknown") << WindowChange(status(1, 0)) << true;
        QTest::newRow("motor") << WindowChange(status(3, 12)) << true;
        QTest::newRow("icon turns") << WindowChange([](windowKRV &w) { w.timerIcon_Action(); }) << true;
        QTest::newRow("sensor state") << WindowChange([](windowKRV &w) { w.ProcessInmessage(50, 2, DataBytes{5, 0}); })
                                      << true;
        QTest::newRow("target") << WindowChange([](windowKRV &w) { w.udTarget_Up(); }) << true;
        QTest::newRow("setup") << WindowChange([](windowKRV &w) { w.KRxInstelFase(windowKRV::KRxFaseOneSide); })
                               << true;
    }
    void framesRepaintWhatChanged()
    {
        QFETCH(WindowChange, change);
        QFETCH(bool, repaints);
        windowKRV window;
        // The test turns the icon by hand: its own timer, on real time, would
        // turn it at any moment of a slow run.
        window.timerIcon->setInterval(std::numeric_limits<int>::max());
        window.ProcessInmessage(10, 3, DataBytes{1, 12, 0});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto settle = [&] {
            window.canvasDS->pacer().flush();
            QCoreApplication::processEvents();
        };
        settle();
        QVERIFY(window.canvasDS->frameArea().isEmpty());
        change(window);
        QCOMPARE(!window.canvasDS->frameArea().isEmpty(), repaints);
        // One rectangle: through a ragged clip Qt copies the kept picture in
        // pieces on its thread pool.
        if (repaints)
            QCOMPARE(window.canvasDS->frameArea().rectCount(), 1);
        settle();
        QVERIFY(window.canvasDS->frameArea().isEmpty());
        // Two frames more, the bridge and the icon moving on; then the bridge
        // moves for a frame and the icon turns before that frame's paint.
        for (int i = 0; i < 2; ++i) {
            window.ProcessInmessage(10, 3, DataBytes{1, uint8_t(20 + i), 0});
            window.timerIcon_Action();
            settle();
        }
        window.ProcessInmessage(10, 3, DataBytes{1, 30, 0});
        window.canvasDS->pacer().flush();
        window.timerIcon_Action();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();

        windowKRV fresh;
        fresh.MaxSensor = window.MaxSensor;
        fresh.Position = window.Position;
        fresh.Target = window.Target;
        fresh.Motor_Status = window.Motor_Status;
        fresh.IconAngle = window.IconAngle;
        fresh.SensorActive = window.SensorActive;
        fresh.KRx = window.KRx;
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        const QPoint at = window.canvasDS->mapTo(&window, QPoint());
        const QImage shown = window.screen()
                                 ->grabWindow(window.winId(), at.x(), at.y(), 240, 240)
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, fresh.canvasDS->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    // A painter that scales cannot take the kept picture pixel for pixel.
    void scaledPainterDrawsDirectly()
    {
        const TurntablePictures pictures = TurntablePictures::fromResources();
        TurntableCache cache;
        QImage image(480, 480, QImage::Format_ARGB32_Premultiplied), expected = image;
        image.fill(Qt::white);
        expected.fill(Qt::white);
        QPainter p(&image), q(&expected);
        p.scale(2, 2);
        q.scale(2, 2);
        cache.draw(p, turning(), pictures);
        drawTurntable(q, turning(), pictures);
        p.end();
        q.end();
        QCOMPARE(image, expected);
    }
};

ORVANEL_TEST_MAIN(DrawingCacheTest)
#include "tst_drawingcache.moc"
