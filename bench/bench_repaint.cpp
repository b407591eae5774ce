// One repaint of a window's widgets as the window system asks for it: the
// controller canvas (its kept picture, drawn anew where the motor icon turned,
// and, where the bridge turned to the next track, its disc put back as kept
// from the turn before), and the log window holding 1,000 or 100,000 lines.
#include "app/windowlog.h"
#include "benchapp.h"
#include "controller/windowkrv.h"
#include "link/messagelog.h"
#include "ui/canvas.h"
#include "ui/logview.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_ControllerCanvasRepaint(benchmark::State &state)
{
    benchApplication();
    enum Change { None, Icon, Bridge };
    const auto change = static_cast<Change>(state.range(0));
    auto *window = new windowKRV;
    window->Position = 12;
    window->Motor_Status = windowKRV::motorClockwise;
    window->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        if (change == Icon)
            window->IconAngle = window->IconAngle % 360 + 15;
        else if (change == Bridge)
            window->Position = window->Position % 48 + 1;
        window->canvasDS->repaint();
    }
    state.SetLabel(change == None   ? "same values"
                   : change == Icon ? "icon turned every time"
                                    : "bridge turned every time");
    delete window;
}
BENCHMARK(BM_ControllerCanvasRepaint)->Arg(0)->Arg(1)->Arg(2);
// The turned picture is blended on Qt's own helper threads too: their time counted.
BENCHMARK(BM_ControllerCanvasRepaint)->Arg(2)->MeasureProcessCPUTime();

// The position field showing a new position, as at each frame while the
// bridge's position changes in every message: the text set and the window
// system given the paint.
void BM_PositionFieldRepaint(benchmark::State &state)
{
    benchApplication();
    auto *window = new windowKRV;
    window->show();
    QCoreApplication::processEvents();
    int position = 0;
    for (auto _ : state) {
        position = position % 48 + 1;
        window->txtPositionText.setNow(QString::number(position));
        QCoreApplication::processEvents();
    }
    delete window;
}
BENCHMARK(BM_PositionFieldRepaint);

void BM_LogWindowRepaint(benchmark::State &state)
{
    benchApplication();
    windowLog *log = windowLog::instance();
    log->show(); // a hidden window paints nothing
    log->buttonClearLog_Action();
    const QString line = MessageLog::messageLine(MessageLog::Direction::Received, 1, 10, 3, DataBytes{1, 12, 0});
    for (int64_t i = 0; i < state.range(0); ++i)
        log->Append(line);
    log->textLog->pacer().flush();
    QCoreApplication::processEvents();
    for (auto _ : state)
        log->repaint();
    log->buttonClearLog_Action();
}
BENCHMARK(BM_LogWindowRepaint)->Arg(1000)->Arg(100000);

// One frame of the log window following new lines at line rate: eight status
// lines come in, the view catches up and the window system gets the paint.
// The lines repeat 48 texts, as status messages with the position changing in
// every one do, or are all different.
void BM_LogWindowFollowing(benchmark::State &state)
{
    benchApplication();
    windowLog *log = windowLog::instance();
    log->show();
    log->buttonClearLog_Action();
    const bool repeating = state.range(0) == 1;
    int n = 0;
    const auto nextLine = [&] {
        ++n;
        const auto position = uint8_t(1 + n % 48), other = uint8_t(repeating ? 0 : n / 48 % 128);
        return MessageLog::messageLine(MessageLog::Direction::Received, 1, 10, 3, DataBytes{1, position, other});
    };
    for (int i = 0; i < 1000; ++i)
        log->Append(nextLine());
    log->textLog->pacer().flush();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i)
            log->Append(nextLine());
        log->textLog->pacer().flush();
        QCoreApplication::processEvents();
    }
    state.SetLabel(repeating ? "48 texts repeating" : "every line new");
    log->close();
}
BENCHMARK(BM_LogWindowFollowing)->Arg(0)->Arg(1);

} // namespace
