// The log: formatting message lines, and appending to a long log. A line must
// cost about the same whether the log holds 1,000 or 100,000 lines.
#include "app/orvanel.h"
#include "benchapp.h"
#include "app/windowlog.h"
#include "link/direct.h"
#include "link/messagelog.h"

#include "ui/logview.h"
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

void BM_MessageLine(benchmark::State &state)
{
    // One line per message; the bytes counted are the message's frame on the
    // wire, so the rate compares with the line's 1,920 bytes per second.
    const uint8_t length = static_cast<uint8_t>(state.range(0));
    const DataBytes data{1, 22, 103, 4, 5, 66, 127, 8};
    int64_t wireBytes = 0;
    for (auto _ : state) {
        const QString line = MessageLog::messageLine(MessageLog::Direction::Received, 3, 10, length, data);
        benchmark::DoNotOptimize(line.constData());
        wireBytes += length + 4;
    }
    state.SetBytesProcessed(wireBytes);
    state.counters["x_line_rate"] = benchmark::Counter(wireBytes / 1920.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MessageLine)->Arg(0)->Arg(2)->Arg(8);

void BM_LogAppend(benchmark::State &state)
{
    benchApplication();
    windowLog *log = windowLog::instance();
    log->buttonClearLog_Action();
    const QString line = MessageLog::messageLine(MessageLog::Direction::Received, 2, 3, 1, DataBytes{48});
    QString prefill;
    for (int64_t i = 0; i < state.range(0); ++i)
        prefill += line;
    log->Append(prefill);
    for (auto _ : state)
        log->Append(line);
    state.SetItemsProcessed(state.iterations());
    log->buttonClearLog_Action();
}
BENCHMARK(BM_LogAppend)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(300000)->Iterations(20000);

// Memory per held line, for the status line a controller sends 274 times a
// second at full line rate (42 characters): what the store holds, and what
// the heap grew by while the log window took the lines one at a time.
void BM_LogLineMemory(benchmark::State &state)
{
    benchApplication();
    windowLog *log = windowLog::instance();
    const QString line = MessageLog::messageLine(MessageLog::Direction::Received, 1, 10, 3, DataBytes{1, 12, 0});
    const int64_t lines = state.range(0);
    double heapPerLine = 0, storePerLine = 0;
    for (auto _ : state) {
        log->buttonClearLog_Action();
        QCoreApplication::processEvents();
        const size_t heapBefore = mallinfo2().uordblks;
        const size_t storeBefore = log->textLog->store().bytesHeld();
        for (int64_t i = 0; i < lines; ++i)
            log->Append(line);
        heapPerLine = double(mallinfo2().uordblks - heapBefore) / double(lines);
        storePerLine = double(log->textLog->store().bytesHeld() - storeBefore) / double(lines);
    }
    state.counters["heap_bytes_per_line"] = heapPerLine;
    state.counters["store_bytes_per_line"] = storePerLine;
    state.counters["line_chars"] = double(line.size());
    log->buttonClearLog_Action();
}
BENCHMARK(BM_LogLineMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the log window's view holds for the lines it laid out while the user
// reads back through a long log of different status lines, page by page, with
// none coming in: the heap's growth from the bottom to the top.
void BM_LogScrollBackMemory(benchmark::State &state)
{
    benchApplication();
    windowLog *log = windowLog::instance();
    log->show(); // a hidden window paints nothing
    log->buttonClearLog_Action();
    for (int64_t i = 0; i < state.range(0); ++i) {
        const DataBytes data{uint8_t(i / 16384 % 128), uint8_t(i % 128), uint8_t(i / 128 % 128)};
        log->Append(MessageLog::messageLine(MessageLog::Direction::Received, 1, 10, 3, data));
    }
    LogView *view = log->textLog;
    view->pacer().flush();
    QCoreApplication::processEvents();
    double grown = 0;
    for (auto _ : state) {
        QScrollBar *bar = view->verticalScrollBar();
        bar->setValue(bar->maximum());
        view->viewport()->repaint();
        const size_t before = mallinfo2().uordblks;
        while (bar->value() > 0) {
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            view->viewport()->repaint();
        }
        grown = double(mallinfo2().uordblks) - double(before);
    }
    state.counters["heap_growth_MB"] = grown / 1e6;
    log->close();
}
BENCHMARK(BM_LogScrollBackMemory)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
