// From the last byte of a valid bus reply to the next frame handed to the
// port: the receiver's checksum test, the dispatch of the device message in it
// (whose handler queues a request, as a controller window does), building the
// next frame and writing it byte by byte. One byte lasts about 570 us on the
// wire at 19200 baud (11 bits with parity); the aim is under 1 percent of that.
#include "link/buslink.h"
#include "link/qbraframe.h"
#include "link/valtorframe.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "bench_bus";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The main window's part, with a real single-shot timer and a write buffer in
// place of the serial port.
class WindowLikeHost final : public BusLink::Host
{
public:
    explicit WindowLikeHost(BusMode mode) : mode(mode)
    {
        application();
        timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        timer->setInterval(BusLink::kReplyTimeoutMs);
        port.reserve(1 << 16);
    }

    BusLink link{*this};
    BusMode mode;
    BoardAddress board{3, false};
    int status = 2;
    QByteArray port;
    std::unique_ptr<QTimer> timer;
    structKRVmessage inKRVmessage;

    void busWrite(uint8_t byte) override
    {
        if (port.size() > (1 << 15))
            port.clear();
        port.append(static_cast<char>(byte));
    }
    void busStartReplyTimer() override { timer->start(); }
    void busStopReplyTimer() override { timer->stop(); }
    int busLinkStatus() const override { return status; }
    void busFirstReply(BusMode) override { status = 2; }
    void busProcessReply(BusMode m) override
    {
        const bool found = m == BusMode::Valtor ? valtor::extractMessage(link.inMessageBuffer(), board, inKRVmessage)
                                                : qbra::extractMessage(link.inMessageBuffer(), inKRVmessage);
        if (found) // the window answers with a request
            link.enqueue(inKRVmessage.Address, 3, 1, inKRVmessage.Data);
    }
    void busRetransmitting(BusMode, int) override {}
    void busNoResponse(BusMode) override {}
};

QByteArray withChecksum(QByteArray frame)
{
    int sum = 0;
    for (char c : frame)
        sum += static_cast<uint8_t>(c) & 0x7F;
    frame.append(static_cast<char>(0x80 | ((128 - sum % 128) % 128)));
    return frame;
}

// A reply with a status message of controller 1 (command 10, four data bytes)
// to the frame outstanding.
QByteArray replyTo(BusMode mode, const structMessageBuffer &out)
{
    const QByteArray message = QByteArray::fromHex("918a81828384");
    if (mode == BusMode::QBRA) {
        QByteArray reply;
        reply.append(static_cast<char>(out.Data[0]));
        reply.append(static_cast<char>(0xE0 + message.size()));
        return withChecksum(reply + message);
    }
    QByteArray body = QByteArray::fromHex("80e2") + QByteArray(1, static_cast<char>(0xE0 + message.size())) + message;
    const char header = static_cast<char>((out.Data[0] & 0x40) | (body.size() - 8));
    return withChecksum(QByteArray(1, header) + body);
}

void replyToNextFrame(benchmark::State &state, BusMode mode)
{
    WindowLikeHost host(mode);
    host.link.start();
    host.link.sendFrame(mode, host.board);
    const QByteArray replies[2] = {replyTo(mode, host.link.outMessageBuffer()),
                                   [&] {
                                       structMessageBuffer flipped = host.link.outMessageBuffer();
                                       flipped.Data[0] ^= 0x40;
                                       return replyTo(mode, flipped);
                                   }()};
    const uint8_t firstHeader = host.link.outMessageBuffer().Data[0];
    int frames = 0;
    for (auto _ : state) {
        const QByteArray &reply = replies[((host.link.outMessageBuffer().Data[0] ^ firstHeader) & 0x40) ? 1 : 0];
        for (qsizetype i = 0; i + 1 < reply.size(); ++i)
            host.link.receiveByte(static_cast<uint8_t>(reply[i]), mode, host.board);
        const qsizetype before = host.port.size();
        const auto start = std::chrono::steady_clock::now();
        host.link.receiveByte(static_cast<uint8_t>(reply.back()), mode, host.board);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(host.port.data());
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (host.port.size() == before && host.port.size() != 0)
            state.SkipWithError("no frame followed the reply");
        ++frames;
    }
    state.counters["frames"] = frames;
}

void BM_QbraReplyToNextFrame(benchmark::State &state)
{
    replyToNextFrame(state, BusMode::QBRA);
}
void BM_ValtorReplyToNextFrame(benchmark::State &state)
{
    replyToNextFrame(state, BusMode::Valtor);
}

} // namespace

BENCHMARK(BM_QbraReplyToNextFrame)->UseManualTime();
BENCHMARK(BM_ValtorReplyToNextFrame)->UseManualTime();
