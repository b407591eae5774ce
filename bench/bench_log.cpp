// The log: formatting message lines, and appending to a long log. A line must
// cost about the same whether the log holds 1,000 or 100,000 lines.
#include "app/orvanel.h"
#include "app/windowlog.h"
#include "link/direct.h"
#include "link/messagelog.h"

#include "ui/logview.h"
#include <benchmark/benchmark.h>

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

Orvanel &application()
{
    static int argc = 1;
    static char name[] = "bench_log";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static Orvanel *app = new Orvanel(argc, argv);
    return *app;
}

void BM_LogAppend(benchmark::State &state)
{
    application();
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

} // namespace
