// How fast the direct receiver takes bytes. The line brings 1,920 bytes per
// second; the receiver should manage at least 10,000 times that on one core.
#include "link/direct.h"

#include <benchmark/benchmark.h>

namespace {

// A mix of frames of every length with some noise between them.
QByteArray traffic()
{
    QByteArray bytes;
    for (int i = 0; bytes.size() < 64 * 1024; ++i) {
        const uint8_t length = i % 9;
        DataBytes data{};
        for (uint8_t k = 0; k < length; ++k)
            data[k] = static_cast<uint8_t>((i * 7 + k) & 0x7F);
        bytes += DirectFrame::build(i & 7, i & 0x7F, length, data);
        if (i % 16 == 0)
            bytes += QByteArray("\x85\x01", 2);
    }
    return bytes;
}

void BM_DirectReceiver(benchmark::State &state)
{
    const QByteArray bytes = traffic();
    DirectReceiver receiver;
    int64_t messages = 0;
    for (auto _ : state) {
        for (char c : bytes) {
            if (receiver.push(static_cast<uint8_t>(c)))
                ++messages;
        }
        benchmark::DoNotOptimize(messages);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["x_line_rate"] = benchmark::Counter(
        static_cast<double>(state.iterations() * bytes.size()) / 1920.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DirectReceiver);

void BM_DirectFrameBuild(benchmark::State &state)
{
    const DataBytes data{1, 2, 3, 4, 5, 6, 7, 8};
    int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray frame = DirectFrame::build(1, 5, 2, data);
        bytes += frame.size();
        benchmark::DoNotOptimize(frame.constData());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_DirectFrameBuild);

} // namespace
