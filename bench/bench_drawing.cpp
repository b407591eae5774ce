// One paint of the turntable canvas: the motor icon repaints it 20 times a
// second while the bridge turns, and the setup view at every angle reply.
// Drawn with a painter on this thread (Qt hands large fills to its helper
// threads), and as the window draws it, on a thread of Qt's pool (each fill in
// one piece). CPU time of the whole process, the helper threads' included.
#include "controller/turntabledrawing.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// Text needs a running application; the benchmarks need no screen.
void ensureApplication()
{
    // Kept to the end: an application destroyed among the statics crashes.
    static QGuiApplication *app = nullptr;
    if (!app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_drawing";
        static char *argv[] = {name, nullptr};
        app = new QGuiApplication(argc, argv);
    }
}

void paint(benchmark::State &state, const TurntableSnapshot &snapshot)
{
    ensureApplication();
    const TurntablePictures pictures = TurntablePictures::fromResources();
    const TurntableImages images = TurntableImages::of(pictures);
    const bool onPool = state.range(0) == 1;
    QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (onPool) {
            renderTurntable(image, snapshot, images, QFont());
        } else {
            QPainter painter(&image);
            drawTurntable(painter, snapshot, images);
            painter.end();
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(onPool ? "on a pool thread" : "on this thread");
}

void BM_SensorViewTurning(benchmark::State &state)
{
    TurntableSnapshot s;
    s.position = 12;
    s.target = 30;
    s.motorStatus = 1;
    s.iconAngle = 45;
    s.sensorActive[4] = 2;
    s.sensorActive[28] = 1;
    paint(state, s);
}
BENCHMARK(BM_SensorViewTurning)->Arg(0)->Arg(1)->MeasureProcessCPUTime();

void BM_SetupViewFullTable(benchmark::State &state)
{
    TurntableSnapshot s;
    s.setupPhase = 3;
    s.zeroPoint = 1000;
    s.sensorAngle = 3000;
    for (size_t j = 0; j < 24; ++j) {
        s.table[j] = {static_cast<qint64>(1000 + j * 340), 1};
        s.table[j + 24] = {static_cast<qint64>((1000 + j * 340 + 8192) % 16384), 1};
    }
    paint(state, s);
}
BENCHMARK(BM_SetupViewFullTable)->Arg(0)->Arg(1)->MeasureProcessCPUTime();

} // namespace
